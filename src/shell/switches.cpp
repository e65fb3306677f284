// Command line, switches and start directory.
#include "shell/switches.h"

#include "platform/files.h"

namespace {

// The command line's upper case: only the letters a to z change.
char UpperCase(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The text that follows the switch, or npos when the switch is absent.
std::size_t AfterSwitch(std::string_view command_line, std::string_view switch_text) {
  const std::size_t at = command_line.find(switch_text);
  return at == std::string_view::npos ? at : at + switch_text.size();
}

}  // namespace

// A parameter that names an existing file that is not a directory becomes the drawing; only the
// first such is kept and later ones are dropped, while everything else, directories included, goes
// to the switches.
StartParameters SortStartParameters(const std::vector<std::string>& parameters) {
  StartParameters sorted;
  for (const std::string& parameter : parameters) {
    if (!platform::FileExists(parameter) || platform::IsDirectory(parameter)) {
      sorted.switches.push_back(parameter);
    } else if (sorted.drawing.empty()) {
      sorted.drawing = parameter;
    }
  }
  return sorted;
}

// Each parameter gets a leading blank, so "a" and "/h" give " A /H"; the loop stops once
// kCommandLineMax is reached and the line is then cut to exactly that length.
std::string BuildCommandLine(const std::vector<std::string>& parameters) {
  std::string line;
  for (const std::string& parameter : parameters) {
    line += ' ';
    for (char c : parameter) line += UpperCase(c);
    if (line.size() >= kCommandLineMax) break;
  }
  if (line.size() > kCommandLineMax) line.resize(kCommandLineMax);
  return line;
}

bool HasSwitch(std::string_view command_line, std::string_view switch_text) {
  return command_line.find(switch_text) != std::string_view::npos;
}

SwitchFlags ParseSwitchFlags(std::string_view command_line) {
  SwitchFlags flags{};
  flags.screen.att = HasSwitch(command_line, "/ATT");
  flags.screen.hercules = HasSwitch(command_line, "/H");
  // These are substring searches, so "/EV" also contains "/E" and sets both ega and vga.
  flags.screen.ega = HasSwitch(command_line, "/E");
  flags.screen.vga = HasSwitch(command_line, "/EV");
  const std::size_t at = AfterSwitch(command_line, "/SET=");
  // Only one digit is read, so /SET=12 gives colour 1; a missing or non-digit character leaves
  // colour as SwitchFlags sets it.
  if (at < command_line.size() && command_line[at] >= '0' && command_line[at] <= '9') {
    flags.screen.colour = command_line[at] - '0';
  }
  flags.no_help = HasSwitch(command_line, "/NH");
  flags.no_keyboard = HasSwitch(command_line, "/NT");
  return flags;
}

std::string SwitchFontFileName(std::string_view command_line, const std::string& font_file) {
  const std::size_t at = AfterSwitch(command_line, "/FNT=");
  if (at > command_line.size()) return font_file;
  // The name runs to the next blank, slash or semicolon, or to the end: " /FNT=ROMAN /NH" gives
  // "ROMAN", which becomes "ROMAN.fnt".
  std::string name(command_line.substr(at, command_line.find_first_of(" /;", at) - at));
  if (name.size() > 13) name.resize(13);
  // An empty name would name the file ".fnt": keep the font the program already has.
  if (name.empty()) return font_file;
  if (name.find('.') == std::string::npos) {
    if (name.size() > 8) name.resize(8);
    name += ".fnt";
  }
  return name;
}

std::string StartDirectoryFrom(const std::string& path) {
  // A path of length 0 or 1, such as "/", is returned unchanged, as is one that already ends in a
  // slash.
  if (path.size() > 1 && path.back() != '/') return path + "/";
  return path;
}

std::string CurrentStartDirectory() {
  const std::string current = platform::CurrentDirectory();
  return current.empty() ? "" : StartDirectoryFrom(current);
}
