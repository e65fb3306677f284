// The set-up dialogs of commands.
//
// Index: [SECTION] TEXT DEFAULTS, [SECTION] COMPLEX TYPE, [SECTION] ARRAY, [SECTION] FILLET,
// [SECTION] Factors, [SECTION] SELECT NEW LAYER.
#include "commands/settings/setup_dialogs.h"

#include <cmath>
#include <numbers>

#include "commands/settings/option_dialogs.h"
#include "commands/settings/value_fields.h"
#include "database/config_block.h"
#include "database/number_format.h"
#include "database/text_utils.h"
#include "interaction/form_dialog.h"
#include "interaction/input.h"
#include "interaction/status_lines.h"
#include "platform/platform.h"

namespace {

using platform::KEY_ENTER, platform::KEY_ESC;

constexpr double kPi = std::numbers::pi;

// The end of a dialog with ACCEPT and CANCEL: LastKey tells the caller which.
void Accepted(bool accepted) {
  LastKey = accepted ? KEY_ENTER : KEY_ESC;
}

}  // namespace

// [SECTION] TEXT DEFAULTS

std::string TextAngleText(double radians) {
  // Rounds to the nearest tenth of a degree: 0.5 rad gives 0.5 x 1800 / pi = 286.48, plus 0.5 is
  // 286.98, truncated to 286, shown as 28.6 with the blanks removed.
  const double tenths = std::trunc(radians * 1800.0 / kPi + 0.5);
  return RemoveBlanks(FixedText(tenths / 10.0, 0, 1));
}

void TextDefaultsDialog() {
  // Row numbers are 1-based, and RunFormDialog reports them in selected, so row k is rows[k - 1];
  // rows 5 to 8 stand for placements 1 to 4.
  constexpr int kHeightRow = 1, kWidthRow = 2, kAngleRow = 3, kSpaceRow = 4, kFirstPlaceRow = 5,
                kOkRow = 9;
  // The cursor of a value field goes this many columns past the row's start, just after the name.
  constexpr int kNameLength = 7;  // "HEIGHT|"
  constexpr int kValueWidth = 15;
  // Four value rows in column 20 whose labels are built on each pass, the four placement rows in
  // column 40, and OK.
  FormRow rows[kOkRow] = {
      {"", 20, FormLine(9)},
      {"", 20, FormLine(10, 2)},
      {"", 20, FormLine(11, 4)},
      {"", 20, FormLine(12, 6)},
      {"LEFT  | ", 40, FormLine(9)},
      {"CENTER| ", 40, FormLine(10, 2)},
      {"RIGHT | ", 40, FormLine(11, 4)},
      {"FIT   | ", 40, FormLine(12, 6)},
      {"OK ", 40, FormLine(15)},
  };
  // The first pass starts with selected on row 8, FIT.
  int16_t selected = kFirstPlaceRow + 3;
  uint8_t first = 1;
  do {
    FormDialog.DialogTitle =
        std::string(" TEXT DEFAULTS (") + UnitEntry(Config.unit_code).short_name + ") ";
    // Labels are rebuilt on every pass, so a value edited on one pass shows on the next.
    rows[kHeightRow - 1].label =
        ValueLabel("HEIGHT|", FormatLength(Config.text_height), kValueWidth);
    rows[kWidthRow - 1].label = ValueLabel("WIDTH |", FormatLength(Config.text_width), kValueWidth);
    rows[kAngleRow - 1].label =
        ValueLabel("ANGLE |", TextAngleText(Config.text_angle), kValueWidth);
    rows[kSpaceRow - 1].label = ValueLabel("SPACE |", FormatFactor(Config.text_space), kValueWidth);
    for (int p = 1; p <= 4; ++p) {
      // For p = 1 this is rows[4], row 5 (LEFT); only the row matching text_placement gets the
      // mark.
      FormRow& row = rows[kFirstPlaceRow + p - 2];
      row.label = MarkedLabel(row.label, Config.text_placement == p);
    }
    RunFormDialog(rows, kOkRow, &selected, &first);
    // Only the four value rows get an edit field; a placement row, OK or 0 skips it.
    if (selected >= kHeightRow && selected <= kSpaceRow) {
      PlaceValueField(rows[selected - 1], kNameLength);
    }
    if (selected == kHeightRow) EditLength(&Config.text_height, Positive);
    if (selected == kWidthRow) EditLength(&Config.text_width, Positive);
    if (selected == kSpaceRow) EditNumber(&Config.text_space, Positive);
    if (selected == kAngleRow) {
      // Typed in degrees; a negative angle is the same direction from 0 to 360.
      Real48 degrees(std::trunc(Config.text_angle * 1800.0 / kPi + 0.5) / 10.0);
      // EditNumber returns true only when the typed value differs from the shown one, so leaving
      // it unchanged keeps the unrounded radians in Config.
      if (EditNumber(&degrees)) {
        double d = degrees;
        if (d < 0.0) {
          // fmod keeps the sign, so -90 gives -90 + 360 = 270; -360 gives -0 + 360 = 360, which
          // the next line turns into 0. Positive angles, even above 360, are kept as typed.
          d = std::fmod(d, 360.0) + 360.0;
          if (d >= 360.0) d -= 360.0;
        }
        Config.text_angle = d * kPi / 180.0;
      }
    }
    // Row 7 (RIGHT) stores placement 3.
    if (selected >= kFirstPlaceRow && selected < kOkRow) {
      Config.text_placement = static_cast<int16_t>(selected - kFirstPlaceRow + 1);
    }
  } while (selected != 0 && selected != kOkRow);
  RestoreDialogArea();
}

