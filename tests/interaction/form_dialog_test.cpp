/*
 * Exercises the form dialog and the editors and boxes built on it, by queuing keys, clicks and
 * pointer moves in the fixture's script and then calling the code under test, which reads them in
 * order. RunFormDialog takes a table of rows, a 1-based selection it updates in place (0 after Esc
 * or a right or middle click) and a first-call flag that it clears once the screen area has been
 * saved. The panel stays on screen after each call until RestoreDialogArea puts back what was
 * saved. Check registers expectations that run while the code under test waits for input, so they
 * see the screen and state mid-dialog.
 */
#include "interaction/form_dialog.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "dialog_fixture.h"

namespace dialog_test {
namespace {

using platform::KEY_BACKSPACE, platform::KEY_DEL, platform::KEY_DOWN, platform::KEY_END,
    platform::KEY_ENTER, platform::KEY_ESC, platform::KEY_F1, platform::KEY_F3, platform::KEY_F8,
    platform::KEY_HOME, platform::KEY_LEFT, platform::KEY_RIGHT, platform::KEY_UP;

// Two columns of two rows; ALPHA and APPLE share their hot key.
std::vector<FormRow> FourRows() {
  return {{"ALPHA", 20, 5}, {"BETA", 20, 7}, {"APPLE", 40, 5}, {"GAMMA", 40, 7}};
}

// First is 1 so the call saves the area it draws over; restoring right away leaves the screen as
// it was for the next case.
int RunFour(int start) {
  std::vector<FormRow> rows = FourRows();
  int16_t selected = static_cast<int16_t>(start);
  uint8_t first = 1;
  RunFormDialog(rows.data(), 4, &selected, &first);
  RestoreDialogArea();
  return selected;
}

// [SECTION] RunFormDialog

struct KeyCase {
  const char* what;
  int start;
  std::vector<uint16_t> keys;
  int expected;
};

TEST_F(DialogTest, KeysMoveAndChooseRows) {
  const KeyCase cases[] = {
      {"Up on row 1 goes to the last row", 1, {KEY_UP, KEY_ENTER}, 4},
      {"Up goes back one row", 3, {KEY_UP, KEY_ENTER}, 2},
      {"Down on the last row goes to row 1", 4, {KEY_DOWN, KEY_ENTER}, 1},
      {"Space on the last row goes to row 1", 4, {' ', KEY_ENTER}, 1},
      {"Down twice", 1, {KEY_DOWN, KEY_DOWN, KEY_ENTER}, 3},
      {"Right: next row on a line not above, further right", 1, {KEY_RIGHT, KEY_ENTER}, 3},
      {"Right with none to the right: the last row", 3, {KEY_RIGHT, KEY_ENTER}, 4},
      {"Left: nearest earlier row on a line not below, further left", 4, {KEY_LEFT, KEY_ENTER}, 2},
      {"Left with none to the left: row 1", 2, {KEY_LEFT, KEY_ENTER}, 1},
      {"a key matching no row ends with the selection", 2, {'X'}, 2},
      {"an extended key matching no row ends with the selection", 2, {platform::KEY_PGDN}, 2},
      {"a shared hot key chooses the first row", 3, {'a'}, 1},
      {"a hot key", 1, {'G'}, 4},
      {"Esc", 3, {KEY_ESC}, 0},
      {"a start of 0 starts on the last row", 0, {KEY_ENTER}, 4},
      {"a start beyond the rows starts on the last row", 9, {KEY_ENTER}, 4},
      {"F8 toggles ortho and leaves the dialog open", 1, {KEY_F8, KEY_DOWN, KEY_ENTER}, 2},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset before every case because F8 toggles the flag and would otherwise carry over.
    Config.ortho_on = false;
    for (uint16_t k : c.keys) Keys({k});
    EXPECT_EQ(RunFour(c.start), c.expected);
    // An empty script means each queued key was read, so no key leaks into the next case.
    EXPECT_TRUE(script.steps.empty());
  }
  // Only the last case presses F8, and it starts from false, so a single toggle leaves it true.
  EXPECT_TRUE(Config.ortho_on);  // the last case pressed F8
}

// Labels are drawn with one blank on each side, so " BETA " is 6 columns wide; columns are offset
// by the shift the framed panel uses to centre itself.
TEST_F(DialogTest, HighlightedRowDiffersFromTheOthers) {
  std::vector<FormRow> rows = FourRows();
  int16_t selected = 1;
  uint8_t first = 1;
  Keys({KEY_DOWN, KEY_ENTER});
  RunFormDialog(rows.data(), 4, &selected, &first);
  ASSERT_EQ(selected, 2);
  // The chosen row stays highlighted (normal video), the others in inverse video.
  const int shift = FormDialog.shift;
  EXPECT_EQ(ScreenText(20 + shift, 7, 6, false), " BETA ");
  EXPECT_EQ(ScreenText(20 + shift, 5, 7, true), " ALPHA ");
  EXPECT_EQ(ScreenText(40 + shift, 7, 7, true), " GAMMA ");
  // The same cells in normal video do not hold ALPHA, so the unchosen row really is in inverse
  // video.
  EXPECT_NE(ScreenText(20 + shift, 5, 7, false), " ALPHA ");
  RestoreDialogArea();
}

// During the dialog the coordinate readout and pointer acceleration are turned off; afterwards
// both, and the pointer position, must be back as they were.
TEST_F(DialogTest, RestoresEverythingItChanged) {
  PaintBackground();
  const std::vector<uint8_t> before = Frame();
  Config.toggles[TOGGLE_COORD] = 1;
  EnableAcceleration(true);
  SetPointer(100, 200);
  std::vector<FormRow> rows = FourRows();
  int16_t selected = 1;
  uint8_t first = 1;
  FormDialog.DialogTitle = " A TITLE ";
  Check([] {
    EXPECT_EQ(Config.toggles[TOGGLE_COORD], 0);  // no readout while the dialog is up
    EXPECT_FALSE(Input.acceleration_enabled);
  });
  Keys({KEY_ENTER});
  RunFormDialog(rows.data(), 4, &selected, &first);
  EXPECT_EQ(first, 0);
  EXPECT_TRUE(FormDialog.DialogTitle.empty());
  EXPECT_EQ(Config.toggles[TOGGLE_COORD], 1);
  EXPECT_TRUE(Input.acceleration_enabled);
  EXPECT_EQ(ReadPointer().x, 100);
  EXPECT_EQ(ReadPointer().y, 200);
  // The panel is still on screen after the call returns; only RestoreDialogArea brings the saved
  // background back.
  EXPECT_NE(Frame(), before);
  RestoreDialogArea();
  EXPECT_EQ(Frame(), before);
  // Restoring clears the saved flag, so a later restore has nothing left to put back.
  EXPECT_FALSE(FormDialog.saved);
}

// The second call sees first already 0 and does not save again; saving then would capture the
// panel and the restore would not give back the background.
TEST_F(DialogTest, LaterCallsOfALoopKeepThePanelAndTheSavedArea) {
  PaintBackground();
  const std::vector<uint8_t> before = Frame();
  std::vector<FormRow> rows = FourRows();
  int16_t selected = 1;
  uint8_t first = 1;
  Keys({KEY_ENTER, KEY_DOWN, KEY_ENTER});
  RunFormDialog(rows.data(), 4, &selected, &first);
  RunFormDialog(rows.data(), 4, &selected, &first);  // first is 0 now: nothing is saved again
  EXPECT_EQ(selected, 2);
  RestoreDialogArea();
  EXPECT_EQ(Frame(), before);
}

// A negative start draws the panel, takes its absolute value as the selection (-3 gives 3) and
// returns without reading input.
TEST_F(DialogTest, NegativeStartOnlyShowsThePanel) {
  PaintBackground();
  const std::vector<uint8_t> before = Frame();
  std::vector<FormRow> rows = FourRows();
  int16_t selected = -3;
  uint8_t first = 1;
  RunFormDialog(rows.data(), 4, &selected, &first);  // no input given: it must not wait
  EXPECT_EQ(selected, 3);
  EXPECT_EQ(first, 0);
  EXPECT_TRUE(FormDialog.saved);
  EXPECT_EQ(ScreenText(20 + FormDialog.shift, 5, 7, true), " ALPHA ");
  RestoreDialogArea();
  EXPECT_EQ(Frame(), before);
}

TEST_F(DialogTest, LongTitleWidensThePanelAroundTheRows) {
  // One row " OK " at columns 30..34; a 30-character title.
  FormRow row{"OK", 30, 10};
  const std::string title = "A TITLE OF THIRTY CHARACTERS..";
  ASSERT_EQ(title.size(), 30u);
  FormDialog.DialogTitle = title;
  int16_t selected = -1;
  uint8_t first = 1;
  RunFormDialog(&row, 1, &selected, &first);
  // mid 32: 17..47 around the rows; centred: shift (80 - 47 - 17) div 2 = 8, then the margins.
  EXPECT_EQ(FormDialog.shift, 8);
  EXPECT_EQ(FormDialog.panel.left, 22);
  EXPECT_EQ(FormDialog.panel.right, 57);
  EXPECT_EQ(FormDialog.panel.top, 8);
  EXPECT_EQ(FormDialog.panel.bottom, 11);
  // The row's middle (column 40 after the shift) lies in the middle of the panel.
  EXPECT_EQ(FormDialog.panel.left + FormDialog.panel.right, 2 * (30 + 8 + 2) - 1);
  // The title is centred in the top line, in inverse video.
  EXPECT_EQ(ScreenText(22, 8, 36, true), "  " + title + "    ");
  RestoreDialogArea();
}

// Without a frame the rows stay where the table puts them, the panel runs from one column left of
// the first row (19) to the end of " GAMMA " (40 + 7), and no area is saved.
TEST_F(DialogTest, UnframedPanelIsNotCentredAndSavesNothing) {
  FormDialog.framed = false;
  std::vector<FormRow> rows = FourRows();
  int16_t selected = -1;
  uint8_t first = 1;
  RunFormDialog(rows.data(), 4, &selected, &first);
  EXPECT_EQ(FormDialog.shift, 0);
  EXPECT_EQ(FormDialog.panel.left, 19);
  EXPECT_EQ(FormDialog.panel.right, 47);  // column 40 + " APPLE " / " GAMMA "
  EXPECT_FALSE(FormDialog.saved);
  EXPECT_EQ(ScreenText(20, 5, 7, true), " ALPHA ");
}

// RowPoint turns a row's text column and line into pointer coordinates; the point 300, 300 lies
// beside every row.
TEST_F(DialogTest, MouseChoosesTheRowUnderThePointer) {
  FormDialog.framed = false;  // rows where the table puts them
  struct MouseCase {
    const char* what;
    int row;  // the row under the pointer (1-based), 0 for none
    int buttons;
    int expected;
  };
  const MouseCase cases[] = {
      {"left click on a row", 4, platform::BUTTON_LEFT, 4},
      {"left click beside the rows keeps the selection", 0, platform::BUTTON_LEFT, 2},
      {"right click", 3, platform::BUTTON_RIGHT, 0},
      {"middle click", 1, platform::BUTTON_MIDDLE, 0},
  };
  const std::vector<FormRow> table = FourRows();
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A case with row 0 clicks off every row, so the start selection 2 must survive.
    const auto [x, y] = c.row ? RowPoint(table[c.row - 1].column, table[c.row - 1].line)
                              : std::pair<int, int>{300, 300};
    Click(x, y, c.buttons);
    std::vector<FormRow> rows = table;
    int16_t selected = 2;
    uint8_t first = 1;
    RunFormDialog(rows.data(), 4, &selected, &first);
    EXPECT_EQ(selected, c.expected);
    // The dialog returns only after the button is released, so no press is left for the next case.
    EXPECT_EQ(platform::ReadMouse().buttons, 0);  // returned after the release
  }
}

// Moving the pointer over GAMMA selects and highlights it before any key, so Up starts from row 4
// and lands on row 3 although the start was 1.
TEST_F(DialogTest, PointerOverARowMakesItTheSelection) {
  FormDialog.framed = false;
  std::vector<FormRow> rows = FourRows();
  const auto [x, y] = RowPoint(40, 7);
  MoveMouse(x, y);
  Check([] { EXPECT_EQ(ScreenText(40, 7, 7, false), " GAMMA "); });  // highlighted at once
  Keys({KEY_UP, KEY_ENTER});  // the keys start from the row under the pointer
  int16_t selected = 1;
  uint8_t first = 1;
  RunFormDialog(rows.data(), 4, &selected, &first);
  EXPECT_EQ(selected, 3);
}

// [SECTION] Line editor

struct EditCase {
  // A positive width starts the editor in replace mode, a negative one in insert mode; its
  // magnitude is the number of columns shown.
  const char* what;
  std::string text;
  int width;
  std::vector<uint16_t> keys;
  std::string expected;
  uint16_t last_key;
};

TEST_F(DialogTest, LineEditorKeys) {
  // 119 characters leave room for one more under the 120 limit, so only X is kept of X, Y, Z.
  const std::string long_text(119, 'a');
  // Esc on non-empty text empties it and editing goes on; Esc on empty text puts back the starting
  // text and ends with Esc as the last key. Key 159 is dropped along with 129.
  const EditCase cases[] = {
      {"replace mode: the first character discards the text",
       "ABC",
       5,
       {'X', 'Y', KEY_ENTER},
       "XY",
       KEY_ENTER},
      {"replace mode: a cursor key keeps the text",
       "ABC",
       5,
       {KEY_LEFT, 'X', KEY_ENTER},
       "ABXC",
       KEY_ENTER},
      {"replace mode: Backspace keeps the rest",
       "ABC",
       5,
       {KEY_BACKSPACE, 'X', KEY_ENTER},
       "ABX",
       KEY_ENTER},
      {"insert mode appends", "ABC", -5, {'X', KEY_ENTER}, "ABCX", KEY_ENTER},
      {"Home and Del", "ABC", -5, {KEY_HOME, KEY_DEL, KEY_ENTER}, "BC", KEY_ENTER},
      {"Del at the end does nothing", "ABC", -5, {KEY_DEL, KEY_ENTER}, "ABC", KEY_ENTER},
      {"Backspace", "ABC", -5, {KEY_BACKSPACE, KEY_ENTER}, "AB", KEY_ENTER},
      {"Backspace at the start does nothing",
       "ABC",
       -5,
       {KEY_HOME, KEY_BACKSPACE, KEY_ENTER},
       "ABC",
       KEY_ENTER},
      {"Home, Right, insert", "ABC", -5, {KEY_HOME, KEY_RIGHT, 'X', KEY_ENTER}, "AXBC", KEY_ENTER},
      {"End after Home", "ABC", -5, {KEY_HOME, KEY_END, 'X', KEY_ENTER}, "ABCX", KEY_ENTER},
      {"Right stops after the end",
       "AB",
       -5,
       {KEY_RIGHT, KEY_RIGHT, 'X', KEY_ENTER},
       "ABX",
       KEY_ENTER},
      {"Left stops at the start",
       "AB",
       -5,
       {KEY_LEFT, KEY_LEFT, KEY_LEFT, 'X', KEY_ENTER},
       "XAB",
       KEY_ENTER},
      {"Esc empties, typing goes on", "ABC", -5, {KEY_ESC, 'Q', KEY_ENTER}, "Q", KEY_ENTER},
      {"Esc on empty text restores the start and ends",
       "ABC",
       -5,
       {KEY_ESC, 'Q', KEY_ESC, KEY_ESC},
       "ABC",
       KEY_ESC},
      {"Esc, Esc", "ABC", 5, {KEY_ESC, KEY_ESC}, "ABC", KEY_ESC},
      {"Esc on an empty start", "", -5, {KEY_ESC}, "", KEY_ESC},
      {"Esc empties, Enter keeps it empty", "ABC", 5, {KEY_ESC, KEY_ENTER}, "", KEY_ENTER},
      {"120 characters at most",
       long_text,
       -5,
       {'X', 'Y', 'Z', KEY_ENTER},
       long_text + "X",
       KEY_ENTER},
      {"code 128 is printable, 129 is not", "", -5, {128, 129, KEY_ENTER}, "\x80", KEY_ENTER},
      // Without a stroke font loaded the Latin-1 letters and signs count as drawn.
      {"Latin-1 signs and letters",
       "",
       -9,
       {0xD8, '2', 0xB1, 0xB0, 0xFC, 159, KEY_ENTER},
       "\xD8"
       "2\xB1\xB0\xFC",
       KEY_ENTER},
      {"other keys are ignored",
       "AB",
       -5,
       {KEY_UP, platform::KEY_TAB, KEY_F8, KEY_ENTER},
       "AB",
       KEY_ENTER},
  };
  // Each case queues its keys first, because EditLine reads them from the script as it runs.
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint16_t k : c.keys) Keys({k});
    std::string text = c.text;
    SetTextPosition(10, 20);
    EditLine(&text, c.width);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(LastKey, c.last_key);
    EXPECT_TRUE(script.steps.empty());
  }
}

