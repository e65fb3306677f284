#include "shell/shell_commands.h"

// Filled in with the start-up and main loop.
void RunDosShell(const std::string&) {}
void SaveConfiguration() {}
