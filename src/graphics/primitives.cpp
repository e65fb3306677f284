// Raster primitives: styled and wide segments, clipping, the output switch with its direct pixel
// lines, marks and the shape generators.
//
// Index: [SECTION] Output switch, [SECTION] Clipping, [SECTION] Wide and styled segments,
// [SECTION] Marks, [SECTION] Shapes.
#include "graphics/primitives.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

#include "database/error_flag.h"
#include "database/real48.h"
#include "graphics/segment_sink.h"
#include "graphics/view.h"
#include "platform/platform.h"

void ResetPrimitives() {
  Primitives = PrimitiveState{};
}

// [SECTION] Output switch

namespace {

// Bresenham stepping exactly as the display driver's pixel line (major axis x on ties, error
// against half the major difference), but over a buffer index instead of a call per pixel.
// `x_step` and `y_step` are the index changes of one step along each axis.
template <typename Plot>
void WalkLine(int dx, int dy, ptrdiff_t index, ptrdiff_t x_step, ptrdiff_t y_step, Plot plot) {
  const bool x_major = dx >= dy;
  const int major = x_major ? dx : dy, minor = x_major ? dy : dx;
  const ptrdiff_t major_step = x_major ? x_step : y_step, minor_step = x_major ? y_step : x_step;
  const int threshold = major / 2;
  int error = 0;
  for (int step = 0;; ++step) {
    plot(index);
    if (step == major) break;
    index += major_step;
    error += minor;
    // Without a branch: on short segments the minor steps are too irregular to predict.
    const bool over = error > threshold;
    index += over ? minor_step : 0;
    error -= over ? major : 0;
  }
}

// The pixels of WalkLine after the first, for a line that continues a run whose last line ended
// on that pixel. Returns the index of the last pixel. (WalkLine as its first pixel and this loop
// measures slower on the frame's patterned lines, so each keeps its own loop.)
template <typename Plot>
[[gnu::always_inline]] inline ptrdiff_t WalkLineOn(int dx, int dy, ptrdiff_t index,
                                                   ptrdiff_t x_step, ptrdiff_t y_step, Plot plot) {
  const bool x_major = dx >= dy;
  const int major = x_major ? dx : dy, minor = x_major ? dy : dx;
  const ptrdiff_t major_step = x_major ? x_step : y_step, minor_step = x_major ? y_step : x_step;
  const int threshold = major / 2;
  int error = 0;
  for (int step = 0; step < major; ++step) {
    index += major_step;
    error += minor;
    const bool over = error > threshold;
    index += over ? minor_step : 0;
    error -= over ? major : 0;
    plot(index);
  }
  return index;
}

// Bit 7 - k of a byte, for pixel k of its eight: a table instead of a variable shift, one load
// against three operations a pixel.
constexpr uint8_t kBit[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

bool IsMonoScreen(int kind) {
  return kind == SCREEN_CGA || kind == SCREEN_HERCULES || kind == SCREEN_ATT;
}
bool IsPlanarScreen(int kind) {
  return kind == SCREEN_EGA || kind == SCREEN_VGA;
}

// The framebuffer where a line goes straight into it (its width in *frame_width): a CGA,
// Hercules, AT&T, EGA or VGA screen whose frame covers the clip window. A patterned line needs
// rows of whole bytes, so that the pattern's bit for a pixel is its index modulo 8. Else nullptr:
// the display driver's own line.
uint8_t* DirectFrame(int* frame_width) {
  if (!IsMonoScreen(Display.kind) && !IsPlanarScreen(Display.kind)) return nullptr;
  const DrawingArea& c = Display.clip;
  *frame_width = platform::FrameWidth();
  uint8_t* frame = platform::Framebuffer();
  if (!frame || c.xmin < 0 || c.ymin < 0 || c.xmax >= *frame_width ||
      c.ymax >= platform::FrameHeight() || (Display.pattern != 0xFF && *frame_width % 8 != 0)) {
    return nullptr;
  }
  return frame;
}

// A clipped segment (inside the clip window) straight into the framebuffer (DirectFrame), with
// the writes of the screen's pixel writer, in the line pattern of the display and, for a thinned
// line, leaving out every pixel whose dot count is 1 modulo 4.
[[gnu::always_inline]] inline void FrameSegment(uint8_t* frame, int frame_width, int x1, int y1,
                                                int x2, int y2, uint16_t colour) {
  const DrawingArea& c = Display.clip;
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const ptrdiff_t start = static_cast<ptrdiff_t>(c.ymin + y1) * frame_width + c.xmin + x1;
  const ptrdiff_t x_step = x2 >= x1 ? 1 : -1;
  const ptrdiff_t y_step = y2 >= y1 ? frame_width : -frame_width;
  const uint8_t ink = colour & COLOUR_MASK, pattern = Display.pattern;
  // `write(i, on)` leaves pixel i as it is unless `on`: patterned and thinned lines decide per
  // pixel, without a branch, since their gaps are as good as random for the branch predictor.
  const auto walk = [&](auto write) {
    if (pattern == 0xFF && Display.solid) {
      Display.dot_counter = static_cast<uint16_t>(Display.dot_counter + std::max(dx, dy) + 1);
      WalkLine(dx, dy, start, x_step, y_step, [&](ptrdiff_t i) { write(i, true); });
      return;
    }
    uint16_t dots = Display.dot_counter;
    const bool thin = !Display.solid;
    WalkLine(dx, dy, start, x_step, y_step, [&](ptrdiff_t i) {
      ++dots;
      write(i, ((pattern & kBit[i & 7]) != 0) & !(thin & (dots % 4 == 1)));
    });
    Display.dot_counter = dots;
  };
  if (IsMonoScreen(Display.kind)) {
    if (colour & COLOUR_XOR) {
      walk([&](ptrdiff_t i, bool on) { frame[i] = on ? (frame[i] ^ 1) & 1 : frame[i]; });
    } else {
      walk([&](ptrdiff_t i, bool on) { frame[i] = on ? 1 : frame[i]; });
    }
  } else if (colour & COLOUR_XOR) {
    walk([&](ptrdiff_t i, bool on) { frame[i] ^= on ? ink : 0; });
  } else if (colour & (COLOUR_OR | COLOUR_OR_ROTATE)) {
    walk([&](ptrdiff_t i, bool on) { frame[i] |= on ? ink : 0; });
  } else {
    walk([&](ptrdiff_t i, bool on) { frame[i] = on ? ink : frame[i]; });
  }
}

// The shadow bitmap for the line walker, or nullptr when it does not cover the clip window.
uint8_t* ShadowBits() {
  const DrawingArea& c = Display.clip;
  if (c.xmin < 0 || c.ymin < 0 || c.xmax >= kShadowColumns * 8) return nullptr;
  std::vector<uint8_t>& bytes = Display.shadow.bytes;
  if (ShadowOffset(c.ymax, c.xmax / 8) >= bytes.size()) return nullptr;
  return bytes.data();
}

// The segments between consecutive points of a run straight into the shadow bitmap (ShadowBits),
// set or, with kClear (the XOR bit of the memory ink), cleared. Setting or clearing a pixel twice
// changes nothing, so each segment after the first leaves out its first pixel, the last pixel of
// the one before. The index counts bits: byte index / 8 of the bitmap, bit 7 - index % 8.
template <bool kClear>
[[gnu::always_inline]] inline void ShadowRun(uint8_t* data, const PixelPoint* points,
                                             size_t count) {
  const auto plot = [data](ptrdiff_t i) {
    if constexpr (kClear) {
      data[i >> 3] &= static_cast<uint8_t>(~kBit[i & 7]);
    } else {
      data[i >> 3] |= kBit[i & 7];
    }
  };
  const DrawingArea& c = Display.clip;
  constexpr ptrdiff_t kRowBits = kShadowRowBytes * 8;
  // Bit 0 of the row is the first pixel of byte 1 (byte 0 of each row is unused).
  ptrdiff_t index = (static_cast<ptrdiff_t>(c.ymin + points[0].y) * kShadowRowBytes + 1) * 8 +
                    c.xmin + points[0].x;
  plot(index);
  for (size_t i = 1; i < count; ++i) {
    const int dx = static_cast<int>(points[i].x - points[i - 1].x);
    const int dy = static_cast<int>(points[i].y - points[i - 1].y);
    index = WalkLineOn(std::abs(dx), std::abs(dy), index, dx >= 0 ? 1 : -1,
                       dy >= 0 ? kRowBits : -kRowBits, plot);
  }
}

// Where the segments between consecutive points of a run inside the clip window go: the plotter,
// the shadow bitmap, or the screen in the object's colour, straight into the frame where it can
// be, else (the printer bands, a bitmap or frame too small) the display driver's own lines. The
// target is found once for the run.
[[gnu::always_inline]] inline void OutputRun(const PixelPoint* points, size_t count) {
  const auto at = [points](size_t i, int* x, int* y) {
    *x = static_cast<int>(points[i].x);
    *y = static_cast<int>(points[i].y);
  };
  if (Display.kind == SCREEN_MEMORY && !Primitives.plotter) {
    if (uint8_t* shadow = ShadowBits()) {
      if (Display.memory_ink & COLOUR_XOR) {
        ShadowRun<true>(shadow, points, count);
      } else {
        ShadowRun<false>(shadow, points, count);
      }
      return;
    }
  }
  int frame_width = 0;
  uint8_t* frame = Primitives.plotter ? nullptr : DirectFrame(&frame_width);
  int x1, y1, x2, y2;
  at(0, &x1, &y1);
  for (size_t i = 1; i < count; ++i, x1 = x2, y1 = y2) {
    at(i, &x2, &y2);
    if (Primitives.plotter) {
      Primitives.plotter(x1, y1, x2, y2);
    } else if (frame) {
      FrameSegment(frame, frame_width, x1, y1, x2, y2, Primitives.colour);
    } else if (Display.kind == SCREEN_MEMORY) {
      DrawMemoryLine(x1, y1, x2, y2);
    } else {
      DrawScreenLine(x1, y1, x2, y2, Primitives.colour);
    }
  }
}

// One clipped segment, as a run of two points.
void OutputSegment(int x1, int y1, int x2, int y2) {
  const PixelPoint points[2] = {{x1, y1}, {x2, y2}};
  OutputRun(points, 2);
}

// A computed point of a segment as a pixel, held within the pixel limit without raising the flags
// (its segment's ends were already within it).
int64_t RoundCoordinate(double v) {
  const double limit = static_cast<double>(kPixelLimit);
  return std::llround(std::clamp(v, -limit, limit));
}

}  // namespace

// [SECTION] Clipping

void ClipAndOutput(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  const int64_t width = Display.clip.width, height = Display.clip.height;
  const auto inside = [&](int64_t x, int64_t y) {
    return x >= 0 && x <= width && y >= 0 && y <= height;
  };
  if (!inside(x1, y1) || !inside(x2, y2)) {
    // Liang-Barsky in double, however far away the ends lie.
    const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {static_cast<double>(x1), static_cast<double>(width) - x1,
                         static_cast<double>(y1), static_cast<double>(height) - y1};
    double t0 = 0.0, t1 = 1.0;
    for (int k = 0; k < 4; ++k) {
      if (p[k] == 0) {
        if (q[k] < 0) return;
        continue;
      }
      const double r = q[k] / p[k];
      if (p[k] < 0) {
        if (r > t1) return;
        if (r > t0) t0 = r;
      } else {
        if (r < t0) return;
        if (r < t1) t1 = r;
      }
    }
    const int64_t sx = x1, sy = y1;
    if (t1 < 1) {
      x2 = RoundCoordinate(sx + t1 * dx);
      y2 = RoundCoordinate(sy + t1 * dy);
    }
    if (t0 > 0) {
      x1 = RoundCoordinate(sx + t0 * dx);
      y1 = RoundCoordinate(sy + t0 * dy);
    }
    // Rounding cannot leave the window by more than the last bit of a computed edge point.
    x1 = std::clamp<int64_t>(x1, 0, width);
    x2 = std::clamp<int64_t>(x2, 0, width);
    y1 = std::clamp<int64_t>(y1, 0, height);
    y2 = std::clamp<int64_t>(y2, 0, height);
  }
  OutputSegment(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2),
                static_cast<int>(y2));
  Primitives.drawn = true;
}

