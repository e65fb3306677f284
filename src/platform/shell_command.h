// Running the user's shell: its argument vector and the child process, kept apart from the
// window backend so that they can be tested.
//
// Owns no state.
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

// Runs the program args[0] (looked up on $PATH when it has no "/") with the arguments and waits
// for it; while it runs, `wait_a_while` (when given) is called between looks, and should pause a
// little. Returns the program's exit status (128 + the signal when a signal ended it), or -1 when
// it could not be started at all: a program that is missing or cannot be run is a failure even
// though a shell would report it as status 127.
int RunChildProcess(const std::vector<std::string>& args, void (*wait_a_while)() = nullptr);

}  // namespace platform
