// The stroked font: one list of straight strokes per character code 32..255, read from a font
// file, extended by the font editor, written back when altered, and used for all text that
// belongs to the drawing. Text is stroked through the segment sink, so it scales, rotates, plots
// and prints like any other geometry.
//
// Font file: no header, 224 records for the codes 32..255 in order, each a count byte n and n
// strokes of four bytes x1, y1, x2, y2 (glyph units 0..255, x to the right, y upward, origin at
// the lower-left of a 256 x 256 cell); an empty entry is the single byte 0.
//
// Owns the glyph blocks (charged to the memory budget). Calls the view mapping, the segment sink
// and the display driver's prompt line and windows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int kFontFirstCode = 32;
constexpr int kFontGlyphCount = 224;  // codes 32..255
constexpr int kFontCellUnits = 256;   // glyph units per cell side
constexpr int kStrokeFontNameMax = 12;
constexpr const char* kDefaultFontFile = "nfont.fnt";
constexpr const char* kFontSaveQuestion = " FONT ALTERED, Save as ? ";
constexpr int kFontSaveNameLength = 11;  // the editable name field of that question

// One glyph block exactly as in the file: the stroke count n (1..255), then 4 n bytes.
using Glyph = std::vector<uint8_t>;

struct StrokeFontState {
  std::array<Glyph, kFontGlyphCount> glyphs;  // index code - 32; empty for no glyph
  std::string file_name = kDefaultFontFile;   // at most 12 characters
  bool altered = false;                       // set by the font editor, cleared by ReadFont
};
inline StrokeFontState StrokeFont;

// Frees every glyph (releasing its memory) and restores the start-up state: all entries empty.
void ResetStrokeFont();

// The glyph of a code, or nullptr when it is empty or outside 32..255.
const Glyph* FindGlyph(int code);
// Makes `glyph` (count byte and strokes, at least one stroke) the glyph of `code` (32..255),
// charging its size and freeing the one it replaces. False, with nothing changed, when the code
// or the block is invalid or the memory budget refuses it. Does not touch the altered flag.
bool SetGlyph(int code, Glyph glyph);

// [SECTION] Reading and writing

// The file in `directory` whose name equals `name` without regard to case (an exact match wins);
// empty when there is none. The "/FNT=" switch gives upper-case names for lower-case files.
std::string FindFileIgnoringCase(const std::string& directory, const std::string& name);

// Where the font is looked up: the start directory, then the installed data directory, then the
// build tree's data directory.
std::vector<std::string> FontSearchDirectories(const std::string& start_dir);

// Reads the font file `name` (cut to 12 characters; it becomes the font's file name) from the
// first of `directories` that holds it. Shows "Reading Stroked Font . . . " and the name on
// prompt line 1 and clears the altered flag. Without the file it shows "No Font Found!" and
// leaves the font as it was. Each record with strokes replaces its code's glyph; a record of 0
// keeps the glyph the code had. A file that ends inside a record, or a glyph the memory budget
// refuses, stops the reading with the error flag set, keeping the glyphs read before it. True
// when all 224 records were read.
bool ReadFont(const std::vector<std::string>& directories, const std::string& name);
bool ReadFont(const std::string& directory, const std::string& name);

// The font as file bytes: for each code 32..255 its glyph block, or 0 for an empty entry.
std::vector<uint8_t> EncodeFont();
// Writes EncodeFont() to `path` through a temporary file in the same directory renamed over the
// target, so a failed save leaves the old file whole. False, with the error flag set, on failure.
bool WriteFontFile(const std::string& path);

// Shows "Saving Stroked Font . . . " and the name on prompt line 1 and writes the font to
// `directory` + `name`, over an existing file whose name matches without regard to case. The
// name becomes the font's file name. Does not clear the altered flag. False on a file error.
bool SaveFont(const std::string& directory, const std::string& name);

// Asks for the file name to save the altered font as: `name` holds the current name on entry and
// the edited one on return; false when the user cancels (Esc). The shell supplies the field
// dialog that asks kFontSaveQuestion with a field of kFontSaveNameLength characters.
using FontNameQuestion = bool (*)(std::string* name);

// At program exit and for WRITE of the font menu: nothing unless the font was altered; then asks
// for the name with `ask` (no question means keep the current name) and saves it into
// `directory` (the start directory). True when the font was saved.
bool SaveFontIfAltered(const std::string& directory, FontNameQuestion ask);

// [SECTION] Stroking text

// Orientation cases of a text direction.
constexpr int TEXT_HORIZONTAL = 1;  // |sin| < 0.001
constexpr int TEXT_VERTICAL = 2;    // |cos| < 0.001
constexpr int TEXT_GENERAL = 3;

// What one string's characters share: the direction, the glyph-to-pixel factors and the cell's
// pixel extents for the visibility test.
struct TextLayout {
  double c = 1, s = 0;  // direction unit vector
  int orientation = TEXT_HORIZONTAL;
  // Pixel offset of glyph point (gx, gy): dx = gx ax - gy bx, dy = gx ay + gy by (pixel y grows
  // downward, so the point lies at y - dy). The case's dropped terms are zero.
  double ax = 0, bx = 0, ay = 0, by = 0;
  int16_t e1 = 0, e2 = 0, e3 = 0, e4 = 0;  // the cell's extents: round16 of sH.ScaleX, cW.ScaleX,
                                           // cH.ScaleY, sW.ScaleY
};

// The layout of text of width W and height H (drawing units) in direction (c, s) under the
// current view.
TextLayout MakeTextLayout(double width, double height, double c, double s);

// Strokes one character with its cell's lower-left corner at pixel (x, y), relative to the
// drawing window. Nothing is drawn unless one of the cell's four corners lies inside the clip
// window (the drawing window, or the printer band while printing), or when the glyph is empty;
// the strokes themselves are clipped by the segment sink.
void DrawChar(int code, int32_t x, int32_t y, const TextLayout& layout);

// Strokes a string whose first cell has its lower-left corner at (X, Y) in drawing units; each
// character advances by (c W, s W).
void StrokeText(std::string_view text, double x, double y, double width, double height, double c,
                double s);
