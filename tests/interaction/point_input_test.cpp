/*
 * Tests the point-input layer: snapping, point and vector requests, ortho, rubber bands, window
 * corners, dragging, cursor keys, the coordinate readout and the grid. Each PointTest case first
 * queues pointer moves, clicks and keys with MoveTo, ClickAt and Keys, then calls the request,
 * which consumes them. Check queues assertions that run while the request is still tracking.
 * Window pixel rows count down from the top and drawing Y counts up, so a pixel row r is drawing Y
 * Height() - r. The expected values below are traced through that flip.
 */
#include "interaction/point_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "database/text_utils.h"
#include "interaction/grid.h"
#include "point_fixture.h"
#include "shell/setup.h"

namespace dialog_test {
namespace {

using platform::BUTTON_LEFT, platform::BUTTON_MIDDLE, platform::BUTTON_RIGHT, platform::KEY_DOWN,
    platform::KEY_ENTER, platform::KEY_ESC, platform::KEY_F3, platform::KEY_F4, platform::KEY_LEFT,
    platform::KEY_PGDN, platform::KEY_PGUP, platform::KEY_RIGHT, platform::KEY_UP;

// [SECTION] Snap

TEST(SnapValueTest, NearestMultipleWithHalvesGoingUp) {
  // Each row gives a value, a step and the snapped result in drawing units.
  struct Case {
    double v, step, expected;
  };
  // 7.5 / 5 is 1.5 steps, and the half goes up to 2 steps, 10. For -7.5 it is -1.5 steps, and
  // going up gives -1 step, -5, not -10. For 0.3 at 0.25 it is 1.2 steps, so 0.25.
  const Case cases[] = {
      {7.4, 5, 5}, {7.5, 5, 10},      {-7.5, 5, -5},        {-7.6, 5, -10},  {0, 5, 0}, {2.4, 5, 0},
      {2.5, 5, 5}, {0.3, 0.25, 0.25}, {-0.13, 0.25, -0.25}, {12.3, 0, 12.3},  // no step: unchanged
  };
  for (const Case& c : cases) {
    // Streaming the value and step names the failing row.
    EXPECT_DOUBLE_EQ(SnapValue(c.v, c.step), c.expected) << c.v << " step " << c.step;
  }
}

// [SECTION] GetPoint

struct AcceptCase {
  // Label shown by SCOPED_TRACE for the row.
  const char* what;
  // Queues the row's input before GetPoint runs.
  std::function<void()> steps;
  // The key GetPoint must leave in LastKey: Enter for accepting buttons, Esc for cancelling ones.
  uint16_t last_key;
  int px, py;  // where the point ends, in window pixels
};

TEST_F(PointTest, GetPointAcceptsAndCancels) {
  // Rows run in order and share the pointer, because no row resets it.
  const AcceptCase cases[] = {
      {"Enter", [] { MoveTo(100, 200), Keys({KEY_ENTER}); }, KEY_ENTER, 100, 200},
      {"left button", [] { ClickAt(50, 60, BUTTON_LEFT); }, KEY_ENTER, 50, 60},
      {"left and right buttons accept", [] { ClickAt(70, 80, BUTTON_LEFT | BUTTON_RIGHT); },
       KEY_ENTER, 70, 80},
      {"left and middle buttons accept", [] { ClickAt(71, 81, BUTTON_LEFT | BUTTON_MIDDLE); },
       KEY_ENTER, 71, 81},
      {"Esc keeps the last tracked position", [] { MoveTo(30, 40), Keys({KEY_ESC}); }, KEY_ESC, 30,
       40},
      {"right button", [] { ClickAt(90, 10, BUTTON_RIGHT); }, KEY_ESC, 90, 10},
      {"middle button", [] { ClickAt(91, 11, BUTTON_MIDDLE); }, KEY_ESC, 91, 11},
      {"F8 toggles ortho and the request goes on",
       [] {
         // No pointer move, so the point is where the middle-button row left the pointer, (91,
         // 11); reordering the rows breaks this one.
         Keys({platform::KEY_F8, KEY_ENTER});
       },
       KEY_ENTER, 91, 11},
  };
  // Each row must consume all its queued steps, or the next row would read them.
  for (const AcceptCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.steps();
    // The start values differ from every expected result, so each row proves both outputs were
    // written.
    Real48 x = 1, y = 2;
    GetPoint(&x, &y);
    EXPECT_EQ(LastKey, c.last_key);
    EXPECT_DOUBLE_EQ(x, c.px);
    // Pixel row c.py becomes drawing Y Height() - c.py, e.g. row 200 gives Height() - 200.
    EXPECT_DOUBLE_EQ(y, Height() - c.py);
    EXPECT_DOUBLE_EQ(PointInput.LastPoint.X, c.px);
    EXPECT_DOUBLE_EQ(PointInput.LastPoint.Y, Height() - c.py);
    EXPECT_FALSE(Display.cursor.visible);
    EXPECT_EQ(platform::PeekMouse().buttons, 0);  // returns only once the buttons are up
    EXPECT_TRUE(script.steps.empty());
  }
  // F8 is the only row that toggles ortho; the test expects it on after the loop.
  EXPECT_TRUE(Config.ortho_on);
}

TEST_F(PointTest, F4TogglesTheSelectionModeAndCancels) {
  // The test relies on the fixture starting in window-pick mode, so that F4 visibly flips it.
  ASSERT_TRUE(Config.pick_window);
  Keys({KEY_F4});
  Real48 x = 0, y = 0;
  GetPoint(&x, &y);
  // F4 ends the request as a cancel, not as an accepted point.
  EXPECT_EQ(LastKey, KEY_ESC);
  EXPECT_FALSE(Config.pick_window);
}

TEST_F(PointTest, MarkIsOffDuringTheRequestAndRestored) {
  Config.toggles[TOGGLE_MARK] = 1;
  // Check runs during the request, so this sees the mark toggle while the point is tracked.
  Check([] { EXPECT_EQ(Config.toggles[TOGGLE_MARK], 0); });
  Keys({KEY_ENTER});
  Real48 x = 0, y = 0;
  GetPoint(&x, &y);
  EXPECT_EQ(Config.toggles[TOGGLE_MARK], 1);
}

TEST_F(PointTest, SnapMovesTheCrosshairAndThePointer) {
  Config.snap_on = true;
  Config.snap_h = 5.0;
  Config.snap_v = 10.0;
  // Drawing X 102 snaps with step 5: 20.4 steps gives 100. Drawing Y 26 snaps with step 10: 2.6
  // steps gives 30.
  MoveTo(102, Height() - 26);  // drawing point (102, 26)
  Keys({KEY_ENTER});
  Real48 x = 0, y = 0;
  GetPoint(&x, &y);
  EXPECT_DOUBLE_EQ(x, 100);
  EXPECT_DOUBLE_EQ(y, 30);
  EXPECT_EQ(Display.cursor.x, 100);  // where the crosshair was last drawn
  EXPECT_EQ(Display.cursor.y, Height() - 30);
  // The input cursor is moved to the snapped pixel too, not left at 102.
  EXPECT_EQ(Input.CursorPosition.x, 100);
  EXPECT_EQ(Input.CursorPosition.y, Height() - 30);
}

// [SECTION] Ortho

struct OrthoCase {
  const char* what;
  // Rubber mode for the row; ortho applies only in line mode.
  int16_t mode;
  // Whether a reference point is active; without one, ortho has nothing to measure from.
  bool reference;
  int dx, dy;  // pointer offset from the reference point, drawing units
  int ex, ey;  // expected offset of the point
};

TEST_F(PointTest, OrthoKeepsTheLargerOffset) {
  Config.ortho_on = true;
  Config.toggles[TOGGLE_DRAG] = 0;  // no rubber band: CurrentObject is not needed
  // Ortho keeps the larger of |dx| and |dy| and zeroes the other. A tie, as in (-10, 10), keeps
  // the vertical part.
  const OrthoCase cases[] = {
      {"mostly horizontal", RUBBER_LINE, true, 10, 5, 10, 0},
      {"mostly vertical", RUBBER_LINE, true, 5, -10, 0, -10},
      {"a diagonal moves vertically", RUBBER_LINE, true, -10, 10, 0, 10},
      {"box mode is free", RUBBER_BOX, true, 10, 5, 10, 5},
      {"leader mode is free", RUBBER_LEADER, true, 10, 5, 10, 5},
      {"no reference point, no constraint", RUBBER_LINE, false, 10, 5, 10, 5},
  };
  for (const OrthoCase& c : cases) {
    SCOPED_TRACE(c.what);
    PointInput.RubberMode = c.mode;
    PointInput.ReferenceActive = c.reference;
    // The pointer sits at the reference (200, 150) plus the offset; the Y part goes through the
    // pixel-row flip.
    MoveTo(200 + c.dx, Height() - (150 + c.dy));
    Keys({KEY_ENTER});
    // x and y carry the reference point into GetPoint.
    Real48 x = 200, y = 150;
    GetPoint(&x, &y);
    EXPECT_DOUBLE_EQ(x, 200 + c.ex);
    EXPECT_DOUBLE_EQ(y, 150 + c.ey);
  }
}

// [SECTION] GetVector and the rubber bands

TEST_F(PointTest, GetVectorGivesTheDisplacement) {
  MoveTo(100, 100);
  Keys({KEY_ENTER});
  // This prompt belongs to the first of the two point requests.
  Check([] {
    EXPECT_EQ(LastPrompt(), " Press ENTER to define Pt, (Or Type Coordinate), ESC to exit");
  });
  // Second point at pixel (130, 80). From (100, 100) that is dx 30, and dy +20, because row 80 is
  // 20 above row 100.
  MoveTo(130, 80);
  Keys({KEY_ENTER});
  Real48 x1 = 0, y1 = 0, dx = 0, dy = 0;
  GetVector(&x1, &y1, &dx, &dy);
  EXPECT_EQ(LastKey, KEY_ENTER);
  EXPECT_DOUBLE_EQ(x1, 100);
  EXPECT_DOUBLE_EQ(y1, Height() - 100);
  EXPECT_DOUBLE_EQ(dx, 30);
  EXPECT_DOUBLE_EQ(dy, 20);
  // After GetVector the first point stays the active reference.
  EXPECT_TRUE(PointInput.ReferenceActive);
  // The rubber line stays on the screen in XOR, ending at the second point.
  EXPECT_NE(ReadScreenByte(Display.area.ymin + 80, (Display.area.xmin + 130) / 8), 0);
}

TEST_F(PointTest, GetVectorWithTheFirstPointGiven) {
  // No first point is asked: (x1, y1) as passed in, (50, 50), is the start, and one Enter
  // suffices.
  PointInput.FirstPointGiven = true;
  LastKey = KEY_ESC;  // left over from before: not a cancellation
  MoveTo(60, Height() - 40);
  Keys({KEY_ENTER});
  Real48 x1 = 50, y1 = 50, dx = 0, dy = 0;
  GetVector(&x1, &y1, &dx, &dy);
  EXPECT_EQ(LastKey, KEY_ENTER);
  // Drawing point (60, 40) minus start (50, 50) gives (10, -10).
  EXPECT_DOUBLE_EQ(dx, 10);
  EXPECT_DOUBLE_EQ(dy, -10);
}

TEST_F(PointTest, GetVectorCancelledAtTheFirstPoint) {
  Keys({KEY_ESC});
  // dx and dy start at 7, so the test shows a cancel writes zeros into them.
  Real48 x1 = 0, y1 = 0, dx = 7, dy = 7;
  GetVector(&x1, &y1, &dx, &dy);
  EXPECT_EQ(LastKey, KEY_ESC);
  EXPECT_DOUBLE_EQ(dx, 0);
  EXPECT_DOUBLE_EQ(dy, 0);
}

// Every mode that redraws CurrentObject leaves exactly one XOR drawing of the object's final
// state on the screen, however often the point moved: drawing it once more gives the screen back.
TEST_F(PointTest, ObjectRubberBandsLeaveOneDrawingOfTheFinalState) {
  struct Case {
    const char* what;
    int16_t mode;
    ObjectType type;
    double a;  // A: arrow direction, arc start; the circle's aspect
    // Checks the object's fields after the final point was taken.
    std::function<void(const ObjectRecord&)> check;
  };
  // Reference (100, 100); the final point is (130, 140).
  const Case cases[] = {
      {"displacement", RUBBER_DISPLACEMENT, OBJ_LINE, 0,
       [](const ObjectRecord& o) {
         // From reference (100, 100) to (130, 140) the offset is (30, 40), a 3-4-5 triangle of
         // length 50.
         EXPECT_DOUBLE_EQ(o.DX, 30);
         EXPECT_DOUBLE_EQ(o.DY, 40);
       }},
      {"direction", RUBBER_DIRECTION, OBJ_ARROW, 0,
       [](const ObjectRecord& o) { EXPECT_NEAR(o.A, std::atan2(40, 30), 1e-9); }},
      {"circle by centre", RUBBER_CIRCLE, OBJ_CIRCLE, 1,
       [](const ObjectRecord& o) {
         // The centre stays at the reference, and the radius becomes the distance, 50.
         EXPECT_DOUBLE_EQ(o.Xr, 100);
         EXPECT_DOUBLE_EQ(o.DX, 50);
       }},
      {"circle by diameter", RUBBER_DIAMETER, OBJ_CIRCLE, 1,
       [](const ObjectRecord& o) {
         // The centre is the midpoint ((100+130)/2, (100+140)/2) = (115, 120), and the radius is
         // half of 50.
         EXPECT_DOUBLE_EQ(o.Xr, 115);
         EXPECT_DOUBLE_EQ(o.Yr, 120);
         EXPECT_DOUBLE_EQ(o.DX, 25);
       }},
      {"bezier end follows", RUBBER_BEZIER, OBJ_BEZIER, 0,
       [](const ObjectRecord& o) {
         // The Bezier end takes the offset (30, 40) in A and DY.
         EXPECT_DOUBLE_EQ(o.A, 30);
         EXPECT_DOUBLE_EQ(o.DY, 40);
       }},
      {"arc end beyond the start angle", RUBBER_ARC_END, OBJ_ARC, 1.0,
       [](const ObjectRecord& o) {
         // atan2(40, 30) is about 0.927, so B is about 5.356, already beyond the start angle 1.0.
         EXPECT_NEAR(o.B, 2 * std::numbers::pi - std::atan2(40, 30), 1e-9);
       }},
      {"arc end below the start angle gets a turn", RUBBER_ARC_END, OBJ_ARC, 6.0,
       [](const ObjectRecord& o) {
         // Start angle 6.0 exceeds 5.356, so a full turn of 2π is added, giving about 11.64.
         EXPECT_NEAR(o.B, 4 * std::numbers::pi - std::atan2(40, 30), 1e-9);
       }},
      {"polygon", RUBBER_POLYGON, OBJ_POLY, 0,
       [](const ObjectRecord& o) {
         // The radius is the distance 50, and the aspect DY set below stays 1.
         EXPECT_DOUBLE_EQ(o.DX, 50);
         EXPECT_DOUBLE_EQ(o.DY, 1);
         EXPECT_NEAR(o.A, 2 * std::numbers::pi - std::atan2(40, 30), 1e-9);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearDrawingArea();
    // Frame of the cleared window, before any rubber band is drawn.
    const std::vector<uint8_t> before = Frame();
    ObjectRecord object;
    object.type = c.type;
    object.LAYER = 1;
    object.Xr = 100;
    object.Yr = 100;
    object.DX = 10;
    object.DY = c.type == OBJ_ARROW ? 4 : 1;  // arrowhead half width; arc and polygon aspect
    object.A = c.a;
    object.B = c.type == OBJ_POLY ? 6 : 0;  // sides
    PointInput.CurrentObject = &object;
    PointInput.RubberMode = c.mode;
    PointInput.ReferenceActive = true;
    // The pointer visits three places before Enter, so every earlier XOR drawing must have been
    // undone.
    MoveTo(150, Height() - 160);
    MoveTo(120, Height() - 110);
    MoveTo(130, Height() - 140);
    Keys({KEY_ENTER});
    Real48 x = 100, y = 100;
    GetPoint(&x, &y);
    c.check(object);
    // Something is left on the screen: the one drawing of the final state.
    EXPECT_GT(Differences(Frame(), before), 0);
    Config.toggles[TOGGLE_MARK] = 0;  // as while the point was tracked
    EraseObject(&object);
    EXPECT_EQ(Differences(Frame(), before), 0);
  }
}

TEST_F(PointTest, RubberFramesAndLinesThatDoNotStay) {
  struct Case {
    const char* what;
    int16_t mode;
    ObjectType type;
    // Key that ends the request for this row.
    uint16_t end_key;
    // Whether the rubber drawing must still be on the screen after the request.
    bool stays;
  };
  // A box rectangle goes on either key. A complex line's rubber line goes only on Esc. The other
  // line and block rows leave their drawing.
  const Case cases[] = {
      {"box rectangle is erased on Enter", RUBBER_BOX, OBJ_BOX, KEY_ENTER, false},
      {"box rectangle is erased on Esc", RUBBER_BOX, OBJ_BOX, KEY_ESC, false},
      {"a complex line's rubber line is erased on Esc", RUBBER_LINE, OBJ_COMPLX, KEY_ESC, false},
      {"another rubber line stays on Esc", RUBBER_LINE, OBJ_LINE, KEY_ESC, true},
      {"a rubber line stays on Enter", RUBBER_LINE, OBJ_COMPLX, KEY_ENTER, true},
      {"a block rectangle stays", RUBBER_BLOCK, OBJ_LINE, KEY_ENTER, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearDrawingArea();
    const std::vector<uint8_t> before = Frame();
    ObjectRecord object;
    object.type = c.type;
    object.LAYER = 1;
    object.Xr = 100;
    object.Yr = 100;
    PointInput.CurrentObject = &object;
    PointInput.RubberMode = c.mode;
    PointInput.ReferenceActive = true;
    MoveTo(200, 100);
    MoveTo(160, 120);
    Keys({c.end_key});
    Real48 x = 100, y = 100;
    GetPoint(&x, &y);
    // The screen differs from the cleared frame only if the drawing stayed.
    EXPECT_EQ(Differences(Frame(), before) > 0, c.stays);
    if (c.mode == RUBBER_BOX) {
      // MoveTo here takes raw pixels: pixel x 160 minus Xr 100 gives DX 60. Pixel row 120 is
      // drawing Y Height() - 120, minus Yr 100.
      EXPECT_DOUBLE_EQ(object.DX, 60);
      EXPECT_DOUBLE_EQ(object.DY, Height() - 120 - 100);
    }
  }
}

TEST_F(PointTest, NoRubberBandWithoutDragOrReference) {
  for (const bool drag : {false, true}) {
    SCOPED_TRACE(drag);
    Config.toggles[TOGGLE_DRAG] = drag;
    // Each pass has only one of drag and reference, and a rubber band needs both.
    PointInput.ReferenceActive = !drag;
    ClearDrawingArea();
    const std::vector<uint8_t> before = Frame();
    MoveTo(200, 100);
    Keys({KEY_ENTER});
    Real48 x = 10, y = 10;
    GetPoint(&x, &y);
    EXPECT_EQ(Differences(Frame(), before), 0);
  }
}

// [SECTION] GetWindow

TEST_F(PointTest, GetWindowGivesCornerAndDisplacementAndErasesItsRectangle) {
  ClearDrawingArea();
  const std::vector<uint8_t> before = Frame();
  // First corner at pixel (40, 300). The final corner (140, 200) lies 100 right and 100 up from
  // it.
  MoveTo(40, 300);
  Keys({KEY_ENTER});
  Check([] { EXPECT_EQ(LastPrompt(), "WINDOW: Opposite corner, press ENTER .. ESC to cancel"); });
  MoveTo(90, 250);
  Check([&] {
    EXPECT_GT(Differences(Frame(), before), 0);  // the rectangle follows the cursor
    EXPECT_FALSE(Display.cursor.visible);
  });
  MoveTo(140, 200);
  Keys({KEY_ENTER});
  Real48 x1, y1, dx, dy;
  GetWindow(&x1, &y1, &dx, &dy);
  EXPECT_EQ(LastKey, KEY_ENTER);
  EXPECT_DOUBLE_EQ(x1, 40);
  EXPECT_DOUBLE_EQ(y1, Height() - 300);
  EXPECT_DOUBLE_EQ(dx, 100);
  EXPECT_DOUBLE_EQ(dy, 100);
  // GetWindow leaves the rubber mode at line.
  EXPECT_EQ(PointInput.RubberMode, RUBBER_LINE);
  // The rectangle is fully erased once the window is returned.
  EXPECT_EQ(Differences(Frame(), before), 0);
}

TEST_F(PointTest, PickBoxFollowsTheCursorAndIsErased) {
  ClearDrawingArea();
  const std::vector<uint8_t> before = Frame();
  PointInput.RubberMode = RUBBER_PICK;
  MoveTo(100, 100);
  Idle(0);  // one more pass draws the box at the new position
  Check([] {
    // PICK 8: 9 pixels wide, 7 high around the cursor.
    const int x = Display.area.xmin + 100, y = Display.area.ymin + 100;
    // Pixel column px is bit 7 - px % 8 of byte px / 8, with the leftmost pixel in the high bit.
    const auto on = [](int px, int py) { return (ReadScreenByte(py, px / 8) >> (7 - px % 8)) & 1; };
    // Opposite corners of the box, 4 columns and 3 rows out, are set. One pixel further, on either
    // axis, is clear.
    EXPECT_TRUE(on(x - 4, y - 3));
    EXPECT_TRUE(on(x + 4, y + 3));
    EXPECT_FALSE(on(x + 5, y));
    EXPECT_FALSE(on(x, y + 4));
  });
  Keys({KEY_ENTER});
  Real48 x = 0, y = 0;
  TrackCorner(&x, &y);
  EXPECT_DOUBLE_EQ(x, 100);
  // The pick box is erased when the corner is taken.
  EXPECT_EQ(Differences(Frame(), before), 0);
}

// [SECTION] Dragging

TEST_F(PointTest, DragVectorMovesTheImageOfTheSelection) {
  Config.toggles[TOGGLE_MARK] = 0;
  // A line from (100, 100) with offset (50, 20).
  ObjectRecord* line = Add(OBJ_LINE, 100, 100, 50, 20);
  ClearDrawingArea();
  RenderObject(line);
  const std::vector<uint8_t> at_start = Frame();
  // The same line drawn 40 to the right and 30 down is what the screen must show after Enter.
  ClearDrawingArea();
  line->Xr = 140;
  line->Yr = 70;
  RenderObject(line);
  const std::vector<uint8_t> moved = Frame();
  // Put the line back, so the drag starts from its stored place.
  line->Xr = 100;
  line->Yr = 100;

  struct Case {
    const char* what;
    bool shown;
    uint16_t end_key;
  };
  for (const Case& c : {Case{"shown, Enter", true, KEY_ENTER}, Case{"shown, Esc", true, KEY_ESC},
                        Case{"not shown, Esc", false, KEY_ESC}}) {
    SCOPED_TRACE(c.what);
    ClearDrawingArea();
    if (c.shown) RenderObject(line);
    const std::vector<uint8_t> before = Frame();
    MoveTo(110, Height() - 105);  // FROM (110, 105)
    Keys({KEY_ENTER});
    Check([] { EXPECT_EQ(LastPrompt(), "TO  :Indicate point, Press ENTER"); });
    // A detour that the image must follow and then leave without a trace.
    MoveTo(300, 200);
    // FROM (110, 105) to TO (150, 75) is a move of (40, -30).
    MoveTo(150, Height() - 75);  // TO (150, 75)
    Keys({c.end_key});
    Real48 fx = 0, fy = 0, cx = 0, cy = 0;
    GetDragVector(1, &fx, &fy, &cx, &cy, c.shown);
    EXPECT_EQ(LastKey, c.end_key);
    EXPECT_DOUBLE_EQ(fx, 40);
    EXPECT_DOUBLE_EQ(fy, -30);
    EXPECT_DOUBLE_EQ(cx, 150);
    EXPECT_DOUBLE_EQ(cy, 75);
    EXPECT_TRUE(Display.shadow_in_use);
    // Enter leaves the moved image on the screen. Esc restores the screen from before the drag,
    // whether or not the line was shown.
    EXPECT_EQ(Differences(Frame(), c.end_key == KEY_ENTER ? moved : before), 0);
  }
  // The frames must differ, or the Enter comparison above could pass with nothing moved.
  EXPECT_NE(at_start, moved);
}

TEST_F(PointTest, DragVectorWithFromGivenAndOrtho) {
  Add(OBJ_LINE, 100, 100, 50, 20);
  // FROM is not asked: fx and fy as passed in, (100, 100), serve as FROM, so one Enter ends the
  // drag.
  PointInput.drag_from_asked = false;
  Config.ortho_on = true;
  MoveTo(150, Height() - 110);  // (150, 110) from FROM (100, 100): horizontal wins
  Keys({KEY_ENTER});
  Real48 fx = 100, fy = 100, cx = 0, cy = 0;
  GetDragVector(1, &fx, &fy, &cx, &cy, false);
  // The offset (50, 10) keeps its horizontal part, so TO stays at Y 100.
  EXPECT_DOUBLE_EQ(fx, 50);
  EXPECT_DOUBLE_EQ(fy, 0);
  EXPECT_DOUBLE_EQ(cy, 100);
}

// [SECTION] Cursor keys

TEST_F(PointTest, PageKeysChangeTheStep) {
  struct Case {
    uint16_t key;
    int step;
  };
  // Rows build on one another: PgUp gives 20, then adds 10 per press and holds at 100. PgDn drops
  // to 1 from any step.
  const Case cases[] = {
      {KEY_PGUP, 20}, {KEY_PGUP, 30}, {KEY_PGUP, 40}, {KEY_PGUP, 50},  {KEY_PGUP, 60},
      {KEY_PGUP, 70}, {KEY_PGUP, 80}, {KEY_PGUP, 90}, {KEY_PGUP, 100}, {KEY_PGUP, 100},
      {KEY_PGDN, 1},  {KEY_PGDN, 1},  {KEY_PGUP, 20}, {KEY_PGDN, 1},
  };
  for (const Case& c : cases) {
    uint16_t key = c.key;
    CursorKey(&key);
    EXPECT_EQ(Input.KeyStep.x, c.step);
    EXPECT_EQ(Input.KeyStep.y, c.step);
    EXPECT_EQ(Input.KeySpeed.x, c.step);
    EXPECT_EQ(Input.KeySpeed.y, c.step);
  }
  // The status line shows the step.
  Input.KeyStep = PixelXY{1, 1};
  uint16_t key = KEY_PGUP;
  CursorKey(&key);
  const std::string line2 = ScreenText(1, Display.geometry.text_lines, 80, false);
  EXPECT_NE(line2.find("STEP:20"), std::string::npos) << line2;
}

TEST_F(PointTest, ArrowKeysMoveByTheStepWithinTheWindow) {
  SetPointer(100, 100);
  Input.KeyStep = PixelXY{20, 20};
  struct Case {
    uint16_t key;
    int x, y;
  };
  // Each pair of keys returns to (100, 100); Up lowers the pixel row.
  const Case cases[] = {
      {KEY_LEFT, 80, 100}, {KEY_RIGHT, 100, 100}, {KEY_UP, 100, 80}, {KEY_DOWN, 100, 100}};
  for (const Case& c : cases) {
    uint16_t key = c.key;
    CursorKey(&key);
    EXPECT_EQ(Input.CursorPosition.x, c.x);
    EXPECT_EQ(Input.CursorPosition.y, c.y);
    EXPECT_EQ(platform::PeekMouse().x, c.x);  // the mouse pointer follows
  }
  Input.KeyStep = PixelXY{100, 100};
  // Three steps of 100 up from row 100 would reach -200, but the cursor stops at row 0.
  for (int i = 0; i < 3; ++i) {
    uint16_t key = KEY_UP;
    CursorKey(&key);
  }
  EXPECT_EQ(Input.CursorPosition.y, 0);  // clamped to the window
}

TEST_F(PointTest, ArrowKeysDuringAPointRequest) {
  SetPointer(100, 100);
  Input.KeyStep = PixelXY{20, 20};
  // Two steps right give 100 + 40 = 140. One step up gives pixel row 80, which is drawing Y
  // Height() - 80.
  Keys({KEY_RIGHT, KEY_RIGHT, KEY_UP, KEY_ENTER});
  Real48 x = 0, y = 0;
  GetPoint(&x, &y);
  EXPECT_DOUBLE_EQ(x, 140);
  EXPECT_DOUBLE_EQ(y, Height() - 80);
}

TEST_F(PointTest, APrintableKeyFromTheMainLoopOpensNoBox) {
  const std::vector<uint8_t> before = Frame();
  uint16_t key = '5';
  // From the main loop a digit is handed back unchanged, and no coordinate box opens.
  MainLoopCursorKey(&key);
  EXPECT_EQ(key, '5');
  EXPECT_TRUE(PointInput.TypedCoordinate.empty());
  EXPECT_EQ(Differences(Frame(), before), 0);
  EXPECT_TRUE(PointInput.typed_coordinates_allowed);
  // Arrows still move the cursor from the main loop.
  SetPointer(50, 50);
  // With the step the test starts with, a right arrow moves one pixel, from 50 to 51.
  key = KEY_RIGHT;
  MainLoopCursorKey(&key);
  EXPECT_EQ(Input.CursorPosition.x, 51);
}

// Counts the calls to the stub selection below.
int selections = 0;

TEST_F(PointTest, F10AttachesOnlyWhileACommandFromASubMenuRuns) {
  selections = 0;
  // The stub finds nothing, so F10 ends with no object attached.
  PointInput.select_one = [](const std::string&, const ObjectRecord*) -> ObjectRef {
    ++selections;
    return nullptr;
  };
  // With the popup flag off, F10 passes through untouched and the stub is never called.
  MenuBar.popup_flag = false;
  uint16_t key = platform::KEY_F10;
  CursorKey(&key);
  EXPECT_EQ(key, platform::KEY_F10);
  EXPECT_EQ(selections, 0);
  MenuBar.popup_flag = true;
  Keys({'A'});  // ACCEPT in the attach dialog
  CursorKey(&key);
  EXPECT_EQ(selections, 1);
  EXPECT_EQ(key, 0);  // nothing selected: the request goes on
}

TEST_F(PointTest, F3OpensTheCalculatorAndTrackingGoesOn) {
  // F3 during the request opens the calculator. Esc closes it, and the point request continues to
  // the second position.
  MoveTo(100, 100);
  Keys({KEY_F3});
  Check([] { EXPECT_TRUE(Calculator.open); });
  Keys({KEY_ESC});
  MoveTo(120, 100);
  Keys({KEY_ENTER});
  Real48 x = 0, y = 0;
  GetPoint(&x, &y);
  EXPECT_EQ(LastKey, KEY_ENTER);
  // The point is where the pointer was at Enter, after the calculator closed.
  EXPECT_DOUBLE_EQ(x, 120);
  EXPECT_FALSE(Calculator.open);
}

// [SECTION] Readout

TEST_F(PointTest, ReadoutFollowsTheCoordToggle) {
  const int rows = Display.geometry.text_lines;
  // The readout starts at column 22 of an 80-column line.
  const int column = 80 / 2 - 18;
  // One decimal in a field of 6, so 25 shows as "  25.0".
  Config.fix = 1;
  Config.coord_width = 6;
  struct Case {
    const char* what;
    bool coord, reference;
    bool line1, line2;
  };
  const Case cases[] = {
      {"COORD off: no readout", false, true, false, false},
      {"no reference point: X and Y only", true, false, true, false},
      {"with a reference point: both", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearDrawingArea();
    DrawStatusLines();
    // The status text before the request, to show that an absent readout leaves it untouched.
    const std::string status1 = ScreenText(column, rows - 1, 35, false);
    const std::string status2 = ScreenText(column, rows, 35, false);
    Config.toggles[TOGGLE_COORD] = c.coord;
    // Drag off, so no rubber band marks the screen.
    Config.toggles[TOGGLE_DRAG] = 0;
    PointInput.ReferenceActive = c.reference;
    // Reference (10, 20) and pointer at drawing (25, 50) give dX 15 and dY 30.
    PointInput.LastPoint = WorldPoint{10, 20};
    MoveTo(25, Height() - 50);
    Keys({KEY_ENTER});
    Real48 x = 10, y = 20;
    GetPoint(&x, &y);
    const std::string line1 = ScreenText(column, rows - 1, 35, true);
    const std::string line2 = ScreenText(column, rows, 35, true);
    if (c.line1) {
      EXPECT_EQ(line1, PadText("  X   25.0 M  Y   50.0 M", 35));
    } else {
      EXPECT_EQ(ScreenText(column, rows - 1, 35, false), status1);
    }
    if (c.line2) {
      EXPECT_EQ(line2, PadText(" dX   15.0 M dY   30.0 M", 35));
    } else {
      EXPECT_EQ(ScreenText(column, rows, 35, false), status2);
    }
  }
}

TEST_F(PointTest, RefreshReadoutShowsThePointUnderThePointer) {
  Config.toggles[TOGGLE_COORD] = 1;
  // No decimals in a field of 4, so 7 shows as "   7".
  Config.fix = 0;
  Config.coord_width = 4;
  // Pixel row Height() - 9 is drawing Y 9.
  RefreshReadout(7, Height() - 9);
  EXPECT_EQ(ScreenText(22, Display.geometry.text_lines - 1, 35, true),
            PadText("  X    7 M  Y    9 M", 35));
}

// [SECTION] Grid

TEST(GridStepTest, FinerThanFourPixelsBecomesFourPixels) {
  struct Case {
    double spacing, scale, expected;
  };
  // The result is in drawing units, at least 4 pixels' worth. Spacing 1 at scale 2 is 2 pixels,
  // raised to 4 pixels, which is 2 units. Spacing 0.5 at scale 10 is 5 pixels and stays.
  const Case cases[] = {
      {20, 1, 20},    {4, 1, 4}, {3, 1, 4},  {1, 2, 2},
      {0.5, 10, 0.5}, {0, 1, 4}, {-5, 1, 4}, {20, 0, 0},  // no scale, nothing to paint
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(GridStep(c.spacing, c.scale), c.expected) << c.spacing << " at " << c.scale;
  }
}

TEST_F(PointTest, GridDotsAtTheMultiplesPaintedTwiceGoAway) {
  Config.grid_x = 20.0;
  Config.grid_y = 25.0;
  View.OriginX = 5.0;  // the first grid column is drawing X 20, pixel 15
  PaintBackground();
  ClearDrawingArea();
  // The shadow bitmap starts equal to the screen, so any later change to it shows.
  CopyScreenToShadow();
  const std::vector<uint8_t> before = Frame();
  const std::vector<uint8_t> shadow_before = Display.shadow.bytes;
  PaintGrid();
  const DrawingArea& a = Display.area;
  const auto dot = [&](int px, int py) {
    return (ReadScreenByte(a.ymin + py, (a.xmin + px) / 8) >> (7 - (a.xmin + px) % 8)) & 1;
  };
  // Drawing (20, 25) falls on pixel column 15 and pixel row Height() - 25.
  EXPECT_TRUE(dot(15, Height() - 25));
  EXPECT_TRUE(dot(35, Height() - 50));
  // The dot 29 columns and 16 rows further along is still on the grid.
  EXPECT_TRUE(dot(15 + 20 * 29, Height() - 25 * 16));
  // The pixels next to a dot, one column right or one row down, stay clear.
  EXPECT_FALSE(dot(16, Height() - 25));
  EXPECT_FALSE(dot(15, Height() - 26));
  EXPECT_FALSE(dot(15, 0));  // drawing Y 425 is a multiple, but the top edge is not inside
  EXPECT_GT(Differences(Frame(), before), 0);
  // Painting the grid a second time removes every dot.
  PaintGrid();
  EXPECT_EQ(Differences(Frame(), before), 0);
  // The window's rows of the shadow bitmap are as before; row 0 served as the work row.
  const size_t first = ShadowOffset(a.ymin, 0);
  // Only the bytes from the window's first row on are compared.
  EXPECT_TRUE(std::equal(shadow_before.begin() + first, shadow_before.end(),
                         Display.shadow.bytes.begin() + first));
}

TEST_F(PointTest, AFullRedrawPaintsTheGridThroughTheHook) {
  // After this call, a full redraw also paints the grid.
  ConnectSubsystems();
  Config.grid_shown = 1;
  Config.grid_x = 50.0;
  Config.grid_y = 50.0;
  RedrawAll(1, ObjectStore.count);
  const DrawingArea& a = Display.area;
  // Drawing (50, 50) is the first grid point, at pixel (xmin + 50, ymin + Height() - 50).
  const int x = a.xmin + 50, y = a.ymin + Height() - 50;
  EXPECT_TRUE((ReadScreenByte(y, x / 8) >> (7 - x % 8)) & 1);
}

}  // namespace
}  // namespace dialog_test