// The right button acts as Esc and the left as Enter; the second call reuses the text position
// left by the first.
TEST_F(DialogTest, LineEditorMouseButtonsActAsEnterAndEsc) {
  std::string text = "AB";
  Click(300, 300, platform::BUTTON_RIGHT);  // Esc: empties
  Click(300, 300, platform::BUTTON_RIGHT);  // Esc on empty: restores and ends
  SetTextPosition(10, 20);
  EditLine(&text, -5);
  EXPECT_EQ(text, "AB");
  EXPECT_EQ(LastKey, KEY_ESC);

  Type("C");
  Click(300, 300, platform::BUTTON_LEFT);
  EditLine(&text, -5);
  EXPECT_EQ(text, "ABC");
  EXPECT_EQ(LastKey, KEY_ENTER);
}

TEST_F(DialogTest, LineEditorF1BeepsAndF3CallsTheCalculator) {
  // Static so the captureless lambda assigned to the hook can count calls.
  static int calculator_calls;
  calculator_calls = 0;
  FieldCalculator = [] { ++calculator_calls; };
  Keys({KEY_F1, KEY_F3, KEY_ENTER});
  std::string text = "12";
  SetTextPosition(10, 20);
  EditLine(&text, 5);
  // F1 only sounds the error beep and F3 only runs the calculator hook; neither changes the text.
  EXPECT_EQ(script.tones, kErrorBeep);
  EXPECT_EQ(calculator_calls, 1);
  EXPECT_EQ(text, "12");
}

