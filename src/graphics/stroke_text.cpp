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

namespace {

// Pixel offsets of glyph coordinates for text along an axis, where a point's x offset depends on
// one of its glyph coordinates and its y offset on the other, so that each is rounded once and
// then looked up: dx = X[u], dy = Y[v] with (u, v) = (gx, gy) for horizontal text and (gy, gx)
// for vertical. Filled on demand and kept while strings of the same size and direction follow.
struct AxisOffsets {
  bool vertical = false;
  double fx = 0, fy = 0;  // the factors the tables are for: kUnset entries when they change
  std::array<int64_t, kFontCellUnits> x, y;
};
constexpr int64_t kUnset = INT64_MIN;
AxisOffsets axis_offsets = [] {
  AxisOffsets a;
  a.x.fill(kUnset);
  a.y.fill(kUnset);
  return a;
}();

// The tables for the layout, or nullptr when its points need both coordinates (slanted text) or
// an offset could reach the pixel limit (whose rounding has side effects).
AxisOffsets* AxisOffsetsFor(const TextLayout& layout) {
  bool vertical;
  if (layout.bx == 0 && layout.ay == 0) {
    vertical = false;
  } else if (layout.ax == 0 && layout.by == 0) {
    vertical = true;
  } else {
    return nullptr;
  }
  // dx = gx ax - gy bx and dy = gx ay + gy by, with the zero terms dropped.
  const double fx = vertical ? -layout.bx : layout.ax, fy = vertical ? layout.ay : layout.by;
  constexpr double kLargest = static_cast<double>(kPixelLimit) / (2 * kFontCellUnits);
  if (!(std::fabs(fx) < kLargest && std::fabs(fy) < kLargest)) return nullptr;
  AxisOffsets& a = axis_offsets;
  if (a.vertical != vertical || a.fx != fx || a.fy != fy) {
    a.vertical = vertical;
    a.fx = fx;
    a.fy = fy;
    a.x.fill(kUnset);
    a.y.fill(kUnset);
  }
  return &a;
}

int64_t Offset(std::array<int64_t, kFontCellUnits>& table, int g, double factor) {
  if (table[g] == kUnset) table[g] = NearestPixel(g * factor);
  return table[g];
}

}  // namespace

void DrawChar(int code, int64_t x, int64_t y, const TextLayout& layout) {
  const int64_t e1 = layout.e1, e2 = layout.e2, e3 = layout.e3, e4 = layout.e4;
  if (!InsideClipWindow(x, y) && !InsideClipWindow(x + e2, y - e4) &&
      !InsideClipWindow(x + e2 - e1, y - e3 - e4) && !InsideClipWindow(x - e1, y - e3)) {
    return;
  }
  const Glyph* glyph = FindGlyph(code);
  if (!glyph) return;
  AxisOffsets* axis = AxisOffsetsFor(layout);
  const auto point = [&](int gx, int gy) -> PixelPoint {
    if (axis) {
      const int u = axis->vertical ? gy : gx, v = axis->vertical ? gx : gy;
      return {x + Offset(axis->x, u, axis->fx), y - Offset(axis->y, v, axis->fy)};
    }
    return {x + NearestPixel(gx * layout.ax - gy * layout.bx),
            y - NearestPixel(gx * layout.ay + gy * layout.by)};
  };
  // Strokes that continue where the last one ended are sent as one run, in the same order.
  std::array<PixelPoint, 256> run;
  size_t points = 0;
  const uint8_t* stroke = glyph->data() + 1;
  for (int i = 0; i < (*glyph)[0]; ++i, stroke += 4) {
    const bool continues = points > 0 && stroke[0] == stroke[-2] && stroke[1] == stroke[-1];
    if (!continues) {
      EmitPolyline(run.data(), points);
      points = 0;
      run[points++] = point(stroke[0], stroke[1]);
    }
    run[points++] = point(stroke[2], stroke[3]);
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
