// PNG output for screen snapshots and rendered drawings. Uses libpng; no other unit writes PNG.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Writes an 8-bit RGB image (3 bytes a pixel, rows top first, no padding) to `path` as a PNG.
// The file is written through WriteFileReplacing, so a failure leaves an existing file as it was.
// On failure returns false with a message in *error that names the file and the cause.
bool WritePngRgb(const std::string& path, const uint8_t* rgb, int width, int height,
                 std::string* error);

}  // namespace platform