// The checks run in turn as the queued keys are read, each seeing the field after the keys before
// it; with the text position at column 10, the field fills columns 11..14.
TEST_F(DialogTest, LineEditorShowsTheFieldScrolledToThePoint) {
  // The field starts one column right of the text position and shows |width| characters.
  std::string text = "ABCDEFGHIJ";
  SetTextPosition(10, 20);
  Check([] { EXPECT_EQ(ScreenText(11, 20, 4, true), "HIJ "); });  // the point after the end
  Keys({KEY_HOME});
  Check([] { EXPECT_EQ(ScreenText(11, 20, 4, true), "ABCD"); });
  Keys({KEY_END, KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_LEFT});  // point on G: still visible
  Check([] { EXPECT_EQ(ScreenText(11, 20, 4, true), "GHIJ"); });
  Keys({KEY_LEFT});  // point on F: the window follows
  Check([] { EXPECT_EQ(ScreenText(11, 20, 4, true), "FGHI"); });
  Keys({KEY_ENTER});
  EditLine(&text, -4);
  // Columns 10 and 15 are just outside the four-column field and must stay blank.
  EXPECT_EQ(ScreenText(10, 20, 1, false), " ");  // the column before the field is untouched
  EXPECT_EQ(ScreenText(15, 20, 1, false), " ");  // and the one after it
}

