// The start-up picture Quenzel.scr: word width w (bytes per line), word height h (lines), then h
// lines of w bytes, one bit per pixel, most significant bit leftmost. It is placed into the
// one-bit off-screen image (96 bytes per screen row, screen byte column c of row r at offset
// 96 r + c + 1), roughly centred for the display mode. The display driver owns that image; this
// unit only writes into the byte span it is given.
#pragma once

#include <cstdint>
#include <span>
#include <string>

constexpr const char* kStartupPictureFileName = "Quenzel.scr";
constexpr int kStartupPictureMaxLines = 350;

// Places the picture held in `file` (the whole file's bytes) into `bitmap`. The screen kind
// (1 CGA, 2 Hercules, anything else a 640-pixel-wide mode) chooses the placement: the first
// line goes to row top + 1 with top = (320 - h) div 2, on CGA (180 - h) div 2; every line starts
// at screen byte column ((80 on Hercules, else 90) - w) div 2 - 5. Lines beyond 350 are ignored.
// Whatever falls outside the bitmap or outside its row is clipped. A file that ends inside the
// picture (or before its header) stops the placement and sets the error flag, keeping the lines
// placed so far; a negative width or height places nothing and sets the error flag.
void PlaceStartupPicture(std::span<const uint8_t> file, std::span<uint8_t> bitmap,
                         int16_t screen_kind);

// Reads the picture file at `path`. When it cannot be read, returns false and leaves the bitmap
// alone (a missing picture is not an error). Otherwise clears the bitmap to `background`, places
// the picture and returns true.
bool ReadStartupPicture(const std::string& path, std::span<uint8_t> bitmap, int16_t screen_kind,
                        uint8_t background = 0);
