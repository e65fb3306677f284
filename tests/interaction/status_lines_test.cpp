/*
 * Checks the text and drawing of the function-key bar, the two status lines and the frame around
 * the drawing area. Each test sets shared globals such as Macro, Config, ErrorFlag, View and
 * StatusLines through the DialogTest fixture. It then compares either a built string or the text
 * read back off the screen. Unless a test calls UseScreen, the screen has 80 columns and 40 rows;
 * SCREEN_HERCULES gives 90 columns.
 */
#include "interaction/status_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "dialog_fixture.h"
#include "shell/setup.h"

namespace dialog_test {
namespace {

// One row of the bar table: the settings to apply and the bar text they must give.
struct BarCase {
  const char* what;
  const char* macro_text;
  const char* macro_label;
  // pick_mode true shows WIND at F4 and false shows PICK; ortho and snap each add a '~' to their
  // key, and error puts an E in the last column.
  bool pick_mode, ortho, snap, error;
  std::string expected;
};

TEST_F(DialogTest, FunctionKeyBarText) {
  const BarCase cases[] = {
      {"defaults", "", "MACRO", true, false, false, false,
       " F1 HELP    F2 MACRO    F3 CALC    F4 WIND    F8 ORTH.   F9 SNAP.   F10 ATTACH  "},
      {"a defined macro shows its label", "ZOOM{CR}", "ZOOM2", true, false, false, false,
       " F1 HELP    F2 ZOOM2    F3 CALC    F4 WIND    F8 ORTH.   F9 SNAP.   F10 ATTACH  "},
      {"a label without a macro text is not shown", "", "ZOOM2", true, false, false, false,
       " F1 HELP    F2 MACRO    F3 CALC    F4 WIND    F8 ORTH.   F9 SNAP.   F10 ATTACH  "},
      {"an 8-character label", "X", "ABCDEFGH", true, false, false, false,
       " F1 HELP    F2 ABCDEFGH F3 CALC    F4 WIND    F8 ORTH.   F9 SNAP.   F10 ATTACH  "},
      {"pick mode, ortho, snap and the error flag", "", "MACRO", false, true, true, true,
       " F1 HELP    F2 MACRO    F3 CALC    F4 PICK    F8 ORTH.~  F9 SNAP.~  F10 ATTACH E"},
  };
  // Every case sets all six inputs, so no setting carries over from the case before.
  for (const BarCase& c : cases) {
    SCOPED_TRACE(c.what);
    Macro.text = c.macro_text;
    Macro.label = c.macro_label;
    Config.pick_window = c.pick_mode;
    Config.ortho_on = c.ortho;
    Config.snap_on = c.snap;
    ErrorFlag = c.error;
    EXPECT_EQ(FunctionKeyBarText(), c.expected);
  }
}

TEST_F(DialogTest, FunctionKeyBarOnNinetyColumnsHasTenMoreBlanks) {
  UseScreen(SCREEN_HERCULES);
  // The ten extra columns of the wider screen go in as blanks between the F4 and F8 entries.
  EXPECT_EQ(FunctionKeyBarText(), " F1 HELP    F2 MACRO    F3 CALC    F4 WIND  " +
                                      std::string(10, ' ') +
                                      "  F8 ORTH.   F9 SNAP.   F10 ATTACH  ");
}

TEST_F(DialogTest, FunctionKeyBarIsRedrawnByTheKeyReader) {
  ConnectSubsystems();
  DrawFunctionKeyBar();
  // VGA: 40 text rows, the bar on row 38 in inverse video.
  EXPECT_EQ(ScreenText(1, 38, 80, true), FunctionKeyBarText());
  // This text cursor position is what the last two checks expect ReadKey to leave unchanged.
  SetTextPosition(5, 6);
  platform::QueueKey(platform::KEY_F8);
  EXPECT_EQ(ReadKey(), 0);
  // ReadKey returned 0 for F8, and only the F8 entry now shows the ortho mark.
  EXPECT_EQ(ScreenText(45, 38, 11, true), "  F8 ORTH.~");
  EXPECT_EQ(Display.text_column, 5);  // the text cursor is left where it was
  EXPECT_EQ(Display.text_line, 6);
}

TEST_F(DialogTest, StatusLineTexts) {
  View.ScaleX = 2.5;
  Config.bscale = 0.5;
  // The scale shown is ScaleX / bscale, 2.5 / 0.5 = 5.000; 50000 charged of 200000 leaves 150000
  // free, shown as 75% (150k).
  ObjectStore.count = 42;
  SetMemoryBudget(200000);
  RecordFreeReference();
  ASSERT_TRUE(ChargeMemory(50000));
  // The name is cut to 12 characters inside the 16-wide brackets, and 1.234 seconds shows as 1.23.
  StatusLines.file_name = "VERYLONGNAME.VLX";
  StatusLines.update_seconds = 1.234;
  Input.KeyStep.x = 4;

  const StatusLineTexts t = BuildStatusLines();
  EXPECT_EQ(t.line1,
            std::string(" SCALE:    5.000     ") + std::string(43, ' ') + " TOTAL :   42 ");
  // [ name ] is 16 wide: b = c = (80 - 16 - 46) div 2 = 9.
  EXPECT_EQ(t.line2, std::string(" FREE :  75% (150k)  ") + std::string(8, ' ') +
                         "[ VERYLONGNAME ]" + std::string(9, ' ') + "  STEP:4  " +
                         " UPDATE: 1.23  ");

  // A short name is padded with blanks to the same 16-wide field.
  StatusLines.file_name = "A.VLX";
  EXPECT_NE(BuildStatusLines().line2.find("[ A.VLX        ]"), std::string::npos);
  ObjectStore.count = 0;
}

TEST_F(DialogTest, StatusLinesOnNinetyColumnsAndWithAZeroScale) {
  UseScreen(SCREEN_HERCULES);
  Config.bscale = 0.0;  // a damaged setting must not divide by zero
  View.ScaleX = 3.0;
  const StatusLineTexts t = BuildStatusLines();
  EXPECT_EQ(t.line1.substr(0, 21), " SCALE:    3.000     ");
  EXPECT_EQ(t.line1.size(), 21u + 53u + 14u);
  // b = (90 - 16 - 46) div 2 = 14 and c = 14: the name moves to the middle.
  EXPECT_EQ(t.line2.substr(21 + 13, 16), "[              ]");
  EXPECT_EQ(t.line2.size(), 21u + 13u + 16u + 14u + 10u + 15u);
}

TEST_F(DialogTest, DrawStatusLinesWritesBothLinesAndTheBar) {
  StatusLines.file_name = "PLAN.VLX";
  DrawStatusLines();
  const StatusLineTexts t = BuildStatusLines();
  EXPECT_EQ(ScreenText(1, 39, 78, false), t.line1);
  EXPECT_EQ(ScreenText(1, 40, 79, false), t.line2);
  EXPECT_EQ(ScreenText(1, 38, 80, true), FunctionKeyBarText());
}

TEST_F(DialogTest, FrameAroundTheDrawingArea) {
  // Something on the menu row that the frame must clear.
  for (int x = 0; x < 640; ++x) platform::Framebuffer()[5 * 640 + x] = 7;
  DrawFrame();
  auto byte = [](int row, int column) { return ReadScreenByte(row, column); };
  const int top = 12, bottom = 37 * 12;  // one cell and (R - 3) cells on VGA
  // The menu-row pixels set above have been cleared by DrawFrame.
  EXPECT_EQ(byte(5, 10), 0);
  EXPECT_EQ(byte(top - 1, 0), 0);
  // The top two and bottom two rows of the frame are solid across every column checked.
  for (int row : {top, top + 1, bottom - 1, bottom}) {
    SCOPED_TRACE(row);
    for (int column : {0, 1, 40, 79}) EXPECT_EQ(byte(row, column), 0xFF);
  }
  // AA rotated by one bit a row from the top row, the two inner pixels always set.
  EXPECT_EQ(byte(top + 2, 0), 0xAA | 0x03);
  EXPECT_EQ(byte(top + 3, 0), 0x55 | 0x03);
  EXPECT_EQ(byte(top + 2, 79), 0xAA | 0xC0);
  EXPECT_EQ(byte(top + 3, 79), 0x55 | 0xC0);
  EXPECT_EQ(byte(top + 2, 1), 0);  // inside: untouched
  EXPECT_EQ(byte(top + 2, 78), 0);
  // Nothing is drawn below the bottom edge.
  EXPECT_EQ(byte(bottom + 1, 0), 0);
}

}  // namespace
}  // namespace dialog_test