// [SECTION] COMPLEX TYPE

void ComplexTypeDialog() {
  constexpr int kTypes = 3, kAcceptRow = 4;
  FormRow rows[kAcceptRow] = {
      {"LINES   | ", 35, FormLine(7)},
      {"SPLINE  | ", 35, FormLine(8, 2)},
      {"FREEHAND| ", 35, FormLine(9, 4)},
      {"ACCEPT", 35, FormLine(11)},
  };
  ShowPrompt("COMPLEX: Specify Type ");
  // The first pass starts on the row of the current type, 1 to 3.
  int16_t selected = Config.complex_line_type;
  uint8_t first = 1;
  do {
    FormDialog.DialogTitle = " TYPE ";
    for (int t = 1; t <= kTypes; ++t) {
      rows[t - 1].label = MarkedLabel(rows[t - 1].label, Config.complex_line_type == t);
    }
    RunFormDialog(rows, kAcceptRow, &selected, &first);
    // The ACCEPT row and 0 change nothing; the type picked last stays.
    if (selected >= 1 && selected <= kTypes) Config.complex_line_type = selected;
  } while (selected != 0 && selected != kAcceptRow);
  RestoreDialogArea();
}

// [SECTION] ARRAY

void ArrayDialog() {
  constexpr int kLinearRow = 1, kCircularRow = 2, kTotalRow = 3, kAngleRow = 4, kScaleRow = 5,
                kRotateRow = 6, kOkRow = 7, kCancelRow = 8;
  constexpr int kNameLength = 7;  // "TOTAL |"
  constexpr int kValueWidth = 15;
  FormRow rows[kCancelRow] = {
      {"LINEAR  |  ", 30, FormLine(7)},
      {"CIRCULAR|  ", 30, FormLine(8, 2)},
      {"", 45, FormLine(7)},
      {"", 45, FormLine(8, 2)},
      {"", 45, FormLine(9, 4)},
      {"", 45, FormLine(10, 6)},
      {"OK  ", 33, FormLine(13)},
      {"CANCEL", 45, FormLine(13)},
  };
  // Snapshot of all five settings, restored below unless the dialog ends on OK.
  const int16_t type_before = Config.array_type, total_before = Config.array_total;
  const Real48 angle_before = Config.array_angle, scale_before = Config.array_scale,
               rotate_before = Config.array_rotate;
  ShowPrompt("ARRAY: Specify Type and Options when duplicating ");
  // The first pass starts on ROTATE, row 6.
  int16_t selected = kRotateRow;
  uint8_t first = 1;
  do {
    FormDialog.DialogTitle = " TYPE         OPTIONS ";
    rows[kLinearRow - 1].label = MarkedLabel(rows[kLinearRow - 1].label, Config.array_type == 1);
    rows[kCircularRow - 1].label =
        MarkedLabel(rows[kCircularRow - 1].label, Config.array_type == 2);
    rows[kTotalRow - 1].label = ValueLabel("TOTAL |", IntToText(Config.array_total), kValueWidth);
    rows[kAngleRow - 1].label =
        ValueLabel("ANGLE |", FormatFactor(Config.array_angle), kValueWidth);
    rows[kScaleRow - 1].label =
        ValueLabel("SCALE |", FormatFactor(Config.array_scale), kValueWidth);
    rows[kRotateRow - 1].label =
        ValueLabel("ROTATE|", FormatFactor(Config.array_rotate), kValueWidth);
    RunFormDialog(rows, kCancelRow, &selected, &first);
    // Rows 1 and 2 are the type codes themselves.
    if (selected == kLinearRow || selected == kCircularRow) Config.array_type = selected;
    if (selected >= kTotalRow && selected <= kRotateRow) {
      PlaceValueField(rows[selected - 1], kNameLength);
    }
    if (selected == kTotalRow) {
      // Every new TOTAL spreads the copies round the full circle.
      int16_t total = Config.array_total;
      // The edit works on a copy, so a refused or too small TOTAL leaves Config.array_total as it
      // was.
      const FieldEdit edit = EditSmallInteger(&total);
      // FIELD_KEPT falls through both branches silently; only a refused text or a stored value
      // below 1 beeps.
      if (edit == FIELD_REFUSED || (edit == FIELD_STORED && total < 1)) {
        ErrorBeep();
      } else if (edit == FIELD_STORED) {
        Config.array_total = total;
        // The denominator counts the original as well: TOTAL 5 gives 360 / 6 = 60, so six objects
        // fill the circle. The division is in floating point.
        Config.array_angle = 360.0 / (total + 1);
      }
    }
    if (selected == kAngleRow) EditNumber(&Config.array_angle);
    if (selected == kScaleRow) EditNumber(&Config.array_scale, NotZero);
    if (selected == kRotateRow) EditNumber(&Config.array_rotate);
  } while (selected != 0 && selected != kOkRow && selected != kCancelRow);
  RestoreDialogArea();
  // CANCEL and a 0 selection both restore; only OK keeps the edits.
  if (selected != kOkRow) {
    Config.array_type = type_before;
    Config.array_total = total_before;
    Config.array_angle = angle_before;
    Config.array_scale = scale_before;
    Config.array_rotate = rotate_before;
  }
  // Called after RestoreDialogArea so the caller reads LastKey once the dialog is gone.
  Accepted(selected == kOkRow);
}

