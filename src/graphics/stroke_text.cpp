// Stroking text with the glyphs of the stroked font.
#include "graphics/stroke_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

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

// The pixel offsets of each glyph's stroke ends under one layout: the strings of a drawing mostly
// share their size and direction, so each glyph point is rounded once, not for every character.
// Kept per code until the layout or the font changes.
struct GlyphOffsets {
  double ax = 0, bx = 0, ay = 0, by = 0;         // the layout the offsets are for
  uint64_t font = 0;                             // StrokeFontChanges when they were made
  uint64_t generation = 1;                       // moves on with every new layout or font
  std::array<uint64_t, kFontGlyphCount> made{};  // the generation each code's offsets are from
  // Per stroke its two ends as (dx, dy): the point lies at (x + dx, y - dy).
  std::array<std::vector<PixelPoint>, kFontGlyphCount> ends;
};
GlyphOffsets glyph_offsets;

// The stroke ends of `glyph` (code) under the layout, or nullptr when an offset could reach the
// pixel limit, whose rounding has side effects every time.
const std::vector<PixelPoint>* GlyphEnds(int code, const Glyph& glyph, const TextLayout& layout) {
  constexpr double kLargest = static_cast<double>(kPixelLimit) / (2 * kFontCellUnits);
  if (!(std::fabs(layout.ax) + std::fabs(layout.bx) < kLargest &&
        std::fabs(layout.ay) + std::fabs(layout.by) < kLargest)) {
    return nullptr;
  }
  GlyphOffsets& g = glyph_offsets;
  const bool same_layout =
      g.ax == layout.ax && g.bx == layout.bx && g.ay == layout.ay && g.by == layout.by;
  if (!same_layout || g.font != StrokeFontChanges) {
    g.ax = layout.ax;
    g.bx = layout.bx;
    g.ay = layout.ay;
    g.by = layout.by;
    g.font = StrokeFontChanges;
    ++g.generation;
  }
  const int index = code - kFontFirstCode;
  std::vector<PixelPoint>& ends = g.ends[index];
  if (g.made[index] != g.generation) {
    ends.clear();
    const uint8_t* stroke = glyph.data() + 1;
    for (int i = 0; i < glyph[0]; ++i, stroke += 4) {
      for (int k = 0; k < 4; k += 2) {
        const int gx = stroke[k], gy = stroke[k + 1];
        ends.push_back({NearestPixel(gx * layout.ax - gy * layout.bx),
                        NearestPixel(gx * layout.ay + gy * layout.by)});
      }
    }
    g.made[index] = g.generation;
  }
  return &ends;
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
  const std::vector<PixelPoint>* ends = GlyphEnds(code, *glyph, layout);
  // Stroke end k (0, 1 the first stroke's ends, 2, 3 the second's, ...) at glyph point `at`.
  const auto point = [&](int k, const uint8_t* at) -> PixelPoint {
    if (ends) return {x + (*ends)[k].x, y - (*ends)[k].y};
    const int gx = at[0], gy = at[1];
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
      run[points++] = point(2 * i, stroke);
    }
    run[points++] = point(2 * i + 1, stroke + 2);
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
