// The stroked font's glyph table and its file format. The font file has no header: 224 records
// for the codes 32..255 in order, each a count byte n and n strokes of four bytes x1, y1, x2, y2
// (glyph units 0..255, x to the right, y upward, origin at the lower-left of a 256 x 256 cell);
// an empty entry is the single byte 0.
//
// Owns the glyph blocks (charged to the memory budget). Pure: the callers read and write the
// file's bytes and report on the prompt line.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr int kFontFirstCode = 32;
constexpr int kFontGlyphCount = 224;  // codes 32..255
constexpr int kFontCellUnits = 256;   // glyph units per cell side
// The longest font file name kept: what the configuration's font name field holds.
constexpr int kStrokeFontNameMax = 13;
constexpr const char* kDefaultFontFile = "nfont.fnt";

// One glyph block exactly as in the file: the stroke count n (1..255), then 4 n bytes.
using Glyph = std::vector<uint8_t>;

struct StrokeFontState {
  std::array<Glyph, kFontGlyphCount> glyphs;  // index code - 32; empty for no glyph
  std::string file_name = kDefaultFontFile;   // at most kStrokeFontNameMax characters
  bool altered = false;  // set by the font editor, cleared when a font file is read
};
inline StrokeFontState StrokeFont;
// Counts the changes of the glyphs (SetGlyph, ResetStrokeFont): what is derived from them is
// stale once it moves.
inline uint64_t StrokeFontChanges = 0;

// Frees every glyph (releasing its memory) and restores the start-up state: all entries empty.
void ResetStrokeFont();

// The glyph of a code, or nullptr when it is empty or outside 32..255.
const Glyph* FindGlyph(int code);
// True when any code has a glyph: a font is loaded.
bool StrokeFontLoaded();
// Makes `glyph` (count byte and strokes, at least one stroke) the glyph of `code` (32..255),
// charging its size and freeing the one it replaces. False, with nothing changed, when the code
// or the block is invalid or the memory budget refuses it. Does not touch the altered flag.
bool SetGlyph(int code, Glyph glyph);

// Takes the records of a font file: each record with strokes replaces its code's glyph; a record
// of 0 keeps the glyph the code had. Bytes after the 224th record are ignored. Bytes that end
// inside a record, or a glyph the memory budget refuses, stop the decoding with the error flag
// set, keeping the glyphs taken before it. True when all 224 records were taken. Neither the
// file name nor the altered flag changes.
bool DecodeFont(std::span<const uint8_t> bytes);

// The font as file bytes: for each code 32..255 its glyph block, or 0 for an empty entry.
std::vector<uint8_t> EncodeFont();
