/*
 * Tests NewDrawing and the drawing-size dialog on the point-input fixture. SetUp puts a shifted
 * view, a scale ratio, a file name and one line in place, so each test can show which of them a
 * new drawing replaces. Sheets A to D replace the drawing with one frame scaled by REAL/DWG and
 * set grid, text and plot settings. Sheet E empties the store and slide table and resets the view.
 * The dialog tests feed keys through the input script and check the screen and the beeps.
 */
#include "commands/file/new_drawing.h"

#include <gtest/gtest.h>

#include "commands/view/view_commands.h"
#include "database/slide_table.h"
#include "interaction/point_fixture.h"

namespace new_drawing_test {
namespace {

using dialog_test::kErrorBeep;
using dialog_test::Keys;
using dialog_test::script;
using platform::KEY_ESC;

// The point-input fixture (VGA, unit METER), so REAL 2 to DWG 1 makes 2 m per sheet inch.
class NewDrawingTest : public dialog_test::PointTest {
 protected:
  // Each value here differs from what the tests expect afterwards: OriginX 50 and ScaleX 3 against
  // sheet E's 0 and 1, and a file name against the empty one.
  void SetUp() override {
    PointTest::SetUp();
    ResetViewCommands();
    Config.dwg_real = 2.0;
    Config.dwg_dwg = 1.0;
    View.OriginX = 50.0;
    View.ScaleX = 3.0;
    StatusLines.file_name = "PLAN.VLX";
    // The one line shows that NewDrawing removes the old drawing (the count is 1, the frame alone)
    // and that the refused dialog keeps it.
    Add(OBJ_LINE, 1, 2, 3, 4);
  }
};

TEST_F(NewDrawingTest, SheetsAToDMakeTheirFrameAndSettings) {
  struct Case {
    int sheet;
    double width, height, plot_width;
  };
  // Width and height are sheet inches and become metres at 2 m per inch, e.g. sheet B, 17 by 11,
  // gives a frame 34 m across and 22 m up; plot_width equals the height.
  for (const Case& c : {Case{SHEET_A, 11, 8.5, 8.5}, Case{SHEET_B, 17, 11, 11},
                        Case{SHEET_C, 22, 17, 17}, Case{SHEET_D, 24, 22, 22}}) {
    SCOPED_TRACE(c.sheet);
    Config.sheet_size = static_cast<int16_t>(c.sheet);
    Config.plot_landscape = 0;
    Config.plot_fit = 0;
    // Run once per sheet in the same test: the count of 1 shows each pass replaces the previous
    // frame.
    NewDrawing();
    ASSERT_EQ(ObjectStore.count, 1);
    const ObjectRecord& frame = *ObjectAt(1);
    EXPECT_EQ(frame.type, OBJ_COMPLX);
    EXPECT_EQ(frame.Xr, 0.0);
    EXPECT_EQ(frame.Yr, 0.0);
    // Four relative moves, right, up, left and down, go round the sheet and back to the origin.
    ASSERT_EQ(frame.PTS, 4);
    EXPECT_EQ(frame.points[0].dX, 2 * c.width);
    EXPECT_EQ(frame.points[1].dY, 2 * c.height);
    EXPECT_EQ(frame.points[2].dX, -2 * c.width);
    EXPECT_EQ(frame.points[3].dY, -2 * c.height);
    EXPECT_EQ(Config.grid_x, 2.0);
    EXPECT_EQ(Config.snap_v, 0.5);
    EXPECT_EQ(Config.text_height, 0.5);
    EXPECT_EQ(Config.text_width, 0.375);
    EXPECT_EQ(Config.dash_length, 0.25);
    EXPECT_EQ(Config.arrow_size, 0.25);
    EXPECT_EQ(Config.plot_width, c.plot_width);
    EXPECT_EQ(Config.plot_landscape, 1);
    EXPECT_EQ(Config.plot_fit, 1);
    // The frame fills the window (ALL) and BSCALE is that scale.
    EXPECT_EQ(Config.bscale, View.ScaleX);
    // The world origin, the frame's corner, lands at screen x 4 once the view fits the frame.
    EXPECT_EQ(ToScreenX(0), 4);
    EXPECT_EQ(StatusLines.file_name, "");
  }
}

TEST_F(NewDrawingTest, SheetEClearsAndResetsTheView) {
  Config.sheet_size = SHEET_E;
  // Kept to show that sheet E leaves the grid alone, where sheets A to D set it to 2.
  const Real48 grid = Config.grid_x;
  NewDrawing();
  EXPECT_EQ(ObjectStore.count, 0);
  EXPECT_EQ(SlideTable.count, 0);
  EXPECT_EQ(View.OriginX, 0.0);
  EXPECT_EQ(View.ScaleX, 1.0);
  EXPECT_EQ(Config.bscale, 1.0);
  EXPECT_EQ(Config.grid_x, grid);
  EXPECT_EQ(StatusLines.file_name, "");
}

TEST_F(NewDrawingTest, DialogRefusesASheetTooLargeForTheReals) {
  // The ratio is 1e38 / 1e-5 = 1e43 metres per inch; sheet A is refused with the two-tone error
  // beep, and Esc leaves the drawing and REAL as they were.
  Config.dwg_real = 1e38;
  Config.dwg_dwg = 1e-5;
  Keys({'O', 'A', KEY_ESC});
  DwgSizeDialog();
  EXPECT_EQ(ObjectStore.count, 1);  // the drawing as it was
  EXPECT_EQ(Config.sheet_size, SHEET_A);
  EXPECT_EQ(Config.dwg_real, Real48(1e38));
  ASSERT_EQ(script.tones.size(), 2u);
  EXPECT_EQ(script.tones, kErrorBeep);
}

TEST_F(NewDrawingTest, DialogShowsWholeValuesInsideItsFrame) {
  // The REAL and DWG rows (column 53, lines 9 and 10 + 2/8: a blank and 25 characters) hold the
  // whole value, in fixed point while it fits, and end inside the panel's right border.
  constexpr int kRowWidth = 26;
  // Pads a blank plus the text to 26 characters, e.g. "REAL:METER|2.000" becomes 17 characters and
  // 9 spaces.
  const auto row = [](const std::string& text) {
    std::string shown = " " + text;
    shown.resize(kRowWidth, ' ');
    return shown;
  };
  struct Case {
    double real, dwg;
    const char* real_value;
    const char* dwg_value;
  };
  // Fixed point with three decimals while it fits (0.015625 rounds to 0.016); 1e20 and its DWG
  // value switch to exponent form with eight significant digits.
  const Case cases[] = {
      {123456.789, 1.0, "123456.789", "1.000"},
      {2.0, 0.015625, "2.000", "0.016"},
      {1e20, 12345678901.5, "1.0000000E+20", "1.2345679E+10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.real_value);
    Config.dwg_real = c.real;
    Config.dwg_dwg = c.dwg;
    // Check adds these checks as a step of the input script, so they run while the dialog waits
    // for input, before the Esc step closes it.
    dialog_test::Check([&] {
      const int column = 53 + FormDialog.shift;
      EXPECT_EQ(dialog_test::ScreenText(column, 9, kRowWidth, true),
                row(std::string("REAL:METER|") + c.real_value));
      EXPECT_EQ(dialog_test::ScreenText(column, 10, kRowWidth, true, dialog_test::Cell() * 2 / 8),
                row(std::string("DWG : INCH|") + c.dwg_value));
      // The row's last column, 53 + shift + 25, must lie left of the border.
      EXPECT_LT(column + kRowWidth - 1, FormDialog.panel.right);  // the border's column
    });
    Keys({KEY_ESC});
    DwgSizeDialog();
    // Compared through Real48, since Config holds the value at that precision.
    EXPECT_EQ(Config.dwg_real, Real48(c.real));
  }
}

}  // namespace
}  // namespace new_drawing_test
