/*
 * Forwards the program's parameters to Start and returns its exit status.
 */
#include "shell/program.h"

#include "shell/startup.h"

int RunQuenzel(const std::vector<std::string>& parameters) {
  return Start(parameters);
}
