// SVG and PDF export (written here, stroke by stroke as the renderer gives them, so that memory
// does not grow with the strokes) and PNG export through cairo: the drawing as the plotter draws
// it, in vector form.
// Every object goes through the renderer into a vector capture, so texts are the stroke font's
// strokes as paths; fills are the ten 8 x 8 patterns painted as tiling patterns (set bits in the
// layer colour, clear bits blank, as the screen paints them); line styles are dash patterns and
// widths pen widths (SLIM 0.25 mm, THICK 0.5 mm, FAT 1 mm), in the layer colours on white paper
// (white pens draw black).
//
// Calls the object store, the object geometry, the vector capture, the fill patterns and cairo.
// Owns the cairo functions, loaded at the first PNG export.
#pragma once

#include <string>

constexpr int VECTOR_SVG = 0, VECTOR_PDF = 1, VECTOR_PNG = 2;

struct VectorExportOptions {
  int format = VECTOR_SVG;
  // The sheet in millimetres (portrait sides; turned to landscape when the drawing is wider than
  // tall); 0 for "fit": the page is the drawing with a 10 mm margin.
  double sheet_width_mm = 0, sheet_height_mm = 0;
  // Paper millimetres per drawing millimetre (1:50 gives 0.02); 0 fits the drawing to the sheet
  // (to 277 mm on its longer side without a sheet).
  double scale = 0;
  // PNG: the picture's size in pixels; the drawing fills it with a margin of 2 %.
  int png_width = 0, png_height = 0;
};

// A sheet name (A0 to A4, A3 ..., letter, legal, tabloid; "fit" gives 0 x 0) as millimetres;
// false for an unknown name.
bool SheetSize(const std::string& name, double* width_mm, double* height_mm);

// Objects 1..count of the store as an SVG or PDF document or a PNG picture; false with *error
// set when cairo fails (PNG only).
bool EncodeVectorDrawing(const VectorExportOptions& options, std::string* out, std::string* error);
