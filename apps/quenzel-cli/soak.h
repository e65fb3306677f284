// quenzel-cli soak: the program under random input, checked after every step.
//
// Owns no state.
#pragma once

#include <string>
#include <vector>

int SoakCommand(const std::vector<std::string>& args);
