// SYMBOL/FONT: the font editor (MAKE), which turns selected lines into the strokes of one
// character, and READ and WRITE of the font file through the file browser.
//
// Calls the stroke font, object selection, point input, the dialog engine, the prompt line and
// the file browser.
#pragma once

#include <string>

#include "database/object_store.h"
#include "graphics/stroke_font.h"

constexpr const char* kFontExtension = ".fnt";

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
