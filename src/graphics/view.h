// The view: the mapping from drawing units to pixels of the drawing window. Pixel y grows
// downward, drawing Y upward.
#pragma once

#include "database/real48.h"

struct ViewState {
  Real48 ScaleX = Real48::Exact(1.0);
  Real48 ScaleY = Real48::Exact(1.0);
  Real48 OriginX;
  Real48 OriginY;
  Real48 Aspect = Real48::Exact(1.0);  // horizontal / vertical pixel density of the screen mode
};
inline ViewState View;

inline void ResetView() { View = ViewState{}; }
