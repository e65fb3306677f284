// The view mapping. The forward maps run in double: the 6-byte rounding of the intermediate
// products would change no pixel but cost a conversion per point, and a product beyond the Real48
// range is beyond the pixel limit anyway, so it is held at the limit like any other.
#include "graphics/view.h"

#include <algorithm>
#include <cmath>

#include "database/error_flag.h"
#include "graphics/display.h"
#include "graphics/render_settings.h"

int64_t PixelBeyondLimit(double value) {
  View.overflow = true;
  SetErrorFlag();
  if (value >= static_cast<double>(kPixelLimit)) return kPixelLimit;
  if (value <= -static_cast<double>(kPixelLimit)) return -kPixelLimit;
  return 0;  // NaN
}

void InitView(double aspect) {
  View = ViewState{};
  if (!(aspect > 0)) aspect = 1.0;
  View.Aspect = aspect;
  View.ScaleY = 1.0 / View.Aspect;
}

double ToWorldX(int32_t pixel_x) {
  return pixel_x / View.ScaleX + View.OriginX;
}

double ToWorldY(int32_t pixel_y) {
  return (Display.clip.height - pixel_y) / View.ScaleY + View.OriginY;
}

void SetScale(double s) {
  const double half_width = Display.clip.width / 2.0, half_height = Display.clip.height / 2.0;
  const double centre_x = View.OriginX + half_width / View.ScaleX;
  const double centre_y = View.OriginY + half_height / View.ScaleY;
  if (s > 0) View.ScaleX = s;
  View.ScaleY = View.ScaleX / View.Aspect;
  View.OriginX = centre_x - half_width / View.ScaleX;
  View.OriginY = centre_y - half_height / View.ScaleY;
}

double FitScale(double w, double h, double width, double height) {
  w = std::abs(w);
  h = std::abs(h);
  // Pixels across per drawing unit when the width fills, and when the height fills (the vertical
  // scale being the horizontal one over the aspect).
  const double by_width = w > 0 ? width / w : HUGE_VAL;
  const double by_height = h > 0 ? height * View.Aspect / h : HUGE_VAL;
  const double scale = std::min(by_width, by_height);
  return std::isfinite(scale) ? scale : 0.0;
}
