// Stroking text with the glyphs of the stroked font.
#include "graphics/stroke_text.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "database/real48.h"
#include "graphics/display.h"
#include "graphics/primitives.h"
#include "graphics/segment_sink.h"
#include "graphics/view.h"

namespace {

bool InsideClipWindow(int64_t x, int64_t y) {
  return x >= 0 && x <= Display.clip.width && y >= 0 && y <= Display.clip.height;
}

}  // namespace

TextLayout MakeTextLayout(double width, double height, double c, double s) {
  TextLayout layout;
  layout.c = c;
  layout.s = s;
  const double scale_x = View.ScaleX, scale_y = View.ScaleY;
  const double kx = width / kFontCellUnits, ky = height / kFontCellUnits;
  layout.e1 = NearestPixel(s * height * scale_x);
  layout.e2 = NearestPixel(c * width * scale_x);
  layout.e3 = NearestPixel(c * height * scale_y);
  layout.e4 = NearestPixel(s * width * scale_y);
  if (std::fabs(s) < 0.001) {
    layout.orientation = TEXT_HORIZONTAL;
  } else if (std::fabs(c) < 0.001) {
    layout.orientation = TEXT_VERTICAL;
  } else {
    layout.orientation = TEXT_GENERAL;
  }
  // Horizontal text takes sin as 0, vertical text cos as 0.
  const double cc = layout.orientation == TEXT_VERTICAL ? 0 : c;
  const double ss = layout.orientation == TEXT_HORIZONTAL ? 0 : s;
  layout.ax = kx * cc * scale_x;
  layout.bx = ky * ss * scale_x;
  layout.ay = kx * ss * scale_y;
  layout.by = ky * cc * scale_y;
  return layout;
}

void DrawChar(int code, int64_t x, int64_t y, const TextLayout& layout) {
  const int64_t e1 = layout.e1, e2 = layout.e2, e3 = layout.e3, e4 = layout.e4;
  if (!InsideClipWindow(x, y) && !InsideClipWindow(x + e2, y - e4) &&
      !InsideClipWindow(x + e2 - e1, y - e3 - e4) && !InsideClipWindow(x - e1, y - e3)) {
    return;
  }
  const Glyph* glyph = FindGlyph(code);
  if (!glyph) return;
  auto point_x = [&](int gx, int gy) { return x + NearestPixel(gx * layout.ax - gy * layout.bx); };
  auto point_y = [&](int gx, int gy) { return y - NearestPixel(gx * layout.ay + gy * layout.by); };
  // Strokes that continue where the last one ended are sent as one run, in the same order.
  std::array<PixelPoint, 256> run;
  size_t points = 0;
  const uint8_t* stroke = glyph->data() + 1;
  for (int i = 0; i < (*glyph)[0]; ++i, stroke += 4) {
    const bool continues = points > 0 && stroke[0] == stroke[-2] && stroke[1] == stroke[-1];
    if (!continues) {
      EmitPolyline(run.data(), points);
      points = 0;
      run[points++] = {point_x(stroke[0], stroke[1]), point_y(stroke[0], stroke[1])};
    }
    run[points++] = {point_x(stroke[2], stroke[3]), point_y(stroke[2], stroke[3])};
  }
  EmitPolyline(run.data(), points);
}

void StrokeText(std::string_view text, double x, double y, double width, double height, double c,
                double s) {
  const TextLayout layout = MakeTextLayout(width, height, c, s);
  for (const char ch : text) {
    DrawChar(static_cast<unsigned char>(ch), ToScreenX(x), ToScreenY(y), layout);
    x += c * width;
    y += s * width;
  }
}
