#include "graphics/render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "database/object_geometry.h"
#include "database/record_fixture.h"
#include "database/scoped_value.h"
#include "graphics/output_target.h"
#include "graphics/raster_fixture.h"

namespace {

constexpr double kPi = std::numbers::pi;

struct TextCall {
  std::string text;
  double x, y, width, height, c, s;
};
std::vector<TextCall> texts;

void RecordText(std::string_view text, double x, double y, double width, double height, double c,
                double s) {
  texts.push_back({std::string(text), x, y, width, height, c, s});
}

class RenderTest : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    texts.clear();
    DrawTextHook = RecordText;
  }
  // The segments one object sends to the sink.
  static std::vector<Segment> Emitted(ObjectRecord* r) {
    recorded.clear();
    ScopedValue<SegmentSink> guard(CurrentSegmentSink, RecordSink);
    RenderObject(r);
    return recorded;
  }
  static void MarksOff() { Config.toggles[TOGGLE_MARK] = 0; }
};

// [SECTION] View

TEST_F(RenderTest, ViewMapping) {
  InitView(1.5);
  EXPECT_EQ(View.ScaleX, 1.0);
  EXPECT_NEAR(View.ScaleY, 1.0 / 1.5, 1e-9);
  EXPECT_EQ(ToScreenX(100), 100);
  EXPECT_EQ(ToScreenY(150), Height() - 100);
  EXPECT_NEAR(ToWorldY(ToScreenY(150)), 150, 1e-9);

  // SetScale keeps the drawing point at the window's centre.
  const auto centre_x = [] { return ToWorldX(0) + Width() / 2.0 / View.ScaleX; };
  const auto centre_y = [] { return ToWorldY(Height()) + Height() / 2.0 / View.ScaleY; };
  View.OriginX = 40;
  View.OriginY = -30;
  const double cx = centre_x(), cy = centre_y();
  SetScale(4.0);
  EXPECT_EQ(View.ScaleX, 4.0);
  EXPECT_NEAR(View.ScaleY, 4.0 / 1.5, 1e-9);
  EXPECT_NEAR(centre_x(), cx, 1e-9);
  EXPECT_NEAR(centre_y(), cy, 1e-9);
  SetScale(-1);  // ignored
  EXPECT_EQ(View.ScaleX, 4.0);

  // With AUTO on one drawing unit is one pixel whatever the zoom; the inverse still scales.
  Config.toggles[TOGGLE_AUTO] = 1;
  EXPECT_EQ(ToScreenX(View.OriginX + 10), 10);
  EXPECT_EQ(ToScreenY(View.OriginY + 10), Height() - 10);
  EXPECT_NEAR(ToWorldX(10), View.OriginX + 2.5, 1e-9);
}

