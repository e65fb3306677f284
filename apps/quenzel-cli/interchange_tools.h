// quenzel-cli export (a drawing into DXF, SVG, PDF or PNG) and import (a DXF file into a
// drawing).
//
// Owns no state.
#pragma once

#include <string>
#include <vector>

// Exit status: 0 ok, 1 failure (a file that cannot be read or written), 2 usage.
int ExportCommand(const std::vector<std::string>& args);
int ImportCommand(const std::vector<std::string>& args);