// Only the display is mapped to the plain letters; the stored text keeps its Latin-1 bytes, as the
// final check shows.
TEST_F(DialogTest, LineEditorShowsLatin1LettersAsTheirPlainLetters) {
  // The screen font has no O-slash, plus-minus, degree or u-umlaut: the field shows near ones.
  std::string text =
      "\xD8"
      "2\xB1\xB0\xFC";
  SetTextPosition(10, 20);
  Check([] { EXPECT_EQ(ScreenText(11, 20, 5, true), "O2+ou"); });
  Keys({KEY_HOME});
  Keys({KEY_ENTER});
  EditLine(&text, -6);
  EXPECT_EQ(text,
            "\xD8"
            "2\xB1\xB0\xFC");
}

// Idle advances the clock cumulatively, so the checks fall at 100, 250, 550 and 650 ms: the cursor
// shows early in each period and the character the rest of the time.
TEST_F(DialogTest, LineEditorCursorBlinksOneThirdOfTheTime) {
  std::string text = "AB";
  SetTextPosition(10, 20);
  Keys({KEY_HOME});
  // Point on A (column 11): the cursor shows first, then the character, then the cursor again.
  const std::string cursor(1, static_cast<char>(GLYPH_FIELD_CURSOR));
  Idle(100);
  Check([&] { EXPECT_EQ(ScreenText(11, 20, 2, true), cursor + "B"); });
  Idle(150);  // 250 ms into the period
  Check([] { EXPECT_EQ(ScreenText(11, 20, 2, true), "AB"); });
  Idle(300);  // 550 ms: still hidden
  Check([] { EXPECT_EQ(ScreenText(11, 20, 2, true), "AB"); });
  Idle(100);  // 650 ms: the next period
  Check([&] { EXPECT_EQ(ScreenText(11, 20, 2, true), cursor + "B"); });
  Keys({KEY_ENTER});
  EditLine(&text, 5);
  // Ending the edit redraws the character under the point, so no cursor glyph is left on screen.
  EXPECT_EQ(ScreenText(11, 20, 2, true), "AB");  // no cursor left behind
}

