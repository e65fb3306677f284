#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "commands/view/view_commands.h"
#include "database/object_geometry.h"
#include "interaction/point_fixture.h"

namespace view_test {
namespace {

using dialog_test::Check;
using dialog_test::kErrorBeep;
using dialog_test::Keys;
using dialog_test::MoveTo;
using dialog_test::script;
using dialog_test::Type;
using platform::KEY_ENTER, platform::KEY_ESC;

// The point-input fixture (VGA, one pixel per metre, unit METER, aspect 1) with no view kept.
class ViewTest : public dialog_test::PointTest {
 protected:
  void SetUp() override {
    PointTest::SetUp();
    ResetViewCommands();
  }
  static double Width() { return Display.clip.width; }
  static bool SameView(const ViewState& a, const ViewState& b) {
    return a.ScaleX == b.ScaleX && a.ScaleY == b.ScaleY && a.OriginX == b.OriginX &&
           a.OriginY == b.OriginY;
  }
  static int ErrorBeeps() {
    int n = 0;
    for (size_t i = 0; i + 1 < script.tones.size(); ++i) {
      n += script.tones[i] == kErrorBeep[0] && script.tones[i + 1] == kErrorBeep[1];
    }
    return n;
  }
};

// [SECTION] ALL

TEST_F(ViewTest, AllShowsEveryObjectWithItsMargin) {
  struct Case {
    const char* what;
    double aspect;
    double w, h;  // a box of lines from (10, 20)
  };
  // The 607 x 425 window is 1.43 times as wide as high: a drawing 1.2 times as wide as high must
  // be fitted by its height on a screen of aspect 1 and 1.1, by its width on one of 2.25.
  const Case cases[] = {
      {"wide", 1.0, 400, 100},          {"tall", 1.0, 100, 400},
      {"a little wide", 1.1, 120, 100}, {"a little wide, tall pixels", 2.25, 120, 100},
      {"square", 1.41, 50, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearStoreEntries();
    View.Aspect = c.aspect;
    Add(OBJ_LINE, 10, 20, c.w, c.h);
    ASSERT_TRUE(ZoomAll());
    EXPECT_NEAR(View.ScaleY.value, View.ScaleX / View.Aspect, 1e-9 * View.ScaleX);
    // The far corner inside the window, the near one 4 pixels in from the lower-left corner.
    EXPECT_EQ(ToScreenX(10), 4);
    EXPECT_EQ(ToScreenY(20), Display.clip.height - 4);
    EXPECT_LE(ToScreenX(10 + c.w), Display.clip.width - 4);
    EXPECT_GE(ToScreenY(20 + c.h), 4);
    // One of the two sides fills its direction.
    EXPECT_TRUE(ToScreenX(10 + c.w) == Display.clip.width - 4 || ToScreenY(20 + c.h) == 4);
  }
}

TEST_F(ViewTest, AllChangesNothingButLastForNoExtent) {
  const ViewState start = View;
  EXPECT_FALSE(ZoomAll());  // no objects
  Add(OBJ_LINE, 10, 20, 30, 0);
  EXPECT_FALSE(ZoomAll());  // on one horizontal line
  EXPECT_TRUE(SameView(View, start));
  EXPECT_TRUE(ViewCommands.LastView.kept);
}

TEST_F(ViewTest, AllThatWouldOverflowKeepsTheView) {
  Add(OBJ_LINE, 10, 20, 1e-12, 1e-12);
  const ViewState start = View;
  Keys({KEY_ENTER});  // the note
  EXPECT_FALSE(ZoomAll());
  EXPECT_TRUE(SameView(View, start));
  EXPECT_EQ(ErrorBeeps(), 1);
}

// [SECTION] Limits

TEST_F(ViewTest, DoubleAndHalfStopAtTheLimits) {
  struct Case {
    const char* what;
    bool (*command)();
    double far_object;  // 0: none
  };
  const Case cases[] = {
      {"double", DoubleView, 0},
      {"double with an object far away", DoubleView, 1e6},
      {"half", HalfView, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearStoreEntries();
    InitView(1.1);
    Add(OBJ_LINE, 0, 0, 10, 10);
    if (c.far_object) Add(OBJ_LINE, c.far_object, 0, 1, 1);
    Keys({KEY_ENTER});  // the note
    int changes = 0;
    while (c.command()) {
      ASSERT_TRUE(ViewFits(View));
      ASSERT_LT(++changes, 200);
    }
    // The refusal kept the view and said why.
    EXPECT_EQ(script.steps.size(), 0u);
    EXPECT_TRUE(ViewFits(View));
    EXPECT_GE(View.ScaleY, kMinViewScale);
    EXPECT_LE(View.ScaleX, kMaxViewScale);
    if (c.far_object) {
      EXPECT_LE((c.far_object + 1) * View.ScaleX, 2 * kMaxMappedPixels);
    }
    EXPECT_EQ(ErrorBeeps(), 1);
    script.tones.clear();
  }
}

TEST_F(ViewTest, ViewFitsRefusesWhatCannotBeShown) {
  struct Case {
    const char* what;
    double scale_x, scale_y, origin_x, origin_y;
    bool fits;
  };
  const Case cases[] = {
      {"the start view", 1, 1, 0, 0, true},
      {"a scale too small", 0.0005, 0.0005, 0, 0, false},
      {"ScaleY too small", 0.0015, 0.0009, 0, 0, false},
      {"a scale too large", 2e7, 2e7, 0, 0, false},
      {"an origin the reals cannot place to a pixel", 1e5, 1e5, 1e8, 0, false},
      {"an object too far from the window", 1, 1, 2e9, 0, false},
      {"not a number", std::nan(""), 1, 0, 0, false},
  };
  Add(OBJ_LINE, 0, 0, 10, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewState v = View;
    v.ScaleX = c.scale_x;
    v.ScaleY = c.scale_y;
    v.OriginX = c.origin_x;
    v.OriginY = c.origin_y;
    EXPECT_EQ(ViewFits(v), c.fits);
  }
}

// [SECTION] LAST

TEST_F(ViewTest, LastWithoutAKeptViewBeeps) {
  const ViewState start = View;
  EXPECT_FALSE(SwapLastView());
  EXPECT_TRUE(SameView(View, start));
  EXPECT_EQ(ErrorBeeps(), 1);
  ASSERT_TRUE(OriginView());
  EXPECT_TRUE(SwapLastView());
  EXPECT_TRUE(SameView(View, start));
}

// [SECTION] ZOOM

TEST_F(ViewTest, ZoomDialogEndsByItsRows) {
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;
    bool ok;
    double scale;  // ScaleX afterwards
    bool beep;
  };
  const Case cases[] = {
      {"a new scale, ACCEPT", {'S', '4', KEY_ENTER, 'A'}, true, 4, false},
      {"a new scale, CANCEL", {'S', '4', KEY_ENTER, 'C'}, false, 1, false},
      {"a new scale, Esc", {'S', '4', KEY_ENTER, KEY_ESC}, true, 4, false},
      {"a new scale, an edit left with Esc, Esc",
       {'S', '4', KEY_ENTER, 'X', KEY_ESC, KEY_ESC, KEY_ESC},
       false,
       1,
       false},
      {"a zero scale is refused", {'S', '0', KEY_ENTER, 'A'}, true, 1, true},
      {"a negative scale is refused", {'S', '-', '2', KEY_ENTER, 'A'}, true, 1, true},
      {"nonsense is refused", {'S', 'x', KEY_ENTER, 'A'}, true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InitView(1.0);
    ResetViewCommands();
    script.tones.clear();
    for (uint16_t k : c.keys) Keys({k});
    const ViewState start = View;
    EXPECT_EQ(ZoomDialog(), c.ok);
    EXPECT_EQ(View.ScaleX, c.scale);
    EXPECT_EQ(ErrorBeeps(), c.beep ? 1 : 0);
    EXPECT_EQ(ViewCommands.LastView.kept, c.ok);
    if (!c.ok) {
      EXPECT_TRUE(SameView(View, start));
    }
    EXPECT_FALSE(FormDialog.saved);
  }
  EXPECT_EQ(LastPrompt(), "ZOOM: Magnification and Orientation factors");
}

TEST_F(ViewTest, ZoomDialogShowsTheEditedView) {
  Config.unit_code = UNIT_MM;
  // XOFS 10 m typed as 10000 mm, YOFS -5 m, then scale 2: the window's corner stays where the
  // edited origin puts it, and ScaleY follows the scale.
  Keys({'X'});
  Type("10000");
  Keys({KEY_ENTER, 'Y'});
  Type("-5000");
  Keys({KEY_ENTER, 'S', '2', KEY_ENTER, 'A'});
  EXPECT_TRUE(ZoomDialog());
  EXPECT_EQ(View.ScaleX, 2.0);
  EXPECT_EQ(View.ScaleY, 2.0);
  EXPECT_EQ(View.OriginX, 10.0);
  EXPECT_EQ(View.OriginY, -5.0);
}

// [SECTION] PAN

TEST_F(ViewTest, PanDragsThePictureInWholeBytesAndMovesTheViewExactly) {
  // A vertical line at x 100 in the window, drawn as a full redraw leaves it.
  Add(OBJ_LINE, 100, 100, 0, 100);
  RedrawAll(1, ObjectStore.count);
  const int row = Display.area.ymin + Height() - 150;
  const auto lit = [row](int px) {
    const int x = Display.area.xmin + px;
    return (ReadScreenByte(row, x / 8) & (0x80 >> (x % 8))) != 0;
  };
  ASSERT_TRUE(lit(100));
  Type("100,100");
  Keys({KEY_ENTER});
  MoveTo(113, Height() - 100);
  Check([&] {
    EXPECT_FALSE(lit(100));
    EXPECT_TRUE(lit(108));  // 13 pixels right: one byte
    EXPECT_EQ(LastPrompt(), "PAN: Press ENTER to Indicate TO Position");
  });
  MoveTo(95, Height() - 100);
  Check([&] {
    EXPECT_TRUE(lit(100));  // 5 pixels left: no whole byte
  });
  MoveTo(83, Height() - 103);
  Keys({KEY_ENTER});
  EXPECT_TRUE(PanView());
  EXPECT_EQ(View.OriginX, 17.0);
  EXPECT_EQ(View.OriginY, -3.0);
  EXPECT_FALSE(ViewCommands.LastView.kept);
}

TEST_F(ViewTest, PanFollowsARubberLineOnAColourScreenWithoutBlackAndWhite) {
  Config.toggles[TOGGLE_BW] = 0;
  Type("100,100");
  Keys({KEY_ENTER});
  Type("130,80");
  Keys({KEY_ENTER});
  EXPECT_TRUE(PanView());
  EXPECT_EQ(View.OriginX, -30.0);
  EXPECT_EQ(View.OriginY, 20.0);
}

TEST_F(ViewTest, PanBeyondTheLimitsKeepsTheView) {
  // An object just inside the farthest a view may map: a pan of 10 to the right takes it beyond.
  Add(OBJ_LINE, -kMaxMappedPixels + 5, 100, 1, 1);
  Config.toggles[TOGGLE_BW] = 0;
  const ViewState start = View;
  Type("100,100");
  Keys({KEY_ENTER});
  Type("90,100");
  Keys({KEY_ENTER, KEY_ENTER});  // the second Enter closes the note
  EXPECT_FALSE(PanView());
  EXPECT_TRUE(SameView(View, start));
  EXPECT_EQ(ErrorBeeps(), 1);
}

TEST_F(ViewTest, PanWithEscAtFromChangesNothing) {
  const ViewState start = View;
  Keys({KEY_ESC});
  EXPECT_FALSE(PanView());
  EXPECT_TRUE(SameView(View, start));
}

}  // namespace
}  // namespace view_test