TEST_F(RenderTest, FitScaleShowsTheWholeBox) {
  struct Case {
    const char* what;
    double aspect, w, h, width, height, scale;
  };
  // The windows less 8 pixels of margin: VGA 599 x 417, AT&T 599 x 353.
  const Case cases[] = {
      {"VGA, 125 x 100: the height decides", 1.1, 125, 100, 599, 417, 417 * 1.1 / 100},
      {"AT&T, 125 x 100: the width decides", 1.6, 125, 100, 599, 353, 599.0 / 125},
      {"VGA, wide", 1.1, 1000, 10, 599, 417, 0.599},
      {"VGA, tall", 1.1, 10, 1000, 599, 417, 417 * 1.1 / 1000},
      {"negative extents", 1.1, -125, -100, 599, 417, 417 * 1.1 / 100},
      {"no height: the width", 1.5, 50, 0, 600, 300, 12},
      {"no width: the height", 1.5, 0, 50, 600, 300, 9},
      {"no extent", 1.5, 0, 0, 600, 300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InitView(c.aspect);
    const double scale = FitScale(c.w, c.h, c.width, c.height);
    EXPECT_NEAR(scale, c.scale, 1e-9);
    // The box fits both ways, and fills one of them.
    const double across = std::abs(c.w) * scale, down = std::abs(c.h) * scale / c.aspect;
    EXPECT_LE(across, c.width + 1e-9);
    EXPECT_LE(down, c.height + 1e-9);
    if (scale > 0) {
      EXPECT_TRUE(std::abs(across - c.width) < 1e-9 || std::abs(down - c.height) < 1e-9);
    }
  }
}

TEST_F(RenderTest, PixelsReachFarAndAreHeldOnlyAtTheLimit) {
  EXPECT_EQ(ToScreenX(3e9), 3000000000);
  EXPECT_EQ(ToScreenY(-3e9), Height() + int64_t{3000000000});
  EXPECT_EQ(PixelsX(1e5), 100000);
  EXPECT_EQ(PixelsY(-4e12), -4000000000000);
  EXPECT_FALSE(View.overflow);
  EXPECT_FALSE(ErrorFlag);
  View.ScaleX = 1e30;
  EXPECT_EQ(ToScreenX(1e20), kPixelLimit);
  EXPECT_EQ(ToScreenX(-1e20), -kPixelLimit);
  EXPECT_EQ(ToScreenX(std::nan("")), 0);
  EXPECT_TRUE(View.overflow);
  EXPECT_TRUE(ErrorFlag);
}

// [SECTION] Objects

TEST_F(RenderTest, GeometryPerType) {
  MarksOff();
  Config.curve_level = 3;
  ObjectRecord* complx = Add(OBJ_COMPLX, 10, 10);
  ASSERT_TRUE(SetPointList(complx, std::vector<PointStep>{{10, 0}, {0, 10}, {-5, 5}}));
  ObjectRecord* spline = Add(OBJ_SPLINE, 10, 10);
  ASSERT_TRUE(SetPointList(spline, std::vector<PointStep>{{10, 0}, {0, 10}}));
  struct Case {
    const char* name;
    ObjectRecord* object;
    size_t segments;
  };
  const Case cases[] = {
      {"LINE", Add(OBJ_LINE, 10, 10, 30, 5), 1},
      {"ARROW", Add(OBJ_ARROW, 50, 50, 15, 3, 1.0), 4},
      {"CIRCLE: 16 x LEVEL chords", Add(OBJ_CIRCLE, 100, 100, 40, 0, 1.0), 48},
      {"BOX", Add(OBJ_BOX, 10, 10, 30, 20, 0.3), 4},
      {"BEZIER: 3 x LEVEL + 1", Add(OBJ_BEZIER, 10, 10, 100, 0, 50, 50), 10},
      // round(40 r / width + |B - A| 9 / pi) = round(40 x 121 / 607 + 4.5) = 12
      {"ARC", Add(OBJ_ARC, 200, 200, 121, 1.0, 0.0, kPi / 2), 12},
      {"POLY: one chord a side", Add(OBJ_POLY, 200, 200, 50, 1.0, 0.0, 6), 6},
      {"COMPLX: one segment a step", complx, 3},
      {"SPLINE: 3 points, 3 passes", spline, 9},
      {"MARK: the reference mark only", Add(OBJ_MARK, 10, 10, 20, 20, 1.0), 0},
      {"ICON", Add(OBJ_ICON, 10, 10, 20, 20), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Emitted(c.object).size(), c.segments);
  }
}

TEST_F(RenderTest, ReferenceMarkAndLayers) {
  ObjectRecord* line = Add(OBJ_LINE, 100, RowY(50), 0, 0);
  // MARK on: the small X, then the zero-length line as a dot.
  EXPECT_EQ(Emitted(line),
            (std::vector<Segment>{{103, 47, 97, 52}, {103, 52, 97, 47}, {100, 50, 100, 50}}));
  MarksOff();
  EXPECT_EQ(Emitted(line).size(), 1u);

  // A layer that is not displayed shows nothing, not even the mark; protection does not matter.
  Config.toggles[TOGGLE_MARK] = 1;
  line->LAYER = 0x04;
  Config.display_layers = 0xFB;
  EXPECT_TRUE(Emitted(line).empty());
  Config.display_layers = 0x04;
  Config.protect_layers = 0x04;
  EXPECT_EQ(Emitted(line).size(), 3u);
  EXPECT_TRUE(Emitted(nullptr).empty());
}

TEST_F(RenderTest, LayerColoursUnlessBlackAndWhite) {
  MarksOff();
  ObjectRecord* line = Add(OBJ_LINE, 10, RowY(20), 40, 0);
  line->LAYER = 0x06;  // layers 2 and 3: the first one gives the colour
  SetColour(7);
  RenderObject(line);
  EXPECT_EQ(FramePixel(30, 20), 7);
  Config.toggles[TOGGLE_BW] = 0;
  RenderObject(line);
  EXPECT_EQ(FramePixel(30, 20), DrawingAttributes.layer_colours[1]);
  // Erasing keeps the layer colour and draws it in XOR.
  EraseObject(line);
  EXPECT_EQ(FrameInk(), 0);
}

TEST_F(RenderTest, StyleToggleOffDrawsSolidSlim) {
  MarksOff();
  ObjectRecord* line = Add(OBJ_LINE, 10, RowY(20), 100, 0);
  line->STYLE = STYLE_DASH;
  line->WIDTH = WIDTH_FAT;
  Primitives.plotter = RecordPlot;
  RenderObject(line);
  EXPECT_EQ(recorded.size(), 5u * 3u);  // five dashes, three rows each
  recorded.clear();
  Config.toggles[TOGGLE_STYLE] = 0;
  RenderObject(line);
  EXPECT_EQ(recorded, (std::vector<Segment>{{10, 20, 110, 20}}));
}

TEST_F(RenderTest, Texts) {
  MarksOff();
  ObjectRecord* string = Add(OBJ_STRING, 10, 20, 8, 12, 0.6, 0.8);
  ASSERT_TRUE(SetObjectText(string, "ABC"));
  string->STYLE = STYLE_DASH;
  EXPECT_TRUE(Emitted(string).empty());
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "ABC");
  EXPECT_DOUBLE_EQ(texts[0].x, 10);
  EXPECT_DOUBLE_EQ(texts[0].width, 8);
  EXPECT_DOUBLE_EQ(texts[0].height, 12);
  EXPECT_DOUBLE_EQ(texts[0].s, string->B);
  EXPECT_EQ(Primitives.style, STYLE_SOLID);  // texts are stroked solid

  // TEXT off: the baseline, 3 characters x 8 along (0.6, 0.8).
  Config.toggles[TOGGLE_TEXT] = 0;
  EXPECT_EQ(Emitted(string),
            (std::vector<Segment>{{10, Height() - 20, 10 + 14, Height() - 20 - 19}}));

  // No width, no height or no text: nothing but the reference mark.
  Config.toggles[TOGGLE_TEXT] = 1;
  texts.clear();
  string->DX = 0;
  EXPECT_TRUE(Emitted(string).empty());
  string->DX = 8;
  ASSERT_TRUE(SetObjectText(string, ""));
  EXPECT_TRUE(Emitted(string).empty());
  EXPECT_TRUE(texts.empty());

  Config.unit_code = UNIT_METER;
  Config.fix = 1;
  ObjectRecord* coord = Add(OBJ_COORD, 1.5, -2, 10, 10, 1.0, 0.0);
  RenderObject(coord);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "(   1.5 M,  -2.0 M)");
  // A moved label shows where it is now.
  MoveObject(*coord, 2, 3);
  RenderObject(coord);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].text, "(   3.5 M,   1.0 M)");
}

