/*
 * Tests the Bezier, complex line and function generator commands through the point-input fixture.
 * Each case first queues typed points, pointer moves and keys, then calls the command, and then
 * checks the stored record, the frame's pixels and the tones played. The function generator's
 * state is reset before and after each test, so its fields never carry over between tests.
 * Function generator cases set its fields directly and trace the points FunctionPoints builds from
 * a base point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "commands/draw/curves.h"
#include "commands/draw/function_generator.h"
#include "graphics/screen_damage.h"
#include "interaction/point_fixture.h"

namespace curves_test {
namespace {

using dialog_test::Differences;
using dialog_test::Frame;
using dialog_test::Keys;
using dialog_test::MoveTo;
using dialog_test::script;
using dialog_test::Type;
using platform::KEY_ENTER, platform::KEY_ESC;

// The point-input fixture (VGA, one pixel per metre, unit METER).
class CurvesTest : public dialog_test::PointTest {
 protected:
  void SetUp() override {
    PointTest::SetUp();
    ResetFunctionGenerator();
  }
  void TearDown() override {
    PointTest::TearDown();
    ResetFunctionGenerator();
  }
  static void Point(const std::string& text) {
    Type(text);
    Keys({KEY_ENTER});
  }
  // The store counts from 1, so the newest record is at index count.
  static ObjectRecord& Last() { return *ObjectAt(ObjectStore.count); }
};

// [SECTION] Bezier

TEST_F(CurvesTest, BezierSlotsComeFromTheAcceptedPointsWithOrWithoutTheRubberBand) {
  Config.fill_pattern = 3;
  for (const uint8_t drag : {1, 0}) {
    SCOPED_TRACE(drag ? "DRAG on" : "DRAG off");
    Config.toggles[TOGGLE_DRAG] = drag;
    // The start is (20,30) and "R100,0" is relative to it, so DX is 100 and DY 0. The control
    // point (70,80) is kept as its offset from the start, so A = B = 50.
    Point("20,30");
    Point("R100,0");
    // Moving the pointer before typing checks that only the typed point, not the pointer position,
    // reaches the record.
    MoveTo(10, 10);  // the control point's band moves before the point is typed
    Point("70,80");
    DrawBezier();
    const ObjectRecord& b = Last();
    EXPECT_EQ(b.type, OBJ_BEZIER);
    EXPECT_EQ(b.Xr, 20);
    EXPECT_EQ(b.Yr, 30);
    EXPECT_EQ(b.DX, 100);
    EXPECT_EQ(b.DY, 0);
    EXPECT_EQ(b.A, 50);
    EXPECT_EQ(b.B, 50);
    EXPECT_EQ(b.FILL, 3);
    EXPECT_TRUE(PointInput.BezierEndFollows);
    EXPECT_EQ(PointInput.CurrentObject, nullptr);
  }
}

TEST_F(CurvesTest, AKeptBezierShowsAsItsRedrawShowsIt) {
  // Whatever the rubber band left is gone: the window holds the curve in its own look.
  Config.style_attribute = STYLE_DASH;
  Config.width_attribute = WIDTH_THICK;
  Config.fill_pattern = 5;
  for (const uint8_t drag : {1, 0}) {
    SCOPED_TRACE(drag ? "DRAG on" : "DRAG off");
    Config.toggles[TOGGLE_DRAG] = drag;
    ClearDrawingArea();
    Point("100,100");
    Point("300,100");
    MoveTo(150, 50);
    Point("200,300");
    DrawBezier();
    ASSERT_EQ(ObjectStore.count, 1);
    const std::vector<uint8_t> drawn = Frame();
    ClearDrawingArea();
    // Redrawing the stored curve alone must give the very same frame as the command left.
    DrawObjectByIndex(1);
    EXPECT_EQ(Differences(drawn, Frame()), 0);
    // The curve is taken off again, so the next pass also starts from an empty store and ASSERT_EQ
    // can expect one record.
    TakeLastObject();
  }
}

TEST_F(CurvesTest, EscWithoutTheBandLeavesTheDrawingWindowAsItWas) {
  // The drawing commands' Esc table covers the band; without it nothing of the curve was shown.
  Config.toggles[TOGGLE_DRAG] = 0;
  // The Esc is tested once after the first point and once after the end point.
  const std::vector<std::vector<std::string>> points_before_esc = {{"100,150"},
                                                                   {"100,150", "R200,0"}};
  for (const auto& points : points_before_esc) {
    SCOPED_TRACE(points.size());
    const std::vector<uint8_t> before = Frame();
    for (const std::string& p : points) Point(p);
    MoveTo(300, 100);
    Keys({KEY_ESC});
    DrawBezier();
    RepairScreenAfterCommand();  // as the menu does when a command returns
    EXPECT_EQ(ObjectStore.count, 0);
    EXPECT_EQ(Differences(before, Frame()), 0);
    EXPECT_EQ(PointInput.CurrentObject, nullptr);
  }
}

// [SECTION] Complex line

TEST_F(CurvesTest, EscAtTheFirstComplexPointLeavesTheDrawingWindowAsItWas) {
  for (const int16_t kind : {COMPLEX_LINES, COMPLEX_SPLINE}) {
    const std::vector<uint8_t> before = Frame();
    MoveTo(300, 100);
    Keys({KEY_ESC});
    DrawComplex(kind);
    RepairScreenAfterCommand();
    EXPECT_EQ(ObjectStore.count, 0);
    EXPECT_EQ(Differences(before, Frame()), 0);
    // Esc at the first point must also leave no first point recorded for the next command.
    EXPECT_FALSE(PointInput.FirstPointGiven);
  }
}

TEST_F(CurvesTest, ForeignComplexTypesPlaceComplexLines) {
  // Types 0, 4 and -1 are not COMPLEX_LINES or COMPLEX_SPLINE, yet each still places a complex
  // line.
  for (const int16_t type : {0, 4, -1}) {
    SCOPED_TRACE(type);
    Config.complex_line_type = type;
    Point("0,0");
    Point("5,5");
    Keys({KEY_ESC});
    PlaceComplex();
    EXPECT_EQ(Last().type, OBJ_COMPLX);
  }
}

// [SECTION] Function generator

TEST_F(CurvesTest, FunctionPointsRunXFromStartToEndAndLeaveItOneStepBeyond) {
  struct Case {
    const char* what;
    const char* u;
    const char* v;
    double start, end;
    int16_t iterate;
    std::vector<std::pair<double, double>> offsets;  // from the base point
    double x_after;
  };
  // The step is (end - start) / iterate, and iterate + 1 points are made. "along X": step 25 gives
  // X = 0, 25, 50, 75, 100 and leaves X at 125. "backwards": step -2 gives X = 10, 8, 6, 4, so v =
  // X*2 gives 20 to 8, and X ends at 2.
  const Case cases[] = {
      {"along X", "X", "0", 0, 100, 4, {{0, 0}, {25, 0}, {50, 0}, {75, 0}, {100, 0}}, 125},
      {"backwards", "0", "X*2", 10, 4, 3, {{0, 20}, {0, 16}, {0, 12}, {0, 8}}, 2},
      {"START = END", "X", "X", 7, 7, 2, {{7, 7}, {7, 7}, {7, 7}}, 7},
      // Faults give the evaluator's substitute 0; the overflow is kept out of the record.
      {"division by zero", "1/X", "1", 0, 2, 2, {{0, 1}, {1, 1}, {0.5, 1}}, 3},
      {"overflow", "10^(X*100)", "SQRT(-4)", 0, 1, 1, {{1, 2}, {0, 2}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FunctionGenerator.u = c.u;
    FunctionGenerator.v = c.v;
    FunctionGenerator.start = c.start;
    FunctionGenerator.end = c.end;
    FunctionGenerator.iterate = c.iterate;
    const std::vector<WorldPoint> points = FunctionPoints(WorldPoint{1000, -1000});
    ASSERT_EQ(points.size(), c.offsets.size());
    for (size_t i = 0; i < points.size(); ++i) {
      // Offsets are taken from the base point (1000,-1000).
      EXPECT_DOUBLE_EQ(points[i].X - 1000, c.offsets[i].first) << i;
      EXPECT_DOUBLE_EQ(points[i].Y + 1000, c.offsets[i].second) << i;
    }
    EXPECT_DOUBLE_EQ(Formula.FormulaX, c.x_after);
  }
}

TEST_F(CurvesTest, FunctionPointsNeedOneTo199Steps) {
  // Zero, negative and 200 steps make no points at all, while 199 steps make 200 points.
  for (const int16_t iterate : {0, -5, 200}) {
    FunctionGenerator.iterate = iterate;
    EXPECT_TRUE(FunctionPoints(WorldPoint{0, 0}).empty()) << iterate;
  }
  FunctionGenerator.iterate = 199;
  EXPECT_EQ(FunctionPoints(WorldPoint{0, 0}).size(), 200u);
}

TEST_F(CurvesTest, FunctionGeneratorDialogKeepsItsSettingsAndRefusesTooManySteps) {
  Keys({'U'});
  Type("X*X");
  Keys({KEY_ENTER, 'I'});
  // 500 steps is refused with the error beep, and iterate keeps the 60 it held.
  Type("500");
  Keys({KEY_ENTER, 'C'});
  FunctionGeneratorCommand();
  EXPECT_EQ(FunctionGenerator.u, "X*X");
  EXPECT_EQ(FunctionGenerator.iterate, 60);
  EXPECT_EQ(script.tones, dialog_test::kErrorBeep);
  // The dialog only changes settings and places no object.
  EXPECT_EQ(ObjectStore.count, 0);
}

}  // namespace
}  // namespace curves_test
