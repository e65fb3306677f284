// Text stroked with the font's glyphs through the segment sink.
#include "graphics/stroke_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "database/error_flag.h"
#include "database/memory_budget.h"
#include "database/scoped_value.h"
#include "graphics/display.h"
#include "graphics/segment_sink.h"
#include "graphics/view.h"
#include "platform/platform.h"

namespace {

struct Segment {
  int64_t x1, y1, x2, y2;
  bool operator==(const Segment&) const = default;
};

std::vector<Segment> captured;

void CaptureSegment(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  captured.push_back({x1, y1, x2, y2});
}

Glyph OneStroke(int x1, int y1, int x2, int y2) {
  return {1, static_cast<uint8_t>(x1), static_cast<uint8_t>(y1), static_cast<uint8_t>(x2),
          static_cast<uint8_t>(y2)};
}

class StrokeTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetPlatformState();
    ResetDisplay();
    ASSERT_TRUE(SetupDisplay(SCREEN_VGA));
    ResetStrokeFont();
    ResetMemoryBudget();
    ResetView();
    ClearErrorFlag();
    captured.clear();
    View.ScaleX = Real48::Exact(1.0);
    View.ScaleY = Real48::Exact(1.0);
  }
  void TearDown() override {
    ResetStrokeFont();
    ResetDisplay();
    ResetView();
    ClearErrorFlag();
  }
  // Pixel y of drawing Y at scale 1.
  static int32_t Row(int y) { return Display.clip.height - y; }
};

TEST_F(StrokeTextTest, FullCellTextMapsGlyphUnitsOneToOne) {
  ASSERT_TRUE(SetGlyph('A', Glyph{2, 0, 0, 10, 0, 3, 254, 3, 255}));
  ASSERT_TRUE(SetGlyph('B', OneStroke(255, 0, 0, 255)));
  ScopedValue<SegmentSink> sink(CurrentSegmentSink, CaptureSegment);
  StrokeText("AB", 20, 30, 256, 256, 1, 0);
  const std::vector<Segment> expected = {
      {20, Row(30), 30, Row(30)},
      // A 1-unit stroke at the top of the cell lands 254..255 units above the base point.
      {23, Row(30 + 254), 23, Row(30 + 255)},
      // The second character starts one advance (W) further.
      {20 + 256 + 255, Row(30), 20 + 256, Row(30 + 255)},
  };
  EXPECT_EQ(captured, expected);
}

TEST_F(StrokeTextTest, EveryDirectionKeepsTheCharacterShape) {
  // An asymmetric glyph in a cell wider than high in glyph terms.
  ASSERT_TRUE(SetGlyph('F', Glyph{3, 40, 0, 40, 200, 40, 200, 160, 200, 40, 100, 120, 100}));
  std::vector<Segment> upright;
  {
    ScopedValue<SegmentSink> sink(CurrentSegmentSink, CaptureSegment);
    StrokeText("F", 100, 100, 60, 80, 1, 0);
    upright = captured;
  }
  ASSERT_EQ(upright.size(), 3u);
  const int64_t x0 = ToScreenX(100), y0 = ToScreenY(100);
  for (double degrees : {90.0, 180.0, 270.0, 30.0, 0.03}) {
    SCOPED_TRACE(degrees);
    const double a = degrees * std::numbers::pi / 180;
    captured.clear();
    ScopedValue<SegmentSink> sink(CurrentSegmentSink, CaptureSegment);
    StrokeText("F", 100, 100, 60, 80, std::cos(a), std::sin(a));
    ASSERT_EQ(captured.size(), upright.size());
    // Rotating each stroke back about the base point gives the upright stroke (pixel y is
    // downward, so the screen rotation runs the other way).
    auto back = [&](int64_t x, int64_t y, int64_t* bx, int64_t* by) {
      const double dx = static_cast<double>(x - x0), dy = static_cast<double>(y - y0);
      *bx = std::lround(static_cast<double>(x0) + dx * std::cos(a) - dy * std::sin(a));
      *by = std::lround(static_cast<double>(y0) + dx * std::sin(a) + dy * std::cos(a));
    };
    for (size_t i = 0; i < upright.size(); ++i) {
      Segment r;
      back(captured[i].x1, captured[i].y1, &r.x1, &r.y1);
      back(captured[i].x2, captured[i].y2, &r.x2, &r.y2);
      EXPECT_NEAR(r.x1, upright[i].x1, 1.5);
      EXPECT_NEAR(r.y1, upright[i].y1, 1.5);
      EXPECT_NEAR(r.x2, upright[i].x2, 1.5);
      EXPECT_NEAR(r.y2, upright[i].y2, 1.5);
    }
  }
}

