// The command line and its slash switches, and the start directory. All queries are pure
// functions of the command line text; the shell keeps the text itself (`CommandLine`). The
// display driver chooses the screen from the parsed screen switches and the adapter.
//
// Owns no state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "graphics/display.h"

constexpr std::size_t kCommandLineMax = 120;

// The program's parameters: one that names an existing file (not a directory) is the drawing to
// open, whatever it holds ("/E" inside its path is no switch); the others are switches. Files
// after the first are neither.
struct StartParameters {
  std::vector<std::string> switches;
  std::string drawing;  // empty: none
};
StartParameters SortStartParameters(const std::vector<std::string>& parameters);

// Every parameter preceded by one blank, in upper case, cut to 120 characters.
std::string BuildCommandLine(const std::vector<std::string>& parameters);

// True when the switch text occurs anywhere in the command line ("/E" is found inside "/EV").
bool HasSwitch(std::string_view command_line, std::string_view switch_text);

struct SwitchFlags {
  // "/ATT", "/H", "/E" (also found inside "/EV"), "/EV", and "/SET=" with one digit: the digit
  // as the colour; any other character after "/SET=" is no colour.
  ScreenSwitches screen;
  bool no_help;      // "/NH": do not load the help file
  bool no_keyboard;  // "/NT": no keyboard handler, no typematic programming
};
SwitchFlags ParseSwitchFlags(std::string_view command_line);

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
