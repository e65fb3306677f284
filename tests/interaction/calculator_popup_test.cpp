#include "interaction/calculator_popup.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "database/text_utils.h"
#include "point_fixture.h"
#include "shell/setup.h"

namespace dialog_test {
namespace {

using platform::KEY_ENTER, platform::KEY_ESC, platform::KEY_F3;

// The pop-up's field: 25 characters from column 31 (plus the panel's shift) on line 12.
std::string Field() {
  return ScreenText(31 + FormDialog.shift, 12, 25, true);
}

void ExpectField(const std::string& text) {
  Check([text] { EXPECT_EQ(Field(), PadText(text, 25)); });
}

TEST_F(PointTest, CalculatorEvaluatesAndShowsTheResult) {
  PaintBackground();
  const std::vector<uint8_t> before = Frame();
  Config.fix = 2;
  Check([] {
    const int left = FormDialog.panel.left;
    const std::string title =
        ScreenText(left, FormDialog.panel.top, FormDialog.panel.right - left + 1, true);
    EXPECT_NE(title.find(kCalculatorTitle), std::string::npos) << title;
    EXPECT_EQ(Config.fix, 8);
  });
  Type("2+3*4");
  Keys({KEY_ENTER});
  ExpectField("14.00000000");
  Type("1/3");  // the first key after a result starts a new formula
  Keys({KEY_ENTER});
  ExpectField("0.33333333");
  Type("2+FOO");
  Keys({KEY_ENTER});
  ExpectField("2+FOO");  // a formula that fails stays for correcting
  Check([] { EXPECT_TRUE(ErrorFlag); });
  Keys({platform::KEY_BACKSPACE, platform::KEY_BACKSPACE, platform::KEY_BACKSPACE, '3', KEY_ENTER});
  ExpectField("5.00000000");
  Keys({KEY_ESC, KEY_ENTER});  // Esc empties the field; Enter on the empty field closes
  LastKey = KEY_F3;
  CalculatorPopup();
  EXPECT_EQ(LastKey, 0);
  EXPECT_EQ(Frame(), before);
  EXPECT_EQ(Config.fix, 2);
  EXPECT_FALSE(Calculator.open);
  EXPECT_FALSE(FormDialog.saved);
}

TEST_F(PointTest, CalculatorClosesWithEscAndDoesNothingWhileOpen) {
  PaintBackground();
  const std::vector<uint8_t> before = Frame();
  Check([] {
    // F3 inside the pop-up's own field: no second pop-up, no input taken.
    const std::vector<uint8_t> now = Frame();
    CalculatorPopup();
    EXPECT_EQ(Frame(), now);
    EXPECT_TRUE(Calculator.open);
  });
  Keys({KEY_ESC});
  CalculatorPopup();
  EXPECT_EQ(LastKey, 0);
  EXPECT_EQ(Frame(), before);
}

TEST_F(PointTest, CalculatorKeepsTheSavedAreaOfTheDialogUnderIt) {
  PaintBackground();
  const std::vector<uint8_t> before = Frame();
  FormRow row{"VALUE|", 20, 6};
  int16_t selected = -1;
  uint8_t first = 1;
  RunFormDialog(&row, 1, &selected, &first);  // a dialog loop's panel, its background saved
  ASSERT_TRUE(FormDialog.saved);
  const int16_t shift = FormDialog.shift;
  PlaceFieldCursor(23, 6);
  Type("7*6");
  Keys({KEY_ENTER});
  ExpectField("42.00000000");
  Keys({KEY_ESC, KEY_ESC});
  CalculatorPopup();
  EXPECT_TRUE(FormDialog.saved);
  EXPECT_EQ(FormDialog.shift, shift);
  EXPECT_EQ(Display.text_column, 23 + shift);  // the field underneath goes on where it was
  EXPECT_EQ(Display.text_line, 6);
  RestoreDialogArea();
  EXPECT_EQ(Frame(), before);
}

TEST_F(PointTest, ValueFieldsTakeFormulasAndOpenTheCalculator) {
  ConnectSubsystems();
  FormRow row{"VALUE|", 20, 6};
  int16_t selected = -1;
  uint8_t first = 1;
  RunFormDialog(&row, 1, &selected, &first);
  PlaceFieldCursor(23, 6);
  Keys({KEY_F3});
  Type("6*7");
  Keys({KEY_ENTER});
  ExpectField("42.00000000");
  Keys({KEY_ESC, KEY_ESC});  // closes the pop-up; the result is not handed to the field
  Keys({KEY_ESC});           // empties the field, which still holds its value
  Type("2*PI");
  Keys({KEY_ENTER});
  Real48 value = 1.0;
  EditRealField(&value);
  RestoreDialogArea();
  EXPECT_NEAR(value, 2 * std::numbers::pi, 1e-9);

  // A formula that fails leaves the value.
  selected = -1;
  first = 1;
  RunFormDialog(&row, 1, &selected, &first);
  PlaceFieldCursor(23, 6);
  Type("SIN(");
  Keys({KEY_ENTER});
  EditRealField(&value);
  RestoreDialogArea();
  EXPECT_NEAR(value, 2 * std::numbers::pi, 1e-9);
  EXPECT_TRUE(ErrorFlag);
}

}  // namespace
}  // namespace dialog_test
