/*
 * Drives the drawing commands through typed points and keys on the point-input fixture, and checks
 * the records they add to the object store, the prompts they leave and the pixels they leave
 * behind. The geometry helpers for the three-point circle and the polygon names are called
 * directly. In the command tests, Point, Keys and Check queue the input first, and the command
 * called afterwards reads it, so a Check lambda placed between points sees the half-made record.
 * Lowering ObjectStore.limit makes a command meet a refused record. Frame snapshots compared with
 * Differences show whether Esc or a finished object leaves band pixels on the screen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "commands/draw/basic_shapes.h"
#include "commands/draw/curves.h"
#include "commands/draw/function_generator.h"
#include "graphics/render.h"
#include "graphics/screen_damage.h"
#include "interaction/point_fixture.h"

namespace draw_test {
namespace {

using dialog_test::Cell;
using dialog_test::Check;
using dialog_test::Differences;
using dialog_test::Frame;
using dialog_test::kErrorBeep;
using dialog_test::Keys;
using dialog_test::MoveTo;
using dialog_test::ScreenText;
using dialog_test::script;
using dialog_test::Type;
using platform::KEY_ENTER, platform::KEY_ESC;

constexpr double kPi = std::numbers::pi;

// The point-input fixture (VGA, one pixel per metre, unit METER) with the circle method reset.
class DrawTest : public dialog_test::PointTest {
 protected:
  // The circle method is reset here and again in TearDown, because the cases change
  // BasicShapes.circle_mode and it would otherwise carry over to the next test.
  void SetUp() override {
    PointTest::SetUp();
    ResetBasicShapes();
  }
  void TearDown() override {
    PointTest::TearDown();
    ResetBasicShapes();
  }
  // A point typed as a coordinate and accepted.
  static void Point(const std::string& text) {
    Type(text);
    Keys({KEY_ENTER});
  }
  // Store indices run from 1 to count, so the newest record is at count.
  static ObjectRecord& Last() { return *ObjectAt(ObjectStore.count); }
  // Runs `body` with the DRAG toggle on and off: the fields come from the accepted point whether
  // or not a rubber band computed them.
  template <class Body>
  static void WithDragOnAndOff(Body body) {
    // Both passes add to the same store, so a test that draws inside this loop ends with twice its
    // case count of objects, such as the ten arcs from five cases.
    for (const uint8_t drag : {1, 0}) {
      SCOPED_TRACE(drag ? "DRAG on" : "DRAG off");
      Config.toggles[TOGGLE_DRAG] = drag;
      body();
    }
  }
  // The store refuses every further record.
  static void FillStore() { ObjectStore.limit = static_cast<int16_t>(ObjectStore.count + 9); }
};

// [SECTION] Geometry

TEST(CircleThroughPointsTest, CentreAndRadiusOrNoCircle) {
  struct Case {
    const char* what;
    WorldPoint p1, p2, p3;
    bool exists;
    double cx, cy, r;
  };
  // With points (0, 0), (1, 1e-3) and (2, 0), the centre has x 1, and equal distances give 1 + y²
  // = (y - 1e-3)², so y = (1e-6 - 1) / 2e-3, about -500.
  const double far_y = (1e-6 - 1) / 2e-3;  // centre of the nearly flat case
  const Case cases[] = {
      {"the worked example", {0, 0}, {2, 2}, {4, 0}, true, 2, 0, 2},
      {"P1 and P2 share Y", {0, 0}, {4, 0}, {2, 2}, true, 2, 0, 2},
      {"P2 and P3 share Y", {2, 2}, {0, 0}, {4, 0}, true, 2, 0, 2},
      {"P1 and P3 share X", {1, 1}, {5, 1}, {1, 4}, true, 3, 2.5, std::hypot(2, 1.5)},
      {"general position", {1, 1}, {5, 1}, {3, 5}, true, 3, 2.5, 2.5},
      {"far from the origin", {1000, 1000}, {1002, 1002}, {1004, 1000}, true, 1002, 1000, 2},
      {"tiny", {0, 0}, {2e-6, 2e-6}, {4e-6, 0}, true, 2e-6, 0, 2e-6},
      {"nearly flat", {0, 0}, {1, 1e-3}, {2, 0}, true, 1, far_y, std::hypot(1, far_y)},
      {"collinear, slanted", {0, 0}, {1, 1}, {3, 3}, false, 0, 0, 0},
      {"collinear, level", {0, 0}, {1, 0}, {5, 0}, false, 0, 0, 0},
      {"collinear, upright", {2, 0}, {2, 1}, {2, -3}, false, 0, 0, 0},
      {"P1 and P2 coincide", {1, 1}, {1, 1}, {3, 0}, false, 0, 0, 0},
      {"P1 and P3 coincide", {0, 0}, {2, 2}, {0, 0}, false, 0, 0, 0},
      {"all three coincide", {4, 4}, {4, 4}, {4, 4}, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double cx = -99, cy = -99, r = -99;
    ASSERT_EQ(CircleThroughPoints(c.p1, c.p2, c.p3, &cx, &cy, &r), c.exists);
    if (!c.exists) {
      EXPECT_EQ(cx, -99);  // outputs untouched
      continue;
    }
    // The tolerance scales with the radius, with a floor of 1e-9; the nearly flat circle, of
    // radius about 500, gets about 5e-7.
    const double tolerance = 1e-9 * std::max(1.0, std::abs(c.r));
    EXPECT_NEAR(cx, c.cx, tolerance);
    EXPECT_NEAR(cy, c.cy, tolerance);
    EXPECT_NEAR(r, c.r, tolerance);
  }
}

TEST(PolygonNameTest, NamesUpToTenThenTheNumber) {
  const std::pair<int, const char*> cases[] = {
      {3, "TRIANGLE"}, {4, "RECTANGLE"}, {5, "PENTAGON"},  {7, "SEPTAGON"},
      {9, "NONAGON"},  {10, "DECAGON"},  {11, "11 SIDES"}, {12, "12 SIDES"},
  };
  // Sides 3 to 10 have names, and from 11 the name is the count followed by "SIDES".
  for (const auto& [sides, name] : cases) EXPECT_EQ(PolygonName(sides), name) << sides;
}

// [SECTION] A refused record

// The command ends with "ERROR: Memory OUT" and adds nothing.
TEST_F(DrawTest, ARefusedRecordEndsTheCommandWithTheMemoryMessage) {
  struct Case {
    const char* what;
    std::function<void()> input;  // what the command reads before it allocates
    std::function<void()> run;
  };
  const Case cases[] = {
      {"line", [] {}, DrawLine},
      {"box", [] {}, DrawBox},
      {"radius circle", [] {}, DrawCircle},
      {"diameter circle", [] { BasicShapes.circle_mode = CIRCLE_DIAMETER; }, DrawCircle},
      // The three-point circle asks its points first and allocates at the end.
      {"three-point circle",
       [] {
         // The mode is set before the points because the three-point method reads all three before
         // it asks the store for a record.
         BasicShapes.circle_mode = CIRCLE_POINT;
         Point("0,0");
         Point("2,2");
         Point("4,0");
       },
       DrawCircle},
      {"arc", [] {}, [] { DrawArc(OBJ_ARC); }},
      {"polygon", [] {}, DrawPolygon},
      {"bezier", [] {}, DrawBezier},
      // The curves made from a list of points ask for the points first.
      {"complex line",
       [] {
         Point("0,0");
         Point("10,0");
         Keys({KEY_ESC});
       },
       [] { DrawComplex(COMPLEX_LINES); }},
      {"spline",
       [] {
         Point("0,0");
         Point("10,0");
         Keys({KEY_ESC});
       },
       [] { DrawComplex(COMPLEX_SPLINE); }},
      {"freehand stroke",
       dialog_test::FreehandStroke,  // the stroke is refused when the pen is lifted: the end
       DrawFreehand},
      {"function generator",
       [] {
         ResetFunctionGenerator();
         Keys({'A'});
         Point("0,0");
       },
       FunctionGeneratorCommand},
  };
  // The store holds one line, and FillStore then sets the limit to 10, so each case's first record
  // is refused and the count must stay 1.
  Add(OBJ_LINE, 1, 1, 1, 1);
  FillStore();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The diameter and three-point cases change circle_mode, so each case starts from the default
    // again.
    ResetBasicShapes();
    c.input();
    std::string seen;
    // Queued before the Esc, so it records the prompt while the message is waiting for its answer.
    dialog_test::Check([&seen] { seen = LastPrompt(); });
    Keys({KEY_ESC});  // answers the message's question
    c.run();
    EXPECT_EQ(seen, "ERROR: Memory OUT");
    EXPECT_EQ(ObjectStore.count, 1);
    EXPECT_TRUE(script.steps.empty());
    // A refused record gives the message only and sounds no tone.
    EXPECT_TRUE(script.tones.empty());
  }
}

TEST_F(DrawTest, AFullStoreEndsTheLineChainKeepingItsLines) {
  // The points make lines (0,0)-(10,0) and (10,0)-(10,10), which fill the store. The next line the
  // chain would start is refused, and the Esc answers that message; the two lines are kept and the
  // chain is ended.
  ObjectStore.limit = 11;  // two records fit
  Point("0,0");
  Point("R10,0");
  Point("R0,10");
  Keys({KEY_ESC});  // "ERROR: Memory OUT"
  DrawLine();
  EXPECT_EQ(LastPrompt(), "ERROR: Memory OUT");
  EXPECT_TRUE(script.steps.empty());
  ASSERT_EQ(ObjectStore.count, 2);
  EXPECT_EQ(ObjectAt(2)->Xr, 10);
  EXPECT_EQ(ObjectAt(2)->DY, 10);
  EXPECT_FALSE(PointInput.FirstPointGiven);
}

// [SECTION] Esc

TEST_F(DrawTest, EscLeavesTheDrawingWindowAsItWas) {
  struct Case {
    const char* what;
    std::function<void()> before_esc;  // the points given before Esc
    std::function<void()> run;
  };
  // "one" gives a first point, "two" gives that point and a second 40 to its right, "sides"
  // answers the polygon prompt with 5, and "radius" picks the radius method before any point is
  // given.
  const auto one = [] { Point("100,150"); };
  const auto two = [] {
    Point("100,150");
    Point("R40,0");
  };
  const auto sides = [] {
    Type("5");
    Keys({KEY_ENTER});
  };
  const auto radius = [] { BasicShapes.circle_mode = CIRCLE_RADIUS; };
  const Case cases[] = {
      {"line, first point", [] {}, DrawLine},
      {"line, second point", one, DrawLine},
      {"box, first corner", [] {}, DrawBox},
      {"box, second corner", one, DrawBox},
      {"radius circle, centre", radius, DrawCircle},
      {"radius circle, second point", [&] { radius(), one(); }, DrawCircle},
      {"arc, centre", [] {}, [] { DrawArc(OBJ_ARC); }},
      {"arc, end", two, [] { DrawArc(OBJ_ARC); }},
      {"polygon, centre", sides, DrawPolygon},
      {"polygon, first vertex", [&] { sides(), one(); }, DrawPolygon},
      {"bezier, start", [] {}, DrawBezier},
      {"bezier, end", one, DrawBezier},
      {"bezier, control point", two, DrawBezier},
  };
  // The rubber band is drawn solid, slim and in one colour whatever the object will be; the
  // cancelled object must go the same way.
  struct Look {
    const char* what;
    int16_t style, width;
    uint8_t bw;
  };
  const Look looks[] = {
      {"solid", STYLE_SOLID, WIDTH_SLIM, 1},
      {"dashed", STYLE_DASH, WIDTH_SLIM, 1},
      {"fat", STYLE_SOLID, WIDTH_FAT, 1},
      {"crosses, thick", STYLE_CROSS, WIDTH_THICK, 1},
      {"layer colours", STYLE_SOLID, WIDTH_SLIM, 0},
  };
  // A fill must not be drawn by a band and left behind.
  Config.fill_pattern = 5;
  // Every look runs every case, because a band drawn in a different style from the object would
  // leave pixels behind if the cancel erased in the object's style.
  for (const Look& look : looks) {
    SCOPED_TRACE(look.what);
    Config.style_attribute = look.style;
    Config.width_attribute = look.width;
    Config.toggles[TOGGLE_BW] = look.bw;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // Taken before any input, so the frame after Esc and the repair must match the empty window
      // pixel for pixel.
      const std::vector<uint8_t> before = Frame();
      c.before_esc();
      MoveTo(300, 100);  // where the last rubber band is drawn
      Keys({KEY_ESC});
      c.run();
      RepairScreenAfterCommand();  // as the menu does when a command returns
      EXPECT_EQ(ObjectStore.count, 0);
      EXPECT_EQ(Differences(before, Frame()), 0);
      // Every case, not only the bezier ones, must leave this flag set once the command returns.
      EXPECT_TRUE(PointInput.BezierEndFollows);
    }
  }
}

// [SECTION] Line

// A finished line is on the screen as its style draws it, not as the band it was dragged with:
// erasing it in its style gives back the empty window (but for the point marks), whether or not
// a band was dragged.
TEST_F(DrawTest, AFinishedLineShowsInItsOwnStyle) {
  const struct {
    const char* what;
    int16_t style, width;
    uint8_t bw;
  } looks[] = {
      {"dashed", STYLE_DASH, WIDTH_SLIM, 1},
      {"fat", STYLE_SOLID, WIDTH_FAT, 1},
      {"layer colours", STYLE_SOLID, WIDTH_SLIM, 0},
  };
  for (const auto& look : looks)
    WithDragOnAndOff([&] {
      SCOPED_TRACE(look.what);
      Config.style_attribute = look.style;
      Config.width_attribute = look.width;
      Config.toggles[TOGGLE_BW] = look.bw;
      const std::vector<uint8_t> before = Frame();
      Point("100,150");
      Point("R200,-60");
      Keys({KEY_ESC});
      DrawLine();
      ASSERT_EQ(ObjectStore.count, 1);
      // Erasing in the line's own style clears it only if it was drawn in that style, not left as
      // the band.
      EraseObjectAt(1);
      // The two point marks remain at the ends, (100, 150) and (100 + 200, 150 - 60) = (300, 90),
      // so those pixels are excluded.
      EXPECT_EQ(Differences(before, Frame(), {{100, 150}, {300, 90}}), 0);
      // Takes the line off the store, so the next pass again starts from an empty store and its
      // count of 1 holds.
      TakeLastObject();
    });
}

TEST_F(DrawTest, LineChain) {
  // C must give the start of this chain, (1, 1), and not this earlier value.
  PointInput.StartPoint = WorldPoint{-7, 8};  // left from an earlier chain
  Point("1,1");
  // C gives this chain's start already: a zero-length line, not kept.
  Point("C");
  Point("R5,0");
  Point("R0,0");  // the same point again: nothing added, the chain goes on from there
  Point("R0,3");
  Point("C");
  Keys({KEY_ESC});
  DrawLine();
  ASSERT_EQ(ObjectStore.count, 3);
  // Each row is Xr, Yr, DX, DY. From (1, 1), R5,0 reaches (6, 1), R0,3 reaches (6, 4), and C
  // closes the chain back to (1, 1) with the offset (-5, -3).
  const double expected[3][4] = {{1, 1, 5, 0}, {6, 1, 0, 3}, {6, 4, -5, -3}};
  for (int i = 0; i < 3; ++i) {
    const ObjectRecord& l = *ObjectAt(i + 1);
    EXPECT_EQ(l.type, OBJ_LINE);
    EXPECT_EQ(l.Xr, expected[i][0]) << i;
    EXPECT_EQ(l.Yr, expected[i][1]) << i;
    EXPECT_EQ(l.DX, expected[i][2]) << i;
    EXPECT_EQ(l.DY, expected[i][3]) << i;
  }
  // The start of the finished chain stays for the next one's C.
  EXPECT_EQ(PointInput.StartPoint.X, 1);
  EXPECT_EQ(PointInput.StartPoint.Y, 1);
  EXPECT_FALSE(PointInput.FirstPointGiven);
  EXPECT_EQ(PointInput.CurrentObject, nullptr);
}

TEST_F(DrawTest, EscAtTheFirstPointAddsNoLine) {
  Keys({KEY_ESC});
  DrawLine();
  EXPECT_EQ(ObjectStore.count, 0);
  EXPECT_EQ(LastPrompt(), "DRAW/LINE: Press ENTER for start, ESC to exit");
}

// [SECTION] Box

TEST_F(DrawTest, BoxIsAClosedComplexAndFilledOnlyWhenDone) {
  Config.fill_pattern = 3;
  // Check runs after the first corner, while the band stands in for the box.
  Point("2,3");
  Check([] {
    const ObjectRecord& b = Last();
    EXPECT_EQ(b.type, 0);  // not drawn while the rectangle stands for it
    EXPECT_EQ(b.FILL, 0);
  });
  Point("R10,-4");
  DrawBox();
  ASSERT_EQ(ObjectStore.count, 1);
  const ObjectRecord& b = Last();
  EXPECT_EQ(b.type, OBJ_COMPLX);
  EXPECT_EQ(b.FILL, 3);
  EXPECT_EQ(b.Xr, 2);
  EXPECT_EQ(b.Yr, 3);
  ASSERT_EQ(b.PTS, 4);
  // The second corner R10,-4 is (12, -1). The corners are stored as steps from (2, 3) around the
  // rectangle, and the four steps sum to zero, which closes the box.
  const double list[4][2] = {{10, 0}, {0, -4}, {-10, 0}, {0, 4}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(b.points[i].dX, list[i][0]) << i;
    EXPECT_EQ(b.points[i].dY, list[i][1]) << i;
  }
  // Drawn: the end-vertex cache is the closing corner.
  EXPECT_EQ(b.DX, 2);
  EXPECT_EQ(b.DY, 3);

  // Esc at the second corner: the box started here is not kept, and the count stays 1.
  Point("0,0");
  Keys({KEY_ESC});
  DrawBox();
  EXPECT_EQ(ObjectStore.count, 1);
}

// [SECTION] Circle

TEST_F(DrawTest, CircleByEachMethod) {
  struct Case {
    const char* what;
    int16_t mode;
    std::vector<const char*> points;
    double xr, yr, r;
  };
  // Radius: (1, 2) with R3,4 gives radius 5 from the 3-4-5 triangle. Diameter: (0, 0) and (10, 0)
  // give centre 5, radius 5. The last case puts the first two points on a level, which the
  // three-point geometry has to handle separately.
  const Case cases[] = {
      {"radius", CIRCLE_RADIUS, {"1,2", "R3,4"}, 1, 2, 5},
      {"diameter", CIRCLE_DIAMETER, {"0,0", "10,0"}, 5, 0, 5},
      {"three points", CIRCLE_POINT, {"0,0", "2,2", "4,0"}, 2, 0, 2},
      {"three points on a level", CIRCLE_POINT, {"0,0", "4,0", "2,2"}, 2, 0, 2},
  };
  Config.fill_pattern = 5;
  Config.circle_aspect = 1.5;
  WithDragOnAndOff([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      BasicShapes.circle_mode = c.mode;
      const int count = ObjectStore.count;
      for (const char* p : c.points) Point(p);
      DrawCircle();
      ASSERT_EQ(ObjectStore.count, count + 1);
      const ObjectRecord& o = Last();
      EXPECT_EQ(o.type, OBJ_CIRCLE);
      EXPECT_NEAR(o.Xr, c.xr, 1e-9);
      EXPECT_NEAR(o.Yr, c.yr, 1e-9);
      EXPECT_NEAR(o.DX, c.r, 1e-9);
      EXPECT_EQ(o.DY, 0);
      // The circle record keeps the aspect in A and the fill in FILL, with DY and B left at 0.
      EXPECT_EQ(o.A, 1.5);
      EXPECT_EQ(o.B, 0);
      EXPECT_EQ(o.FILL, 5);
      // After every method the rubber band is back to a line.
      EXPECT_EQ(PointInput.RubberMode, RUBBER_LINE);
    }
  });
}

TEST_F(DrawTest, CircleCancelledOrWithoutACentreAddsNothing) {
  struct Case {
    const char* what;
    int16_t mode;
    std::vector<const char*> points;  // then Esc, unless three are given
  };
  const Case cases[] = {
      {"radius, Esc at the centre", CIRCLE_RADIUS, {}},
      {"radius, Esc at the second point", CIRCLE_RADIUS, {"1,1"}},
      {"diameter, Esc at the second point", CIRCLE_DIAMETER, {"1,1"}},
      {"three points, Esc at the last", CIRCLE_POINT, {"0,0", "2,2"}},
      {"three points on a line", CIRCLE_POINT, {"0,0", "1,1", "3,3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BasicShapes.circle_mode = c.mode;
    for (const char* p : c.points) Point(p);
    // The collinear case gives all three points and queues no Esc: the command has to end on its
    // own, with no circle.
    if (c.points.size() < 3) Keys({KEY_ESC});
    DrawCircle();
    EXPECT_EQ(ObjectStore.count, 0);
    EXPECT_TRUE(script.steps.empty());
  }
}

TEST_F(DrawTest, DraggedCircleHasNoFillWhileDragged) {
  Config.fill_pattern = 4;
  Point("0,0");
  // While the circle is being dragged, the record has no fill, so the band does not fill it; the
  // fill of 4 is set only when the circle is done.
  Check([] {
    EXPECT_EQ(Last().FILL, 0);
    EXPECT_EQ(PointInput.RubberMode, RUBBER_CIRCLE);
  });
  Point("R2,0");
  DrawCircle();
  EXPECT_EQ(Last().FILL, 4);
}

TEST_F(DrawTest, CircleDefaultsDialog) {
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;
    double aspect;
    int16_t mode;
  };
  // A zero or negative aspect is refused and the aspect stays 1. A method key takes effect even
  // when the dialog ends with Esc, and of several method keys the last one pressed counts.
  const Case cases[] = {
      {"a new aspect", {'A', '2', '.', '5', KEY_ENTER, 'O'}, 2.5, CIRCLE_RADIUS},
      {"a negative aspect is refused", {'A', '-', '3', KEY_ENTER, 'O'}, 1, CIRCLE_RADIUS},
      {"a zero aspect is refused", {'A', '0', KEY_ENTER, 'O'}, 1, CIRCLE_RADIUS},
      {"diameter", {'D', 'O'}, 1, CIRCLE_DIAMETER},
      {"point, then Esc", {'P', KEY_ESC}, 1, CIRCLE_POINT},
      {"the last method chosen counts", {'P', 'R', 'O'}, 1, CIRCLE_RADIUS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Config.circle_aspect = 1.0;
    ResetBasicShapes();
    for (uint16_t k : c.keys) Keys({k});
    CircleDefaultsDialog();
    EXPECT_EQ(Config.circle_aspect, c.aspect);
    EXPECT_EQ(BasicShapes.circle_mode, c.mode);
    // No case saves the dialog's settings.
    EXPECT_FALSE(FormDialog.saved);
  }
  EXPECT_EQ(LastPrompt(), "CIRCLE DEFAULTS ");
}

TEST_F(DrawTest, CircleDefaultsMarkTheMethodInUse) {
  BasicShapes.circle_mode = CIRCLE_DIAMETER;
  Check([] {
    // The method in use is marked with "~" after the bar on its row, so with DIAMETER in force the
    // RADIUS row shows a blank there.
    EXPECT_EQ(ScreenText(41 + FormDialog.shift, 9, 10, true), "RADIUS  | ");
    EXPECT_EQ(ScreenText(41 + FormDialog.shift, 10, 10, true, 2 * Cell() / 8), "DIAMETER|~");
  });
  Keys({KEY_ESC});
  CircleDefaultsDialog();
}

// [SECTION] Arc

TEST_F(DrawTest, ArcAnglesRunClockwiseAndEndNeverBeforeStart) {
  struct Case {
    const char* what;
    double aspect;
    const char* start;
    const char* end;
    double radius, a, b;
  };
  // Angles run clockwise from east. In "end before start", the end at 0 gets 2pi added, so B lies
  // above A. An end 1e-3 to the right of the start lies just before it, so the arc is nearly a
  // full turn. With aspect 2, the start (0, -10) gives radius 20.
  const Case cases[] = {
      {"quarter turn", 1, "10,0", "0,-10", 10, 0, kPi / 2},
      {"three quarters", 1, "10,0", "0,10", 10, 0, 3 * kPi / 2},
      {"end before start", 1, "0,-10", "10,0", 10, kPi / 2, 2 * kPi},
      {"end just before start", 1, "0,-10", "1e-3,-10", 10, kPi / 2,
       std::atan2(10, 1e-3) + 2 * kPi},
      {"aspect", 2, "0,-10", "-1,0", 20, kPi / 2, kPi},
  };
  Config.fill_pattern = 2;
  WithDragOnAndOff([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Config.circle_aspect = c.aspect;
      Point("0,0");
      Point(c.start);
      Check([] {
        EXPECT_EQ(Last().FILL, 0);
        EXPECT_EQ(LastPrompt(), "ARC: Press ENTER to define END ( clockwise )");
      });
      Point(c.end);
      DrawArc(OBJ_ARC);
      const ObjectRecord& o = Last();
      EXPECT_EQ(o.type, OBJ_ARC);
      EXPECT_NEAR(o.DX, c.radius, 1e-9);
      EXPECT_EQ(o.DY, c.aspect);
      EXPECT_NEAR(o.A, c.a, 1e-9);
      EXPECT_NEAR(o.B, c.b, 1e-9);
      // Holds for every case: B is at least A and less than a full turn past it.
      EXPECT_GE(o.B, o.A);
      EXPECT_LT(o.B, o.A + 2 * kPi);
      EXPECT_EQ(o.FILL, 2);
    }
  });
  // Five cases times two DRAG passes make ten arcs.
  EXPECT_EQ(ObjectStore.count, 10);
}

TEST_F(DrawTest, ArcEscAtStartAsksForTheCentreAgain) {
  // This centre is dropped by the Esc at START, and the arc takes the new centre (1, 1) with
  // radius 4 from R4,0.
  Point("5,5");
  Keys({KEY_ESC});
  Check([] { EXPECT_EQ(LastPrompt(), "ARC: Press ENTER for START"); });
  Point("1,1");
  Point("R4,0");
  Point("1,-9");
  DrawArc(OBJ_ARC);
  ASSERT_EQ(ObjectStore.count, 1);
  EXPECT_EQ(Last().Xr, 1);
  EXPECT_EQ(Last().Yr, 1);
  EXPECT_EQ(Last().DX, 4);

  // Esc at the centre, or at the end, adds nothing.
  Keys({KEY_ESC});
  DrawArc(OBJ_ARC);
  Point("0,0");
  Point("1,0");
  Keys({KEY_ESC});
  DrawArc(OBJ_ARC);
  EXPECT_EQ(ObjectStore.count, 1);
  EXPECT_EQ(PointInput.CurrentObject, nullptr);
}

TEST_F(DrawTest, AngleDimensionGetsItsTwoRays) {
  Point("0,0");
  Point("10,0");
  Point("0,-10");
  DrawArc(OBJ_ANGLE);
  // The angle dimension adds three records, the OBJ_ANGLE first and then its two rays.
  ASSERT_EQ(ObjectStore.count, 3);
  EXPECT_EQ(ObjectAt(1)->type, OBJ_ANGLE);
  EXPECT_NEAR(ObjectAt(1)->B, kPi / 2, 1e-9);
  // Along the start (0) and the end (pi/2 clockwise: straight down), 1.1 radius long.
  const double rays[2][2] = {{11, 0}, {0, -11}};
  for (int i = 0; i < 2; ++i) {
    const ObjectRecord& ray = *ObjectAt(i + 2);
    EXPECT_EQ(ray.type, OBJ_LINE);
    EXPECT_EQ(ray.Xr, 0);
    EXPECT_EQ(ray.Yr, 0);
    EXPECT_NEAR(ray.DX, rays[i][0], 1e-9);
    EXPECT_NEAR(ray.DY, rays[i][1], 1e-9);
  }
}

// [SECTION] Polygon

TEST_F(DrawTest, PolygonFirstVertexGivesAngleAndRadius) {
  struct Case {
    const char* vertex;  // relative to the centre (1, 2)
    double a, r;
  };
  // Angles run clockwise and are kept within 0..2pi. R3,-4 lies below the centre, at atan2(4, 3).
  // R-3,4 would give a negative atan2, so 2pi is added. Both are 5 away.
  const Case cases[] = {
      {"R10,0", 0, 10},
      {"R0,-10", kPi / 2, 10},
      {"R-10,0", kPi, 10},
      {"R0,10", 3 * kPi / 2, 10},
      {"R3,-4", std::atan2(4, 3), 5},
      {"R-3,4", std::atan2(-4, -3) + 2 * kPi, 5},
  };
  Config.fill_pattern = 6;
  WithDragOnAndOff([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.vertex);
      // Four sides are typed before every point, so the prompt names the shape RECTANGLE and the
      // record carries 4 in B.
      Type("4");
      Keys({KEY_ENTER});
      Point("1,2");
      Check([] {
        EXPECT_EQ(LastPrompt(), "RECTANGLE:Define START pt ");
        EXPECT_EQ(Last().FILL, 0);
        EXPECT_EQ(Last().B, 4);
      });
      Point(c.vertex);
      DrawPolygon();
      const ObjectRecord& o = Last();
      EXPECT_EQ(o.type, OBJ_POLY);
      EXPECT_EQ(o.Xr, 1);
      EXPECT_EQ(o.Yr, 2);
      EXPECT_NEAR(o.A, c.a, 1e-9);
      EXPECT_NEAR(o.DX, c.r, 1e-9);
      EXPECT_EQ(o.DY, 1);
      EXPECT_EQ(o.B, 4);
      EXPECT_EQ(o.FILL, 6);
    }
  });
  EXPECT_EQ(Config.polygon_sides, 4);
}

TEST_F(DrawTest, PolygonSidesPromptAndRefusal) {
  // Esc in the prompt keeps the number (3 at start-up).
  Keys({KEY_ESC, KEY_ESC});
  Check([] { EXPECT_EQ(LastPrompt(), "DRAW/TRIANGLE: Press ENTER to define center"); });
  Keys({KEY_ESC});
  DrawPolygon();
  EXPECT_EQ(ObjectStore.count, 0);
  EXPECT_TRUE(script.tones.empty());

  // Two sides: the error beep and no object; the number is kept as the new default.
  Type("2");
  Keys({KEY_ENTER});
  DrawPolygon();
  EXPECT_EQ(ObjectStore.count, 0);
  EXPECT_EQ(script.tones, kErrorBeep);
  EXPECT_EQ(Config.polygon_sides, 2);
}

}  // namespace
}  // namespace draw_test
