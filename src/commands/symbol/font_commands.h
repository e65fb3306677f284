// SYMBOL/FONT: the font editor (MAKE), which turns selected lines into the strokes of one
// character, and READ and WRITE of the font file through the file browser; and the reading and
// saving of font files for the program's start and end.
//
// Calls the font's glyph table, object selection, point input, the dialog engine, the prompt
// line, the file browser and the platform's files.
// Owns no state: the glyphs are the font's glyph table's.
#pragma once

#include <string>

#include "database/object_store.h"
#include "database/stroke_font_file.h"

constexpr const char* kFontExtension = ".fnt";
constexpr const char* kFontSaveQuestion = " FONT ALTERED, Save as ? ";
constexpr int kFontSaveNameLength = 11;  // the editable name field of that question
// The note that refuses a font file name longer than kStrokeFontNameMax characters.
constexpr const char* kFontNameTooLong = " Font file name: at most 13 characters ";

// The glyph block of a letter made of `count` lines, each from (x, y) to (x + dx, y + dy) in
// drawing units, with `reference` as the lower-left corner of the letter's cell: one drawing unit
// is one glyph unit, each coordinate rounded and clamped to 0..255. `count` must be 1..255.
struct LetterLine {
  double x, y, dx, dy;
};
Glyph MakeLetterGlyph(const LetterLine* lines, int count, WorldPoint reference);

// SYMBOL/FONT MAKE: the selected objects, taken as lines from their reference point along
// (DX, DY), become the glyph of a character typed by the user, after a confirmation; codes up to
// 32 (the space) are refused. Sets the font's altered flag.
void DefineLetter();
// SYMBOL/FONT READ: reads the chosen font file; its glyphs replace those of the codes it defines.
void ReadFontCommand();
// SYMBOL/FONT WRITE: saves the font to the chosen file when it was altered, after the question
// that lets the name be changed once more.
void WriteFontCommand();

// [SECTION] Font files

// Reads the font file `name` (it becomes the font's file name) from `directory`, its name
// matched without regard to case (the "/FNT=" switch gives upper-case names for lower-case files).
// Shows "Reading Stroked Font . . . " and the name on prompt line 1 and clears the altered flag.
// Without the file it shows "No Font Found!" and leaves the font as it was. Otherwise the glyphs
// are taken as DecodeFont takes them; true when all were read.
bool ReadFont(const std::string& directory, const std::string& name);
// The same for the font the program starts with, looked up as read-only data: in the start
// directory, then in the installed and the build tree's data directories.
bool ReadStartupFont(const std::string& start_dir, const std::string& name);

// Writes EncodeFont() to `path` through a temporary file in the same directory renamed over the
// target, so a failed save leaves the old file whole. False, with the error flag set, on failure.
bool WriteFontFile(const std::string& path);
// Shows "Saving Stroked Font . . . " and the name on prompt line 1 and writes the font to
// `directory` + `name`, over an existing file whose name matches without regard to case. The
// name becomes the font's file name. Does not clear the altered flag. False on a file error.
// A name longer than kStrokeFontNameMax characters, which the font could not keep whole, is
// refused with the note kFontNameTooLong (and READ, WRITE and ReadFont refuse it likewise).
bool SaveFont(const std::string& directory, const std::string& name);

// Asks for the file name to save the altered font as: `name` holds the current name on entry and
// the edited one on return; false when the user cancels (Esc).
using FontNameQuestion = bool (*)(std::string* name);
// The question of WRITE and of the program's end: kFontSaveQuestion with the name in an
// 11-character field.
bool AskFontFileName(std::string* name);

// At program exit and for WRITE: nothing unless the font was altered; then asks for the name
// with `ask` (no question means keep the current name), again after the note while the answer is
// too long, and saves it into `directory`. True when the font was saved.
bool SaveFontIfAltered(const std::string& directory, FontNameQuestion ask = AskFontFileName);
