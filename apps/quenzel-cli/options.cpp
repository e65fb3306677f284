// The shared command-line conventions of quenzel-cli.
#include "options.h"

#include <cstdio>

int Usage(const std::string& message, const std::string& command) {
  std::fprintf(stderr, "quenzel-cli: %s\n", message.c_str());
  // An empty command points at the top-level help: Usage(m, "") suggests 'quenzel-cli --help', and
  // Usage(m, "plot") suggests 'quenzel-cli plot --help'.
  const std::string help = command.empty() ? "--help" : command + " --help";
  std::fprintf(stderr, "Try 'quenzel-cli %s' for more information.\n", help.c_str());
  return kExitUsage;
}

bool IsHelp(const std::string& arg) {
  return arg == "-h" || arg == "--help";
}

bool TakeOption(const std::vector<std::string>& args, size_t* i, const std::string& name,
                const std::string& short_name, std::string* value, bool* missing) {
  const std::string& arg = args[*i];
  const std::string long_name = "--" + name;
  // rfind at position 0 is a prefix test, so "--output=" gives an empty value rather than a
  // missing one.
  if (arg.rfind(long_name + "=", 0) == 0) {
    *value = arg.substr(long_name.size() + 1);
    return true;
  }
  if (arg != long_name && arg != short_name) return false;
  // When the option is the last argument, *i stays put and *missing is set. It still returns true,
  // so the caller reports a missing value rather than an unknown option.
  if (*i + 1 >= args.size()) {
    *missing = true;
    return true;
  }
  *value = args[++*i];
  return true;
}

std::vector<std::string> SplitOnBlanks(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  // The appended blank flushes the final word. Runs of blanks or tabs yield no empty words.
  for (char c : text + " ") {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}
