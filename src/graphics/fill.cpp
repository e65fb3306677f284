// Area fill: patterns, the outline collector and the scan-line polygon fill.
#include "graphics/fill.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "database/scoped_value.h"
#include "graphics/display.h"
#include "graphics/output_target.h"
#include "graphics/primitives.h"
#include "graphics/render_settings.h"
#include "graphics/view.h"
#include "platform/platform.h"

// [SECTION] Patterns

namespace {

constexpr std::array<std::array<uint8_t, 8>, kFillPatternCount + 1> kPatterns = {{
    {0, 0, 0, 0, 0, 0, 0, 0},                          // (no fill)
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // BLANK
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // SOLID
    {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // HORIZ
    {0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44},  // VERT
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // CROSS
    {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88},  // RIGHT
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // SLASH
    {0xCC, 0x00, 0x33, 0x00, 0xCC, 0x00, 0x33, 0x00},  // DOT
    {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00},  // FINE
    {0xF0, 0xF0, 0x0F, 0x0F, 0xF0, 0xF0, 0x0F, 0x0F},  // CHECK
}};

}  // namespace

const std::array<uint8_t, 8>& FillPattern(int code) {
  return kPatterns[code >= FILL_BLANK && code <= FILL_CHECK ? code : FILL_BLANK];
}

// [SECTION] Outline collector

void ResetFill() {
  Fill = FillState{};
}

namespace {

void AddPoint(int64_t x, int64_t y) {
  if (static_cast<int>(Fill.xs.size()) >= kOutlineCapacity) return;
  Fill.xs.push_back(x);
  Fill.ys.push_back(y);
}

void CollectOutline(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (Fill.xs.empty() || Fill.xs.back() != x1 || Fill.ys.back() != y1) AddPoint(x1, y1);
  AddPoint(x2, y2);
}

}  // namespace

void BeginOutlineCollection() {
  Fill.xs.clear();
  Fill.ys.clear();
  if (!Fill.collecting) Fill.previous_sink = CurrentSegmentSink;
  Fill.collecting = true;
  CurrentSegmentSink = CollectOutline;
}

void EndOutlineCollection() {
  if (!Fill.collecting) return;
  CurrentSegmentSink = Fill.previous_sink;
  Fill.collecting = false;
}

int CollectedPoints() {
  return static_cast<int>(Fill.xs.size());
}

// [SECTION] Spans

namespace {

// Framebuffer pixels ax..bx of one row (absolute columns) from the pattern row's bits, written as
// the screen's byte writes do: on CGA, Hercules and AT&T a pixel becomes 0 or 1; on EGA and VGA
// a set bit puts the colour's planes in and a clear bit takes them out (or leaves the pixel when
// the colour asks for the OR function). Each pixel is (p AND keep) OR put, done eight at a time
// on the aligned words of the row (`row_width` pixels), the ends masked.
void PaintFrameRun(uint8_t* line, int row_width, int ax, int bx, uint8_t bits) {
  const uint16_t colour = Primitives.colour;
  const bool planar = Display.kind == SCREEN_EGA || Display.kind == SCREEN_VGA;
  const uint8_t planes = planar ? (colour & COLOUR_MASK) : 1;
  const bool or_write = planar && (colour & (COLOUR_OR | COLOUR_OR_ROTATE));
  if (planar && (colour & COLOUR_OR_ROTATE)) bits = static_cast<uint8_t>((bits >> 1) | (bits << 7));
  const uint64_t on = kExpandedBits[bits], on_bytes = on * 0xFF;
  constexpr uint64_t kEveryByte = 0x0101010101010101u;
  uint64_t keep = 0, put = on;
  if (planar) {
    put = on * planes;
    keep = or_write ? ~uint64_t{0} : on_bytes | (~on_bytes & kEveryByte * uint8_t(~planes));
  }
  if ((bx | 7) >= row_width) {  // a row that does not end on a whole word: pixel by pixel
    for (int x = ax; x <= bx; ++x) {
      const int shift = 8 * (x & 7);
      line[x] = static_cast<uint8_t>((line[x] & (keep >> shift)) | (put >> shift));
    }
    return;
  }
  for (int x = ax & ~7; x <= bx; x += 8) {
    uint64_t mask = ~uint64_t{0};  // byte i is column x + i
    if (x < ax) mask &= ~uint64_t{0} << (8 * (ax - x));
    if (x + 7 > bx) mask &= ~uint64_t{0} >> (8 * (x + 7 - bx));
    uint64_t word;
    std::memcpy(&word, line + x, 8);
    word = (word & (keep | ~mask)) | (put & mask);
    std::memcpy(line + x, &word, 8);
  }
}

// Pixel row y (relative) of the span x1..x2 in the pattern row's bits, replacing what was there.
// Screen and shadow bitmap spans are clipped here; other targets take the segment sink.
// Where the spans of one fill go, found once for all its rows.
struct SpanTarget {
  bool vector = false;  // the segment sink (plotter, printer band)
  bool memory = false;  // the shadow bitmap
  uint8_t* shadow = nullptr;
  size_t shadow_size = 0;
  uint8_t* frame = nullptr;
  int frame_width = 0, frame_height = 0;
};

SpanTarget SpanTargetNow() {
  SpanTarget t;
  t.vector = OutputIsVector();
  t.memory = Display.kind == SCREEN_MEMORY;
  t.shadow = Display.shadow.bytes.data();
  t.shadow_size = Display.shadow.bytes.size();
  t.frame = platform::Framebuffer();
  t.frame_width = platform::FrameWidth();
  t.frame_height = platform::FrameHeight();
  return t;
}

void PaintSpan(const SpanTarget& target, int32_t x1, int32_t x2, int32_t y,
               const std::array<uint8_t, 8>& pattern) {
  const DrawingArea& c = Display.clip;
  if (y < 0 || y > c.height) return;
  const int row = c.ymin + y;
  uint8_t bits = pattern[row & 7];
  if (target.vector) {
    ScopedValue pattern(Display.pattern, bits);
    EmitSegment(x1, y, x2, y);
    return;
  }
  x1 = std::max<int32_t>(x1, 0);
  x2 = std::min<int32_t>(x2, c.width);
  if (x1 > x2) return;
  const int ax = c.xmin + x1, bx = c.xmin + x2;
  if (target.memory) {
    const int first = ax / 8, last = bx / 8;
    if (bx >= kShadowColumns * 8 || ShadowOffset(row, last) >= target.shadow_size) return;
    uint8_t* line = target.shadow + ShadowOffset(row, 0);
    const uint8_t head = static_cast<uint8_t>(0xFF >> (ax % 8));
    const uint8_t tail = static_cast<uint8_t>(0xFF << (7 - bx % 8));
    const int n = last - first;
    if (n < 8 && ShadowOffset(row, first) + 8 <= target.shadow_size) {
      static_assert(std::endian::native == std::endian::little, "byte j is bits 8j .. 8j + 7");
      // A short span (the common case) as one masked write of the eight bytes from `first`:
      // byte 0 the head, bytes 1 .. n - 1 whole, byte n the tail (one byte: head and tail).
      const uint64_t mask =
          n == 0 ? uint64_t{static_cast<uint8_t>(head & tail)}
                 : head | ((uint64_t{1} << (8 * n)) - 256) | (uint64_t{tail} << (8 * n));
      uint64_t word;
      std::memcpy(&word, line + first, 8);
      word = (word & ~mask) | (bits * 0x0101010101010101u & mask);
      std::memcpy(line + first, &word, 8);
      return;
    }
    if (first == last) {
      const uint8_t mask = head & tail;
      line[first] = static_cast<uint8_t>((line[first] & ~mask) | (bits & mask));
      return;
    }
    line[first] = static_cast<uint8_t>((line[first] & ~head) | (bits & head));
    // A plain loop: spans are short, and a string store costs more to start than it saves.
    for (int k = first + 1; k < last; ++k) line[k] = bits;
    line[last] = static_cast<uint8_t>((line[last] & ~tail) | (bits & tail));
    return;
  }
  const int frame_width = target.frame_width;
  if (!target.frame || bx >= frame_width || row >= target.frame_height) return;
  PaintFrameRun(target.frame + static_cast<size_t>(row) * frame_width, frame_width, ax, bx, bits);
}

struct Edge {
  int64_t y_start, y_max;
  double x_start, slope;  // x on the starting line and per line below it
};

// Where an edge crosses line y, in whole pixels.
int32_t CrossingAt(const Edge& e, int64_t y) {
  const double x = e.x_start + e.slope * static_cast<double>(y - e.y_start);
  return NearestInt(std::clamp(x, -1.0e9, 1.0e9));
}

// Work lists of the scan, kept between fills so that their capacity is reused.
std::vector<Edge> fill_edges;
std::vector<const Edge*> fill_active;
std::vector<int32_t> fill_crossings;

// Sorts a short list (two crossings in the common case) in place.
void SortCrossings(std::vector<int32_t>& values) {
  for (size_t i = 1; i < values.size(); ++i) {
    const int32_t v = values[i];
    size_t j = i;
    for (; j > 0 && values[j - 1] > v; --j) values[j] = values[j - 1];
    values[j] = v;
  }
}

// Scan-line fill of the polygon of points 0..last plus the closing point (last + 1 = 0).
void ScanFill(int last, const std::array<uint8_t, 8>& pattern) {
  const std::vector<int64_t>& xs = Fill.xs;
  const std::vector<int64_t>& ys = Fill.ys;
  const int n = last + 1;  // distinct points of the closed outline
  std::vector<Edge>& edges = fill_edges;
  edges.clear();
  // Index arithmetic modulo n by a comparison instead of a division.
  const auto wrap = [n](int k) { return k >= n ? k - n : k; };
  for (int i = 0; i < n; ++i) {
    const int j = wrap(i + 1);
    if (ys[i] == ys[j]) continue;  // a horizontal edge gives no intersections
    const int upper = ys[i] < ys[j] ? i : j, lower = upper == i ? j : i;
    const double slope = (static_cast<double>(xs[lower]) - static_cast<double>(xs[upper])) /
                         (static_cast<double>(ys[lower]) - static_cast<double>(ys[upper]));
    // The upper end's other neighbour decides: at a local top both edges start on its line; where
    // the outline passes through (or runs level), this edge starts one line lower, so that the
    // vertex counts once.
    // A repeated point (the closing point of a closed outline) is the same vertex: look past it.
    const int away = upper == i ? n - 1 : 1;
    int beyond = wrap(upper + away);
    for (int k = 0; k < n && xs[beyond] == xs[upper] && ys[beyond] == ys[upper]; ++k) {
      beyond = wrap(beyond + away);
    }
    Edge e{ys[upper], ys[lower], static_cast<double>(xs[upper]), slope};
    if (ys[beyond] <= ys[upper]) {
      e.y_start += 1;
      e.x_start += slope;
    }
    edges.push_back(e);
  }
  if (edges.empty()) return;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) {
    return a.y_start != b.y_start ? a.y_start < b.y_start : a.x_start < b.x_start;
  });
  int64_t bottom = 0;
  for (const Edge& e : edges) bottom = std::max(bottom, e.y_max);
  bottom = std::min<int64_t>(bottom, Display.clip.height);
  // Rows above the window paint nothing, so the scan starts at the first visible line; x is
  // computed from each edge's start rather than accumulated, which allows the jump.
  int64_t y = std::max<int64_t>(edges.front().y_start, 0);
  size_t next = 0;
  std::vector<const Edge*>& active = fill_active;
  std::vector<int32_t>& crossings = fill_crossings;
  active.clear();
  const SpanTarget target = SpanTargetNow();
  for (; y <= bottom; ++y) {
    while (next < edges.size() && edges[next].y_start <= y) {
      if (edges[next].y_max >= y) active.push_back(&edges[next]);
      ++next;
    }
    if (active.empty()) {
      if (next >= edges.size()) break;
      y = edges[next].y_start - 1;  // nothing between here and the next edge's first line
      continue;
    }
    if (active.size() == 2) {
      // Two edges (a convex outline, most fills) hold until one ends or another starts: their
      // rows in one go.
      const Edge& a = *active[0];
      const Edge& b = *active[1];
      int64_t last = std::min({a.y_max, b.y_max, bottom});
      if (next < edges.size()) last = std::min(last, edges[next].y_start - 1);
      for (;; ++y) {
        int32_t xa = CrossingAt(a, y), xb = CrossingAt(b, y);
        if (xb < xa) std::swap(xa, xb);
        PaintSpan(target, xa, xb, static_cast<int32_t>(y), pattern);
        if (y >= last) break;
      }
      std::erase_if(active, [y](const Edge* e) { return e->y_max <= y; });
      continue;
    }
    crossings.clear();
    for (const Edge* e : active) crossings.push_back(CrossingAt(*e, y));
    SortCrossings(crossings);
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
      PaintSpan(target, crossings[k], crossings[k + 1], static_cast<int32_t>(y), pattern);
    }
    std::erase_if(active, [y](const Edge* e) { return e->y_max <= y; });
  }
}

}  // namespace

