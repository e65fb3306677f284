// The shell's argument vector and the $PATH search used to find a terminal emulator.
#include "platform/shell_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using Args = std::vector<std::string>;

TEST(ShellArguments, ShellItselfOrCommandAsOneArgument) {
  struct Case {
    const char* command;
    const char* shell;
    const char* terminal;
    Args want;
  };
  const Case cases[] = {
      {"C:\\COMMAND.COM", "/bin/bash", "", {"/bin/bash"}},
      {" c:\\command.com ", "/bin/bash", "", {"/bin/bash"}},
      {"", nullptr, "", {"/bin/sh"}},  // no $SHELL
      {"   ", "", "", {"/bin/sh"}},    // empty $SHELL
      // The text goes to the shell untouched, as one argument.
      {"ls -l; echo 'a b' \"$HOME\"",
       "/bin/zsh",
       "",
       {"/bin/zsh", "-c", "ls -l; echo 'a b' \"$HOME\""}},
      {"C:\\COMMAND.COM /C DIR", "/bin/sh", "", {"/bin/sh", "-c", "C:\\COMMAND.COM /C DIR"}},
      {"", "/bin/sh", "/usr/bin/xterm", {"/usr/bin/xterm", "-e", "/bin/sh"}},
      {"make", "/bin/sh", "/usr/bin/xterm", {"/usr/bin/xterm", "-e", "/bin/sh", "-c", "make"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::ShellArguments(c.command, c.shell, c.terminal), c.want) << c.command;
  }
}

TEST(FindInPath, OnlyExecutableFiles) {
  char dir_template[] = "/tmp/quenzel-path-XXXXXX";
  const char* dir_name = mkdtemp(dir_template);
  ASSERT_NE(dir_name, nullptr);
  const std::string dir = dir_name;
  std::ofstream(dir + "/prog") << "#!/bin/sh\n";
  std::ofstream(dir + "/plain") << "text\n";
  ASSERT_EQ(chmod((dir + "/prog").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0755), 0);
  const std::string path = "/nonexistent-dir:" + dir;

  EXPECT_EQ(platform::FindInPath("prog", path.c_str()), dir + "/prog");
  EXPECT_EQ(platform::FindInPath("plain", path.c_str()), "");  // not executable
  EXPECT_EQ(platform::FindInPath("sub", path.c_str()), "");    // a directory
  EXPECT_EQ(platform::FindInPath("missing", path.c_str()), "");
  EXPECT_EQ(platform::FindInPath("prog", nullptr), "");

  unlink((dir + "/prog").c_str());
  unlink((dir + "/plain").c_str());
  rmdir((dir + "/sub").c_str());
  rmdir(dir.c_str());
}

int looks = 0;
void CountLook() {
  ++looks;
  usleep(1000);
}

TEST(RunChildProcess, StatusOfTheProgramOrMinusOneWhenItCannotStart) {
  char plain[] = "/tmp/quenzel-plain-XXXXXX";  // a file without the execute permission
  const int fd = mkstemp(plain);
  ASSERT_GE(fd, 0);
  close(fd);
  struct Case {
    const char* what;
    Args args;
    int status;
  };
  const Case cases[] = {
      {"runs and succeeds", {"/bin/sh", "-c", "exit 0"}, 0},
      {"runs and fails", {"/bin/sh", "-c", "exit 3"}, 3},
      // The program ran; what it returns is its own business, 127 included.
      {"runs and returns 127", {"/bin/sh", "-c", "exit 127"}, 127},
      {"found on the path", {"sh", "-c", "exit 5"}, 5},
      {"ended by a signal", {"/bin/sh", "-c", "kill -TERM $$"}, 128 + 15},
      // A shell that is not there (a $SHELL naming a removed program) cannot start.
      {"missing", {"/no/such/shell"}, -1},
      {"missing on the path", {"no-such-shell-for-quenzel"}, -1},
      {"not executable", {plain}, -1},
      {"nothing to run", {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::RunChildProcess(c.args), c.status);
    looks = 0;
    EXPECT_EQ(platform::RunChildProcess(c.args, CountLook), c.status);
  }
  // While a program runs, the caller gets its turns.
  looks = 0;
  EXPECT_EQ(platform::RunChildProcess({"/bin/sh", "-c", "sleep 0.1"}, CountLook), 0);
  EXPECT_GT(looks, 0);
  unlink(plain);
}