void EmitPolyline(const PixelPoint* points, size_t count) {
  if (count < 2) return;
  const int style = Primitives.style;
  const bool solid = style == STYLE_SOLID || style < 0 || style > STYLE_NONE;
  if (CurrentSegmentSink == DrawStyledSegment && solid && Primitives.width == WIDTH_SLIM) {
    const int64_t width = Display.clip.width, height = Display.clip.height;
    bool inside = true;
    for (size_t i = 0; i < count && inside; ++i) {
      inside =
          points[i].x >= 0 && points[i].x <= width && points[i].y >= 0 && points[i].y <= height;
    }
    if (inside) {
      OutputRun(points, count);
      Primitives.drawn = true;
      return;
    }
  }
  for (size_t i = 1; i < count; ++i) {
    EmitSegment(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
  }
}

// [SECTION] Wide and styled segments

void DrawWideSegment(int width, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  width = std::min(width, 2);
  if (width < 0) return;
  if (width == 0) {
    ClipAndOutput(x1, y1, x2, y2);
    return;
  }
  const int64_t dx = std::abs(x2 - x1);
  const int64_t dy = std::abs(y2 - y1);
  if (dy < dx) {
    if (x1 > x2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    if (dy > 0 && dx / dy < 4) width = static_cast<int>(((6 - dx / dy) * width) >> 2);
    for (int k = 0; k <= width; ++k) {
      ClipAndOutput(x1 - width / 2, y1 + k, x2 + width / 2, y2 + k);
    }
  } else {
    if (y1 > y2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    if (dx > 0 && dy / dx < 4) width = static_cast<int>(((7 - dy / dx) * width) >> 2);
    for (int k = 0; k <= width; ++k) {
      ClipAndOutput(x1 + k, y1 - width / 2, x2 + k, y2 + width / 2);
    }
  }
}

namespace {

// Pixels around a segment that its pieces, widths and marks can reach.
constexpr double kStyleMargin = 8.0;

// The part [from, to] of the major-axis offsets 0..length of a segment that lies within the clip
// window widened by the margin; false when none does.
bool VisibleRange(double x1, double y1, double dx, double dy, double major_delta, double* from,
                  double* to) {
  const double w = Display.clip.width + kStyleMargin, h = Display.clip.height + kStyleMargin;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 + kStyleMargin, w - x1, y1 + kStyleMargin, h - y1};
  double t0 = 0.0, t1 = 1.0;
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double r = q[k] / p[k];
    if (p[k] < 0) {
      t0 = std::max(t0, r);
    } else {
      t1 = std::min(t1, r);
    }
  }
  if (t0 > t1) return false;
  *from = t0 * major_delta;
  *to = t1 * major_delta;
  return true;
}

}  // namespace

void DrawStyledSegment(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  int style = Primitives.style;
  if (style < 0 || style > STYLE_NONE) style = STYLE_SOLID;
  if (style == STYLE_NONE) return;
  const int width = Primitives.width;
  if (style == STYLE_SOLID && width == WIDTH_SLIM) {
    ClipAndOutput(x1, y1, x2, y2);  // most segments: straight to the clipping
    return;
  }
  if (style == STYLE_SOLID || style == STYLE_CROSS || style == STYLE_HATCH) {
    DrawWideSegment(width, x1, y1, x2, y2);
  }
  if (style == STYLE_SOLID) return;

  // Step along the segment from its left (x-major) or top end in dash lengths.
  const bool x_major = std::abs(x2 - x1) > std::abs(y2 - y1);
  if (x_major ? x1 > x2 : y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  const double angle = std::atan2(dy, dx);
  double dash = std::max(Primitives.dash_length, 1.0);
  if (style >= STYLE_PHANTOM) dash *= 2;
  const double step_x = Real48(dash * std::cos(angle)), step_y = Real48(dash * std::sin(angle));
  const double major_delta = x_major ? dx : dy;
  const double major_step = x_major ? step_x : step_y;
  if (!(major_step > 0)) return;  // a zero-length segment: no step reaches anything
  const int64_t n = std::llround(major_delta / major_step);

  // Steps whose pieces cannot reach the window are skipped, keeping the phase of the pattern.
  double from = 0, to = 0;
  if (!VisibleRange(static_cast<double>(x1), static_cast<double>(y1), dx, dy, major_delta, &from,
                    &to)) {
    return;
  }
  const int64_t first =
      std::max<int64_t>(0, static_cast<int64_t>(std::floor(from / major_step)) - 2);
  const int64_t last = std::min<int64_t>(n, static_cast<int64_t>(std::ceil(to / major_step)) + 2);

  // The running point after k steps, cut back to the end point once it has passed it.
  const auto running = [&](int64_t k, double* x, double* y) {
    if (k * major_step > major_delta) {
      *x = static_cast<double>(x2);
      *y = static_cast<double>(y2);
    } else {
      *x = x1 + k * step_x;
      *y = y1 + k * step_y;
    }
  };
  double rx, ry;
  running(first, &rx, &ry);
  int64_t px = first == 0 ? x1 : RoundCoordinate(rx), py = first == 0 ? y1 : RoundCoordinate(ry);
  for (int64_t i = first; i <= last; ++i) {
    running(i + 1, &rx, &ry);
    const int64_t xi = RoundCoordinate(rx), yi = RoundCoordinate(ry);
    const bool odd = i & 1;
    switch (style) {
      case STYLE_DASH:
        if (odd) DrawWideSegment(width, px, py, xi, yi);
        break;
      case STYLE_CENTER:
        if (!odd) {
          DrawWideSegment(width, px, py, xi, yi);
        } else {
          DrawWideSegment(width, RoundCoordinate(rx - 0.4 * step_x),
                          RoundCoordinate(ry - 0.4 * step_y), RoundCoordinate(rx - 0.5 * step_x),
                          RoundCoordinate(ry - 0.5 * step_y));
        }
        break;
      case STYLE_PHANTOM:
        if (!odd) {
          DrawWideSegment(width, px, py, xi, yi);
        } else {
          const int64_t dot_x = RoundCoordinate(rx - 0.4 * step_x);
          const int64_t dot_y = RoundCoordinate(ry - 0.4 * step_y);
          DrawWideSegment(width, dot_x, dot_y, dot_x, dot_y);
        }
        break;
      case STYLE_CROSS:
        if (odd) MarkX(xi, yi);
        break;
      case STYLE_HATCH:
        if (odd) MarkHatch(xi, yi, 3);
        break;
    }
    px = xi;
    py = yi;
  }
}

// [SECTION] Marks

namespace {

bool InWindow(int64_t x, int64_t y) {
  return x >= 0 && x <= Display.clip.width && y >= 0 && y <= Display.clip.height;
}

}  // namespace

void MarkX(int64_t x, int64_t y) {
  if (!InWindow(x, y)) return;
  ClipAndOutput(x + 3, y - 3, x - 3, y + 2);
  ClipAndOutput(x + 3, y + 2, x - 3, y - 3);
}

void MarkHatch(int64_t x, int64_t y, int size) {
  if (!InWindow(x, y)) return;
  const int e = std::abs(size);
  ClipAndOutput(x + e, y - size, x - e, y + size);
  ClipAndOutput(x + 2 * e, y - size, x, y + size);
}

// [SECTION] Shapes

namespace {

// *y_scale := the factor from an arc's X radius to its Y radius in pixels, 1 / (ratio Aspect);
// false, with the error flag set, when there is none.
bool ArcYScale(double ratio, double* y_scale) {
  const double denominator = ratio * View.Aspect;
  if (denominator == 0 || !std::isfinite(denominator)) {
    SetErrorFlag();
    return false;
  }
  *y_scale = 1.0 / denominator;
  return true;
}

// The cosine and sine of the angle last asked for at one place: circles and polygons of a
// drawing mostly start, end and turn by the same angles, and each pair costs a library call.
struct CosSin {
  uint64_t angle_bits = 0;  // +0.0, whose cosine and sine are exact
  double cos = 1, sin = 0;
};
const CosSin& CosSinOf(CosSin& memo, double angle) {
  const uint64_t bits = std::bit_cast<uint64_t>(angle);
  if (bits != memo.angle_bits) memo = {bits, std::cos(angle), std::sin(angle)};
  return memo;
}
CosSin arc_step, arc_start, arc_end;

}  // namespace

void ArcChords(int64_t cx, int64_t cy, int64_t r, double end, double start, int n, double ratio) {
  double y_scale = 0;
  if (n <= 0 || !ArcYScale(ratio, &y_scale)) return;
  const double step = (start - end) / n;
  const CosSin& turn = CosSinOf(arc_step, -step);
  const double c = turn.cos, s = turn.sin;
  const double radius = static_cast<double>(r);
  const CosSin& first = CosSinOf(arc_start, start);
  double u = radius * first.cos, v = radius * first.sin;
  std::vector<PixelPoint>& run = Primitives.run;
  run.resize(static_cast<size_t>(n) + 1);
  run[0] = {cx + NearestPixel(u), cy + NearestPixel(v * y_scale)};
  for (int k = 1; k <= n; ++k) {
    if (k == n) {
      // The last point from its angle, so that a full circle closes exactly.
      const CosSin& last = CosSinOf(arc_end, end);
      u = radius * last.cos;
      v = radius * last.sin;
    } else {
      const double next_u = u * c - v * s;
      v = u * s + v * c;
      u = next_u;
    }
    run[k] = {cx + NearestPixel(u), cy + NearestPixel(v * y_scale)};
  }
  EmitPolyline(run.data(), run.size());
}

namespace {

// Pixel radii from which a curve is no longer drawn with the chords it is given.
constexpr double kLargeArcRadius = 32767.0;
// Most chords a large curve gets where it passes the window.
constexpr int kLargeArcChords = 4096;

// A large circle or arc as ArcCurve describes it: P(t) = (cx + rx cos a, cy + ry sin a) with
// a = start + t (end - start), t from 0 to 1, and the frame around the window.
struct LargeArc {
  double cx, cy, rx, ry, start, end;
  double x0, y0, x1, y1;           // the frame
  int64_t last_x = 0, last_y = 0;  // the path's last point
};

struct ArcPoint {
  double x, y;
};

ArcPoint ArcAt(const LargeArc& arc, double t) {
  const double a = arc.start + t * (arc.end - arc.start);
  return {arc.cx + arc.rx * std::cos(a), arc.cy + arc.ry * std::sin(a)};
}

bool InsideFrame(const LargeArc& arc, ArcPoint p) {
  return p.x >= arc.x0 && p.x <= arc.x1 && p.y >= arc.y0 && p.y <= arc.y1;
}

// The frame point nearest to p.
ArcPoint HeldOnFrame(const LargeArc& arc, ArcPoint p) {
  return {std::clamp(p.x, arc.x0, arc.x1), std::clamp(p.y, arc.y0, arc.y1)};
}

// Adds the t where centre + radius (cos a, or sin a) equals `line`.
void AddCrossings(const LargeArc& arc, double line, double centre, double radius, bool cosine,
                  std::vector<double>* ts) {
  const double sweep = arc.end - arc.start;
  if (radius == 0 || sweep == 0) return;
  const double q = (line - centre) / radius;
  if (!(q >= -1.0 && q <= 1.0)) return;
  const double base = cosine ? std::acos(q) : std::asin(q);
  const double angles[2] = {base, cosine ? -base : std::numbers::pi - base};
  const double low = std::min(arc.start, arc.end), high = std::max(arc.start, arc.end);
  constexpr double kTwoPi = 2 * std::numbers::pi;
  for (const double angle : angles) {
    for (double a = angle + kTwoPi * std::ceil((low - angle) / kTwoPi); a <= high; a += kTwoPi) {
      ts->push_back((a - arc.start) / sweep);
    }
  }
}

void PathTo(LargeArc& arc, ArcPoint p) {
  const int64_t x = RoundCoordinate(p.x), y = RoundCoordinate(p.y);
  if (x == arc.last_x && y == arc.last_y) return;
  EmitSegment(arc.last_x, arc.last_y, x, y);
  arc.last_x = x;
  arc.last_y = y;
}

// Where the curve crosses one of the frame's four lines (extended), its stretches change between
// inside the frame and the regions around it: inside stretches get fine chords; an outside one
// runs between the frame points nearest to its ends (in a corner region both are the corner),
// which is where the curve held onto the frame runs. The path starts and ends at the curve's own
// ends, so that the closing side of a filled arc is the arc's chord.
void DrawLargeArc(LargeArc& arc) {
  std::vector<double> ts = {0.0, 1.0};
  AddCrossings(arc, arc.x0, arc.cx, arc.rx, true, &ts);
  AddCrossings(arc, arc.x1, arc.cx, arc.rx, true, &ts);
  AddCrossings(arc, arc.y0, arc.cy, arc.ry, false, &ts);
  AddCrossings(arc, arc.y1, arc.cy, arc.ry, false, &ts);
  std::sort(ts.begin(), ts.end());
  // The angle an inside stretch advances by per chord: a chord's error is about (r a)^2 / (8 rho)
  // with the radius of curvature rho >= r_min^2 / r_max; a quarter pixel.
  const double r_max = std::max(std::abs(arc.rx), std::abs(arc.ry));
  const double r_min = std::max(std::min(std::abs(arc.rx), std::abs(arc.ry)), 1.0);
  const double step = std::sqrt(2.0 * r_min * r_min / (r_max * r_max * r_max));
  int chords_left = kLargeArcChords;

  const ArcPoint first = ArcAt(arc, 0.0);
  arc.last_x = RoundCoordinate(first.x);
  arc.last_y = RoundCoordinate(first.y);
  for (size_t k = 0; k + 1 < ts.size(); ++k) {
    const double ta = ts[k], tb = ts[k + 1];
    if (tb <= ta) continue;
    if (InsideFrame(arc, ArcAt(arc, (ta + tb) / 2))) {
      const double sweep = std::abs(arc.end - arc.start) * (tb - ta);
      const int n =
          std::clamp(static_cast<int>(std::ceil(sweep / step)), 1, std::max(chords_left, 1));
      chords_left -= n;
      for (int i = 0; i <= n; ++i) PathTo(arc, ArcAt(arc, ta + (tb - ta) * i / n));
    } else {
      PathTo(arc, HeldOnFrame(arc, ArcAt(arc, ta)));
      PathTo(arc, HeldOnFrame(arc, ArcAt(arc, tb)));
    }
  }
  PathTo(arc, ArcAt(arc, 1.0));
}

}  // namespace

void ArcCurve(int64_t cx, int64_t cy, int64_t r, double end, double start, int n, double ratio) {
  double y_scale = 0;
  if (n <= 0 || !ArcYScale(ratio, &y_scale)) return;
  const double rx = static_cast<double>(r), ry = rx * y_scale;
  // More than one turn only draws the same points again (and chords of many turns each would
  // cross the whole ellipse).
  constexpr double kTurn = 2 * std::numbers::pi;
  if (std::abs(end - start) > kTurn) end = start + std::copysign(kTurn, end - start);
  if (std::abs(rx) < kLargeArcRadius && std::abs(ry) < kLargeArcRadius) {
    ArcChords(cx, cy, r, end, start, n, ratio);
    return;
  }
  const double m = kArcFrameMargin;
  LargeArc arc{static_cast<double>(cx), static_cast<double>(cy), rx, ry, start, end, -m, -m,
               Display.clip.width + m,  Display.clip.height + m};
  DrawLargeArc(arc);
}

void Arrowhead(int64_t x, int64_t y, double length, double half, double direction) {
  const double c = std::cos(direction), s = std::sin(direction);
  const int64_t tx = PixelsX(length * c), ty = -PixelsY(length * s);
  const int64_t hx = PixelsX(half * s), hy = PixelsY(half * c);
  const int64_t bx = x + tx, by = y + ty;
  const int64_t nx = x + (3 * tx) / 4, ny = y + (3 * ty) / 4;
  EmitSegment(x, y, bx - hx, by - hy);
  EmitSegment(x, y, bx + hx, by + hy);
  EmitSegment(nx, ny, bx + hx, by + hy);
  EmitSegment(nx, ny, bx - hx, by - hy);
}

void RotatedBox(int64_t x, int64_t y, double width, double height, double angle) {
  int64_t ux, uy, vx, vy;
  if (angle == 0) {
    ux = PixelsX(width);
    uy = 0;
    vx = 0;
    vy = PixelsY(height);
  } else {
    const double c = std::cos(angle), s = std::sin(angle);
    ux = PixelsX(width * c);
    uy = PixelsY(width * s);
    vx = -PixelsX(height * s);
    vy = PixelsY(height * c);
  }
  const int64_t x1 = x + ux, y1 = y + uy;
  const int64_t x2 = x1 + vx, y2 = y1 + vy;
  const int64_t x3 = x2 - ux, y3 = y2 - uy;
  EmitSegment(x, y, x1, y1);
  EmitSegment(x1, y1, x2, y2);
  EmitSegment(x2, y2, x3, y3);
  EmitSegment(x3, y3, x, y);
}

void DimensionLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, double direction, double size,
                   int flags) {
  EmitSegment(x1, y1, x2, y2);
  const double length = std::abs(size);
  if (!(flags & DIM_NO_START_ARROW)) Arrowhead(x1, y1, length, length / 4, direction);
  if (!(flags & DIM_NO_END_ARROW)) {
    Arrowhead(x2, y2, length, length / 4, direction + std::numbers::pi);
  }
}

void BezierCurve(double x0, double y0, double ex, double ey, double cx, double cy) {
  const int n = 3 * std::max(Primitives.resolution, 0) + 1;
  const double h = 1.0 / n;
  // B(t) = P0 + b t + a t^2 by forward differences of the offset from P0.
  const double ax = ex - 2 * cx, ay = ey - 2 * cy, bx = 2 * cx, by = 2 * cy;
  double fx = 0, fy = 0;
  double d1x = bx * h + ax * h * h, d1y = by * h + ay * h * h;
  const double d2x = 2 * ax * h * h, d2y = 2 * ay * h * h;
  int64_t px = ToScreenX(x0), py = ToScreenY(y0);
  for (int i = 1; i <= n; ++i) {
    if (i == n) {
      fx = ex;
      fy = ey;
    } else {
      fx += d1x;
      fy += d1y;
      d1x += d2x;
      d1y += d2y;
    }
    const int64_t nx = ToScreenX(x0 + fx), ny = ToScreenY(y0 + fy);
    EmitSegment(px, py, nx, ny);
    px = nx;
    py = ny;
  }
}

namespace {

// Work lists of the spline passes, kept between calls so that their capacity is reused.
std::vector<double> spline_work_x, spline_work_y, spline_next_x, spline_next_y;

int PointsAfterPasses(int count, int passes) {
  int64_t points = count;
  for (int p = 0; p < passes && points > 2; ++p) points = 2 * points - 2;
  return static_cast<int>(std::min<int64_t>(points, INT32_MAX));
}

}  // namespace

int SplinePasses(int count, int resolution) {
  int passes = std::max(resolution, 0);
  while (passes > 1 && PointsAfterPasses(count, passes) > kSplineCapacity) --passes;
  return passes;
}

void SplineCurve(int count) {
  count = std::min<int>(
      count, static_cast<int>(std::min(Primitives.spline_x.size(), Primitives.spline_y.size())));
  if (count < 2) return;
  std::vector<double>& xs = spline_work_x;
  std::vector<double>& ys = spline_work_y;
  std::vector<double>& next_x = spline_next_x;
  std::vector<double>& next_y = spline_next_y;
  xs.assign(Primitives.spline_x.begin(), Primitives.spline_x.begin() + count);
  ys.assign(Primitives.spline_y.begin(), Primitives.spline_y.begin() + count);
  const int passes = SplinePasses(count, Primitives.resolution);
  for (int p = 0; p < passes; ++p) {
    const size_t m = xs.size();
    next_x.clear();
    next_y.clear();
    next_x.push_back(xs[0]);
    next_y.push_back(ys[0]);
    for (size_t j = 1; j < m; ++j) {
      const double qx = (xs[j] - xs[j - 1]) / 4, qy = (ys[j] - ys[j - 1]) / 4;
      if (j > 1) {
        next_x.push_back(xs[j - 1] + qx);
        next_y.push_back(ys[j - 1] + qy);
      }
      if (j < m - 1) {
        next_x.push_back(xs[j] - qx);
        next_y.push_back(ys[j] - qy);
      }
    }
    next_x.push_back(xs[m - 1]);
    next_y.push_back(ys[m - 1]);
    xs.swap(next_x);
    ys.swap(next_y);
  }
  int64_t px = ToScreenX(xs[0]), py = ToScreenY(ys[0]);
  for (size_t i = 1; i < xs.size(); ++i) {
    const int64_t nx = ToScreenX(xs[i]), ny = ToScreenY(ys[i]);
    EmitSegment(px, py, nx, ny);
    px = nx;
    py = ny;
  }
}