TEST_F(RenderTest, DimensionUsesItsOwnUnitAndCentresItsText) {
  MarksOff();
  Config.unit_code = UNIT_FEET;
  Config.fix = 3;
  ObjectRecord* dim = Add(OBJ_DIM, 10, 10, 30, 40, 20, 4);  // length 50, text height 20, width 4
  dim->STYLE = UNIT_MM;
  dim->WIDTH = 0x12;  // radius, 2 decimals
  const std::vector<Segment> pieces = Emitted(dim);
  EXPECT_EQ(pieces.size(), 5u);  // the line and the head at the second point only
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "50000.00");
  const double length = 8 * 4;  // characters x width
  EXPECT_NEAR(texts[0].x, 10 + (30 - length * 0.6) / 2, 1e-9);
  EXPECT_NEAR(texts[0].y, 10 + (40 - length * 0.8) / 2, 1e-9);
  EXPECT_DOUBLE_EQ(texts[0].width, 4);
  EXPECT_DOUBLE_EQ(texts[0].height, 20);
  EXPECT_EQ(Config.unit_code, UNIT_FEET);
  EXPECT_EQ(Config.fix, 3);
  dim->WIDTH = 0x02;  // linear: a head at each end
  EXPECT_EQ(Emitted(dim).size(), 9u);
}

