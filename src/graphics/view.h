// The view: the mapping from drawing units to pixels of the drawing window. Pixel coordinates are
// 32-bit, relative to the window's top-left corner; pixel y grows downward, drawing Y upward.
// The forward maps leave the scale out while the AUTO toggle is on (render_settings.h).
#pragma once

#include <cstdint>

#include "database/real48.h"

struct ViewState {
  Real48 ScaleX = Real48::Exact(1.0);  // pixels per drawing unit
  Real48 ScaleY = Real48::Exact(1.0);  // always ScaleX / Aspect when set by zoom
  Real48 OriginX;                      // drawing point at the window's bottom-left corner
  Real48 OriginY;
  Real48 Aspect = Real48::Exact(1.0);  // horizontal / vertical pixel density of the screen mode
  bool overflow = false;               // a mapped value was out of range
};
inline ViewState View;

inline void ResetView() {
  View = ViewState{};
}

// The nearest integer, halves away from zero, for |value| below 2^31 (the caller checks the
// range). Inline and without a library call: every mapped point goes through it.
inline int32_t NearestInt(double value) {
  int32_t i = static_cast<int32_t>(value);  // toward zero
  const double rest = value - i;
  if (rest >= 0.5) {
    ++i;
  } else if (rest <= -0.5) {
    --i;
  }
  return i;
}

// The start-up view for a screen of the given pixel aspect: ScaleX 1, ScaleY 1 / aspect, origin
// (0, 0). A non-positive aspect is taken as 1.
void InitView(double aspect);

// World to pixel; a product that would overflow is guarded, an out-of-range result gives 1 and
// sets the overflow flag (and the error flag).
int32_t ToScreenX(double x);
int32_t ToScreenY(double y);
// Pixel to world; always scaled.
double ToWorldX(int32_t pixel_x);
double ToWorldY(int32_t pixel_y);

// A 16-bit pixel value (radii, offsets): beyond +-32767 it gives 1 and sets the overflow and error
// flags.
int16_t NearestInt16(double value);

// A length in drawing units as whole pixels along x or y (radii, arrow and box sides): always
// scaled; beyond +-32767 it gives 1 and sets the overflow and error flags.
int16_t PixelsX(double length);
int16_t PixelsY(double length);

// ScaleX := s when s > 0 (else unchanged), ScaleY := ScaleX / Aspect, keeping the drawing point at
// the window's centre where it was.
void SetScale(double s);

// The largest ScaleX (with ScaleY = ScaleX / Aspect) at which a box of w by h drawing units fits
// in width by height pixels: the smaller of the scale that fills the width and the one that fills
// the height. A box without extent in one direction is fitted by the other; 0 when it has none.
// Signs of w and h do not matter.
double FitScale(double w, double h, double width, double height);
