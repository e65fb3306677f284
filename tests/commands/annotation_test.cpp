// Text, arrow, leader, mark and dimension commands through the point-input fixture.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "commands/draw/text_commands.h"
#include "commands/measure/measure_commands.h"
#include "graphics/screen_damage.h"
#include "interaction/point_fixture.h"

namespace annotation_test {
namespace {

using dialog_test::Differences;
using dialog_test::Frame;
using dialog_test::kErrorBeep;
using dialog_test::Keys;
using dialog_test::MoveTo;
using dialog_test::script;
using dialog_test::Type;
using platform::KEY_ENTER, platform::KEY_ESC;

constexpr double kPi = std::numbers::pi;

class AnnotationTest : public dialog_test::PointTest {
 protected:
  void SetUp() override {
    PointTest::SetUp();
    ResetTextCommands();
  }
  // A point typed as a coordinate and accepted.
  static void Point(const std::string& text) {
    Type(text);
    Keys({KEY_ENTER});
  }
  static ObjectRecord& At(int index) { return *ObjectAt(index); }
  // The store refuses every further record.
  static void FillStore() { ObjectStore.limit = static_cast<int16_t>(ObjectStore.count + 9); }
};

// Whatever was drawn while the points were given goes again with the Esc that drops the object,
// and a refused one (no length) goes with the beep.
TEST_F(AnnotationTest, EscAndRefusalsLeaveTheDrawingWindowAsItWas) {
  struct Case {
    const char* what;
    std::function<void()> before_esc;
    std::function<void()> run;
    int beeps;
  };
  const auto one = [] { Point("100,150"); };
  const auto fit = [] { Config.text_placement = TEXT_FIT; };
  const auto linear = [] { DrawDimension(DIM_LINEAR); };
  const auto radius = [] { DrawDimension(DIM_RADIUS); };
  const Case cases[] = {
      {"arrow, tip", [] {}, DrawArrow, 0},
      {"arrow, tail", one, DrawArrow, 0},
      {"leader, tip", [] {}, DrawLeader, 0},
      {"text FIT, first point", fit, PlaceText, 0},
      {"text FIT, second point", [&] { fit(), one(); }, PlaceText, 0},
      {"linear, start", [] {}, linear, 0},
      {"linear, end", one, linear, 0},
      {"radius, end", one, radius, 0},
      {"length, end", one, [] { MeasureLength(); }, 0},
      // The rest end with Enter: no length.
      {"leader of no length", [] { Point("100,150"), Point("100,150"); }, DrawLeader, 1},
      {"linear of no length", [] { Point("100,150"), Point("100,150"); }, linear, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetConfig();
    Config.unit_code = UNIT_METER;
    const std::vector<uint8_t> before = Frame();
    c.before_esc();
    if (c.beeps == 0) {
      MoveTo(300, 100);  // where the last rubber band is drawn
      Keys({KEY_ESC});
    }
    c.run();
    RepairScreenAfterCommand();  // as the menu does when a command returns
    EXPECT_EQ(ObjectStore.count, 0);
    EXPECT_EQ(Differences(before, Frame()), 0);
    EXPECT_EQ(script.tones.size(), c.beeps == 0 ? 0u : kErrorBeep.size());
    script.tones.clear();
  }
}

// The tail gives the arrow's direction and the leader's leg whether or not a rubber band followed
// the pointer.
TEST_F(AnnotationTest, ArrowAndLeaderFromTheAcceptedPointsWithDragOnAndOff) {
  for (const uint8_t drag : {1, 0}) {
    SCOPED_TRACE(drag ? "DRAG on" : "DRAG off");
    Config.toggles[TOGGLE_DRAG] = drag;
    ObjectStore.count = 0;
    Point("50,50");
    Point("50,20");
    DrawArrow();
    ASSERT_EQ(ObjectStore.count, 1);
    EXPECT_EQ(At(1).type, OBJ_ARROW);
    EXPECT_NEAR(At(1).A, 3 * kPi / 2, 1e-9);
    EXPECT_EQ(At(1).DX, Config.arrow_size);
    EXPECT_NEAR(At(1).DY, Config.arrow_size / 5, 1e-9);
    Point("10,10");
    Point("40,50");
    DrawLeader();
    ASSERT_EQ(ObjectStore.count, 2);
    EXPECT_EQ(At(2).DX, 30.0);
    EXPECT_EQ(At(2).DY, 40.0);
    // Esc at the tail keeps the leader with the tail where the pointer was.
    Point("100,100");
    MoveTo(150, Height() - 130);
    Keys({KEY_ESC});
    DrawLeader();
    ASSERT_EQ(ObjectStore.count, 3);
    EXPECT_EQ(At(3).DX, 50.0);
    EXPECT_EQ(At(3).DY, 30.0);
    EXPECT_EQ(At(3).B, Config.text_height);
  }
}

// A refused record ends the command with "ERROR: Memory OUT": arrows, leaders and dimensions at
// once, marks after their point, texts after their text (a FIT text too).
TEST_F(AnnotationTest, ARefusedRecordEndsWithTheMemoryMessage) {
  Add(OBJ_LINE, 1, 1, 1, 1);
  FillStore();
  std::string seen;
  // The message's question: the prompt then is noted, and Esc answers it.
  const auto answer = [&seen] {
    dialog_test::Check([&seen] { seen = LastPrompt(); });
    Keys({KEY_ESC});
  };
  const std::function<void()> commands[] = {
      [&] {
        answer();
        DrawArrow();
      },
      [&] {
        answer();
        DrawLeader();
      },
      [&] {
        Point("0,0");
        answer();
        DrawDimension(DIM_LINEAR);
      },
      [&] {
        Point("0,0");
        answer();
        DrawMark(OBJ_COORD);
      },
      [&] {
        Point("0,0");
        Type("AB");
        Keys({KEY_ENTER});
        answer();
        PlaceText();
      },
      [&] {
        Config.text_placement = TEXT_FIT;
        Point("0,0");
        Point("10,0");
        Type("AB");
        Keys({KEY_ENTER});
        answer();
        PlaceText();
      },
  };
  for (const auto& command : commands) {
    seen.clear();
    command();
    EXPECT_EQ(seen, "ERROR: Memory OUT");
    EXPECT_TRUE(script.steps.empty());
  }
  EXPECT_EQ(ObjectStore.count, 1);
  EXPECT_TRUE(script.tones.empty());
}

// The measurements add nothing and leave the window as it was; each returns the row chosen in its
// result list, or -1 when it showed none.
TEST_F(AnnotationTest, MeasurementsReturnTheChosenRowAndLeaveNothingBehind) {
  struct Case {
    const char* what;
    std::function<void()> input;
    std::function<int()> run;
    int row;
  };
  const Case cases[] = {
      {"length, ACCEPT",
       [] {
         Point("100,150");
         Point("130,190");
         Keys({'A'});
       },
       MeasureLength, 1},
      {"length, Esc at the first point", [] { Keys({KEY_ESC}); }, MeasureLength, -1},
      {"angle, CANCEL",
       [] {
         Point("100,150");
         Point("150,150");
         Point("100,200");
         Keys({'C'});
       },
       MeasureAngle, 2},
      {"area, Esc in the list",
       [] {
         Point("100,150");
         Point("150,150");
         Point("150,200");
         MoveTo(100, Height() - 200);
         Keys({KEY_ESC, KEY_ESC});
       },
       MeasureArea, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> before = Frame();
    c.input();
    EXPECT_EQ(c.run(), c.row);
    EXPECT_EQ(ObjectStore.count, 0);
    EXPECT_EQ(Differences(before, Frame()), 0);
  }
}

}  // namespace
}  // namespace annotation_test