// A dimension in FT.IN shows feet and inches, as the coordinate readout and MEASURE LENGTH do.
TEST_F(RenderTest, DimensionInFeetAndInches) {
  MarksOff();
  const double length = (1000 + 3.0 / 12) / UnitFactor(UNIT_FTIN).value;  // 1000' 3"
  ObjectRecord* dim = Add(OBJ_DIM, 0, 0, length, 0, 20, 15);
  dim->STYLE = UNIT_FTIN;
  dim->WIDTH = 0x03;
  RenderObject(dim);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "1000' 3\"");
}

// Each head of an angle dimension sits on the arc and opens along it, toward the inside.
TEST_F(RenderTest, AngleDimensionHeadsFollowTheArc) {
  MarksOff();
  Config.text_height = 16.0;
  ObjectRecord* angle = Add(OBJ_ANGLE, 200, RowY(200), 100, 1.0, 0.0, kPi);
  const std::vector<Segment> pieces = Emitted(angle);
  // The arc from (300, 200) clockwise on the screen, below the centre, to (100, 200), then two
  // heads of 4 segments; both open downward, along the arc.
  ASSERT_GE(pieces.size(), 8u);
  const Segment start_barb = pieces[pieces.size() - 8], end_barb = pieces[pieces.size() - 4];
  EXPECT_EQ((Pixel{start_barb.x1, start_barb.y1}), (Pixel{300, 200}));
  EXPECT_GT(start_barb.y2, 200 + 6);
  EXPECT_EQ((Pixel{end_barb.x1, end_barb.y1}), (Pixel{100, 200}));
  EXPECT_GT(end_barb.y2, 200 + 6);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "180.000");
  EXPECT_DOUBLE_EQ(texts[0].width, 16.0);  // advance = HEIGHT, height = WIDTH
  EXPECT_DOUBLE_EQ(texts[0].height, 15.0);
}

// The leader's head opens along its slanted leg.
TEST_F(RenderTest, LeaderHeadLiesAlongItsLeg) {
  MarksOff();
  struct Case {
    double dx, dy;
  };
  for (const Case c : {Case{40, 60}, Case{-40, 60}, Case{40, -60}, Case{-40, -60}}) {
    SCOPED_TRACE(c.dx);
    SCOPED_TRACE(c.dy);
    ObjectRecord* leader = Add(OBJ_LEADER, 200, RowY(200), c.dx, c.dy, kPi / 3, 20);
    const std::vector<Segment> pieces = Emitted(leader);
    ASSERT_EQ(pieces.size(), 6u);  // shoulder, leg, head
    const Segment shoulder = pieces[0], leg = pieces[1], notch = pieces[4];
    EXPECT_EQ(shoulder.y1, shoulder.y2);
    EXPECT_EQ(shoulder.x2 - shoulder.x1, static_cast<int>(c.dx));
    EXPECT_EQ((Pixel{leg.x2, leg.y2}), (Pixel{shoulder.x1, shoulder.y1}));
    EXPECT_EQ(200 - leg.y2, static_cast<int>(c.dy));
    // The notch point (three quarters into the head) lies on the leg.
    const double lx = leg.x2 - leg.x1, ly = leg.y2 - leg.y1;
    const double cross = (notch.x1 - leg.x1) * ly - (notch.y1 - leg.y1) * lx;
    EXPECT_LT(std::abs(cross) / std::hypot(lx, ly), 1.5);
    EXPECT_GT((notch.x1 - leg.x1) * lx + (notch.y1 - leg.y1) * ly, 0);  // toward the elbow
  }
}

