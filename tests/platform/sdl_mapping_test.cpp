// The window backend's pure arithmetic: letterboxing, window <-> mode pixel mapping, typed text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window_mapping.h"

using platform::WindowRect;

namespace {

void ExpectRect(const WindowRect& got, const WindowRect& want) {
  EXPECT_EQ(got.x, want.x);
  EXPECT_EQ(got.y, want.y);
  EXPECT_EQ(got.w, want.w);
  EXPECT_EQ(got.h, want.h);
}

}  // namespace

TEST(Letterbox, LargestCentredFourByThree) {
  struct Case {
    int window_w, window_h;
    WindowRect want;
  };
  const Case cases[] = {
      {1280, 960, {0, 0, 1280, 960}},      // exactly 4:3
      {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
      {800, 400, {133, 0, 533, 400}},
      {640, 1000, {0, 260, 640, 480}},  // tall: bars above and below
      {1001, 750, {0, 0, 1000, 750}},   // one column too many, kept at the left
      {1, 1, {0, 0, 1, 1}},             // never empty
      {0, 0, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.window_w) + "x" + std::to_string(c.window_h));
    ExpectRect(platform::LetterboxRect(c.window_w, c.window_h), c.want);
  }
}

TEST(PictureRect, WholePixelsWhereTheLetterboxWouldShrinkThePicture) {
  struct Case {
    int window_w, window_h, mode_w, mode_h;
    WindowRect want;
  };
  const Case cases[] = {
      {1280, 960, 640, 480, {0, 0, 1280, 960}},    // the letterbox: at least a window pixel each
      {1000, 750, 640, 350, {0, 0, 1000, 750}},    // EGA rows taller than a window pixel
      {700, 480, 640, 480, {30, 0, 640, 480}},     // letterbox 640 x 480: exactly whole pixels
      {660, 485, 640, 480, {7, 0, 646, 485}},      // letterbox 646 x 485: no row lost
      {800, 490, 720, 348, {40, 71, 720, 348}},    // Hercules: letterbox 653 wide would lose
      {1500, 360, 720, 348, {390, 6, 720, 348}},   // columns; never two across and one down
      {1300, 450, 640, 200, {10, 25, 1280, 400}},  // CGA: the largest square of pixels that fits
      {600, 450, 640, 480, {0, 0, 600, 450}},      // smaller than the mode: the letterbox
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.window_w) + "x" + std::to_string(c.window_h) + " mode " +
                 std::to_string(c.mode_w) + "x" + std::to_string(c.mode_h));
    ExpectRect(platform::PictureRect(c.window_w, c.window_h, c.mode_w, c.mode_h), c.want);
  }
}

TEST(WindowToMode, EdgesAndPointsOutsideThePicture) {
  const WindowRect picture{133, 0, 533, 400};
  struct Case {
    int wx, wy, mx, my;
  };
  const Case cases[] = {
      {133, 0, 0, 0},         {665, 399, 639, 479},  // first and last window pixel
      {0, 0, 0, 0},           {-5, -5, 0, 0},        // the bar on the left, above the window
      {2000, 2000, 639, 479}, {400, 200, 321, 240},  // beyond the right edge; the middle
  };
  for (const Case& c : cases) {
    int mx = -1, my = -1;
    platform::WindowToMode(picture, 640, 480, c.wx, c.wy, &mx, &my);
    EXPECT_EQ(mx, c.mx) << c.wx << "," << c.wy;
    EXPECT_EQ(my, c.my) << c.wx << "," << c.wy;
  }
}

TEST(WindowToMode, CgaPixelsAreTallInTheDefaultWindow) {
  // 200 rows over 960 window rows: 4.8 window rows per mode row.
  const WindowRect picture = platform::LetterboxRect(1280, 960);
  const int rows_for_window_y[] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
  for (int wy = 0; wy < 10; ++wy) {
    int mx, my;
    platform::WindowToMode(picture, 640, 200, 0, wy, &mx, &my);
    EXPECT_EQ(my, rows_for_window_y[wy]) << wy;
  }
}

