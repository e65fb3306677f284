// Text of the drawing, stroked with the glyphs of the stroked font through the segment sink, so
// it scales, rotates, plots and prints like any other geometry.
//
// Calls the view mapping, the segment sink and the display driver's clip window; the glyphs come
// from the font's glyph table.
// Owns the index of the glyphs' strokes, built from the font's glyph table.
#pragma once

#include <cstdint>
#include <string_view>

#include "database/stroke_font_file.h"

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
  int64_t e1 = 0, e2 = 0, e3 = 0, e4 = 0;  // the cell's extents in pixels: sH.ScaleX, cW.ScaleX,
                                           // cH.ScaleY, sW.ScaleY rounded
};

// The layout of text of width W and height H (drawing units) in direction (c, s) under the
// current view.
TextLayout MakeTextLayout(double width, double height, double c, double s);

// Strokes one character with its cell's lower-left corner at pixel (x, y), relative to the
// drawing window. Nothing is drawn unless one of the cell's four corners lies inside the clip
// window (the drawing window, or the printer band while printing), or when the glyph is empty;
// the strokes themselves are clipped by the segment sink.
void DrawChar(int code, int64_t x, int64_t y, const TextLayout& layout);

// Strokes a string whose first cell has its lower-left corner at (X, Y) in drawing units; each
// character advances by (c W, s W).
void StrokeText(std::string_view text, double x, double y, double width, double height, double c,
                double s);