TEST_F(RenderTest, PolylineWritesItsEndVertexCache) {
  ObjectRecord* complx = Add(OBJ_COMPLX, 5, 6);
  ASSERT_TRUE(SetPointList(complx, std::vector<PointStep>{{10, 0}, {0, 10}, {-5, 5}}));
  RenderObject(complx);
  EXPECT_EQ(complx->DX, 10);
  EXPECT_EQ(complx->DY, 21);
}

TEST_F(RenderTest, FilledCircleThroughTheRenderer) {
  OutputTargetGuard guard;
  SetScreenKind(SCREEN_MEMORY);
  MarksOff();
  ObjectRecord* circle = Add(OBJ_CIRCLE, 100, RowY(100), 30, 0, 1.0);
  circle->FILL = FILL_SOLID;
  RenderObject(circle);
  EXPECT_EQ(CurrentSegmentSink, DrawStyledSegment);
  for (int d = -28; d <= 28; d += 4) {
    EXPECT_TRUE(ShadowInk(100 + d, 100)) << d;
    EXPECT_TRUE(ShadowInk(100, 100 + d)) << d;
  }
  EXPECT_FALSE(ShadowInk(132, 100));
  EXPECT_FALSE(ShadowInk(100, 132));
}

// Objects far outside the window (billions of pixels away) or too large for 16-bit radii: what
// lies outside draws nothing, what crosses the window draws where it crosses.
TEST_F(RenderTest, FarAndHugeObjectsShowOnlyWhereTheyCrossTheWindow) {
  OutputTargetGuard guard;
  SetScreenKind(SCREEN_MEMORY);
  MarksOff();
  constexpr double kFar = 3e9, kHuge = 1e5;
  constexpr double kTop = 3 * kPi / 2;  // the clockwise angle of a circle's top
  // The pixel row of a circle of radius kHuge whose top touches row 200 at column 300.
  const auto arc_row = [](double x) {
    return 200 + kHuge - std::sqrt(kHuge * kHuge - (x - 300) * (x - 300));
  };
  struct Case {
    const char* what;
    std::function<void()> add;
    // Where ink belongs (within a pixel of the shape); where it must be; the columns that must
    // hold some.
    std::function<bool(int x, int y)> near;
    std::function<bool(int x, int y)> needed;
    std::function<bool(int x)> inked_column;
  };
  const auto nowhere = [](int, int) { return false; };
  const auto no_column = [](int) { return false; };
  const auto every_column = [](int) { return true; };
  const auto on_row_200 = [](int, int y) { return y == 200; };
  const auto the_arc = [&](int x, int y) { return std::abs(y - arc_row(x)) <= 1.0; };
  const auto anywhere = [](int, int) { return true; };
  const Case cases[] = {
      {"a line to x = 3e9 runs to the right edge", [&] { Add(OBJ_LINE, 100, RowY(200), kFar, 0); },
       [](int x, int y) { return y == 200 && x >= 100; },
       [](int x, int y) { return y == 200 && x >= 100; }, no_column},
      {"a slanted line from far left to far right",
       [&] { Add(OBJ_LINE, -kFar, RowY(200) - 0.01 * (kFar + 300), 2 * kFar, 0.02 * kFar); },
       [](int x, int y) { return std::abs(y - (200 - 0.01 * (x - 300))) <= 1.0; }, nowhere,
       every_column},
      {"a line far to the right", [&] { Add(OBJ_LINE, kFar, RowY(200), 50, 20); }, nowhere, nowhere,
       no_column},
      {"a circle far to the right", [&] { Add(OBJ_CIRCLE, kFar, RowY(200), 30, 0, 1); }, nowhere,
       nowhere, no_column},
      {"a circle far below", [&] { Add(OBJ_CIRCLE, 300, -kFar, 30, 0, 1); }, nowhere, nowhere,
       no_column},
      {"a box far to the left", [&] { Add(OBJ_BOX, -kFar, RowY(100), 40, 40, 0); }, nowhere,
       nowhere, no_column},
      {"a filled box far above", [&] { Add(OBJ_BOX, 100, kFar, 40, 40, 0)->FILL = FILL_SOLID; },
       nowhere, nowhere, no_column},
      {"a huge circle crossing the window",
       [&] { Add(OBJ_CIRCLE, 300, RowY(200) - kHuge, kHuge, 0, 1); }, the_arc, nowhere,
       every_column},
      {"a huge filled circle",
       [&] { Add(OBJ_CIRCLE, 300, RowY(200) - kHuge, kHuge, 0, 1)->FILL = FILL_SOLID; },
       [&](int x, int y) { return y >= arc_row(x) - 1.0; },
       [&](int x, int y) { return y >= arc_row(x) + 1.0; }, every_column},
      {"a huge arc over the top of its circle",
       [&] { Add(OBJ_ARC, 300, RowY(200) - kHuge, kHuge, 1, kTop - 0.01, kTop + 0.01); }, the_arc,
       nowhere, every_column},
      // From 0.002 radians past the top, that is from about 200 pixels right of it.
      {"a huge arc starting right of the top",
       [&] { Add(OBJ_ARC, 300, RowY(200) - kHuge, kHuge, 1, kTop + 0.002, kTop + 0.01); },
       [&](int x, int y) { return x >= 499 && the_arc(x, y); }, nowhere,
       [](int x) { return x >= 501; }},
      {"a huge circle around the window", [&] { Add(OBJ_CIRCLE, 300, RowY(200), 1e6, 0, 1); },
       nowhere, nowhere, no_column},
      {"a huge filled circle around the window",
       [&] { Add(OBJ_CIRCLE, 300, RowY(200), 1e6, 0, 1)->FILL = FILL_SOLID; }, anywhere, anywhere,
       every_column},
      // A square turned by 45 degrees, its top side on row 200: a polygon is exact at any size.
      {"a huge square's top side",
       [&] { Add(OBJ_POLY, 300, RowY(200) - kHuge, kHuge * std::sqrt(2.0), 1, kPi / 4, 4); },
       on_row_200, on_row_200, every_column},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearShadowBitmap();
    ClearErrorFlag();
    ResetObjectStore();
    SizeObjectStore();
    c.add();
    RenderObject(ObjectAt(1));
    EXPECT_FALSE(ErrorFlag);
    int stray = 0, missing = 0, empty_columns = 0;
    for (int x = 0; x <= Width(); ++x) {
      bool column = false;
      for (int y = 0; y <= Height(); ++y) {
        const bool ink = ShadowInk(x, y);
        column = column || ink;
        stray += ink && !c.near(x, y);
        missing += !ink && c.needed(x, y);
      }
      empty_columns += !column && c.inked_column(x);
    }
    EXPECT_EQ(stray, 0);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(empty_columns, 0);
  }
}

