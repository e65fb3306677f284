// The command-line conventions every quenzel-cli subcommand shares: exit codes, the usage message,
// --help, and options with a value.
//
// Owns no state.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Prints "quenzel-cli: MESSAGE" and the pointer to COMMAND's --help (the top-level help when
// COMMAND is empty) on standard error; returns kExitUsage.
int Usage(const std::string& message, const std::string& command);

bool IsHelp(const std::string& arg);

// Takes the value of option `name` (long form --name, short form -c) at args[*i]: "--name=V",
// "--name V" or "-c V". Returns false when args[*i] is not this option; sets *missing when the
// value is absent.
bool TakeOption(const std::vector<std::string>& args, size_t* i, const std::string& name,
                const std::string& short_name, std::string* value, bool* missing);

// The words of a text split at blanks and tabs (a --switches value).
std::vector<std::string> SplitOnBlanks(const std::string& text);
