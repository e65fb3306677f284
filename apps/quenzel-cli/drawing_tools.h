// The drawing subcommands of quenzel-cli: `render` (a drawing into a PNG picture through the
// real renderer) and `info` (a drawing as text). Both read the file with the drawing codec on
// fresh, headless state.
//
// Owns no state.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "database/drawing_file.h"

// Exit status: 0 ok, 1 failure (a file that cannot be read or written), 2 usage.
int RenderCommand(const std::vector<std::string>& args);
int InfoCommand(const std::vector<std::string>& args);

// [SECTION] Shared by the drawing subcommands

struct LoadedDrawing {
  DrawingSettings settings;
  DrawingReadResult result;
};
// Reads the file into the store and tables; false, with a message naming `command`, when it
// cannot be opened or is no drawing file. Record errors are reported as warnings; *damaged tells
// of a file that ended inside a record (or ran out of memory).
bool LoadForTool(const char* command, const std::string& path, LoadedDrawing* out, bool* damaged);
// Writes a subcommand's output file through the replacing write; false, with a message naming
// `command`, the file and the cause, when it cannot be written (an old file stays as it was).
bool WriteToolOutput(const char* command, const std::string& path, std::span<const uint8_t> bytes);
// The screen mode a --mode name (cga, hercules, att, ega, vga) stands for; false for another.
bool ModeFromName(const std::string& name, int16_t* kind);
// The whole drawing in the window with a margin of 4 pixels, keeping the pixel aspect. A drawing
// without extent in one direction is fitted by the other; a single point is centred.
void FitView();