TEST_F(DialogTest, PlaceFieldCursorShiftsTheEditorDown) {
  FormRow row{"VALUE|", 20, FormLine(9, 4)};
  int16_t selected = -1;
  uint8_t first = 1;
  RunFormDialog(&row, 1, &selected, &first);
  PlaceFieldCursor(20 + 6, row.line);
  EXPECT_EQ(Display.text_column, 26 + FormDialog.shift);
  EXPECT_EQ(Display.text_line, 9);
  std::string text = "1.5";
  Keys({KEY_ENTER});
  EditLine(&text, 5);
  // 4/8 of a 12-row cell: 6 pixels down.
  EXPECT_EQ(ScreenText(27 + FormDialog.shift, 9, 5, true, 6), "1.5  ");
  RestoreDialogArea();
}

// [SECTION] Value editors

struct NumberCase {
  const char* text;
  bool ok;
  double value;
};

// Only sign, digits, one point and a complete exponent are accepted; infinities, NaN, hex, commas,
// blanks, doubled signs or points and out-of-range values such as 1e999 fail, set the error flag
// and leave the value at the -99 marker.
TEST(ParsePlainNumberTest, AcceptsOnlyDecimalNumbers) {
  const NumberCase cases[] = {
      {"12", true, 12},    {"-1.5", true, -1.5},    {"+.5", true, 0.5},  {"5.", true, 5},
      {"1e3", true, 1000}, {"1.5E-2", true, 0.015}, {"", false, 0},      {".", false, 0},
      {"-", false, 0},     {"1e", false, 0},        {"1e+", false, 0},   {"inf", false, 0},
      {"nan", false, 0},   {"0x10", false, 0},      {"1,5", false, 0},   {"1 2", false, 0},
      {"1..2", false, 0},  {"--1", false, 0},       {"1e999", false, 0}, {"2PI", false, 0},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    ClearErrorFlag();
    double value = -99;
    EXPECT_EQ(ParsePlainNumber(c.text, &value), c.ok);
    EXPECT_EQ(ErrorFlag, !c.ok);
    EXPECT_DOUBLE_EQ(value, c.ok ? c.value : -99);
  }
}