TEST_F(StrokeTextTest, OrientationCases) {
  struct Case {
    double c, s;
    int orientation;
  };
  const Case cases[] = {{1, 0, TEXT_HORIZONTAL},  {-1, 0.0009, TEXT_HORIZONTAL},
                        {0, 1, TEXT_VERTICAL},    {0.0009, -1, TEXT_VERTICAL},
                        {0.6, 0.8, TEXT_GENERAL}, {0.002, 1, TEXT_GENERAL}};
  for (const Case& c : cases) {
    EXPECT_EQ(MakeTextLayout(15, 20, c.c, c.s).orientation, c.orientation) << c.c << " " << c.s;
  }
  // Horizontal text takes a tiny sine as 0: the strokes stay level.
  ASSERT_TRUE(SetGlyph('-', OneStroke(0, 128, 255, 128)));
  ScopedValue<SegmentSink> sink(CurrentSegmentSink, CaptureSegment);
  StrokeText("-", 0, 0, 2560, 2560, 1, 0.0009);
  ASSERT_EQ(captured.size(), 1u);
  EXPECT_EQ(captured[0].y1, captured[0].y2);
}

// Glyph points are rounded once per layout and kept; every point must still be where the
// layout puts it, whatever was drawn before and after the font changed.
TEST_F(StrokeTextTest, KeptGlyphPointsServeOnlyTheirOwnLayoutAndFont) {
  // Strokes over the whole range of glyph units, at odd positions so that roundings differ.
  const Glyph first{4, 0, 255, 37, 0, 37, 0, 128, 201, 128, 201, 219, 3, 255, 255, 1, 1};
  const Glyph second{2, 9, 250, 37, 0, 37, 0, 100, 100};
  ASSERT_TRUE(SetGlyph('W', first));
  struct Case {
    double width, height, c, s;
    bool second_glyph = false;  // the glyph replaced before this string
  };
  // Level, upright and slanted text in both senses and several sizes, the first again, and the
  // glyph replaced under an unchanged layout.
  const Case cases[] = {{15, 20, 1, 0},           {15, 31, 1, 0},      {15, 20, 0, 1},
                        {15, 20, -1, 0},          {15, 20, 0, -1},     {7.3, 11.9, 1, 0},
                        {20, 15, 0, 1},           {15, 20, 1, 0},      {15, 20, 0.6, 0.8},
                        {15, 20, 0.6, -0.8},      {15, 20, 0.8, -0.6}, {15, 20, 0.6, 0.8},
                        {15, 20, 0.6, 0.8, true}, {2e17, 3e17, 1, 0},  {5e18, 5e18, 0, 1},
                        {15, 20, 1, 0.0009},      {15, 20, 0.0009, 1}, {0.4, 0.6, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.width << " x " << c.height << " along " << c.c << ", " << c.s);
    if (c.second_glyph) {
      ASSERT_TRUE(SetGlyph('W', second));
    }
    captured.clear();
    ClearErrorFlag();
    {
      ScopedValue<SegmentSink> sink(CurrentSegmentSink, CaptureSegment);
      StrokeText("W", 100, 100, c.width, c.height, c.c, c.s);
    }
    const TextLayout layout = MakeTextLayout(c.width, c.height, c.c, c.s);
    const int64_t x = ToScreenX(100), y = ToScreenY(100);
    const Glyph& glyph = *FindGlyph('W');
    std::vector<Segment> expected;
    for (int i = 0; i < glyph[0]; ++i) {
      const auto px = [&](int gx, int gy) {
        return x + NearestPixel(gx * layout.ax - gy * layout.bx);
      };
      const auto py = [&](int gx, int gy) {
        return y - NearestPixel(gx * layout.ay + gy * layout.by);
      };
      const uint8_t* k = &glyph[1 + 4 * i];
      expected.push_back({px(k[0], k[1]), py(k[0], k[1]), px(k[2], k[3]), py(k[2], k[3])});
    }
    EXPECT_EQ(captured, expected);
  }
}

