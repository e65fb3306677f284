// The drawing subcommands of quenzel-cli: `render` (a drawing into a PNG picture through the
// real renderer) and `info` (a drawing as text). Both read the file with the drawing codec on
// fresh, headless state.
#pragma once

#include <string>
#include <vector>

// Exit status: 0 ok, 1 failure (a file that cannot be read or written), 2 usage.
int RenderCommand(const std::vector<std::string>& args);
int InfoCommand(const std::vector<std::string>& args);