// [SECTION] FILLET

void FilletDialog() {
  constexpr int kRadiusRow = 1, kAcceptRow = 2, kCancelRow = 3;
  FormRow rows[kCancelRow] = {
      {"", 35, FormLine(9)},
      {"ACCEPT", 30, FormLine(12)},
      {"CANCEL", 45, FormLine(12)},
  };
  const Real48 radius_before = Config.fillet_radius;
  int16_t selected = kAcceptRow;
  uint8_t first = 1;
  do {
    FormDialog.DialogTitle = " FILLET CORNER OPTIONS ";
    rows[kRadiusRow - 1].label = ValueLabel("RADIUS|", FormatLength(Config.fillet_radius), 15);
    RunFormDialog(rows, kCancelRow, &selected, &first);
    if (selected == kRadiusRow) {
      PlaceValueField(rows[kRadiusRow - 1], 7);
      // NotNegative allows a radius of 0.
      EditLength(&Config.fillet_radius, NotNegative);
    }
  } while (selected != 0 && selected != kAcceptRow && selected != kCancelRow);
  RestoreDialogArea();
  // The radius is put back on CANCEL and on 0.
  if (selected != kAcceptRow) Config.fillet_radius = radius_before;
  Accepted(selected == kAcceptRow);
}

// [SECTION] Factors

