// Building the shell's argument vector and finding programs on $PATH.
#include "platform/shell_command.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

extern char** environ;

namespace platform {

namespace {

// Trims only spaces, not tabs, then compares upper-cased, so " c:\command.com " becomes
// "C:\COMMAND.COM" and matches. A command that is empty or all spaces also counts, because first
// is npos.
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
  // A null or empty $SHELL falls back to /bin/sh, so args always has the shell as its program or,
  // with a terminal, right after "-e".
  args.push_back(shell && *shell ? shell : "/bin/sh");
  // For terminal "xterm", shell null and command "ls -l" this gives {"xterm", "-e", "/bin/sh",
  // "-c", "ls -l"}. For the interactive case it stops at the shell.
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
  // The test is <= rather than <, so a trailing colon still gives a last, empty entry. Empty
  // entries mean ".", so "/bin::/usr/bin" tries /bin, then ., then /usr/bin, and an empty path
  // string tries "." alone.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
    const std::string candidate = dir + "/" + name;
    struct stat info;
    // Only a regular file the caller may execute is accepted; a directory or a non-executable file
    // called `name` is passed over and the search goes on.
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return "";
}

int RunChildProcess(const std::vector<std::string>& args, void (*wait_a_while)()) {
  if (args.empty()) return -1;
  std::vector<char*> argv;
  // argv points into the strings of args, so args must stay unchanged until the spawn returns. The
  // const_cast only fits posix_spawnp's char* const[] parameter.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // As system() does: Ctrl+C and Ctrl+\ at the terminal are for the child, not for us; the
  // child gets their default actions back.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction old_int {
  }, old_quit{};
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  // Ignored signals stay ignored across exec. Without the SETSIGDEF flag the child would inherit
  // the SIG_IGN set just above.
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  // The spawn reports a program that cannot be run (missing, not executable) as its own failure,
  // apart from whatever status the program returns once it runs.
  int result = -1;
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, &attributes, argv.data(), environ) == 0) {
    int status = 0;
    for (;;) {
      // With a callback the loop polls with WNOHANG and calls it between looks; without one it
      // blocks, so done is never 0 then.
      const pid_t done = waitpid(pid, &status, wait_a_while ? WNOHANG : 0);
      if (done == pid) {
        if (WIFEXITED(status)) {
          result = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
          // A child killed by SIGKILL (9) reports 137.
          result = 128 + WTERMSIG(status);
        }
        break;
      }
      // EINTR repeats the wait. Any other error, such as ECHILD, ends the loop with result still
      // -1.
      if (done < 0 && errno != EINTR) break;
      if (done == 0) wait_a_while();
    }
  }
  // The attributes are freed and both handlers restored whether or not the spawn succeeded, only
  // after the child has been reaped.
  posix_spawnattr_destroy(&attributes);
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  return result;
}

}  // namespace platform