struct RealFieldCase {
  const char* what;
  double start;
  std::vector<uint16_t> keys;
  double expected;
  bool error;
  FieldEdit result;
};

// Values are compared after conversion through Real48, since that is the precision stored. For the
// last case 1.25 is shown as 1.250; in replace mode Backspace removes the 0 and keeps 1.25, and
// typing 6 gives 1.256.
TEST_F(DialogTest, EditRealField) {
  const RealFieldCase cases[] = {
      {"a typed number", 2.5, {'7', '.', '2', '5', KEY_ENTER}, 7.25, false, FIELD_STORED},
      {"blanks are removed", 2.5, {'1', ' ', '2', KEY_ENTER}, 12, false, FIELD_STORED},
      {"text that is no number", 2.5, {'1', 'x', KEY_ENTER}, 2.5, true, FIELD_REFUSED},
      {"Esc", 2.5, {'9', KEY_ESC, KEY_ESC}, 2.5, false, FIELD_KEPT},
      {"empty text", 2.5, {KEY_ESC, KEY_ENTER}, 2.5, false, FIELD_KEPT},
      // Shown with 3 decimals as 0.000: Enter must not store the rounded text.
      {"Enter on the text as shown", 0.0001, {KEY_ENTER}, 0.0001, false, FIELD_KEPT},
      {"an edit of the shown text",
       1.25,
       {KEY_BACKSPACE, '6', KEY_ENTER},
       1.256,
       false,
       FIELD_STORED},
  };
  // The error flag is cleared per case so only a refused text can set it.
  for (const RealFieldCase& c : cases) {
    SCOPED_TRACE(c.what);
    ClearErrorFlag();
    for (uint16_t k : c.keys) Keys({k});
    Real48 value(c.start);
    SetTextPosition(10, 20);
    EXPECT_EQ(EditRealField(&value), c.result);
    EXPECT_EQ(value.value, Real48(c.expected).value);
    EXPECT_EQ(ErrorFlag, c.error);
  }
}

