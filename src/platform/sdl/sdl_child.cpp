// The SDL backend's child process: the user's shell on the terminal the program was started from,
// or in a terminal emulator when there is none. The window stays up and keeps repainting while
// the child runs; input to it is dropped, since the program is not running meanwhile.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl/sdl_internal.h"
#include "platform/shell_command.h"

namespace platform::sdl {

int RunShell(const std::string& command) {
  PresentNow();  // the text screen the program set up for the excursion
  std::string terminal;
  if (!isatty(STDIN_FILENO)) {
    const char* path = std::getenv("PATH");
    terminal = FindInPath("x-terminal-emulator", path);
    if (terminal.empty()) terminal = FindInPath("xterm", path);
    if (terminal.empty()) return -1;
  }
  return RunChildProcess(ShellArguments(command, std::getenv("SHELL"), terminal),
                         [] { KeepWindowAlive(50); });
}

}  // namespace platform::sdl
