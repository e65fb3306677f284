// Whole sessions of the program, looked at through the screen they leave.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "shell/startup_picture.h"

#include "graphics/view.h"
#include "interaction/dialog_fixture.h"
#include "shell/program_fixture.h"

namespace {

// A line from 100,100 to R100,0 (feet); then the pointer moves away, so that the crosshair does
// not cross it.
constexpr const char* kDrawALine =
    "key D\nkey L\ntype 100,100\nkey {ENTER}\ntype R100,0\nkey {ENTER}\nkey {ESC}\nkey {ESC}\n"
    "mouse 300 100\n";
constexpr double kFoot = 0.3048;

class ProgramRunTest : public ProgramRun {};

TEST_F(ProgramRunTest, LinesTakeTheColourOfTheSetSwitch) {
  struct Case {
    std::vector<std::string> switches;
    int colour;
  };
  const Case cases[] = {
      {{"/EV"}, 7},
      {{"/EV", "/SET=3"}, 3},
      {{"/SET=5", "/EV"}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switches.back());
    // As drawn by the command (the rubber band that stays), and as redrawn by IMAGE UPDATE.
    for (const char* then : {"", "key I\nkey U\n"}) {
      SCOPED_TRACE(*then ? "redrawn" : "as drawn");
      Run(std::string(kDrawALine) + then, c.switches);
      const int y = ToScreenY(100 * kFoot);
      for (int x = ToScreenX(110 * kFoot); x <= ToScreenX(190 * kFoot); x += 5) {
        EXPECT_EQ(Pixel(x, y), c.colour) << "x " << x;
      }
    }
  }
}

TEST_F(ProgramRunTest, TotalFollowsTheObjectsWithoutARedraw) {
  Run(kDrawALine, {"/EV"});
  const DisplayState& d = Display;
  const std::string line =
      dialog_test::ScreenText(1, d.geometry.text_lines - 1, d.geometry.text_columns, false);
  EXPECT_NE(line.find("TOTAL :    1"), std::string::npos) << line;
}

std::vector<std::vector<uint8_t>> presented;  // the frames the program showed, in order

void KeepPresentedFrame() {
  const uint8_t* frame = platform::Framebuffer();
  presented.emplace_back(frame, frame + platform::FrameWidth() * platform::FrameHeight());
}

TEST_F(ProgramRunTest, TheStartupPictureIsShownBeforeTheDrawingScreen) {
  // The picture as start-up places it into the off-screen image.
  std::vector<uint8_t> file, bitmap;
  ASSERT_TRUE(platform::ReadWholeFile(
      std::string(QUENZEL_BUILD_DATA_DIR) + "/" + kStartupPictureFileName, &file));
  presented.clear();
  Run("key q\nkey y\n", {"/EV"}, KeepPresentedFrame);
  ASSERT_FALSE(presented.empty());
  bitmap.assign(Display.shadow.bytes.size(), 0);
  PlaceStartupPicture(file, bitmap, SCREEN_VGA);
  // The first frame shown holds the picture over the whole drawing area.
  const std::vector<uint8_t>& first = presented.front();
  const DrawingArea& a = Display.area;
  int ink = 0, differences = 0;
  for (int y = a.ymin; y < a.ymax; ++y) {
    for (int x = a.xmin; x <= a.xmax; ++x) {
      const bool set = (bitmap[ShadowOffset(y, x / 8)] >> (7 - x % 8)) & 1;
      const bool shown = first[static_cast<size_t>(y) * platform::FrameWidth() + x] != 0;
      ink += set;
      differences += set != shown;
    }
  }
  EXPECT_GT(ink, 1000);
  EXPECT_EQ(differences, 0);
}

}  // namespace
