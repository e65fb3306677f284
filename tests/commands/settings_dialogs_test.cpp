/*
 * Drives each settings dialog of the option and setup menus with scripted keys, then checks what
 * it leaves in Config, the view, the display and the drawing attributes, along with the error
 * beeps and the text it draws. Keys and Type queue keystrokes before a dialog runs, and Check is
 * given its expectations before the dialog starts. Each table-driven test resets the configuration
 * for every case, so one case's edits cannot leak into the next. The SettingsTest helpers count
 * error beeps, run a dialog with fresh tones, and read a row's label off the screen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "commands/settings/option_dialogs.h"
#include "commands/settings/setup_dialogs.h"
#include "interaction/point_fixture.h"

namespace settings_test {
namespace {

using dialog_test::Cell;
using dialog_test::Check;
using dialog_test::kErrorBeep;
using dialog_test::Keys;
using dialog_test::ScreenText;
using dialog_test::script;
using dialog_test::Type;
using platform::KEY_DOWN, platform::KEY_ENTER, platform::KEY_ESC, platform::KEY_UP;

constexpr double kPi = std::numbers::pi;
// Lengths are compared in metres, so a value typed in feet is expected back as feet times this.
constexpr double kFoot = 0.3048;  // metres

// The point-input fixture (VGA, one pixel per metre, unit METER).
class SettingsTest : public dialog_test::PointTest {
 protected:
  // Counts each place where two consecutive recorded tones equal the two tones of kErrorBeep. Run
  // clears the tones first, so the count covers only the last dialog.
  static int ErrorBeeps() {
    int n = 0;
    for (size_t i = 0; i + 1 < script.tones.size(); ++i) {
      n += script.tones[i] == kErrorBeep[0] && script.tones[i + 1] == kErrorBeep[1];
    }
    return n;
  }
  // Every key is queued before the dialog starts. Clearing the tones keeps beeps from earlier
  // setup out of ErrorBeeps. Every dialog run this way is expected to leave FormDialog.saved
  // false.
  static void Run(const std::vector<uint16_t>& keys, void (*dialog)()) {
    for (uint16_t k : keys) Keys({k});
    script.tones.clear();
    dialog();
    EXPECT_FALSE(FormDialog.saved);
  }
  // The text of a row's label on the screen (the engine shows it after one blank).
  static std::string RowText(int column, uint8_t line_byte, int length) {
    // The low five bits of line_byte give the text row, and the top three give a downward offset
    // in eighths of a cell. For example, 0x49 is row 9 with 2 * Cell() / 8 pixels added.
    return ScreenText(column + 1 + FormDialog.shift, line_byte & 31, length, true,
                      (line_byte >> 5) * Cell() / 8);
  }
};

// [SECTION] GRID/SNAP

TEST_F(SettingsTest, GridSnapValuesAreLengthsGreaterThanZero) {
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;
    double grid_x, snap_v;  // feet
    bool grid, snap;
    int beeps;
  };
  const Case cases[] = {
      {"a new spacing", {'X', '1', '0', KEY_ENTER, 'A'}, 10, 5, false, false, 0},
      {"a formula", {'V', '2', '*', '3', KEY_ENTER, 'A'}, 20, 6, false, false, 0},
      {"a negative grid is refused", {'X', '-', '5', KEY_ENTER, 'A'}, 20, 5, false, false, 1},
      {"a zero snap is refused", {'V', '0', KEY_ENTER, 'A'}, 20, 5, false, false, 1},
      {"nonsense is refused", {'X', 'x', 'y', KEY_ENTER, KEY_ESC}, 20, 5, false, false, 1},
      {"GRID and SNAP on", {'G', 'S', 'A'}, 20, 5, true, true, 0},
      {"GRID on and off", {'G', 'G', KEY_ESC}, 20, 5, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from the same unit and from grid 20 ft and snap 5 ft, so a refused value
    // must leave exactly these.
    ResetConfig();  // feet
    // Lets the fields take formulas, which the formula case needs: 2*3 becomes a snap of 6 feet.
    EvaluateFieldFormula = EvaluateFieldText;
    Config.grid_x = 20 * kFoot;
    Config.snap_v = 5 * kFoot;
    Run(c.keys, GridSnapDialog);
    // The foot is 1 / 3.28084 m, each value kept as the nearest 6-byte real.
    EXPECT_NEAR(Config.grid_x, c.grid_x * kFoot, 1e-6);
    EXPECT_NEAR(Config.snap_v, c.snap_v * kFoot, 1e-6);
    EXPECT_EQ(Config.grid_shown != 0, c.grid);
    EXPECT_EQ(Config.snap_on != 0, c.snap);
    // Each refused value beeps once and leaves both lengths unchanged.
    EXPECT_EQ(ErrorBeeps(), c.beeps);
  }
  // After the loop, this is the prompt of the last case.
  EXPECT_EQ(LastPrompt(), "GRID/SNAP: Disable or Enable Grid and Snap ");
}

TEST_F(SettingsTest, GridSnapShowsItsRows) {
  // In the fixture's metre unit, a grid of 20 shows as 20.000 on the X row.
  Config.grid_x = 20;
  Config.snap_on = 1;
  Check([] {
    EXPECT_EQ(ScreenText(25 + FormDialog.shift, 9, 7, false), "GRID|  ");  // the start row
    EXPECT_EQ(RowText(37, FormLine(9), 7), "SNAP| ~");
    EXPECT_EQ(RowText(20, FormLine(11), 11), "X |20.000  ");
  });
  Run({KEY_ESC}, GridSnapDialog);
}

// [SECTION] TOGGLE

TEST_F(SettingsTest, ToggleFlipsEachOptionByItsRow) {
  // The keys follow the order of Config.toggles, so keys[i] must flip toggles[i] and nothing else.
  // 'O' closes the dialog.
  const char keys[kToggleCount] = {'C', 'D', 'M', 'T', 'V', 'B', 'A', 'F', 'S', 'R'};
  for (int option = 0; option < kToggleCount; ++option) {
    SCOPED_TRACE(keys[option]);
    ResetConfig();
    const auto before = Config.toggles;
    Run({static_cast<uint16_t>(keys[option]), 'O'}, ToggleDialog);
    for (int i = 0; i < kToggleCount; ++i) {
      EXPECT_EQ(Config.toggles[i] != before[i], i == option) << i;
    }
  }
  EXPECT_EQ(LastPrompt(), "TOGGLE: Select Option to ENABLE (~) or DISABLE ");
}

TEST_F(SettingsTest, ToggleRedrawsWhenThePictureChanges) {
  // With MARK off after the dialog, the line's reference mark is gone from the screen.
  Add(OBJ_LINE, 100, 100, 50, 0);
  RedrawAll(1, ObjectStore.count);
  // This is the pixel three past the line's start on each axis, with y counted down from the top
  // of the drawing area.
  const int x = Display.area.xmin + 100 + 3, y = Display.area.ymin + Height() - 100 - 3;
  // Reads the bit for column x in its screen byte. Bits run from the most significant, so x % 8 ==
  // 7 tests mask 0x01.
  const auto lit = [&] { return (ReadScreenByte(y, x / 8) & (0x80 >> (x % 8))) != 0; };
  ASSERT_TRUE(lit());
  Run({'M', 'O'}, ToggleDialog);
  EXPECT_FALSE(lit());
}

// [SECTION] LAYER

TEST_F(SettingsTest, LayerModes) {
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;
    int active, display, protect;
    uint8_t colour3;
    int beeps;
  };
  // Layer n is bit n-1. ACTIVE '3' then '5' leaves 16. DISPLAY starts at 255, where 255 ^ 1 ^ 128
  // = 126 and the two presses of 2 cancel. PROTECT starts at 0 and becomes 2 | 8 = 10. The colour
  // 'a' is read as hex 10.
  const Case cases[] = {
      {"ACTIVE leaves exactly one layer", {'3', '5', 'O'}, 16, 255, 0, 4, 0},
      {"DISPLAY accumulates", {'D', '1', '2', '2', '8', 'O'}, 1, 126, 0, 4, 0},
      {"PROTECT accumulates", {'P', '2', '4', 'O'}, 1, 255, 10, 4, 0},
      {"a colour in hex", {'C', '3', 'a', KEY_ENTER, 'O'}, 1, 255, 0, 10, 0},
      {"a colour that is no hex digit", {'C', '3', 'z', KEY_ENTER, 'O'}, 1, 255, 0, 4, 1},
      {"Esc in the colour field", {'C', '3', KEY_ESC, KEY_ESC, 'O'}, 1, 255, 0, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetConfig();
    ResetDrawingAttributes();
    Run(c.keys, LayerDialog);
    EXPECT_EQ(Config.active_layers, c.active);
    EXPECT_EQ(Config.display_layers, c.display);
    EXPECT_EQ(Config.protect_layers, c.protect);
    // Index 2 is layer 3, whose colour is 4 after ResetDrawingAttributes.
    EXPECT_EQ(DrawingAttributes.layer_colours[2], c.colour3);
    EXPECT_EQ(ErrorBeeps(), c.beeps);
  }
}

TEST_F(SettingsTest, LayerRowsShowTheModesMask) {
  // The mask 0x81 marks layers 1 and 8, so their rows show '~' and row 2 stays blank.
  Config.display_layers = 0x81;
  // 'D' switches the rows to the DISPLAY mask before the checks read them.
  Keys({'D'});
  Check([] {
    EXPECT_EQ(RowText(25, FormLine(8), 10), "ACTIVE |  ");
    EXPECT_EQ(ScreenText(26 + FormDialog.shift, 9, 10, false, 2 * Cell() / 8), "DISPLAY| ~");
    EXPECT_EQ(RowText(40, FormLine(7), 5), "1 | ~");
    EXPECT_EQ(RowText(40, FormLine(8, 2), 5), "2 |  ");
    EXPECT_EQ(RowText(49, FormLine(11, 6), 5), "8 | ~");
  });
  // 'C' switches the same rows to show each layer's colour.
  Keys({'C'});
  Check([] { EXPECT_EQ(RowText(49, FormLine(7), 5), "5 | 6"); });  // layer 5's colour
  Keys({'O'});
  LayerDialog();
}

// [SECTION] DEFAULT

TEST_F(SettingsTest, GlobalDefaultsKeepOnlyWhatTheSettingsHold) {
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;
    int beeps;
    std::function<void()> check;
  };
  // Each refused case beeps once and keeps the value that its check names: PICK 1 keeps 3, LEVEL
  // 13 keeps 3, 2.5 for the rate keeps 7, MOUSE 0 keeps 12, and COLOR 16 keeps 1.
  const Case cases[] = {
      {"ASPECT",
       {'A', '2', KEY_ENTER, 'O'},
       0,
       [] {
         // ScaleY is the inverse of the aspect, so 2 gives 0.5. The aspect is also kept in the VGA
         // entry of display_aspect.
         EXPECT_EQ(View.Aspect, 2.0);
         EXPECT_EQ(View.ScaleY, 0.5);
         EXPECT_EQ(Config.display_aspect[SCREEN_VGA - 1], 2.0);
       }},
      {"a negative ASPECT",
       {'A', '-', '2', KEY_ENTER, 'O'},
       1,
       [] { EXPECT_EQ(View.Aspect, 1.0); }},
      {"an ASPECT the view cannot show",
       {'A', '1', 'e', '6', KEY_ENTER, 'O'},
       1,
       [] { EXPECT_EQ(View.Aspect, 1.0); }},
      {"a zero BSCALE", {'B', '0', KEY_ENTER, 'O'}, 1, [] { EXPECT_EQ(Config.bscale, 1.0); }},
      {"PICK",
       {'P', '1', '0', KEY_ENTER, 'O'},
       0,
       [] {
         // An aperture of 10 gives a half of 5 and one less, 4.
         EXPECT_EQ(Config.pick_aperture, 10);
         EXPECT_EQ(Config.pick_half, 5);
         EXPECT_EQ(Config.pick_half_less_one, 4);
       }},
      {"PICK 1", {'P', '1', KEY_ENTER, 'O'}, 1, [] { EXPECT_EQ(Config.pick_half_less_one, 3); }},
      {"LEVEL beyond a fill's outline",
       {'L', '1', '3', KEY_ENTER, 'O'},
       1,
       [] { EXPECT_EQ(Config.curve_level, 3); }},
      {"LEVEL", {'L', '5', KEY_ENTER, 'O'}, 0, [] { EXPECT_EQ(Config.curve_level, 5); }},
      {"no integer", {'R', '2', '.', '5', KEY_ENTER, 'O'}, 1, [] { EXPECT_EQ(Config.rate, 7); }},
      {"MOUSE 0", {'M', '0', KEY_ENTER, 'O'}, 1, [] { EXPECT_EQ(Config.mouse_sensitivity, 12); }},
      {"SPDUP", {'S', '4', KEY_ENTER, 'O'}, 0, [] { EXPECT_EQ(Config.spdup, 4); }},
      {"DASH in the unit",
       {'D', '5', '0', '0', KEY_ENTER, 'O'},
       0,
       [] { EXPECT_NEAR(Config.dash_length, 500 * kFoot, 1e-4); }},
      {"COLOR 16", {'C', '1', '6', KEY_ENTER, 'O'}, 1, [] { EXPECT_EQ(Config.color, 1); }},
      {"COLOR", {'C', '4', KEY_ENTER, 'O'}, 0, [] { EXPECT_EQ(Config.color, 4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetConfig();
    // Aspect 1 and colour 1 give every case known values to compare refusals against.
    InitView(1.0);
    SetColour(1);
    Run(c.keys, GlobalDefaultsDialog);
    EXPECT_EQ(ErrorBeeps(), c.beeps);
    c.check();
  }
  EXPECT_EQ(LastPrompt(), "OPTION/GLOBAL: Modify Default Settings ");
}

TEST_F(SettingsTest, ColourSetsTheScreenUpAgainInIt) {
  // On the two-colour screen the drawing colour is the palette's foreground.
  UseScreen(SCREEN_CGA);
  SetColour(1);
  Run({'C', '4', KEY_ENTER, 'O'}, GlobalDefaultsDialog);
  EXPECT_EQ(Display.colour, 4);
  // Palette entry 1 must take the RGB of EGA entry 4.
  const platform::Rgb foreground = platform::Palette()[1];
  EXPECT_EQ(foreground.r, platform::kEgaPalette[4].r);
  EXPECT_EQ(foreground.g, platform::kEgaPalette[4].g);
  EXPECT_EQ(foreground.b, platform::kEgaPalette[4].b);
}

// [SECTION] FILL

TEST_F(SettingsTest, FillEditsTheCodeInPlace) {
  struct Case {
    const char* what;
    uint8_t start;
    std::vector<uint16_t> keys;
    uint8_t result;
    uint16_t last_key;
  };
  // Bit 7 is the outline flag and the low bits are the pattern. 0x83 with '5' gives 0x85, SOLID
  // sets 0x80, CLEAR removes it, and 255 marks a cancelled choice.
  const Case cases[] = {
      {"a pattern keeps bit 7", 0x83, {'5', 'A'}, 0x85, KEY_ENTER},
      {"0 is CHECK", 0, {'0', 'A'}, 10, KEY_ENTER},
      {"NONE", 0x83, {'N', 'A'}, 0, KEY_ENTER},
      {"SOLID sets bit 7", 3, {'S', 'A'}, 0x83, KEY_ENTER},
      {"CLEAR clears it", 0x83, {'C', 'A'}, 3, KEY_ENTER},
      {"Esc is cancelled", 3, {'7', KEY_ESC}, 255, KEY_ESC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint16_t k : c.keys) Keys({k});
    uint8_t code = c.start;
    FillDialog(&code);
    EXPECT_EQ(code, c.result);
    EXPECT_EQ(LastKey, c.last_key);
  }
  // CANCEL by the arrows: pattern 3 starts on row 3; up thrice wraps to row 15.
  Keys({KEY_UP, KEY_UP, KEY_UP, KEY_ENTER});
  // Pattern 3 with the cursor moved up onto CANCEL must return 255 and leave LastKey as Esc, as
  // the key itself does.
  uint8_t code = 3;
  FillDialog(&code);
  EXPECT_EQ(code, 255);
  EXPECT_EQ(LastKey, KEY_ESC);
}

TEST_F(SettingsTest, OptionFillKeepsThePatternWhenCancelled) {
  Config.fill_pattern = 4;
  // The first run ends with Esc, so the pattern typed there must not replace 4.
  Run({'2', KEY_ESC}, FillPatternCommand);
  EXPECT_EQ(Config.fill_pattern, 4);
  Run({'2', 'A'}, FillPatternCommand);
  EXPECT_EQ(Config.fill_pattern, 2);
}

TEST_F(SettingsTest, FillMarksThePatternAndTheOutline) {
  Check([] {
    EXPECT_EQ(ScreenText(26 + FormDialog.shift, 10, 10, false, 6 * Cell() / 8), "3.HORIZ| ~");
    EXPECT_EQ(RowText(25, FormLine(9, 4), 10), "2.SOLID|  ");
    EXPECT_EQ(RowText(55, FormLine(9, 4), 10), "CLEAR  |  ");
    EXPECT_EQ(RowText(55, FormLine(10, 6), 10), "SOLID  | ~");
  });
  // 0x83 is pattern 3 with bit 7 set, so both the HORIZ row and the SOLID outline row show '~'.
  uint8_t code = 0x83;
  Keys({KEY_ESC});
  FillDialog(&code);
}

// [SECTION] STYLE and UNITS

TEST_F(SettingsTest, StyleAcceptKeepsAndCancelPutsBack) {
  // '3' leaves style 2 and 'T' leaves width 1. A later run ending in Esc or 'C' puts both back and
  // reports Esc.
  Run({'3', 'T', 'A'}, StyleDialog);
  EXPECT_EQ(Config.style_attribute, 2);
  EXPECT_EQ(Config.width_attribute, 1);
  EXPECT_EQ(LastKey, KEY_ENTER);
  Run({'5', 'F', KEY_ESC}, StyleDialog);
  EXPECT_EQ(Config.style_attribute, 2);
  EXPECT_EQ(Config.width_attribute, 1);
  EXPECT_EQ(LastKey, KEY_ESC);
  Run({'5', 'F', 'C'}, StyleDialog);
  EXPECT_EQ(Config.style_attribute, 2);
  EXPECT_EQ(LastKey, KEY_ESC);
}

TEST_F(SettingsTest, UnitsAndFix) {
  // '2' picks metres and F 5 sets five places. In the second run, F 16 and F -1 are each refused
  // with a beep, and '8' picks miles.
  Run({'2', 'F', '5', KEY_ENTER, 'A'}, UnitsDialog);
  EXPECT_EQ(Config.unit_code, UNIT_METER);
  EXPECT_EQ(Config.fix, 5);
  Run({'F', '1', '6', KEY_ENTER, 'F', '-', '1', KEY_ENTER, '8', 'A'}, UnitsDialog);
  EXPECT_EQ(Config.fix, 5);
  EXPECT_EQ(Config.unit_code, UNIT_MILE);
  EXPECT_EQ(ErrorBeeps(), 2);
}

// [SECTION] TEXT DEFAULTS

TEST_F(SettingsTest, TextAnglesAreTypedInDegreesAndKeptInRadians) {
  struct Case {
    const char* typed;
    double degrees;
  };
  // Negative angles are brought up into 0 to 360, so -90 becomes 270 and -720 becomes 0, while 400
  // is kept as typed. For -1e30, only a result somewhere in [0, 2π) is required.
  const Case cases[] = {{"-90", 270}, {"45", 45}, {"-720", 0}, {"400", 400}, {"-1e30", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Config.text_angle = 0.0;
    // 'A' opens the ANGLE field and Type fills it; Run then adds Enter and OK.
    Keys({'A'});
    Type(c.typed);
    Run({KEY_ENTER, 'O'}, TextDefaultsDialog);
    if (std::string(c.typed) == "-1e30") {
      EXPECT_GE(Config.text_angle, 0.0);
      EXPECT_LT(Config.text_angle, 2 * kPi);
    } else {
      EXPECT_NEAR(Config.text_angle, c.degrees * kPi / 180, 1e-10);
    }
  }
  // Angles are shown in degrees with one decimal place.
  EXPECT_EQ(TextAngleText(45 * kPi / 180), "45.0");
  EXPECT_EQ(TextAngleText(3 * kPi / 2), "270.0");
  Config.text_angle = 45 * kPi / 180;
  Check([] { EXPECT_EQ(RowText(20, FormLine(11, 4), 15), "ANGLE |45.0    "); });
  Run({KEY_ESC}, TextDefaultsDialog);
}

TEST_F(SettingsTest, TextSizesArePositiveLengths) {
  // A zero height, a negative width and a zero spacing are each refused with a beep, leaving the
  // defaults; 'R' sets the placement to 3.
  Run({'H', '0', KEY_ENTER, 'W', '-', '1', KEY_ENTER, 'S', '0', KEY_ENTER, 'R', 'O'},
      TextDefaultsDialog);
  EXPECT_EQ(Config.text_height, 20.0);
  EXPECT_EQ(Config.text_width, 15.0);
  // Comparing with Real48(1.2) matches the stored 6-byte value rather than the double 1.2.
  EXPECT_EQ(Config.text_space, Real48(1.2));
  EXPECT_EQ(Config.text_placement, 3);
  EXPECT_EQ(ErrorBeeps(), 3);
  Run({'H', '2', KEY_ENTER, 'O'}, TextDefaultsDialog);
  EXPECT_EQ(Config.text_height, 2.0);  // metres in this fixture's unit
}

// [SECTION] ARRAY, FILLET, factors, complex type, new layer

TEST_F(SettingsTest, ArrayTotalSetsTheAngle) {
  // A total of 3 is expected to set the angle to 90.
  Run({'T', '3', KEY_ENTER, 'O'}, ArrayDialog);
  EXPECT_EQ(Config.array_total, 3);
  EXPECT_EQ(Config.array_angle, 90.0);
  EXPECT_EQ(LastKey, KEY_ENTER);
  // A total of 0 and a scale of 0 are both refused, so the earlier total of 3 stays.
  Run({'T', '0', KEY_ENTER, 'S', '0', KEY_ENTER, 'O'}, ArrayDialog);
  EXPECT_EQ(Config.array_total, 3);
  EXPECT_EQ(Config.array_scale, 1.0);
  EXPECT_EQ(ErrorBeeps(), 2);
  // CANCEL (five rows down from TOTAL) and Esc put everything back.
  Run({'C', 'T', '5', KEY_ENTER, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER},
      ArrayDialog);
  EXPECT_EQ(Config.array_type, 1);
  EXPECT_EQ(Config.array_total, 3);
  EXPECT_EQ(Config.array_angle, 90.0);
  EXPECT_EQ(LastKey, KEY_ESC);
  Run({'C', KEY_ESC}, ArrayDialog);
  EXPECT_EQ(Config.array_type, 1);
  EXPECT_EQ(LastKey, KEY_ESC);
}

TEST_F(SettingsTest, FilletRadius) {
  Run({'R', '-', '1', KEY_ENTER, 'A'}, FilletDialog);
  EXPECT_EQ(Config.fillet_radius, 50.0);
  EXPECT_EQ(ErrorBeeps(), 1);
  Run({'R', '0', KEY_ENTER, 'A'}, FilletDialog);
  EXPECT_EQ(Config.fillet_radius, 0.0);
  EXPECT_EQ(LastKey, KEY_ENTER);
  Run({'R', '7', KEY_ENTER, 'C'}, FilletDialog);
  EXPECT_EQ(Config.fillet_radius, 0.0);
  EXPECT_EQ(LastKey, KEY_ESC);
}

TEST_F(SettingsTest, FactorsAreNeverZeroAndCancelPutsThemBack) {
  // A zero factor is refused while a negative one is kept. CANCEL and Esc leave a changed factor
  // as it was.
  Real48 x(1.0), y(1.0);
  Keys({'X', '0', KEY_ENTER, 'Y', '-', '2', KEY_ENTER, 'A'});
  FactorsDialog(&x, &y, "SCALE:");
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(y, -2.0);
  EXPECT_EQ(LastKey, KEY_ENTER);
  // The prompt begins with the title passed in.
  EXPECT_EQ(LastPrompt(), "SCALE: Accept factors, Change them , or Cancel ");
  Keys({'X', '3', KEY_ENTER, 'C'});
  FactorsDialog(&x, &y, "FIT:");
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(LastKey, KEY_ESC);
  Keys({'X', '3', KEY_ENTER, KEY_ESC});
  FactorsDialog(&x, &y, "FIT:");
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(LastKey, KEY_ESC);
}

TEST_F(SettingsTest, ComplexTypeAndNewLayer) {
  // 'S' is expected to select complex line type 2.
  Run({'S', 'A'}, ComplexTypeDialog);
  EXPECT_EQ(Config.complex_line_type, 2);
  uint8_t mask = 0x06;
  // '7' replaces the mask 0x06 with layer 7's single bit, 0x40. Esc clears the mask to 0.
  Keys({'7', 'A'});
  SelectNewLayerDialog(&mask);
  EXPECT_EQ(mask, 0x40);
  EXPECT_EQ(LastKey, KEY_ENTER);
  Keys({'2', KEY_ESC});
  SelectNewLayerDialog(&mask);
  EXPECT_EQ(mask, 0);
  EXPECT_EQ(LastKey, KEY_ESC);
}

}  // namespace
}  // namespace settings_test