void FactorsDialog(Real48* x, Real48* y, const std::string& name) {
  constexpr int kXRow = 1, kYRow = 2, kAcceptRow = 3, kCancelRow = 4;
  FormRow rows[kCancelRow] = {
      {"", 20, FormLine(9)},
      {"", 35, FormLine(9)},
      {"ACCEPT", 23, FormLine(12)},
      {"CANCEL", 35, FormLine(12)},
  };
  // The caller's values, put back unless ACCEPT ends the dialog.
  const Real48 x_before = *x, y_before = *y;
  ShowPrompt(name + " Accept factors, Change them , or Cancel ");
  int16_t selected = kAcceptRow;
  uint8_t first = 1;
  do {
    FormDialog.DialogTitle = " " + name + " DEFAULTS ";
    rows[kXRow - 1].label = ValueLabel("X| ", FormatFactor(*x), 11);
    rows[kYRow - 1].label = ValueLabel("Y| ", FormatFactor(*y), 11);
    RunFormDialog(rows, kCancelRow, &selected, &first);
    if (selected == kXRow || selected == kYRow) {
      // The name "X| " or "Y| " is 3 columns, so the field starts right after it.
      PlaceValueField(rows[selected - 1], 3);
      // NotZero refuses 0 with a beep; a negative factor is kept.
      EditNumber(selected == kXRow ? x : y, NotZero);
    }
  } while (selected != 0 && selected != kAcceptRow && selected != kCancelRow);
  RestoreDialogArea();
  if (selected != kAcceptRow) {
    *x = x_before;
    *y = y_before;
  }
  Accepted(selected == kAcceptRow);
}

// [SECTION] SELECT NEW LAYER

void SelectNewLayerDialog(uint8_t* mask) {
  constexpr int kLayers = 8, kAcceptRow = 9, kCancelRow = 10;
  // Line positions shared by the two columns: layers 1 to 4 use column 40 and layers 5 to 8 use
  // column 49, each column on the same four lines.
  const uint8_t lines[4] = {FormLine(7), FormLine(8, 2), FormLine(9, 4), FormLine(10, 6)};
  FormRow rows[kCancelRow];
  for (int k = 0; k < kLayers; ++k) {
    // Labels run "1 |  " to "8 |  ", from the digit '1' plus k.
    rows[k] = {std::string(1, static_cast<char>('1' + k)) + " |  ",
               static_cast<uint8_t>(k < 4 ? 40 : 49), lines[k % 4]};
  }
  rows[kAcceptRow - 1] = {"ACCEPT", 39, FormLine(13)};
  rows[kCancelRow - 1] = {"CANCEL", 49, FormLine(13)};
  ShowPrompt("Select NEW LAYER ");
  int16_t selected = kAcceptRow;
  uint8_t first = 1;
  do {
    FormDialog.DialogTitle = "SELECT NEW LAYER";
    // Bit k of the mask marks layer k + 1.
    for (int k = 0; k < kLayers; ++k) rows[k].label = MarkedLabel(rows[k].label, (*mask >> k) & 1);
    RunFormDialog(rows, kCancelRow, &selected, &first);
    // The mask becomes a single bit: choosing row 3 gives 1 << 2 = 4, whatever bits it held
    // before.
    if (selected >= 1 && selected <= kLayers) *mask = static_cast<uint8_t>(1 << (selected - 1));
  } while (selected != 0 && selected != kAcceptRow && selected != kCancelRow);
  RestoreDialogArea();
  // CANCEL and 0 leave the mask 0, so the caller sees no layer chosen.
  if (selected != kAcceptRow) *mask = 0;
  Accepted(selected == kAcceptRow);
}
