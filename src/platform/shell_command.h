// The argument vector for running the user's shell, kept apart from fork/exec so it can be tested.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The program and its arguments for running `command` through the user's shell.
// `shell` is $SHELL (empty or null: /bin/sh). An empty command, or "C:\COMMAND.COM" in any case,
// starts the shell itself; anything else runs as `shell -c command`, the text passed as one
// argument and never re-parsed. With a `terminal` emulator named, it is run in it with -e.
std::vector<std::string> ShellArguments(const std::string& command, const char* shell,
                                        const std::string& terminal);

// The first executable file called `name` in the directories of `path` (as $PATH), or "".
std::string FindInPath(const std::string& name, const char* path);

}  // namespace platform