TEST_F(StrokeTextTest, OnlyCharactersWithACornerInsideAreDrawn) {
  // Each letter a different stroke, so the captured strokes tell which letters were drawn.
  for (int code = 'A'; code <= 'E'; ++code) {
    ASSERT_TRUE(SetGlyph(code, OneStroke(0, 0, (code - 'A' + 1) * 40, 0)));
  }
  const int width = Display.clip.width, height = Display.clip.height;
  struct Case {
    const char* what;
    double x, y, c, s;
    std::string drawn;
  };
  const Case cases[] = {
      {"inside", 10, 10, 1, 0, "ABCDE"},
      // B straddles the right edge (x + W - width = 50); C starts beyond it.
      {"running off the right", width - 150.0, 10, 1, 0, "AB"},
      // A lies wholly left of the window; B's right corners are inside.
      {"coming in from the left", -150, 10, 1, 0, "BCDE"},
      // Cells 100 high starting 50 below the window: the top corners are inside.
      {"straddling the bottom", 10, -50, 1, 0, "ABCDE"},
      {"below the window", 10, -101, 1, 0, ""},
      {"above the window", 10, height + 1.0, 1, 0, ""},
      // Going up from near the top: A and B have a corner inside, C starts above.
      {"vertical off the top", 200, height - 150.0, 0, 1, "AB"},
      // Billions of pixels away: nothing, not a string at the window's edge.
      {"far to the right", 3e9, 10, 1, 0, ""},
      {"far to the left", -3e9, 10, 1, 0, ""},
      {"far below", 10, -3e9, 1, 0, ""},
      {"far above", 10, 3e9, 1, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    captured.clear();
    ScopedValue<SegmentSink> sink(CurrentSegmentSink, CaptureSegment);
    StrokeText("ABCDE", c.x, c.y, 100, 100, c.c, c.s);
    std::string drawn;
    for (const Segment& seg : captured) {
      const int length = std::abs(seg.x2 - seg.x1) + std::abs(seg.y2 - seg.y1);
      drawn += static_cast<char>('A' - 1 + std::lround(length * 256.0 / 100 / 40));
    }
    EXPECT_EQ(drawn, c.drawn);
  }
}

TEST_F(StrokeTextTest, EmptyGlyphsAndNoFontDrawNothing) {
  ScopedValue<SegmentSink> sink(CurrentSegmentSink, CaptureSegment);
  StrokeText("Hello", 10, 10, 15, 20, 1, 0);
  EXPECT_TRUE(captured.empty());
  ASSERT_TRUE(SetGlyph('l', OneStroke(0, 0, 0, 255)));
  StrokeText("Hello", 10, 10, 15, 20, 1, 0);
  EXPECT_EQ(captured.size(), 2u);
}

TEST_F(StrokeTextTest, ScaleAndOriginApply) {
  View.ScaleX = Real48::Exact(2.0);
  View.ScaleY = Real48::Exact(0.5);
  View.OriginX = Real48::Exact(-10.0);
  ASSERT_TRUE(SetGlyph('A', OneStroke(0, 0, 128, 255)));
  ScopedValue<SegmentSink> sink(CurrentSegmentSink, CaptureSegment);
  StrokeText("A", 0, 0, 64, 64, 1, 0);
  ASSERT_EQ(captured.size(), 1u);
  // 128 glyph units of a 64-wide cell = 32 drawing units = 64 pixels; 255 of 64 high = 63.75
  // units = 31.875 pixels, rounded to 32.
  EXPECT_EQ(captured[0], (Segment{20, Display.clip.height, 20 + 64, Display.clip.height - 32}));
}

}  // namespace
