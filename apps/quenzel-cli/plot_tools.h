// The output subcommands of quenzel-cli: `plot` (a drawing as the HPGL stream PLOT GO sends the
// pen plotter) and `print` (the stream a 9-pin, 24-pin or raster printer gets, with a picture of
// the page it describes). Both take the plot settings of quenzel.cfg in the current directory and
// of the drawing, which options override.
//
// Owns no state.
#pragma once

#include <string>
#include <vector>

// Exit status: 0 ok, 1 failure (a file that cannot be read or written, too little memory), 2 usage.
int PlotCommand(const std::vector<std::string>& args);
int PrintCommand(const std::vector<std::string>& args);
