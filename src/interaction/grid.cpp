// The grid painter.
#include "interaction/grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "graphics/display.h"
#include "graphics/output_target.h"
#include "graphics/render_settings.h"
#include "graphics/view.h"
#include "interaction/point_input.h"

namespace {

constexpr double kFinestGridPixels = 4.0;
constexpr int kLastGridByte = 89;  // dots in byte columns from 90 on are left out

// Pixels per drawing unit as the forward view maps them (the AUTO toggle leaves the scale out).
double MappedScale(double scale) {
  return UnscaledView() ? 1.0 : scale;
}

// The first multiple of step not below `from`.
double FirstMultiple(double from, double step) {
  return std::ceil(from / step) * step;
}

}  // namespace

double GridStep(double spacing, double scale) {
  const double pixels = MappedScale(scale);
  if (!(pixels > 0.0) || !std::isfinite(pixels)) return 0.0;
  // Also a zero, negative or damaged spacing gives the finest grid.
  if (!(spacing * pixels >= kFinestGridPixels) || !std::isfinite(spacing)) {
    return kFinestGridPixels / pixels;
  }
  return spacing;
}

void PaintGrid() {
  const PointInputSettings settings = ReadPointInputSettings();
  const double step_x = GridStep(settings.grid_x, View.ScaleX);
  const double step_y = GridStep(settings.grid_y, View.ScaleY);
  if (step_x <= 0.0 || step_y <= 0.0) return;
  const DrawingArea& a = Display.area;
  std::vector<uint8_t>& shadow = Display.shadow.bytes;
  if (shadow.size() < ShadowOffset(a.ymax, kShadowColumns)) return;

  CopyScreenToShadow();
  OutputTargetGuard memory;
  SetScreenKind(SCREEN_MEMORY);
  // Row 0 of the bitmap (the menu row, never part of the window) holds one row of dots.
  uint8_t* dots = &shadow[ShadowOffset(0, 0)];
  std::fill(dots, dots + kShadowColumns, 0);
  // A 4-pixel step gives at most width / 4 + 1 columns and rows; the bound only guards against a
  // mapping that rounds several multiples to one pixel.
  const int bound = a.width + a.height + 2;
  double x = FirstMultiple(View.OriginX, step_x);
  for (int n = 0; n <= bound; ++n, x += step_x) {
    const int64_t px = ToScreenX(x);
    if (px > a.width) break;
    if (px < 0) continue;
    const int column = a.xmin + static_cast<int>(px);
    if (column / 8 > kLastGridByte) continue;
    dots[column / 8] ^= static_cast<uint8_t>(0x80 >> (column % 8));
  }
  const int first_byte = a.xmin / 8, last_byte = a.xmin / 8 + a.width / 8;
  double y = FirstMultiple(View.OriginY, step_y);
  for (int n = 0; n <= bound; ++n, y += step_y) {
    const int64_t py = ToScreenY(y);
    if (py < 0) break;
    if (py <= 0 || py >= a.height) continue;  // only rows strictly inside the window
    uint8_t* row = &shadow[ShadowOffset(a.ymin + static_cast<int>(py), 0)];
    for (int b = first_byte; b <= last_byte; ++b) row[b] ^= dots[b];
  }
  CopyShadowToScreen();
}