TEST_F(DialogTest, EditRealFieldUsesTheFormulaHook) {
  // The hook gets the edited text; here it accepts only PI*2 and otherwise raises the error flag
  // and reports failure.
  EvaluateFieldFormula = [](const std::string& text, double* value) {
    if (text != "PI*2") {
      SetErrorFlag();
      return false;
    }
    *value = 2 * std::numbers::pi;
    return true;
  };
  Type("PI*2");
  Keys({KEY_ENTER});
  Real48 value(1.0);
  SetTextPosition(10, 20);
  EditRealField(&value);
  EXPECT_EQ(value.value, Real48(2 * std::numbers::pi).value);
}

// With millimetres as the unit, 0.5 m is shown as 500.000; the first typed character replaces it,
// and 250 mm is stored as 0.25 m.
TEST_F(DialogTest, EditUnitFieldWorksInTheCurrentUnit) {
  Config.unit_code = UNIT_MM;
  Real48 value(0.5);  // metres
  SetTextPosition(10, 20);
  Check([] { EXPECT_EQ(ScreenText(11, 20, 9, true), "500.000  "); });
  Type("250");
  Keys({KEY_ENTER});
  EditUnitField(&value);
  EXPECT_EQ(value.value, Real48(0.25).value);

  // Enter on unchanged text keeps the exact value instead of storing the rounded text shown.
  Keys({KEY_ENTER});  // unchanged text: the value stays exactly as it was
  Real48 odd(0.123456789);
  EditUnitField(&odd);
  EXPECT_EQ(odd.value, Real48(0.123456789).value);
}

struct IntegerCase {
  const char* what;
  std::vector<uint16_t> keys;
  int16_t expected;
  FieldEdit result;
};

// Accepted values fit in 16 signed bits, so 40000 is refused; Enter on the text as shown stores
// the unchanged 33, reported as stored.
TEST_F(DialogTest, EditSmallInteger) {
  const IntegerCase cases[] = {
      {"a number", {'1', '2', KEY_ENTER}, 12, FIELD_STORED},
      {"a negative number", {'-', '7', KEY_ENTER}, -7, FIELD_STORED},
      {"a sign", {'+', '5', KEY_ENTER}, 5, FIELD_STORED},
      {"no integer", {'x', KEY_ENTER}, 33, FIELD_REFUSED},
      {"a decimal number", {'1', '.', '5', KEY_ENTER}, 33, FIELD_REFUSED},
      {"a sign alone", {'-', KEY_ENTER}, 33, FIELD_REFUSED},
      {"beyond 16 bits", {'4', '0', '0', '0', '0', KEY_ENTER}, 33, FIELD_REFUSED},
      {"empty", {KEY_ESC, KEY_ENTER}, 33, FIELD_KEPT},
      {"Esc", {'9', KEY_ESC, KEY_ESC}, 33, FIELD_KEPT},
      {"the text as shown", {KEY_ENTER}, 33, FIELD_STORED},
  };
  for (const IntegerCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint16_t k : c.keys) Keys({k});
    int16_t value = 33;
    SetTextPosition(10, 20);
    EXPECT_EQ(EditSmallInteger(&value), c.result);
    EXPECT_EQ(value, c.expected);
  }
}

// [SECTION] Small boxes

TEST_F(DialogTest, ConfirmAnswers) {
  struct ConfirmCase {
    const char* accept;
    std::vector<uint16_t> keys;
    int expected;
  };
  // Confirm returns 1 for the accept row, 2 for CANCEL and 0 for Esc; a key matching no row
  // returns the preselected CANCEL.
  const ConfirmCase cases[] = {
      {"YES ", {KEY_ENTER}, 2},  // CANCEL is preselected
      {"YES ", {'y'}, 1},        // the accept text's hot key
      {"YES ", {KEY_LEFT, KEY_ENTER}, 1},
      {"YES ", {'n'}, 2},  // no such row: the selection
      {"YES ", {KEY_ESC}, 0},
      {"", {'A'}, 1},  // an empty accept text is ACCEPT
  };
  PaintBackground();
  const std::vector<uint8_t> before = Frame();
  for (const ConfirmCase& c : cases) {
    SCOPED_TRACE(c.accept);
    for (uint16_t k : c.keys) Keys({k});
    EXPECT_EQ(Confirm(c.accept), c.expected);
    // Each box restores what it covered before returning, so the background is unchanged after
    // every case.
    EXPECT_EQ(Frame(), before);  // the box is gone
  }
}

