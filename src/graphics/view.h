// The view: the mapping from drawing units to pixels of the drawing window. Pixel coordinates are
// 32-bit, relative to the window's top-left corner; pixel y grows downward, drawing Y upward.
#pragma once

#include <cstdint>

#include "database/real48.h"

struct ViewState {
  Real48 ScaleX = Real48::Exact(1.0);  // pixels per drawing unit
  Real48 ScaleY = Real48::Exact(1.0);  // always ScaleX / Aspect when set by zoom
  Real48 OriginX;                      // drawing point at the window's bottom-left corner
  Real48 OriginY;
  Real48 Aspect = Real48::Exact(1.0);  // horizontal / vertical pixel density of the screen mode
  bool unscaled = false;               // the AUTO toggle: forward maps leave the scale out
  bool overflow = false;               // a mapped value was out of range
};
inline ViewState View;

inline void ResetView() {
  View = ViewState{};
}

// World to pixel; a product that would overflow is guarded, an out-of-range result gives 1 and
// sets the overflow flag (and the error flag).
int32_t ToScreenX(double x);
int32_t ToScreenY(double y);
// Pixel to world; always scaled.
double ToWorldX(int32_t pixel_x);
double ToWorldY(int32_t pixel_y);
