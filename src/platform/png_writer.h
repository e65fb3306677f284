// PNG output for screen snapshots and rendered drawings. Uses libpng; no other unit writes PNG.
//
// Owns no state.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace platform {

// Writes an 8-bit RGB image (3 bytes a pixel, rows top first, no padding) to `path` as a PNG.
// The file is written through WriteFileReplacing, so a failure leaves an existing file as it was.
// On failure returns false with a message in *error that names the file and the cause.
bool WritePngRgb(const std::string& path, const uint8_t* rgb, int width, int height,
                 std::string* error);

// Writes a picture of 1 to 256 colours (one byte a pixel indexing `colours`) as a palette PNG of
// the smallest bit depth that holds them, written for speed. Same file handling as WritePngRgb.
bool WritePngIndexed(const std::string& path, const uint8_t* pixels, int width, int height,
                     const Rgb* colours, int count, std::string* error);

// What the user sees as a PNG: the graphics frame as a palette picture of the colours it shows,
// the text screen as RGB.
bool WriteScreenPng(const std::string& path, std::string* error);

}  // namespace platform
