#include "graphics/view.h"

#include "database/error_flag.h"
#include "graphics/display.h"

namespace {

int32_t RoundPixel(double value) {
  const bool had_error = ErrorFlag;
  ErrorFlag = false;
  const int32_t pixel = RoundToInt32(value);
  if (ErrorFlag) View.overflow = true;
  ErrorFlag = ErrorFlag || had_error;
  return pixel;
}

double Scaled(double offset, Real48 scale) {
  if (View.unscaled) return offset;
  return GuardedMultiply(Real48(offset), scale);
}

}  // namespace

int32_t ToScreenX(double x) {
  return RoundPixel(Scaled(x - View.OriginX, View.ScaleX));
}

int32_t ToScreenY(double y) {
  return Display.clip.height - RoundPixel(Scaled(y - View.OriginY, View.ScaleY));
}

double ToWorldX(int32_t pixel_x) {
  return pixel_x / View.ScaleX + View.OriginX;
}

double ToWorldY(int32_t pixel_y) {
  return (Display.clip.height - pixel_y) / View.ScaleY + View.OriginY;
}
