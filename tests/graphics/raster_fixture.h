// A small fixture for the renderer, primitives and fill tests: a VGA screen (or another mode) with
// a square-pixel view, every graphics and database state reset, and helpers that record segments
// and read pixels back from the shadow bitmap or the framebuffer.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "database/config_block.h"
#include "database/error_flag.h"
#include "database/memory_budget.h"
#include "database/number_format.h"
#include "database/object_store.h"
#include "database/symbol_table.h"
#include "graphics/display.h"
#include "graphics/fill.h"
#include "graphics/primitives.h"
#include "graphics/render.h"
#include "graphics/segment_sink.h"
#include "graphics/view.h"
#include "platform/platform.h"
#include "shell/setup.h"

struct Segment {
  int64_t x1, y1, x2, y2;
  bool operator==(const Segment&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Segment& s) {
  return out << "(" << s.x1 << "," << s.y1 << ")-(" << s.x2 << "," << s.y2 << ")";
}

using Pixel = std::pair<int, int>;  // (x, y) relative to the clip window

// Segments seen by the recording sink and the recording plotter.
inline std::vector<Segment> recorded;

inline void RecordSink(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  recorded.push_back({x1, y1, x2, y2});
}
inline void RecordPlot(int x1, int y1, int x2, int y2) {
  recorded.push_back({x1, y1, x2, y2});
}

class RasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEverything();
    Use(SCREEN_VGA);
  }
  void TearDown() override {
    ResetEverything();
    CurrentSegmentSink = nullptr;
    DrawObjectByIndex = NoObjectHook;
    EraseObjectHook = NoObjectHook;
  }

  static void ResetEverything() {
    platform::ResetPlatformState();
    ResetAllState();
    SizeObjectStore();
    recorded.clear();
  }

  // The screen mode with a view of one pixel per drawing unit both ways.
  static void Use(int kind) {
    ASSERT_TRUE(SetupDisplay(kind));
    InitMode();
    InitView(1.0);
  }

  static int Width() { return Display.clip.width; }
  static int Height() { return Display.clip.height; }

  static bool ShadowInk(int x, int y) {
    const int column = Display.clip.xmin + x, row = Display.clip.ymin + y;
    return Display.shadow.bytes[ShadowOffset(row, column / 8)] & (0x80 >> (column % 8));
  }
  static void SetShadowInk(int x, int y) {
    const int column = Display.clip.xmin + x, row = Display.clip.ymin + y;
    Display.shadow.bytes[ShadowOffset(row, column / 8)] |=
        static_cast<uint8_t>(0x80 >> (column % 8));
  }
  static uint8_t& FramePixel(int x, int y) {
    return platform::Framebuffer()[static_cast<size_t>(Display.clip.ymin + y) *
                                       platform::FrameWidth() +
                                   Display.clip.xmin + x];
  }

  // Inked pixels of the clip window in the shadow bitmap, or (non-zero) on the screen.
  static std::set<Pixel> ShadowPixels() {
    std::set<Pixel> ink;
    for (int y = 0; y <= Height(); ++y) {
      for (int x = 0; x <= Width(); ++x) {
        if (ShadowInk(x, y)) ink.insert({x, y});
      }
    }
    return ink;
  }
  static std::set<Pixel> ScreenPixels() {
    std::set<Pixel> ink;
    for (int y = 0; y <= Height(); ++y) {
      for (int x = 0; x <= Width(); ++x) {
        if (FramePixel(x, y)) ink.insert({x, y});
      }
    }
    return ink;
  }
  static int FrameInk() {
    int n = 0;
    const uint8_t* fb = platform::Framebuffer();
    for (int i = 0; i < platform::FrameWidth() * platform::FrameHeight(); ++i) n += fb[i] != 0;
    return n;
  }

  // An object appended to the store on layer 1, style SOLID SLIM, no fill.
  static ObjectRecord* Add(ObjectType type, double xr, double yr, double dx = 0, double dy = 0,
                           double a = 0, double b = 0) {
    ObjectRecord* r = NewObject(type);
    EXPECT_NE(r, nullptr);
    r->type = type;
    r->Xr = xr;
    r->Yr = yr;
    r->DX = dx;
    r->DY = dy;
    if (type != OBJ_LINE) {
      r->A = a;
      r->B = b;
    }
    return r;
  }

  // Drawing-unit Y of a pixel row, so that objects can be placed by their pixels.
  static double RowY(int pixel_y) { return Height() - pixel_y; }
};