// [SECTION] Symbols

TEST_F(RenderTest, SymbolPlacesItsMembersAndLeavesThemUnchanged) {
  ObjectRecord member = Record(OBJ_LINE, 0, 0, 10, 0);
  member.STYLE = STYLE_SOLID;
  DefineSymbol(1, {member});
  struct Case {
    const char* name;
    double scale_x, scale_y, rotation;
    Segment out;
  };
  const Case cases[] = {
      {"translated", 1, 1, 0, {100, 50, 110, 50}},
      {"scaled", 2, 3, 0, {100, 50, 120, 50}},
      {"turned a quarter anticlockwise", 1, 1, kPi / 2, {100, 50, 100, 40}},
      {"scaled and turned", 2, 2, kPi, {100, 50, 80, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectRecord* instance = Add(OBJ_SYMBOL, 100, RowY(50), c.scale_x, c.scale_y, c.rotation);
    instance->PTS = 1;
    // The instance's own mark, then the member without one.
    EXPECT_EQ(Emitted(instance),
              (std::vector<Segment>{{103, 47, 97, 52}, {103, 52, 97, 47}, c.out}));
    const ObjectRecord& stored = *SymbolTable.entries[1].members[0];
    EXPECT_EQ(stored.Xr, 0.0);
    EXPECT_EQ(stored.DX, 10.0);
    EXPECT_EQ(stored.DY, 0.0);
  }
}

TEST_F(RenderTest, SymbolNumbersAndNesting) {
  MarksOff();
  // Symbol 2 holds a line and symbol 1, which holds a line: both levels draw.
  DefineSymbol(1, {Record(OBJ_LINE, 0, 0, 5, 0)});
  ObjectRecord nested = Record(OBJ_SYMBOL, 20, 0, 1, 1);
  nested.PTS = 1;
  DefineSymbol(2, {Record(OBJ_LINE, 0, 0, 0, 5), nested});
  ObjectRecord* instance = Add(OBJ_SYMBOL, 100, RowY(100), 1, 1);
  instance->PTS = 2;
  EXPECT_EQ(Emitted(instance), (std::vector<Segment>{{100, 100, 100, 95}, {120, 100, 125, 100}}));

  // Only symbols 1..100 draw.
  DefineSymbol(101, {Record(OBJ_LINE, 0, 0, 5, 0)});
  instance->PTS = 101;
  EXPECT_TRUE(Emitted(instance).empty());
  instance->PTS = 0;
  EXPECT_TRUE(Emitted(instance).empty());

  // A symbol that holds itself stops at the nesting limit.
  ObjectRecord self = Record(OBJ_SYMBOL, 1, 0, 1, 1);
  self.PTS = 3;
  DefineSymbol(3, {Record(OBJ_LINE, 0, 0, 5, 0), self});
  instance->PTS = 3;
  EXPECT_EQ(Emitted(instance).size(), static_cast<size_t>(kMaxSymbolNesting));
  EXPECT_EQ(Render.symbol_depth, 0);
}

// [SECTION] Redraw

TEST_F(RenderTest, FullRedrawBuildsTheWindowInTheShadowBitmap) {
  MarksOff();
  static int grid_calls, status_calls;
  grid_calls = status_calls = 0;
  PaintGridHook = [] { ++grid_calls; };
  ShowStatusHook = [] { ++status_calls; };
  Config.grid_shown = 1;
  FramePixel(300, 300) = 7;  // old picture
  Add(OBJ_LINE, 10, RowY(20), 40, 0);
  EXPECT_TRUE(RedrawAll(1, ObjectStore.count));
  EXPECT_EQ(LastPrompt(), "Updating....     ");
  EXPECT_EQ(FramePixel(300, 300), 0);
  EXPECT_NE(FramePixel(30, 20), 0);
  EXPECT_TRUE(ShadowInk(30, 20));
  EXPECT_EQ(Display.kind, SCREEN_VGA);
  EXPECT_EQ(grid_calls, 1);
  EXPECT_EQ(status_calls, 2);
  EXPECT_EQ(Config.rate, 10);
}

TEST_F(RenderTest, PartialRedrawKeepsTheWindow) {
  MarksOff();
  FramePixel(300, 300) = 7;
  Add(OBJ_LINE, 10, RowY(20), 40, 0);
  Add(OBJ_LINE, 10, RowY(40), 40, 0);
  RedrawAll(2, 2);
  EXPECT_NE(FramePixel(300, 300), 0);
  EXPECT_EQ(FramePixel(30, 20), 0);
  EXPECT_NE(FramePixel(30, 40), 0);
}

TEST_F(RenderTest, EscStopsTheRedrawAndShowsWhatWasDrawn) {
  MarksOff();
  for (int i = 0; i < 300; ++i) Add(OBJ_LINE, 0, RowY(i % Height()), 5 + i, 0);
  const int per_poll = 300 / 10;
  platform::QueueKey('x');
  EXPECT_TRUE(RedrawAll(1, 300));  // another key does not stop it
  EXPECT_FALSE(Render.redraw_stopped);
  EXPECT_EQ(platform::ReadRawKey(), 'x');  // and stays for whoever reads keys next

  platform::QueueKey(platform::KEY_ESC);
  EXPECT_FALSE(RedrawAll(1, 300));
  EXPECT_TRUE(Render.redraw_stopped);
  // The first poll came after 30 objects: those are on the screen, the rest are not.
  EXPECT_NE(FramePixel(per_poll - 1, per_poll - 1), 0);
  EXPECT_EQ(FramePixel(0, per_poll), 0);
  EXPECT_EQ(Display.kind, SCREEN_VGA);
}

// Nesting multiplies: six levels of 20 instances each would place 20^5 lines for one instance.
TEST_F(RenderTest, TheMembersOneInstancePlacesAreBounded) {
  MarksOff();
  constexpr int kLevels = 6;
  for (int k = 1; k < kLevels; ++k) {
    std::vector<ObjectRecord> members;
    for (int i = 0; i < 20; ++i) {
      members.push_back(Record(OBJ_SYMBOL, i, 0, 1, 1));
      members.back().PTS = static_cast<uint8_t>(k + 1);
    }
    DefineSymbol(k, members);
  }
  DefineSymbol(kLevels, {Record(OBJ_LINE, 0, 0, 5, 0)});
  ObjectRecord* instance = Add(OBJ_SYMBOL, 100, RowY(100), 1, 1);
  instance->PTS = 1;
  const size_t lines = Emitted(instance).size();
  EXPECT_GT(lines, 0u);
  EXPECT_LE(lines, static_cast<size_t>(kMaxSymbolMembersPlaced));
  // Drawing it once more places as many again: the bound is per object drawn.
  EXPECT_EQ(Emitted(instance).size(), lines);
}

TEST_F(RenderTest, EscStopsARedrawInsideOneSymbol) {
  MarksOff();
  std::vector<ObjectRecord> lines;
  for (int i = 0; i < 5000; ++i) lines.push_back(Record(OBJ_LINE, 0, i % 200, 5, 0));
  DefineSymbol(1, lines);
  Add(OBJ_SYMBOL, 10, RowY(300), 1, 1)->PTS = 1;
  platform::QueueKey(platform::KEY_ESC);
  recorded.clear();
  {
    ScopedValue<SegmentSink> guard(CurrentSegmentSink, RecordSink);
    EXPECT_FALSE(RedrawAll(1, 1));
  }
  EXPECT_TRUE(Render.redraw_stopped);
  EXPECT_LT(recorded.size(), 100u);  // the first poll came after 10 members
  // A later redraw is not stopped by the Esc already taken.
  EXPECT_TRUE(RedrawAll(1, 1));
}

// The running count is written at most every 40 ms, but a redraw always ends with the last count
// it reached on the screen, however fast or slow the clock runs.
TEST_F(RenderTest, RedrawEndsShowingTheLastCountReached) {
  MarksOff();
  for (int i = 0; i < 100; ++i) Add(OBJ_LINE, 0, RowY(i % Height()), 5 + i, 0);
  RedrawAll(1, 100);  // the clock stands still: only the first count is due on time
  const std::vector<uint8_t> still(
      platform::Framebuffer(),
      platform::Framebuffer() + platform::FrameWidth() * platform::FrameHeight());
  // A clock that moves 50 ms at every look: every count is due.
  static const platform::Backend fast{"fast clock",
                                      [](int, bool) {},
                                      [] {},
                                      [] {},
                                      [](int, int) {},
                                      [](bool) {},
                                      [](int, int) {},
                                      [](int) {},
                                      [] {
                                        static uint64_t now = 0;
                                        return now += 50;
                                      },
                                      [] { return platform::TimeOfDay{}; },
                                      [](const std::string&) { return 0; }};
  const platform::Backend* original = platform::InstalledBackend();
  platform::InstallBackend(&fast);
  ClearDrawingArea();
  ShowCount(64);
  RedrawAll(1, 100);
  platform::InstallBackend(original);
  EXPECT_TRUE(std::equal(still.begin(), still.end(), platform::Framebuffer()));
  ShowCount(64);
  EXPECT_FALSE(std::equal(still.begin(), still.end(), platform::Framebuffer()));
}

TEST_F(RenderTest, StoreHooksDrawAndErase) {
  MarksOff();
  DrawObjectByIndex = DrawObjectAt;
  EraseObjectHook = EraseObjectAt;
  Add(OBJ_LINE, 10, RowY(20), 40, 0);
  DrawObjectByIndex(1);
  EXPECT_NE(FramePixel(30, 20), 0);
  DeleteLastObject();  // erases through EraseObjectHook
  EXPECT_EQ(FrameInk(), 0);
  EXPECT_EQ(ObjectStore.count, 0);
}

}  // namespace
