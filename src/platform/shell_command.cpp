// Building the shell's argument vector and finding programs on $PATH.
#include "platform/shell_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

bool MeansInteractiveShell(const std::string& command) {
  const size_t first = command.find_first_not_of(' ');
  if (first == std::string::npos) return true;
  const size_t last = command.find_last_not_of(' ');
  std::string word = command.substr(first, last - first + 1);
  std::transform(word.begin(), word.end(), word.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return word == "C:\\COMMAND.COM";
}

}  // namespace

std::vector<std::string> ShellArguments(const std::string& command, const char* shell,
                                        const std::string& terminal) {
  std::vector<std::string> args;
  if (!terminal.empty()) {
    args.push_back(terminal);
    args.push_back("-e");
  }
  args.push_back(shell && *shell ? shell : "/bin/sh");
  if (!MeansInteractiveShell(command)) {
    args.push_back("-c");
    args.push_back(command);
  }
  return args;
}

std::string FindInPath(const std::string& name, const char* path) {
  if (name.empty() || !path) return "";
  std::string dirs = path;
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
    const std::string candidate = dir + "/" + name;
    struct stat info;
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return "";
}

}  // namespace platform
