// Area fill: the ten 8x8 fill patterns, the outline collector that gathers a closed object's
// outline as pixel points instead of drawing it, and the scan-line fill of the collected polygon,
// followed by the outline itself.
//
// Patterns are anchored to the output raster (row y mod 8, bit x mod 8 of absolute pixels), so
// adjacent areas join. Spans are written by replacement: whole pixel runs on the screen and whole
// bytes in the shadow bitmap; for the plotter and the printer bands they go to the segment sink as
// horizontal strokes with the display's pattern byte set to the pattern row.
// Calls the display driver, the primitives' state and the segment sink.
//
// Owns Fill (the collected outline and the sink it replaced) and the scan-line work buffers.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "graphics/segment_sink.h"

constexpr int FILL_NONE = 0, FILL_BLANK = 1, FILL_SOLID = 2, FILL_HORIZ = 3, FILL_VERT = 4,
              FILL_CROSS = 5, FILL_RIGHT = 6, FILL_SLASH = 7, FILL_DOT = 8, FILL_FINE = 9,
              FILL_CHECK = 10;
constexpr int kFillPatternCount = 10;

// Rows 0..7 of a pattern code 1..10 (most significant bit = leftmost pixel); codes outside that
// range give BLANK.
const std::array<uint8_t, 8>& FillPattern(int code);

// Most points the outline collector keeps; further points are ignored.
constexpr int kOutlineCapacity = 8192;

struct FillState {
  std::vector<int64_t> xs, ys;  // the collected outline, pixel points
  bool collecting = false;
  SegmentSink previous_sink = nullptr;  // restored by EndOutlineCollection
};
inline FillState Fill;

void ResetFill();

// Installs the outline collector as the segment sink (emptying the outline) and puts the previous
// sink back.
void BeginOutlineCollection();
void EndOutlineCollection();
int CollectedPoints();

// Fills the collected outline's points 0..last with the pattern `code` (when code > 0 and the
// FILL toggle is on; BLANK while the memory ink erases) in the current object colour, then draws
// the outline through the segment sink in the current style and width, closed when it was
// filled. An outline of fewer than four points is drawn without fill; one whose extent misses
// the window draws nothing.
void FillPolygon(int last, int code);
