#include "interaction/typed_coordinates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "interaction/status_lines.h"
#include "point_fixture.h"

namespace dialog_test {
namespace {

using platform::KEY_ENTER, platform::KEY_ESC, platform::KEY_F10;

constexpr double kPi = std::numbers::pi;

// [SECTION] Parsing

struct ParseCase {
  const char* text;
  UnitCode unit;
  bool ok;
  double x, y;  // expected, from the reference point (3, 4) and the start point (-7, 8)
};

TEST_F(PointTest, ParseTypedCoordinateForms) {
  const double ftin = 1 / 3.28084;  // one foot in drawing units
  const ParseCase cases[] = {
      {"10,20", UNIT_METER, true, 10, 20},
      {"10,20", UNIT_MM, true, 0.01, 0.02},
      {"A10,20", UNIT_METER, true, 10, 20},
      {"a 10 , 20", UNIT_METER, true, 10, 20},
      {"-1.5E+01,.5", UNIT_METER, true, -15, 0.5},
      {"R5,0", UNIT_METER, true, 8, 4},
      {"r 10, 5", UNIT_METER, true, 13, 9},
      {"R,5", UNIT_METER, true, 3, 9},
      {"R5,0", UNIT_MM, true, 3.005, 4},
      {"B10,90", UNIT_METER, true, 3, 14},
      {"B2,180", UNIT_METER, true, 1, 4},
      {"P10,90", UNIT_METER, true, 0, 10},
      {"P10,0", UNIT_KM, true, 10000, 0},
      {"C", UNIT_METER, true, -7, 8},
      {"c", UNIT_METER, true, -7, 8},
      {"C10,20", UNIT_METER, true, -7, 8},
      {"15", UNIT_METER, true, 3, 4},  // no comma: the reference point
      {",5", UNIT_METER, true, 3, 4},
      {"", UNIT_METER, true, 3, 4},
      {"2*PI,5", UNIT_METER, true, 2 * kPi, 5},
      {"R2*PI,COS(60)", UNIT_METER, true, 3 + 2 * kPi, 4.5},
      {"(1+2)*2,SQRT(16)", UNIT_METER, true, 6, 4},
      {"5+6\",0", UNIT_FTIN, true, 5.5 * ftin, 0},  // 5 feet 6 inches
      {"R6\",3\"", UNIT_FTIN, true, 3 + 0.5 * ftin, 4 + 0.25 * ftin},
      {"12,1", UNIT_INCH, true, 12 / 39.3696, 1 / 39.3696},
      {"FOO,1", UNIT_METER, false, 3, 4},
      {"1,BAR", UNIT_METER, false, 3, 4},
      {"R(1,2", UNIT_METER, false, 3, 4},
      {"1,2,3", UNIT_METER, false, 3, 4},  // the second value has a comma of its own
      {"SQRT(-4),1", UNIT_METER, false, 3, 4},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    Config.unit_code = c.unit;
    PointInput.StartPoint = WorldPoint{-7, 8};
    LastKey = 0;
    Real48 x = 3, y = 4;
    EXPECT_EQ(ParseTypedCoordinate(c.text, &x, &y), c.ok);
    EXPECT_NEAR(x, c.x, 1e-9);
    EXPECT_NEAR(y, c.y, 1e-9);
    EXPECT_EQ(LastKey, c.ok ? 0 : KEY_ESC);
    if (!c.ok) {
      EXPECT_TRUE(ErrorFlag);
    }
  }
}

// [SECTION] The coordinate box

TEST_F(PointTest, TypedCoordinatesDuringAPointRequest) {
  struct Case {
    const char* what;
    std::string typed;
    uint16_t last_key;
    double x, y;
  };
  // The reference point is (100, 50); the pointer rests at (20, 30).
  const Case cases[] = {
      {"absolute", "10,20", KEY_ENTER, 10, 20},
      {"relative, lower case", "r5,-5", KEY_ENTER, 105, 45},
      {"polar", "P10,90", KEY_ENTER, 0, 10},
      {"a formula error cancels", "10,FOO", KEY_ESC, 100, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MoveTo(20, Height() - 30);
    Type(c.typed);
    Keys({KEY_ENTER});
    Real48 x = 100, y = 50;
    GetPoint(&x, &y);
    EXPECT_EQ(LastKey, c.last_key);
    EXPECT_NEAR(x, c.x, 1e-9);
    EXPECT_NEAR(y, c.y, 1e-9);
    EXPECT_TRUE(PointInput.TypedCoordinate.empty());
  }
}

// A request ended (Enter or Esc) with the pointer still where a typed coordinate left it gives
// that coordinate, not the point of its pixel; once the pointer has moved, the pixel's point.
TEST_F(PointTest, PointerLeftOnATypedPointIsThatPoint) {
  View.ScaleX = 3.0;  // a pixel is a third of a unit: the pixel's point is not the typed one
  View.ScaleY = 3.0 / View.Aspect;
  struct Case {
    const char* what;
    uint16_t key;
    bool moved;
  };
  const Case cases[] = {
      {"Enter", KEY_ENTER, false},
      {"Esc", KEY_ESC, false},
      {"Esc after a move there and back", KEY_ESC, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Type("10.05,20.03");
    Keys({KEY_ENTER});
    Real48 x = 0, y = 0;
    GetPoint(&x, &y);
    ASSERT_EQ(LastKey, KEY_ENTER);
    const PixelXY left = Input.CursorPosition;
    if (c.moved) {
      MoveTo(left.x + 5, left.y);
      MoveTo(left.x, left.y);
    }
    Keys({c.key});
    Real48 ex = 0, ey = 0;
    GetPoint(&ex, &ey);
    EXPECT_EQ(LastKey, c.key);
    if (c.moved) {
      EXPECT_EQ(ex, ToWorldX(left.x));
      EXPECT_EQ(ey, ToWorldY(left.y));
    } else {
      EXPECT_EQ(ex, Real48(10.05));
      EXPECT_EQ(ey, Real48(20.03));
    }
  }
}

TEST_F(PointTest, CoordinateBoxShowsItsTitleAndPutsTheScreenBack) {
  PaintBackground();
  const std::vector<uint8_t> before = Frame();
  Type("0,5");
  Check([] {
    const int left = FormDialog.panel.left;
    const int width = FormDialog.panel.right - left + 1;
    const std::string title = ScreenText(left, FormDialog.panel.top, width, true);
    EXPECT_NE(title.find("COORDINATE: (A)bs,(R)el,(P)olar,(B)earing"), std::string::npos) << title;
    // The field keeps the first key, upper-cased, and shows what was typed after it.
    EXPECT_EQ(ScreenText(31 + FormDialog.shift, 12, 4, true), "R0,5");
  });
  Keys({KEY_ENTER});
  EnterTypedCoordinate('r');
  EXPECT_EQ(LastKey, 1);
  EXPECT_EQ(PointInput.TypedCoordinate, "R0,5");
  EXPECT_EQ(Frame(), before);
  EXPECT_FALSE(FormDialog.saved);
}

TEST_F(PointTest, EscInTheCoordinateBoxLetsTheRequestGoOn) {
  MoveTo(20, Height() - 30);
  Type("5");
  Keys({KEY_ESC, KEY_ESC});  // the first empties the field, the second ends the editor
  Keys({KEY_ENTER});
  Real48 x = 100, y = 50;
  GetPoint(&x, &y);
  EXPECT_EQ(LastKey, KEY_ENTER);
  EXPECT_DOUBLE_EQ(x, 20);
  EXPECT_DOUBLE_EQ(y, 30);
}

TEST_F(PointTest, APlayingMacroTypesTheCoordinateWithoutTheBox) {
  PaintBackground();
  const std::vector<uint8_t> before = Frame();
  QueueKeys("10,2\r");
  Real48 x = 0, y = 0;
  GetPoint(&x, &y);
  EXPECT_EQ(LastKey, KEY_ENTER);
  EXPECT_DOUBLE_EQ(x, 10);
  EXPECT_DOUBLE_EQ(y, 2);
  EXPECT_EQ(Frame(), before);
}

// [SECTION] Attach

TEST_F(PointTest, AttachCoordinateTextIsSeventeenCharactersAPart) {
  struct Case {
    double x, y;
    const char* text;
  };
  const Case cases[] = {
      {123.45, -0.001, " 1.2345000000E+02,-1.0000000000E-03"},
      {0, 1e30, " 0.0000000000E+00, 1.0000000000E+30"},
      {-2.0 / 3, 5, "-6.6666666667E-01, 5.0000000000E+00"},
  };
  for (const Case& c : cases) {
    const std::string text = AttachCoordinateText(c.x, c.y);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(text.find(','), 17u);
    // It parses back as an absolute coordinate.
    Real48 x = 9, y = 9;
    ASSERT_TRUE(ParseTypedCoordinate(text, &x, &y)) << text;
    EXPECT_NEAR(x, c.x, std::abs(c.x) * 1e-10);
    EXPECT_NEAR(y, c.y, std::abs(c.y) * 1e-10);
  }
}

// The selection stand-in: the last object of the store is the one selected.
ObjectRef SelectLast(const std::string& prompt, const ObjectRecord*) {
  EXPECT_EQ(prompt, "ATTACH");
  return ObjectAt(ObjectStore.count);
}

TEST_F(PointTest, F10AttachesTheChosenPointOfTheSelectedObject) {
  Add(OBJ_LINE, 0.1, 0.2, 0.4, 0.6);
  Config.unit_code = UNIT_MM;  // the text is in millimetres, the point in drawing units
  MenuBar.popup_flag = true;
  PointInput.select_one = SelectLast;
  PointInput.ReferenceActive = true;
  Config.toggles[TOGGLE_DRAG] = 0;
  ShowPrompt("DRAW/LINE: Press ENTER for end point");
  MoveTo(20, 30);
  Keys({KEY_F10});
  Check([] { EXPECT_EQ(LastPrompt(), "POINT AT WHICH OBJECT WILL BE ATTACHED:"); });
  Keys({'C'});  // CENTER: the dialog shows again with the mark moved
  Check([] {
    // The chosen row is the selection, so it shows highlighted (normal video).
    const std::string center = ScreenText(30 + FormDialog.shift, 8, 10, false, Cell() * 2 / 8);
    EXPECT_EQ(center, " CENTER ~ ");
  });
  Keys({'A'});  // ACCEPT
  Real48 x = 0, y = 0;
  GetPoint(&x, &y);
  EXPECT_EQ(LastKey, KEY_ENTER);
  EXPECT_NEAR(x, 0.3, 1e-12);
  EXPECT_NEAR(y, 0.5, 1e-12);
  EXPECT_EQ(Config.attach_mode, ATTACH_CENTER);
  EXPECT_FALSE(PointInput.ReferenceActive);
  EXPECT_EQ(LastPrompt(), "DRAW/LINE: Press ENTER for end point");
}

TEST_F(PointTest, EscInTheAttachDialogChangesNothing) {
  Add(OBJ_LINE, 1, 2, 4, 6);
  MenuBar.popup_flag = true;
  PointInput.select_one = SelectLast;
  Config.attach_mode = ATTACH_END;
  PaintBackground();
  const std::vector<uint8_t> before = Frame();
  MoveTo(20, Height() - 30);
  Keys({KEY_F10, KEY_ESC, KEY_ENTER});
  Real48 x = 0, y = 0;
  GetPoint(&x, &y);
  EXPECT_EQ(LastKey, KEY_ENTER);
  EXPECT_DOUBLE_EQ(x, 20);  // the pointer's point, not the line's end
  EXPECT_DOUBLE_EQ(y, 30);
  EXPECT_EQ(Config.attach_mode, ATTACH_END);
  EXPECT_EQ(Differences(Frame(), before), 0);  // the dialog's area is back
}

}  // namespace
}  // namespace dialog_test
