// The 8x8 screen font of the graphics modes: menus, prompts, dialogs and status lines are written
// with it (never with the stroked font). 118 glyphs for the codes 32..149, 8 bytes each, top row
// first, most significant bit leftmost; codes outside that range print as a space.
//
// Owns the constant glyph table kGlyphs8x8.
#pragma once

#include <array>
#include <cstdint>

constexpr int kFirstGlyphCode = 32;
constexpr int kLastGlyphCode = 149;
constexpr int kGlyphCount = kLastGlyphCode - kFirstGlyphCode + 1;  // 118 glyphs, 944 bytes

// The line and block glyphs above the ASCII range.
constexpr uint8_t GLYPH_BLOCK = 127;         // solid 8x8 block
constexpr uint8_t GLYPH_HLINE = 128;         // horizontal line through row 3
constexpr uint8_t GLYPH_FIELD_CURSOR = 129;  // bar over the two bottom rows (field cursor)
constexpr uint8_t GLYPH_VLINE = 130;         // vertical line through column 3
constexpr uint8_t GLYPH_TOP_LEFT = 131;      // box corners joining GLYPH_HLINE and GLYPH_VLINE
constexpr uint8_t GLYPH_TOP_RIGHT = 132;
constexpr uint8_t GLYPH_BOTTOM_LEFT = 133;
constexpr uint8_t GLYPH_BOTTOM_RIGHT = 134;
constexpr uint8_t GLYPH_CHECKER = 135;        // checker block (progress bars)
constexpr uint8_t GLYPH_UP_ARROW_LEFT = 136;  // 136 137: a two-cell wide arrow pointing up
constexpr uint8_t GLYPH_UP_ARROW_RIGHT = 137;
constexpr uint8_t GLYPH_DOWN_ARROW_LEFT = 138;  // 138 139: a two-cell wide arrow pointing down
constexpr uint8_t GLYPH_DOWN_ARROW_RIGHT = 139;
constexpr uint8_t GLYPH_SMALL_DIGIT_0 = 140;  // 140..149: digits 0..9, 3 wide and 4 high

// The whole table, indexed by code - kFirstGlyphCode.
using GlyphTable = std::array<std::array<uint8_t, 8>, kGlyphCount>;
extern const GlyphTable kGlyphs8x8;

// The 8 rows of a code's glyph; codes outside 32..149 give the space.
const uint8_t* Glyph8x8(int code);
