#include "graphics/fill.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/output_target.h"
#include "graphics/raster_fixture.h"

namespace {

class FillTest : public RasterTest {
 protected:
  // Collects the closed polygon through the outline collector and fills it, as the renderer does.
  static void FillOutline(const std::vector<Pixel>& points, int code) {
    BeginOutlineCollection();
    for (size_t i = 0; i < points.size(); ++i) {
      const Pixel& a = points[i];
      const Pixel& b = points[(i + 1) % points.size()];
      EmitSegment(a.first, a.second, b.first, b.second);
    }
    EndOutlineCollection();
    FillPolygon(CollectedPoints() - 1, code);
  }
  static std::vector<Pixel> Box(int x1, int y1, int x2, int y2) {
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
  }
  // The fill alone: style NONE keeps the outline off the raster.
  static void FillOnly(const std::vector<Pixel>& points, int code) {
    Primitives.style = STYLE_NONE;
    FillOutline(points, code);
    Primitives.style = STYLE_SOLID;
  }
  static bool PatternBit(int code, int x, int y) {
    const int column = Display.clip.xmin + x, row = Display.clip.ymin + y;
    return FillPattern(code)[row & 7] & (0x80 >> (column & 7));
  }
};

TEST_F(FillTest, CollectorSkipsSharedStartPoints) {
  BeginOutlineCollection();
  EmitSegment(1, 2, 3, 4);
  EmitSegment(3, 4, 5, 6);  // continues: its start is not stored again
  EmitSegment(7, 8, 9, 10);
  EndOutlineCollection();
  EXPECT_EQ(Fill.xs, (std::vector<int64_t>{1, 3, 5, 7, 9}));
  EXPECT_EQ(Fill.ys, (std::vector<int64_t>{2, 4, 6, 8, 10}));
  EXPECT_EQ(CurrentSegmentSink, DrawStyledSegment);  // the previous sink is back
}

TEST_F(FillTest, VertexRules) {
  OutputTargetGuard guard;
  SetScreenKind(SCREEN_MEMORY);
  struct Case {
    const char* name;
    std::vector<Pixel> polygon;
    int top, bottom;                      // rows the fill covers
    int (*left)(int y), (*right)(int y);  // the span on row y
  };
  const Case cases[] = {
      // A local top and a local bottom count twice, the side vertices once: one pixel at each tip.
      {"diamond",
       {{50, 10}, {60, 20}, {50, 30}, {40, 20}},
       10,
       30,
       [](int y) { return 50 - (10 - std::abs(y - 20)); },
       [](int y) { return 50 + (10 - std::abs(y - 20)); }},
      // The same shape with its start point at the side vertex.
      {"diamond from the side",
       {{60, 20}, {50, 30}, {40, 20}, {50, 10}},
       10,
       30,
       [](int y) { return 50 - (10 - std::abs(y - 20)); },
       [](int y) { return 50 + (10 - std::abs(y - 20)); }},
      // Horizontal edges give no intersections; the top row is left to the outline.
      {"box", Box(10, 10, 30, 20), 11, 20, [](int) { return 10; }, [](int) { return 30; }},
      // A pointed top: the first row is a single pixel.
      {"triangle",
       {{40, 10}, {60, 30}, {20, 30}},
       10,
       30,
       [](int y) { return 40 - (y - 10); },
       [](int y) { return 40 + (y - 10); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearShadowBitmap();
    FillOnly(c.polygon, FILL_SOLID);
    std::set<Pixel> expected;
    for (int y = c.top; y <= c.bottom; ++y) {
      for (int x = c.left(y); x <= c.right(y); ++x) expected.insert({x, y});
    }
    EXPECT_EQ(ShadowPixels(), expected);
  }
}

// The outline collector repeats the start point of a closed outline at its end; a pointed top at
// that point still fills its single pixel.
TEST_F(FillTest, ClosedOutlineWithRepeatedStartPoint) {
  OutputTargetGuard guard;
  SetScreenKind(SCREEN_MEMORY);
  FillOnly({{40, 10}, {60, 30}, {20, 30}, {40, 10}}, FILL_SOLID);
  EXPECT_TRUE(ShadowInk(40, 10));
  EXPECT_FALSE(ShadowInk(39, 10));
  EXPECT_FALSE(ShadowInk(41, 10));
}

TEST_F(FillTest, SolidBoxShowsInteriorAndOutline) {
  OutputTargetGuard guard;
  SetScreenKind(SCREEN_MEMORY);
  FillOutline(Box(10, 10, 30, 20), FILL_SOLID);
  std::set<Pixel> expected;
  for (int y = 10; y <= 20; ++y) {
    for (int x = 10; x <= 30; ++x) expected.insert({x, y});
  }
  EXPECT_EQ(ShadowPixels(), expected);
}

TEST_F(FillTest, BlankWipesTheInteriorAndKeepsTheOutline) {
  OutputTargetGuard guard;
  SetScreenKind(SCREEN_MEMORY);
  for (int y = 0; y <= 40; ++y) {
    for (int x = 0; x <= 40; ++x) SetShadowInk(x, y);
  }
  FillOutline(Box(10, 10, 30, 20), FILL_BLANK);
  for (int y = 0; y <= 40; ++y) {
    for (int x = 0; x <= 40; ++x) {
      const bool interior = x > 10 && x < 30 && y > 10 && y < 20;
      EXPECT_EQ(ShadowInk(x, y), !interior) << x << "," << y;
    }
  }
}

TEST_F(FillTest, ErasingFillsBlank) {
  OutputTargetGuard guard;
  SetScreenKind(SCREEN_MEMORY);
  FillOutline(Box(10, 10, 30, 20), FILL_SOLID);
  ASSERT_TRUE(ShadowInk(20, 15));
  Display.memory_ink = COLOUR_XOR;
  FillOutline(Box(10, 10, 30, 20), FILL_SOLID);
  Display.memory_ink = 1;
  EXPECT_TRUE(ShadowPixels().empty());  // BLANK wiped the interior, the clearing ink the outline
}

// Patterns belong to the raster, not to the object: two boxes side by side continue each other.
TEST_F(FillTest, PatternsJoinAcrossAdjacentBoxes) {
  OutputTargetGuard guard;
  SetScreenKind(SCREEN_MEMORY);
  for (int code = FILL_BLANK; code <= FILL_CHECK; ++code) {
    SCOPED_TRACE(code);
    ClearShadowBitmap();
    FillOnly(Box(10, 10, 30, 30), code);
    FillOnly(Box(30, 10, 53, 30), code);
    for (int y = 11; y <= 30; ++y) {
      for (int x = 10; x <= 53; ++x)
        ASSERT_EQ(ShadowInk(x, y), PatternBit(code, x, y)) << x << "," << y;
    }
  }
}

TEST_F(FillTest, ScreenSpansReplaceInTheColoursPlanes) {
  for (int y = 0; y <= 40; ++y) {
    for (int x = 0; x <= 60; ++x) FramePixel(x, y) = 1;
  }
  Primitives.colour = 2;
  FillOnly(Box(10, 10, 50, 30), FILL_HORIZ);
  for (int y = 11; y <= 30; ++y) {
    for (int x = 10; x <= 50; ++x) {
      ASSERT_EQ(FramePixel(x, y), PatternBit(FILL_HORIZ, x, y) ? 3 : 1) << x << "," << y;
    }
  }
  EXPECT_EQ(FramePixel(9, 20), 1);
  EXPECT_EQ(FramePixel(51, 20), 1);
}

TEST_F(FillTest, FillToggleOffDrawsTheOutlineOnly) {
  OutputTargetGuard guard;
  SetScreenKind(SCREEN_MEMORY);
  Config.toggles[TOGGLE_FILL] = 0;
  FillOutline(Box(10, 10, 30, 20), FILL_SOLID);
  EXPECT_FALSE(ShadowInk(20, 15));
  EXPECT_TRUE(ShadowInk(10, 15));
  EXPECT_TRUE(ShadowInk(20, 20));
}

TEST_F(FillTest, WindowEdges) {
  OutputTargetGuard guard;
  SetScreenKind(SCREEN_MEMORY);
  const int w = Width(), h = Height();
  // Wholly outside: nothing at all.
  FillOutline(Box(-100, 10, -20, 50), FILL_SOLID);
  EXPECT_TRUE(ShadowPixels().empty());
  // Partly inside: the visible part is filled.
  FillOnly(Box(-100, 10, 20, 50), FILL_SOLID);
  EXPECT_TRUE(ShadowInk(0, 30));
  EXPECT_TRUE(ShadowInk(20, 30));
  EXPECT_FALSE(ShadowInk(21, 30));
  // All corners outside but around the window: the whole window is filled.
  ClearShadowBitmap();
  FillOnly(Box(-1000, -1000, w + 1000, h + 1000), FILL_SOLID);
  EXPECT_TRUE(ShadowInk(0, 0));
  EXPECT_TRUE(ShadowInk(w, h));
  EXPECT_TRUE(ShadowInk(w / 2, h / 2));
}

TEST_F(FillTest, FewerThanFourPointsDrawTheOutlineUnfilled) {
  OutputTargetGuard guard;
  SetScreenKind(SCREEN_MEMORY);
  BeginOutlineCollection();
  EmitSegment(10, 10, 40, 10);
  EmitSegment(40, 10, 40, 30);  // three points
  EndOutlineCollection();
  FillPolygon(CollectedPoints() - 1, FILL_SOLID);
  EXPECT_TRUE(ShadowInk(25, 10));
  EXPECT_TRUE(ShadowInk(40, 20));
  EXPECT_FALSE(ShadowInk(30, 15));  // not filled, not closed
}

// For the plotter and the printer bands every span leaves as a horizontal stroke with the pixel
// line's pattern byte set to the pattern row.
TEST_F(FillTest, PlotterReceivesSpansAsStrokes) {
  std::vector<uint8_t> patterns;
  static std::vector<uint8_t>* seen = nullptr;
  seen = &patterns;
  Primitives.plotter = [](int x1, int y1, int x2, int y2) {
    recorded.push_back({x1, y1, x2, y2});
    seen->push_back(Display.pattern);
  };
  Primitives.style = STYLE_NONE;
  FillOutline(Box(10, 10, 30, 14), FILL_DOT);
  Primitives.plotter = nullptr;
  ASSERT_EQ(recorded.size(), 4u);  // rows 11..14
  for (int i = 0; i < 4; ++i) {
    const int y = 11 + i;
    EXPECT_EQ(recorded[i], (Segment{10, y, 30, y}));
    EXPECT_EQ(patterns[i], FillPattern(FILL_DOT)[(Display.clip.ymin + y) & 7]);
  }
  EXPECT_EQ(Display.pattern, 0xFF);
}

}  // namespace
