/*
 * Tests the F2 macro dialog with its keys queued before DefineMacro runs. L edits the label, M the
 * macro text, A accepts, and Esc backs out with the macro unchanged; the panel's screen area is
 * restored afterwards.
 */
#include "interaction/macro_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "dialog_fixture.h"

namespace dialog_test {
namespace {

using platform::KEY_ENTER, platform::KEY_ESC;

TEST_F(DialogTest, DefineMacroSetsLabelAndKeys) {
  PaintBackground();
  const std::vector<uint8_t> before = Frame();
  Check([] {
    EXPECT_EQ(LastPrompt(), "MACRO: Assign key sequence to Function Key F2");
    EXPECT_EQ(ScreenText(15 + FormDialog.shift, 7, 16, true), " LABEL| MACRO   ");
  });
  // A lowercase l opens the label field just as L does in the other tests.
  Keys({'l'});
  Type("ZOOM2");
  Keys({KEY_ENTER, 'M'});
  Check([] { EXPECT_EQ(LastPrompt(), "MACRO ? "); });
  Type("ZW{cr}");
  Keys({KEY_ENTER});
  Check([] { EXPECT_EQ(ScreenText(15 + FormDialog.shift, 7, 16, true), " LABEL| ZOOM2   "); });
  Keys({'A'});
  DefineMacro();
  EXPECT_EQ(Macro.label, "ZOOM2");
  EXPECT_EQ(Macro.text, "ZW{cr}");
  EXPECT_EQ(Macro.keys, "ZW\r");
  // The panel is gone; the bar (drawn last) shows the new label.
  EXPECT_EQ(ScreenText(1, 38, 80, true), FunctionKeyBarText());
  EXPECT_NE(FunctionKeyBarText().find("F2 ZOOM2"), std::string::npos);
  const std::vector<uint8_t> after = Frame();
  // Each row is 640 bytes, one per pixel; every row from just below the prompt row to row 36 of
  // cells must match the frame from before the dialog.
  for (int y = Cell() + 1; y < 36 * Cell(); ++y) {  // between the prompt row and the bar
    ASSERT_TRUE(std::equal(after.begin() + y * 640, after.begin() + (y + 1) * 640,
                           before.begin() + y * 640))
        << "row " << y;
  }
}

TEST_F(DialogTest, DefineMacroEscKeepsTheMacro) {
  SetMacroLabel("OLD");
  SetMacroText("AB");
  Keys({'L', 'X', KEY_ESC, KEY_ESC, KEY_ESC});  // Esc empties, Esc restores, Esc leaves
  DefineMacro();
  EXPECT_EQ(Macro.label, "OLD");
  EXPECT_EQ(Macro.keys, "AB");
}

// A label typed into the dialog is cut to 8 characters, as SetMacroLabel does.
TEST_F(DialogTest, DefineMacroCutsTheLabel) {
  Keys({'L'});
  Type("LONGLABEL1");
  Keys({KEY_ENTER, 'A'});
  DefineMacro();
  EXPECT_EQ(Macro.label, "LONGLABE");
}

}  // namespace
}  // namespace dialog_test
