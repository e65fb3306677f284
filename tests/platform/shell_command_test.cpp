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
