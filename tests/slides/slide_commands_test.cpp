// CYCLE GET driven through its prompts with real window selection on the VGA display (one pixel
// per drawing unit), and PLAY's and STEP's arithmetic.
#include "slides/slide_commands.h"

#include <gtest/gtest.h>

#include "database/image_block.h"
#include "database/memory_budget.h"
#include "database/slide_table.h"
#include "interaction/point_fixture.h"
#include "interaction/selection.h"

namespace dialog_test {
namespace {

using platform::KEY_DOWN, platform::KEY_ENTER, platform::KEY_ESC, platform::KEY_LEFT,
    platform::KEY_UP;

TEST(SlideArithmeticTest, TimesAreLimitedFromAbove) {
  EXPECT_EQ(LimitSlideTime(750), 500);
  EXPECT_EQ(LimitSlideTime(500), 500);
  EXPECT_EQ(LimitSlideTime(20), 20);
  EXPECT_EQ(LimitSlideTime(-30), -30);  // kept; a negative time waits nothing
}

TEST(SlideArithmeticTest, SpeedLadderAndWaits) {
  // From 8: Up, Up, Down, Down, Down gives 4, 2, 4, 8, 16; Down stays at 64; Up goes to 0 and
  // Down from 0 to 1.
  const struct {
    int b;
    uint16_t key;
    int after;
  } steps[] = {{8, KEY_UP, 4},    {4, KEY_UP, 2},     {2, KEY_DOWN, 4}, {4, KEY_DOWN, 8},
               {8, KEY_DOWN, 16}, {64, KEY_DOWN, 64}, {1, KEY_UP, 0},   {0, KEY_DOWN, 1},
               {8, KEY_LEFT, 8},  {8, 'x', 8}};
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << s.b << " key " << s.key);
    EXPECT_EQ(PlaySpeedAfterKey(s.b, s.key), s.after);
  }
  const struct {
    int b;
    int16_t time;
    int wait;
  } waits[] = {{8, 40, 40}, {16, 40, 80}, {64, 500, 4000}, {4, 40, 0},
               {1, 40, 0},  {0, 40, 0},   {8, -100, 0},    {64, -32768, 0}};
  for (const auto& w : waits) {
    SCOPED_TRACE(testing::Message() << w.b << " x " << w.time);
    EXPECT_EQ(FrameWait(w.b, w.time), w.wait);
  }
}

TEST(SlideArithmeticTest, StepNumbersFillTheLine) {
  EXPECT_EQ(StepNumbers(3, 80),
            "1" + std::string(21, ' ') + "2" + std::string(21, ' ') + "3" + std::string(21, ' '));
  const std::string twenty = StepNumbers(20, 80);
  EXPECT_EQ(twenty.size(), 60u);              // w = 66 div 20 = 3
  EXPECT_EQ(twenty.substr(27, 6), "10 11 ");  // numbers of two digits still fit
  EXPECT_EQ(StepNumbers(0, 80), "");
}

class SlideGetTest : public PointTest {
 protected:
  void SetUp() override {
    PointTest::SetUp();
    ResetSlideTable();
    ResetSelection();
    Selection.get_window = GetWindow;
    Selection.get_point = GetPickPoint;
    Config.pick_window = true;
  }
  void TearDown() override {
    ResetSlideTable();
    ResetSelection();
    PointTest::TearDown();
  }
  // GET with a window from (x1, y1) to (x2, y2), drawing units, and the typed time.
  // `after`: keys for what GET asks afterwards.
  static void Get(int x1, int y1, int x2, int y2, const std::string& time,
                  std::initializer_list<uint16_t> after = {}) {
    MoveTo(x1, Height() - y1);
    Keys({KEY_ENTER});
    MoveTo(x2, Height() - y2);
    Keys({KEY_ENTER, KEY_ESC});
    Type(time);
    Keys({KEY_ENTER});
    Keys(after);
    SlideGet();
  }
};

TEST_F(SlideGetTest, CapturesTheSelectionWithItsTime) {
  Add(OBJ_LINE, 100, 100, 50, 20);
  Get(90, 90, 160, 130, "750");
  ASSERT_EQ(SlideTable.count, 1);
  const Slide& slide = SlideTable.slides[1];
  EXPECT_EQ(slide.time, 500);
  EXPECT_EQ(SlideTable.frame_time, 500);
  EXPECT_EQ(slide.X, Display.area.xmin + 100);
  EXPECT_EQ(slide.Y, Height() - 120);
  EXPECT_EQ(ImageWidth(slide.image),
            (Display.area.xmin + 150) / 8 - (Display.area.xmin + 100) / 8 + 2);
  EXPECT_EQ(ImageHeight(slide.image), 21);
}

TEST_F(SlideGetTest, TheCaptureStaysInsideTheDrawingArea) {
  // A line from inside the window far beyond its right and top edges.
  Add(OBJ_LINE, 100, 100, 5000, 5000);
  Get(90, 90, 110, 110, "20");
  ASSERT_EQ(SlideTable.count, 1);
  const Slide& slide = SlideTable.slides[1];
  EXPECT_EQ(slide.Y, 0);
  EXPECT_EQ(ImageHeight(slide.image), Height() - 100 + 1);
  EXPECT_LE(slide.X + 8 * (ImageWidth(slide.image) - 2), Display.area.xmax);
}

TEST_F(SlideGetTest, ATwentyFirstSlideIsNotAdded) {
  Add(OBJ_LINE, 100, 100, 50, 0);
  SlideTable.count = kMaxSlides;
  Get(90, 90, 160, 110, "30");
  EXPECT_EQ(SlideTable.count, kMaxSlides);
}

TEST_F(SlideGetTest, WithoutMemoryTheSlideCountsWithoutAPicture) {
  Add(OBJ_LINE, 100, 100, 50, 0);
  SetMemoryBudget(MemoryBudget.used + 2);    // no room for the picture
  Get(90, 90, 160, 110, "30", {KEY_ENTER});  // Enter: the ACCEPT of "ERROR: Memory OUT"
  EXPECT_EQ(LastPrompt(), "ERROR: Memory OUT");
  ASSERT_EQ(SlideTable.count, 1);
  EXPECT_TRUE(SlideTable.slides[1].image.empty());
  EXPECT_EQ(SlideTable.slides[1].time, 30);
}

}  // namespace
}  // namespace dialog_test
