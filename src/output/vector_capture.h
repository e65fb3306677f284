// Vector capture: runs the renderer on one object with a segment sink that keeps every stroke in
// drawing units instead of drawing it, so that vector exports (DXF, SVG, PDF) show exactly what
// the screen and the plotter show. Texts either leave as strokes of the stroke font or are kept
// as text items.
//
// The capture works at a fine scale of its own (set by BeginVectorCapture from the extents of what
// will be captured) and puts the view, the sink, the text hook and the settings it changes back.
// Calls the renderer, the view, the fill's pattern table and the object geometry.
//
// Owns the one capture in progress.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "database/object_store.h"

struct CapturedStroke {
  double x1, y1, x2, y2;  // drawing units
  int style;              // the line style in force when it was drawn (SOLID for texts, DIM)
  int width;              // SLIM, THICK or FAT
  uint16_t colour;        // the layer colour (0..15)
};

struct CapturedText {
  std::string text;
  double x, y;           // start of the base line
  double width, height;  // character advance and height, drawing units
  double c, s;           // direction
};

struct VectorCapture {
  std::vector<CapturedStroke> strokes;
  std::vector<CapturedText> texts;
  // When set, each stroke goes here as it is drawn instead of into `strokes`, so that an object
  // of millions of strokes costs no memory per stroke.
  std::function<void(const CapturedStroke&)> on_stroke;
};

struct VectorCaptureOptions {
  bool texts_as_text = false;  // keep texts as items instead of strokes
  bool styled = true;          // the STYLE toggle: styles and widths as the objects give them
};

// The scale of the captures to come: the box (drawing units) maps into about 30000 pixels, the
// finest the renderer's 16-bit radii allow.
void SetCaptureBox(double min_x, double min_y, double max_x, double max_y);

// The capture box of one object: its extents, its reference point with its sizes around it
// (COORD and ANGLE have no other extents) and the boxes of the texts it shows. Returns the box's
// larger side.
double SetCaptureBoxFor(const ObjectRecord& object);

// The strokes (and texts) of one object, without its fill and without the reference mark, on
// whichever layer it lies; appended to *out.
void CaptureObject(const ObjectRecord& object, const VectorCaptureOptions& options,
                   VectorCapture* out);

// The closed outline a fill paints for a captured fillable object: the end points of its strokes
// in order, consecutive repeats dropped.
std::vector<WorldPoint> CapturedOutline(const VectorCapture& capture);
