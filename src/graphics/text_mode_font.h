// The font of the 80 x 25 text mode (help viewer, shell excursion): 256 glyphs of 8 x 16. The
// printable ASCII characters are the 8x8 screen font with every row doubled; the single and
// double box-drawing characters 179..218 and the shade and block characters 176..178 and
// 219..223 are drawn at the usual code points of the PC text character set. Other codes are blank.
//
// Owns the glyph table, built once.
#pragma once

#include <cstdint>

using TextModeGlyph = uint8_t[16];

// The 256 glyphs, built on first use; top row first, most significant bit leftmost.
const TextModeGlyph* TextModeFont();

// Hands the font to the platform's text mode.
void RegisterTextModeFont();
