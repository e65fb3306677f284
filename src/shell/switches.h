// The command line and its DOS-style switches, and the start directory. All queries are pure
// functions of the command line text; the shell keeps the text itself (`CommandLine`) and
// decides the display mode from the flags (the adapter test belongs to the display driver).
#pragma once

#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t kCommandLineMax = 120;

// Every parameter preceded by one blank, in upper case, cut to 120 characters.
std::string BuildCommandLine(const std::vector<std::string>& parameters);

// True when the switch text occurs anywhere in the command line ("/E" is found inside "/EV").
bool HasSwitch(std::string_view command_line, std::string_view switch_text);

struct SwitchFlags {
  bool att;          // "/ATT": AT&T 640x400 instead of CGA on a colour adapter
  bool hercules;     // "/H": a monochrome adapter is taken as Hercules
  bool ega;          // "/E": EGA 640x350 (also set by "/EV")
  bool vga;          // "/EV": VGA 640x480
  bool no_help;      // "/NH": do not load the help file
  bool no_keyboard;  // "/NT": no keyboard handler, no typematic programming
};
SwitchFlags ParseSwitchFlags(std::string_view command_line);

// "/SET=": the one character after the switch as a digit; without the switch, or when that
// character is not a digit, `color` is returned unchanged. "/SET=12" gives 1.
int SwitchColor(std::string_view command_line, int color);

// "/FNT=": the name after the switch up to the first blank, "/", ";" or the end, at most 13
// characters; a name without "." is cut to 8 characters and gets ".fnt". Without the switch, or
// with an empty name, `font_file` is returned unchanged. The command line is upper case, so the
// name is too: the font file must be looked up without regard to case.
std::string SwitchFontFileName(std::string_view command_line, const std::string& font_file);

// The start directory from a directory path: "/" appended when the path is longer than one
// character and does not end in "/".
std::string StartDirectoryFrom(const std::string& path);
// The current directory as a start directory; empty when it cannot be determined.
std::string CurrentStartDirectory();
