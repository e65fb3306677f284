// The interactive program's entry: start-up, the main loop, the end. Both programs call it with a
// backend installed (the SDL window for quenzel, the scripted platform for quenzel-cli play).
//
// Owns no state.
#pragma once

#include <string>
#include <vector>

// Runs the program with its command-line parameters (the slash switches); returns the exit
// status.
int RunQuenzel(const std::vector<std::string>& parameters);
