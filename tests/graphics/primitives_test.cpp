#include "graphics/primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "database/scoped_value.h"
#include "graphics/output_target.h"
#include "graphics/raster_fixture.h"

namespace {

constexpr double kPi = std::numbers::pi;

class PrimitivesTest : public RasterTest {
 protected:
  // The styled drawer's final strokes, as the plotter would receive them.
  static std::vector<Segment> Strokes(int style, int width, Segment s, double dash = 10.0) {
    recorded.clear();
    Primitives.plotter = RecordPlot;
    Primitives.style = style;
    Primitives.width = width;
    Primitives.dash_length = dash;
    DrawStyledSegment(s.x1, s.y1, s.x2, s.y2);
    Primitives.plotter = nullptr;
    return recorded;
  }
  // What a shape generator sends to the segment sink.
  template <typename Draw>
  static std::vector<Segment> Emitted(Draw draw) {
    recorded.clear();
    ScopedValue<SegmentSink> guard(CurrentSegmentSink, RecordSink);
    draw();
    return recorded;
  }
};

// [SECTION] Output switch

// The output switch draws clipped segments and runs of them (curves, polylines, letters) straight
// into the framebuffer and the shadow bitmap; the pixels must be those of the display driver's
// own line in every write mode, line pattern and thinning (the dotted marking of selected
// objects), and so must the dot count.
TEST_F(PrimitivesTest, DirectLinesMatchTheDisplayDriversPixels) {
  struct Case {
    int kind;
    uint16_t colour;
    uint8_t pattern = 0xFF;
    bool solid = true;
    uint16_t memory_ink = 1;  // with COLOUR_XOR the shadow bitmap's pixels are cleared
  };
  const Case cases[] = {{SCREEN_VGA, 4},
                        {SCREEN_VGA, 4 | COLOUR_XOR},
                        {SCREEN_EGA, 2 | COLOUR_OR},
                        {SCREEN_CGA, 1},
                        {SCREEN_HERCULES, 1 | COLOUR_XOR},
                        {SCREEN_MEMORY, 1},
                        {SCREEN_MEMORY, 1, 0xFF, true, 1 | COLOUR_XOR},
                        {SCREEN_VGA, 4 | COLOUR_XOR, 0xFF, false},
                        {SCREEN_VGA, 4, 0xAA, true},
                        {SCREEN_EGA, 2 | COLOUR_OR, 0x3C, false},
                        {SCREEN_CGA, 1 | COLOUR_XOR, 0x55, false},
                        {SCREEN_HERCULES, 1, 0xF0, true}};
  std::mt19937 random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Use(c.kind == SCREEN_MEMORY ? SCREEN_VGA : c.kind);
    OutputTargetGuard guard;
    SetScreenKind(c.kind);
    std::uniform_int_distribution<int> xs(0, Width()), ys(0, Height());
    std::vector<Segment> lines;
    for (int i = 0; i < 60; ++i) lines.push_back({xs(random), ys(random), xs(random), ys(random)});
    lines.push_back({5, 5, 5, 5});
    // A run of short steps, repeated points and long strides, as curves and letters give.
    std::uniform_int_distribution<int> step(-2, 2);
    std::vector<PixelPoint> run = {{Width() / 2, Height() / 2}};
    for (int i = 0; i < 80; ++i) {
      const PixelPoint last = run.back();
      run.push_back(i % 10 == 9
                        ? PixelPoint{xs(random), ys(random)}
                        : PixelPoint{std::clamp<int64_t>(last.x + step(random), 0, Width()),
                                     std::clamp<int64_t>(last.y + step(random), 0, Height())});
    }
    for (size_t i = 1; i < run.size(); ++i) {
      lines.push_back({run[i - 1].x, run[i - 1].y, run[i].x, run[i].y});
    }
    // Something under the lines, so that XOR and OR have pixels to act on.
    for (int x = 0; x <= Width(); x += 3) FramePixel(x, x % (Height() + 1)) = 3;
    std::fill(Display.shadow.bytes.begin(), Display.shadow.bytes.end(), uint8_t{0x5A});
    const std::vector<uint8_t> before(
        platform::Framebuffer(),
        platform::Framebuffer() + platform::FrameWidth() * platform::FrameHeight());
    const std::vector<uint8_t> shadow_before = Display.shadow.bytes;
    Primitives.colour = c.colour;
    ScopedValue pattern(Display.pattern, c.pattern);
    ScopedValue solid(Display.solid, c.solid);
    ScopedValue ink(Display.memory_ink, c.memory_ink);
    Display.dot_counter = 0;
    for (size_t i = 0; i + run.size() - 1 < lines.size(); ++i) {
      ClipAndOutput(lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2);
    }
    EmitPolyline(run.data(), run.size());
    const uint16_t fast_dots = Display.dot_counter;
    Display.dot_counter = 0;
    const std::vector<uint8_t> fast(
        platform::Framebuffer(),
        platform::Framebuffer() + platform::FrameWidth() * platform::FrameHeight());
    const std::vector<uint8_t> fast_shadow = Display.shadow.bytes;
    std::copy(before.begin(), before.end(), platform::Framebuffer());
    Display.shadow.bytes = shadow_before;
    for (const Segment& s : lines) {
      if (c.kind == SCREEN_MEMORY) {
        DrawMemoryLine(s.x1, s.y1, s.x2, s.y2);
      } else {
        DrawScreenLine(s.x1, s.y1, s.x2, s.y2, c.colour);
      }
    }
    EXPECT_TRUE(std::equal(fast.begin(), fast.end(), platform::Framebuffer()));
    EXPECT_EQ(fast_shadow, Display.shadow.bytes);
    if (c.kind != SCREEN_MEMORY) {
      EXPECT_EQ(fast_dots, Display.dot_counter);
    }
  }
}