TEST_F(DialogTest, ConfirmShowsBothChoicesOnLine11) {
  // Rows at columns 30 and 45 give a panel centred by a shift of (80 - 53 - 30) div 2 = -1.
  Check([] {
    // Columns 29 and 44 are the rows' columns 30 and 45 with the shift of -1.
    EXPECT_EQ(ScreenText(29, 11, 8, true), " ACCEPT ");
    EXPECT_EQ(ScreenText(44, 11, 8, false), " CANCEL ");  // preselected: highlighted
  });
  Keys({KEY_ESC});
  EXPECT_EQ(Confirm(""), 0);
}

// A box opened while a dialog loop's panel is up must restore only its own area and leave the
// loop's saved area and shift alone, so the final restore still gives the background.
TEST_F(DialogTest, BoxesInsideADialogLoopKeepTheLoopsArea) {
  PaintBackground();
  const std::vector<uint8_t> before = Frame();
  std::vector<FormRow> rows = FourRows();
  int16_t selected = 1;
  uint8_t first = 1;
  Keys({KEY_ENTER});
  RunFormDialog(rows.data(), 4, &selected, &first);
  const int16_t shift = FormDialog.shift;
  const std::vector<uint8_t> with_panel = Frame();
  Keys({'y'});
  EXPECT_EQ(Confirm("YES "), 1);
  Keys({'x'});
  ShowNote("NOTE");
  EXPECT_EQ(Frame(), with_panel);  // both boxes gone, the loop's panel untouched
  EXPECT_EQ(FormDialog.shift, shift);
  Keys({KEY_ENTER});
  RunFormDialog(rows.data(), 4, &selected, &first);
  RestoreDialogArea();
  EXPECT_EQ(Frame(), before);
}

// The prompt text is recorded by the fixture; 'A' answers the accept row and is the only queued
// key, so it must be read.
TEST_F(DialogTest, ShowMemoryOutAsksWithAccept) {
  Keys({'A'});
  ShowMemoryOut();
  EXPECT_EQ(LastPrompt(), "ERROR: Memory OUT");
  EXPECT_TRUE(script.steps.empty());
}

TEST_F(DialogTest, ShowNoteBeepsWaitsAndRestores) {
  PaintBackground();
  const std::vector<uint8_t> before = Frame();
  Check([] { EXPECT_EQ(FormDialog.panel.top, 8); });  // the box at line 10, title above
  Keys({'x'});
  ShowNote(" FILE NOT FOUND ");
  EXPECT_EQ(script.tones, kErrorBeep);
  EXPECT_EQ(LastKey, 'x');
  EXPECT_FALSE(platform::KeyHit());  // the key was consumed
  EXPECT_EQ(Frame(), before);

  Click(300, 300, platform::BUTTON_LEFT);  // a click goes on as well
  ShowNote("AGAIN");
  EXPECT_EQ(Frame(), before);
}

// PromptBox shows the title, clears it, and leaves the text position at the given column plus the
// shift, on the given line.
TEST_F(DialogTest, PromptBoxShowsTheTitleAndPlacesTheCursor) {
  PaintBackground();
  const std::vector<uint8_t> before = Frame();
  PromptBox(" WIDTH ", 30, 12);
  EXPECT_TRUE(FormDialog.DialogTitle.empty());
  EXPECT_EQ(Display.text_column, 30 + FormDialog.shift);
  EXPECT_EQ(Display.text_line, 12);
  // The title line is two lines above the row, centred over the 20-column row.
  const FormPanel& p = FormDialog.panel;
  const int width = p.right - p.left + 1;
  // The title's 7 characters are centred in the panel's width, with the spare column on the right.
  const int lead = (p.right - p.left - 7) / 2;
  EXPECT_EQ(ScreenText(p.left, 10, width, true),
            std::string(lead, ' ') + " WIDTH " + std::string(width - lead - 7, ' '));
  std::string text;
  Type("12");
  Keys({KEY_ENTER});
  EditLine(&text, -8);
  // The field starts one column right of the text position, at 31 plus the shift.
  EXPECT_EQ(ScreenText(31 + FormDialog.shift, 12, 8, true), "12      ");
  RestoreDialogArea();
  EXPECT_EQ(Frame(), before);
}

}  // namespace
}  // namespace dialog_test