// Warping the pointer to a mode pixel must come back as the same pixel when the window reports
// the pointer there, or the pointer would creep.
TEST(ModeToWindow, RoundTripsEveryModePixel) {
  const int modes[][2] = {{640, 200}, {720, 348}, {640, 400}, {640, 350}, {640, 480}};
  const int windows[][2] = {{1280, 960}, {1281, 961}, {800, 600}, {1920, 1080}, {1000, 700}};
  for (const auto& mode : modes) {
    for (const auto& window : windows) {
      const WindowRect picture = platform::LetterboxRect(window[0], window[1]);
      SCOPED_TRACE(std::to_string(mode[0]) + "x" + std::to_string(mode[1]) + " in " +
                   std::to_string(window[0]) + "x" + std::to_string(window[1]));
      for (int mx = 0; mx < mode[0]; ++mx) {
        int wx, wy, back_x, back_y;
        platform::ModeToWindow(picture, mode[0], mode[1], mx, 0, &wx, &wy);
        platform::WindowToMode(picture, mode[0], mode[1], wx, wy, &back_x, &back_y);
        ASSERT_EQ(back_x, mx);
        ASSERT_GE(wx, picture.x);
        ASSERT_LT(wx, picture.x + picture.w);
      }
      for (int my = 0; my < mode[1]; ++my) {
        int wx, wy, back_x, back_y;
        platform::ModeToWindow(picture, mode[0], mode[1], 0, my, &wx, &wy);
        platform::WindowToMode(picture, mode[0], mode[1], wx, wy, &back_x, &back_y);
        ASSERT_EQ(back_y, my);
        ASSERT_GE(wy, picture.y);
        ASSERT_LT(wy, picture.y + picture.h);
      }
    }
  }
}

TEST(TextToKeyCodes, Latin1CharactersAndNearSigns) {
  struct Case {
    const char* text;
    std::vector<uint16_t> codes;
  };
  const Case cases[] = {
      {"a", {'a'}},
      {"A1 ;~", {'A', '1', ' ', ';', '~'}},
      {"\xC3\xA9", {0xE9}},      // e acute
      {"\xC3\xBF", {0xFF}},      // y diaeresis, the last Latin-1 code
      {"\xC2\xA1", {0xA1}},      // inverted exclamation mark, the first above no-break space
      {"\xC2\xA0", {' '}},       // no-break space: a space, as in imported texts
      {"\xE2\x8C\x80", {0xD8}},  // diameter sign: the O-slash the font draws
      {"\xE2\x80\x93\xE2\x88\x92", {'-', '-'}},  // en dash and minus sign
      {"A\xC3\xBC"
       "1",
       {'A', 0xFC, '1'}},            // mixed widths
      {"\xE2\x82\xAC", {}},          // euro sign: no Latin-1 code
      {"\xF0\x9F\x98\x80x", {'x'}},  // four-byte character dropped, the rest kept
      {"\x01\x1B\x7F", {}},          // control characters
      {"\xC2\x85", {}},              // a C1 control
      {"\xC1\xA1", {}},              // overlong 'a'
      {"\xA9"
       "b",
       {'b'}},  // stray continuation byte
      {"\xC3"
       "A",
       {'A'}},       // sequence cut short
      {"\xC3", {}},  // cut at the end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::TextToKeyCodes(c.text), c.codes) << c.text;
  }
}

TEST(ControlLetterCode, LettersOnly) {
  EXPECT_EQ(platform::ControlLetterCode('a'), 1);
  EXPECT_EQ(platform::ControlLetterCode('z'), 26);
  EXPECT_EQ(platform::ControlLetterCode('C'), 3);
  const int not_letters[] = {'0', '[', '@', ' ', 0, 0x4000003A /* F1 in SDL */};
  for (int key : not_letters) {
    EXPECT_EQ(platform::ControlLetterCode(key), 0) << key;
  }
}