TEST_F(PrimitivesTest, OutputGoesToThePlotterWhenItIsActive) {
  Primitives.plotter = RecordPlot;
  ClipAndOutput(10, 10, 40, 20);
  EXPECT_EQ(recorded, (std::vector<Segment>{{10, 10, 40, 20}}));
  EXPECT_EQ(FrameInk(), 0);
  EXPECT_TRUE(Primitives.drawn);
}

// [SECTION] Clipping

TEST_F(PrimitivesTest, ClippingCutsAtEveryWindowEdge) {
  const int w = Width(), h = Height();  // 607 x 425 on VGA
  struct Case {
    const char* name;
    Segment in;
    bool drawn;
    Segment out;
  };
  const Case cases[] = {
      {"inside", {10, 20, 30, 40}, true, {10, 20, 30, 40}},
      {"on the right and bottom edges", {w, 0, w, h}, true, {w, 0, w, h}},
      {"left", {-10, 50, 10, 50}, true, {0, 50, 10, 50}},
      {"right", {600, 50, 700, 50}, true, {600, 50, w, 50}},
      {"top", {50, -20, 50, 20}, true, {50, 0, 50, 20}},
      {"bottom", {50, 400, 50, 500}, true, {50, 400, 50, h}},
      {"across left and right", {-100, 30, 800, 30}, true, {0, 30, w, 30}},
      {"diagonal through the corner", {-10, -10, 20, 20}, true, {0, 0, 20, 20}},
      {"inside to far outside", {100, 100, 2000000000, 100}, true, {100, 100, w, 100}},
      {"far outside both ways", {-2000000000, 5, 2000000000, 5}, true, {0, 5, w, 5}},
      {"wholly left", {-30, 10, -5, 100}, false, {}},
      {"wholly below", {10, h + 1, 300, h + 50}, false, {}},
      {"past the corner", {-10, 5, 5, -10}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorded.clear();
    Primitives.drawn = false;
    Primitives.plotter = RecordPlot;
    ClipAndOutput(c.in.x1, c.in.y1, c.in.x2, c.in.y2);
    EXPECT_EQ(Primitives.drawn, c.drawn);
    if (c.drawn) {
      EXPECT_EQ(recorded, std::vector<Segment>{c.out});
    } else {
      EXPECT_TRUE(recorded.empty());
    }
  }
}

// [SECTION] Styles and widths

TEST_F(PrimitivesTest, DashPhases) {
  struct Case {
    const char* name;
    int style;
    Segment in;
    std::vector<Segment> out;
  };
  const Case cases[] = {
      // Step 0 is a gap: the dashes are the odd steps.
      {"DASH starts with a gap",
       STYLE_DASH,
       {10, 50, 50, 50},
       {{20, 50, 30, 50}, {40, 50, 50, 50}}},
      {"DASH runs from the top end",
       STYLE_DASH,
       {50, 60, 50, 20},
       {{50, 30, 50, 40}, {50, 50, 50, 60}}},
      {"DASH shorter than half a dash", STYLE_DASH, {10, 50, 14, 50}, {}},
      // A dash, the short piece from 1.5 L to 1.6 L, and the last step cut back to a dot.
      {"CENTER two dash lengths",
       STYLE_CENTER,
       {10, 50, 30, 50},
       {{10, 50, 20, 50}, {26, 50, 25, 50}, {30, 50, 30, 50}}},
      {"PHANTOM steps by twice the dash",
       STYLE_PHANTOM,
       {10, 50, 50, 50},
       {{10, 50, 30, 50}, {42, 50, 42, 50}, {50, 50, 50, 50}}},
      {"CROSS: solid with X marks every 2 L",
       STYLE_CROSS,
       {10, 50, 70, 50},
       {{10, 50, 70, 50}, {53, 47, 47, 52}, {53, 52, 47, 47}, {73, 47, 67, 52}, {73, 52, 67, 47}}},
      {"HATCH: solid with slanted pairs",
       STYLE_HATCH,
       {10, 50, 70, 50},
       {{10, 50, 70, 50}, {53, 47, 47, 53}, {56, 47, 50, 53}, {73, 47, 67, 53}, {76, 47, 70, 53}}},
      {"NONE", STYLE_NONE, {10, 50, 70, 50}, {}},
      {"an unknown style draws solid", 9, {10, 50, 70, 50}, {{10, 50, 70, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Strokes(c.style, WIDTH_SLIM, c.in), c.out);
  }
}

// A segment that starts two billion pixels outside keeps its dash phase and takes no time.
TEST_F(PrimitivesTest, DashPhaseHoldsForSegmentsFromFarOutside) {
  const std::vector<Segment> strokes = Strokes(STYLE_DASH, WIDTH_SLIM, {-2000000000, 30, 1000, 30});
  // Dashes cover [10 + 20 m, 20 + 20 m]; the one ending at x = 0 clips to a dot.
  std::vector<Segment> expected{{0, 30, 0, 30}};
  for (int x = 10; x + 10 <= Width(); x += 20) expected.push_back({x, 30, x + 10, 30});
  EXPECT_EQ(strokes, expected);
}

TEST_F(PrimitivesTest, ThickAndFatWidths) {
  struct Case {
    const char* name;
    int width;
    Segment in;
    std::vector<Segment> out;
  };
  const Case cases[] = {
      {"THICK horizontal: two rows",
       WIDTH_THICK,
       {10, 20, 30, 20},
       {{10, 20, 30, 20}, {10, 21, 30, 21}}},
      {"FAT horizontal: three rows, one pixel longer each way",
       WIDTH_FAT,
       {30, 20, 10, 20},
       {{9, 20, 31, 20}, {9, 21, 31, 21}, {9, 22, 31, 22}}},
      {"FAT vertical: three columns",
       WIDTH_FAT,
       {20, 30, 20, 10},
       {{20, 9, 20, 31}, {21, 9, 21, 31}, {22, 9, 22, 31}}},
      {"THICK at 45 degrees: two strokes",
       WIDTH_THICK,
       {10, 10, 30, 30},
       {{10, 10, 30, 30}, {11, 10, 31, 30}}},
      {"FAT at 45 degrees: four strokes",
       WIDTH_FAT,
       {10, 10, 30, 30},
       {{10, 9, 30, 31}, {11, 9, 31, 31}, {12, 9, 32, 31}, {13, 9, 33, 31}}},
      {"FAT at dx = 3 dy: two strokes",
       WIDTH_FAT,
       {10, 10, 40, 20},
       {{10, 10, 40, 20}, {10, 11, 40, 21}}},
      {"THICK at dx = 3 dy: one stroke", WIDTH_THICK, {10, 10, 40, 20}, {{10, 10, 40, 20}}},
      {"a width above 2 acts as FAT",
       7,
       {10, 20, 30, 20},
       {{9, 20, 31, 20}, {9, 21, 31, 21}, {9, 22, 31, 22}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Strokes(STYLE_SOLID, c.width, c.in), c.out);
  }
}

TEST_F(PrimitivesTest, FatVerticalLineIsThreePixelColumnsInTheShadowBitmap) {
  OutputTargetGuard guard;
  SetScreenKind(SCREEN_MEMORY);
  Primitives.width = WIDTH_FAT;
  DrawStyledSegment(40, 10, 40, 30);
  std::set<Pixel> expected;
  for (int x = 40; x <= 42; ++x) {
    for (int y = 9; y <= 31; ++y) expected.insert({x, y});
  }
  EXPECT_EQ(ShadowPixels(), expected);
}

// [SECTION] Marks

TEST_F(PrimitivesTest, MarksAreDrawnOnlyInsideTheWindow) {
  Primitives.plotter = RecordPlot;
  MarkX(-1, 10);
  MarkHatch(10, Height() + 1, 3);
  EXPECT_TRUE(recorded.empty());
  MarkX(0, 10);  // on the edge: drawn and clipped (y 9.5 rounds away from zero)
  EXPECT_EQ(recorded, (std::vector<Segment>{{3, 7, 0, 10}, {3, 12, 0, 10}}));
}

// [SECTION] Shapes

TEST_F(PrimitivesTest, CircleClosesExactlyOnItsEllipse) {
  View.Aspect = 1.5;
  const int cx = 200, cy = 150, r = 100, n = 48;
  const std::vector<Segment> chords = Emitted([&] { ArcChords(cx, cy, r, 0.0, 2 * kPi, n, 1.0); });
  ASSERT_EQ(chords.size(), 48u);
  EXPECT_EQ(chords.front().x1, cx + r);
  EXPECT_EQ(chords.front().y1, cy);
  EXPECT_EQ(chords.back().x2, chords.front().x1);
  EXPECT_EQ(chords.back().y2, chords.front().y1);
  for (size_t i = 0; i < chords.size(); ++i) {
    if (i > 0) {
      EXPECT_EQ((Pixel{chords[i].x1, chords[i].y1}), (Pixel{chords[i - 1].x2, chords[i - 1].y2}));
    }
    // Every chord end lies on x = cx + r cos a, y = cy + r sin a / Aspect.
    const double u = (chords[i].x2 - cx) / double(r), v = (chords[i].y2 - cy) * 1.5 / r;
    EXPECT_NEAR(u * u + v * v, 1.0, 0.03) << i;
  }
}

TEST_F(PrimitivesTest, ArcRunsClockwiseFromStartToEnd) {
  // From angle 0 to pi/2: from the right of the centre down to below it (screen y grows down).
  const std::vector<Segment> chords =
      Emitted([] { ArcChords(100, 100, 50, kPi / 2, 0.0, 8, 2.0); });
  ASSERT_EQ(chords.size(), 8u);
  EXPECT_EQ((Pixel{chords.front().x1, chords.front().y1}), (Pixel{150, 100}));
  EXPECT_EQ((Pixel{chords.back().x2, chords.back().y2}), (Pixel{100, 125}));  // ratio 2 halves y
  EXPECT_TRUE(Emitted([] { ArcChords(100, 100, 50, kPi, 0.0, 0, 1.0); }).empty());
}

// An arc of many turns (angles of 1e9 radians) draws its chords around one turn, small and in
// order, however large the radius: chords that each skip thousands of turns would cross the whole
// ellipse and make an output's stroker crawl.
TEST_F(PrimitivesTest, ArcOfManyTurnsDrawsOneTurn) {
  for (const int r : {100, 20000}) {
    SCOPED_TRACE(r);
    const int n = 2000;
    const std::vector<Segment> chords = Emitted([&] { ArcCurve(300, 200, r, 1e9, -1e9, n, 1.0); });
    ASSERT_FALSE(chords.empty());
    for (const Segment& c : chords) {
      EXPECT_LE(std::hypot(double(c.x2 - c.x1), double(c.y2 - c.y1)), 2 * kPi * r / n * 1.5 + 2);
    }
  }
}

TEST_F(PrimitivesTest, ArrowheadOpensTowardItsDirection) {
  struct Case {
    double direction;
    std::vector<Segment> out;
  };
  const Case cases[] = {
      {0.0, {{100, 100, 120, 95}, {100, 100, 120, 105}, {115, 100, 120, 105}, {115, 100, 120, 95}}},
      {kPi / 2, {{100, 100, 95, 80}, {100, 100, 105, 80}, {100, 85, 105, 80}, {100, 85, 95, 80}}},
      {kPi, {{100, 100, 80, 105}, {100, 100, 80, 95}, {85, 100, 80, 95}, {85, 100, 80, 105}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    EXPECT_EQ(Emitted([&] { Arrowhead(100, 100, 20, 5, c.direction); }), c.out);
  }
}

TEST_F(PrimitivesTest, RotatedBoxCorners) {
  EXPECT_EQ(Emitted([] { RotatedBox(10, 10, 30, 20, 0.0); }),
            (std::vector<Segment>{
                {10, 10, 40, 10}, {40, 10, 40, 30}, {40, 30, 10, 30}, {10, 30, 10, 10}}));
  // A quarter turn (clockwise on the screen): the width runs down, the height to the left.
  EXPECT_EQ(Emitted([] { RotatedBox(50, 10, 30, 20, kPi / 2); }),
            (std::vector<Segment>{
                {50, 10, 50, 40}, {50, 40, 30, 40}, {30, 40, 30, 10}, {30, 10, 50, 10}}));
}

TEST_F(PrimitivesTest, DimensionLineArrowheadsPointOutward) {
  const auto heads = [](int flags) {
    return Emitted([&] { DimensionLine(10, 50, 110, 50, 0.0, 20, flags); });
  };
  const std::vector<Segment> both = heads(0);
  ASSERT_EQ(both.size(), 9u);
  EXPECT_EQ(both[0], (Segment{10, 50, 110, 50}));
  // The head at the first end opens toward the line, the one at the second end back along it.
  EXPECT_EQ(both[1], (Segment{10, 50, 30, 45}));
  EXPECT_EQ(both[5], (Segment{110, 50, 90, 55}));
  EXPECT_EQ(heads(DIM_NO_START_ARROW),
            (std::vector<Segment>{both[0], both[5], both[6], both[7], both[8]}));
  EXPECT_EQ(heads(DIM_NO_START_ARROW | DIM_NO_END_ARROW).size(), 1u);
}

TEST_F(PrimitivesTest, BezierByForwardDifferences) {
  Primitives.resolution = 3;  // 10 segments
  // P0 = (0, 0) at pixel (0, h); end (100, 0); control (50, 80).
  const std::vector<Segment> pieces = Emitted([] { BezierCurve(0, 0, 100, 0, 50, 80); });
  ASSERT_EQ(pieces.size(), 10u);
  EXPECT_EQ((Pixel{pieces.front().x1, pieces.front().y1}), (Pixel{0, Height()}));
  EXPECT_EQ((Pixel{pieces.back().x2, pieces.back().y2}), (Pixel{100, Height()}));
  // t = 0.5: P0 + b / 2 + a / 4 = (50, 40).
  EXPECT_EQ((Pixel{pieces[4].x2, pieces[4].y2}), (Pixel{50, Height() - 40}));
  for (size_t i = 0; i + 1 < pieces.size(); ++i) {
    EXPECT_EQ(pieces[i].x2, pieces[i + 1].x1);
    EXPECT_EQ(pieces[i].y2, pieces[i + 1].y1);
  }
}

TEST_F(PrimitivesTest, SplinePassesStayWithinCapacity) {
  struct Case {
    int count, resolution, passes;
  };
  const Case cases[] = {
      {12, 3, 3},   {14, 3, 3}, {100, 3, 3}, {256, 3, 3},  // 2034 points
      {256, 5, 4},                                         // a fifth pass would give 8130
      {12, 10, 8},                                         // 2562 points
      {3000, 3, 1},                                        // one pass even beyond the capacity
      {5, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplinePasses(c.count, c.resolution), c.passes) << c.count << " " << c.resolution;
  }
}

TEST_F(PrimitivesTest, TwelvePointSplineGetsAllThreePasses) {
  Primitives.resolution = 3;
  Primitives.spline_x.clear();
  Primitives.spline_y.clear();
  for (int i = 0; i < 12; ++i) {
    Primitives.spline_x.push_back(20.0 * i);
    Primitives.spline_y.push_back(i % 2 ? 100.0 : 20.0);
  }
  const std::vector<Segment> pieces = Emitted([] { SplineCurve(12); });
  ASSERT_EQ(pieces.size(), 81u);  // 12 -> 22 -> 42 -> 82 points
  EXPECT_EQ((Pixel{pieces.front().x1, pieces.front().y1}), (Pixel{0, Height() - 20}));
  EXPECT_EQ((Pixel{pieces.back().x2, pieces.back().y2}), (Pixel{220, Height() - 100}));
  // Tangent to the first leg: the first subdivided point lies on it.
  const double slope =
      (pieces.front().y2 - pieces.front().y1) / double(pieces.front().x2 - pieces.front().x1);
  EXPECT_NEAR(slope, -80.0 / 20.0, 0.35);
}

TEST_F(PrimitivesTest, TwoPointSplineIsItsSegment) {
  Primitives.spline_x = {10, 60};
  Primitives.spline_y = {10, 30};
  EXPECT_EQ(Emitted([] { SplineCurve(2); }),
            (std::vector<Segment>{{10, Height() - 10, 60, Height() - 30}}));
}

}  // namespace
