// The segment sink: the one replaceable operation through which the renderer emits every stroke
// as two pixel points (relative to the drawing window). The styled line drawer is the normal sink;
// the pick tester, the outline collector of the fill and the plotter install their own around
// their work (with ScopedValue, or inside an OutputTargetGuard). The points are 64-bit (see
// kPixelLimit in view.h): far outside the window is still a place.
//
// Owns CurrentSegmentSink.
#pragma once

#include <cstdint>

using SegmentSink = void (*)(int64_t x1, int64_t y1, int64_t x2, int64_t y2);

inline SegmentSink CurrentSegmentSink = nullptr;

inline void EmitSegment(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (CurrentSegmentSink) CurrentSegmentSink(x1, y1, x2, y2);
}
