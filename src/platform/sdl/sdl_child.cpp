// The SDL backend's child process: the user's shell on the terminal the program was started from,
// or in a terminal emulator when there is none. The window stays up and keeps repainting while
// the child runs; input to it is dropped, since the program is not running meanwhile.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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
  std::vector<std::string> args = ShellArguments(command, std::getenv("SHELL"), terminal);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // As system() does: Ctrl+C and Ctrl+\ at the terminal are for the child, not for us.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction old_int {
  }, old_quit{};
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);

  int result = -1;
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (pid > 0) {
    int status = 0;
    for (;;) {
      const pid_t done = waitpid(pid, &status, WNOHANG);
      if (done == pid) {
        if (WIFEXITED(status))
          result = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
          result = 128 + WTERMSIG(status);
        break;
      }
      if (done < 0 && errno != EINTR) break;
      KeepWindowAlive(50);
    }
  }
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  return result;
}

}  // namespace platform::sdl