// [SECTION] Fill

void FillPolygon(int last, int code) {
  last = std::min(last, CollectedPoints() - 1);
  if (last < 0) return;
  // Nothing at all when the outline's extent misses the window.
  const auto [min_x, max_x] = std::minmax_element(Fill.xs.begin(), Fill.xs.begin() + last + 1);
  const auto [min_y, max_y] = std::minmax_element(Fill.ys.begin(), Fill.ys.begin() + last + 1);
  if (*max_x < 0 || *min_x > Display.clip.width || *max_y < 0 || *min_y > Display.clip.height) {
    return;
  }
  bool closed = false;
  if (last >= 3 && code > 0 && ReadRenderSettings().fill) {
    ScopedValue style(Primitives.style, STYLE_SOLID);
    ScopedValue width(Primitives.width, WIDTH_SLIM);
    const bool erasing = Display.memory_ink & COLOUR_XOR;
    ScanFill(last, FillPattern(erasing ? FILL_BLANK : code));
    closed = true;
  }
  // The outline as one run: point to point, and back to the first when filled.
  std::vector<PixelPoint>& run = Primitives.run;
  run.clear();
  for (int i = 0; i <= last; ++i) run.push_back({Fill.xs[i], Fill.ys[i]});
  if (closed) run.push_back({Fill.xs[0], Fill.ys[0]});
  EmitPolyline(run.data(), run.size());
}
