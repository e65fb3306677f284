// The view: the mapping from drawing units to pixels of the drawing window. Pixel coordinates are
// 64-bit, relative to the window's top-left corner; pixel y grows downward, drawing Y upward.
// The forward maps leave the scale out while the AUTO toggle is on (render_settings.h).
//
// Owns View.
#pragma once

#include <cstdint>

#include "database/real48.h"
#include "graphics/display.h"
#include "graphics/render_settings.h"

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
  const int32_t i = static_cast<int32_t>(value);  // toward zero
  const double rest = value - i;
  // Comparisons rather than branches: the rest of a mapped point is as good as random.
  return i + (rest >= 0.5) - (rest <= -0.5);
}

// Pixel coordinates of the renderer are 64-bit, so that a drawing point far outside the window
// (billions of pixels away) maps to where it is and the clipping decides what shows. A value
// beyond +-kPixelLimit, far more than any drawing reaches, is held at the limit (NaN at 0) and
// sets the overflow and error flags; segment arithmetic on limited values cannot overflow.
constexpr int64_t kPixelLimit = int64_t{1} << 60;

// The limit for a value beyond +-kPixelLimit, or 0 for NaN, with the flags set.
int64_t PixelBeyondLimit(double value);

// The nearest pixel value, halves away from zero, within +-kPixelLimit (see above). Inline and
// without a library call, like NearestInt.
inline int64_t NearestPixel(double value) {
  constexpr double kLimit = static_cast<double>(kPixelLimit);
  if (!(value > -kLimit && value < kLimit)) return PixelBeyondLimit(value);
  const int64_t i = static_cast<int64_t>(value);  // toward zero
  const double rest = value - static_cast<double>(i);
  return i + (rest >= 0.5) - (rest <= -0.5);  // without branches, as in NearestInt
}

// The start-up view for a screen of the given pixel aspect: ScaleX 1, ScaleY 1 / aspect, origin
// (0, 0). A non-positive aspect is taken as 1.
void InitView(double aspect);

// World to pixel; every drawn point goes through these, so they are inline.
inline int64_t ToScreenX(double x) {
  const double offset = x - View.OriginX.value;
  return NearestPixel(UnscaledView() ? offset : offset * View.ScaleX.value);
}
inline int64_t ToScreenY(double y) {
  const double offset = y - View.OriginY.value;
  return Display.clip.height - NearestPixel(UnscaledView() ? offset : offset * View.ScaleY.value);
}
// Pixel to world; always scaled.
double ToWorldX(int32_t pixel_x);
double ToWorldY(int32_t pixel_y);

// A length in drawing units as whole pixels along x or y (radii, arrow and box sides): always
// scaled.
inline int64_t PixelsX(double length) {
  return NearestPixel(length * View.ScaleX.value);
}
inline int64_t PixelsY(double length) {
  return NearestPixel(length * View.ScaleY.value);
}

// ScaleX := s when s > 0 (else unchanged), ScaleY := ScaleX / Aspect, keeping the drawing point at
// the window's centre where it was.
void SetScale(double s);

// The largest ScaleX (with ScaleY = ScaleX / Aspect) at which a box of w by h drawing units fits
// in width by height pixels: the smaller of the scale that fills the width and the one that fills
// the height. A box without extent in one direction is fitted by the other; 0 when it has none.
// Signs of w and h do not matter.
double FitScale(double w, double h, double width, double height);
