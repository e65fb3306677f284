// The output target: where everything the renderer draws ends up. The segment sink, the plotter
// output, the screen kind with its pixel writer, the printer band writer, the clip window, the
// view and the displayed layers together decide it. Plotting, printing, slide capture and symbol
// previews change some of them for a while; the guard puts all of them back.
//
// Owns no state: the target is the display's, the primitives', the view's and the configuration's
// state, which the guard saves and restores together.
#pragma once

#include <cstdint>

#include "graphics/display.h"
#include "graphics/primitives.h"
#include "graphics/segment_sink.h"
#include "graphics/view.h"

struct OutputTarget {
  SegmentSink sink = nullptr;
  PlotterOutput plotter = nullptr;
  int16_t kind = SCREEN_CGA;
  PixelWriter pixel_writer = nullptr;
  PixelWriter band_writer = nullptr;
  DrawingArea clip = {};
  ViewState view;
  int16_t display_layers = 255;
};

// The target in force, and putting a captured one back.
OutputTarget CurrentOutputTarget();
void SetOutputTarget(const OutputTarget& target);

// Makes `kind` the target kind with its pixel writer. Only PutPixel and DrawScreenLine follow the
// kind; spans, frames, the cursor, text and the drawing window copies always work on the screen.
void SetScreenKind(int16_t kind);

// Captures the whole target and puts it back at the end of the scope.
class OutputTargetGuard {
 public:
  OutputTargetGuard() : saved_(CurrentOutputTarget()) {}
  ~OutputTargetGuard() { SetOutputTarget(saved_); }
  OutputTargetGuard(const OutputTargetGuard&) = delete;
  OutputTargetGuard& operator=(const OutputTargetGuard&) = delete;

 private:
  OutputTarget saved_;
};

// Pixels go to the screen itself (not the memory bitmap, a printer band or the plotter).
bool OutputIsScreen();
// Strokes leave as segments for someone else to raster: the plotter or a printer band.
bool OutputIsVector();
