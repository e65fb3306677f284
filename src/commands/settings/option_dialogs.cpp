// The OPTION menu's settings dialogs and UNITS.
//
// Index: [SECTION] Helpers, [SECTION] GRID/SNAP, [SECTION] TOGGLE, [SECTION] LAYER,
// [SECTION] DEFAULT, [SECTION] FILL, [SECTION] STYLE, [SECTION] UNITS.
#include "commands/settings/option_dialogs.h"

#include <array>
#include <cctype>
#include <cstring>

#include "commands/settings/value_fields.h"
#include "commands/view/view_commands.h"
#include "database/config_block.h"
#include "database/number_format.h"
#include "database/object_store.h"
#include "database/text_utils.h"
#include "graphics/display.h"
#include "graphics/render.h"
#include "graphics/screen_damage.h"
#include "graphics/view.h"
#include "interaction/form_dialog.h"
#include "interaction/input.h"
#include "interaction/status_lines.h"
#include "platform/platform.h"

// [SECTION] Helpers

namespace {

using platform::KEY_ENTER, platform::KEY_ESC;

// Repaints every object, from the first to the store's current count.
void RedrawDrawing() {
  RedrawAll(1, ObjectStore.count);
}

}  // namespace

// [SECTION] GRID/SNAP

void GridSnapDialog() {
  // Row numbers count from 1, as RunFormDialog reports the chosen row; 0 means Esc. Row r's entry
  // is rows[r - 1].
  constexpr int kGridRow = 1, kXRow = 2, kYRow = 3, kSnapRow = 4, kHRow = 5, kVRow = 6,
                kAcceptRow = 7;
  // The edit field starts after the 3-character name, so typing replaces only the shown value.
  constexpr int kNameLength = 3;  // "X |"
  constexpr int kValueWidth = 11;
  // GRID and SNAP are toggles heading two columns (24 and 37), each with two value rows beneath
  // it; ACCEPT sits alone below.
  FormRow rows[kAcceptRow] = {
      {"GRID|  ", 24, FormLine(9)}, {"", 20, FormLine(11)}, {"", 20, FormLine(12, 2)},
      {"SNAP|  ", 37, FormLine(9)}, {"", 37, FormLine(11)}, {"", 37, FormLine(12, 2)},
      {"ACCEPT", 30, FormLine(16)},
  };
  // Only the grid's visibility and spacing are remembered, because only they change the picture.
  // Snap spacing and SNAP on/off need no repaint.
  const bool shown_before = Config.grid_shown;
  const double x_before = Config.grid_x, y_before = Config.grid_y;
  ShowPrompt("GRID/SNAP: Disable or Enable Grid and Snap ");
  int16_t selected = kGridRow;
  uint8_t first = 1;
  // Labels are rebuilt on every pass so the marks and values show the last edit. There is no
  // cancel row: Esc (0) and ACCEPT both keep every change made.
  do {
    FormDialog.DialogTitle =
        std::string(" GRID SETTINGS (") + UnitEntry(Config.unit_code).short_name + ") ";
    rows[kGridRow - 1].label = MarkedLabel(rows[kGridRow - 1].label, Config.grid_shown);
    rows[kSnapRow - 1].label = MarkedLabel(rows[kSnapRow - 1].label, Config.snap_on);
    rows[kXRow - 1].label = ValueLabel("X |", FormatLength(Config.grid_x), kValueWidth);
    rows[kYRow - 1].label = ValueLabel("Y |", FormatLength(Config.grid_y), kValueWidth);
    rows[kHRow - 1].label = ValueLabel("H |", FormatLength(Config.snap_h), kValueWidth);
    rows[kVRow - 1].label = ValueLabel("V |", FormatLength(Config.snap_v), kValueWidth);
    RunFormDialog(rows, kAcceptRow, &selected, &first);
    if (selected == kGridRow) Config.grid_shown = !Config.grid_shown;
    if (selected == kSnapRow) Config.snap_on = !Config.snap_on;
    if (selected == kXRow || selected == kYRow || selected == kHRow || selected == kVRow) {
      PlaceValueField(rows[selected - 1], kNameLength);
      // Indexed by selected - kXRow: X (2) gives grid_x, Y (3) grid_y, H (5) snap_h, V (6) snap_v.
      // Slot 2 belongs to the SNAP toggle row, which never reaches here, hence the null.
      Real48* const lengths[] = {&Config.grid_x, &Config.grid_y, nullptr, &Config.snap_h,
                                 &Config.snap_v};
      EditLength(lengths[selected - kXRow], Positive);
    }
  } while (selected != 0 && selected != kAcceptRow);
  RestoreDialogArea();
  // The grid lies under the objects: a changed grid shows once the window is drawn again.
  if (Config.grid_shown != shown_before || Config.grid_x != x_before || Config.grid_y != y_before) {
    DamageWholeWindow();
  }
  // Redrawn whether or not anything changed, since SNAP's state may have been toggled.
  DrawFunctionKeyBar();  // SNAP
}

// [SECTION] TOGGLE

void ToggleDialog() {
  // Ten toggle rows, then OK. Row r flips Config.toggles[r - 1]; the static_assert keeps that
  // mapping tied to the block's toggle count.
  constexpr int kOkRow = 11;
  FormRow rows[kOkRow] = {
      {"COORD |  ", 20, FormLine(9)},     {"DRAG  |  ", 20, FormLine(10, 2)},
      {"MARK  |  ", 20, FormLine(11, 4)}, {"TEXT  |  ", 20, FormLine(12, 6)},
      {"VERIFY|  ", 20, FormLine(14)},    {"B&W   |  ", 35, FormLine(9)},
      {"AUTO  |  ", 35, FormLine(10, 2)}, {"FILL  |  ", 35, FormLine(11, 4)},
      {"STYLE |  ", 35, FormLine(12, 6)}, {"RULER |  ", 35, FormLine(14)},
      {"OK ", 30, FormLine(17)},
  };
  // The rows are in the order of the options in the configuration block.
  static_assert(kOkRow - 1 == kToggleCount);
  // A copy of every toggle, compared afterwards to decide whether the picture must be drawn again.
  const std::array<uint8_t, kToggleCount> before = Config.toggles;
  ShowPrompt("TOGGLE: Select Option to ENABLE (~) or DISABLE ");
  // The cursor starts on OK, so Enter at once closes the dialog unchanged.
  int16_t selected = kOkRow;
  uint8_t first = 1;
  do {
    FormDialog.DialogTitle = " TOGGLE OPTIONS ";
    for (int i = 0; i < kToggleCount; ++i) {
      rows[i].label = MarkedLabel(rows[i].label, Config.toggles[i]);
    }
    RunFormDialog(rows, kOkRow, &selected, &first);
    // Each pick flips the option between 0 and 1. OK and Esc fall outside this range.
    if (selected >= 1 && selected <= kToggleCount) {
      uint8_t& option = Config.toggles[selected - 1];
      option = !option;
    }
  } while (selected != 0 && selected != kOkRow);
  RestoreDialogArea();
  // What the picture shows changed: draw it again.
  for (const int option :
       {TOGGLE_MARK, TOGGLE_TEXT, TOGGLE_BW, TOGGLE_AUTO, TOGGLE_FILL, TOGGLE_STYLE}) {
    // COORD, DRAG, VERIFY and RULER are not in the list, so changing them alone repaints nothing.
    // The break keeps several changed options to one redraw.
    if (Config.toggles[option] != before[option]) {
      RedrawDrawing();
      break;
    }
  }
  // Always drawn, because the readout's presence follows COORD even when nothing else changed.
  DrawStatusLines();  // the coordinate readout goes with COORD
}

// [SECTION] LAYER

namespace {

// A mode's number is also the row of its selector, so picking row 1..4 sets the mode directly.
constexpr int LAYER_ACTIVE = 1, LAYER_DISPLAY = 2, LAYER_PROTECT = 3, LAYER_COLOUR = 4;
// A character's position in this string is its colour number, 0 to 15.
constexpr const char* kHexDigits = "0123456789ABCDEF";

// The 8 layer rows: "1 |  " .. "4 |  " at `left`, "5 |  " .. "8 |  " at `right`, on the lines
// given.
void SetLayerRows(FormRow* rows, int left, int right, const uint8_t (&lines)[4]) {
  // Layers 1-4 go in the left column and 5-8 in the right. Both columns share the same four lines
  // through k % 4. The last blank of each label is the mark slot, filled in later.
  for (int k = 0; k < 8; ++k) {
    rows[k].label = std::string(1, static_cast<char>('1' + k)) + " |  ";
    rows[k].column = static_cast<uint8_t>(k < 4 ? left : right);
    rows[k].line = lines[k % 4];
  }
}

// Colour mode: a 2-character field with the layer's digit; the first character typed, in hex.
void EditLayerColour(const FormRow& row, uint8_t* colour) {
  // The field starts with the current colour's digit. The mask keeps the index within the 16
  // digits.
  std::string text(1, kHexDigits[*colour & 15]);
  // The field begins after the 3-character "k |" name.
  PlaceValueField(row, 3);
  EditLine(&text, 2);
  // Esc or an emptied field leaves the colour as it was.
  if (LastKey == KEY_ESC || text.empty()) return;
  // Lowercase is accepted: 'b' becomes 'B', which gives colour 11.
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  // A NUL is excluded first, because strchr would find the string's terminator and yield index 16.
  const char* digit = c ? std::strchr(kHexDigits, c) : nullptr;
  // Any character that is not a hex digit beeps and keeps the old colour.
  if (!digit) {
    ErrorBeep();
    return;
  }
  *colour = static_cast<uint8_t>(digit - kHexDigits);
}

}  // namespace

void LayerDialog() {
  // Rows 1-4 choose the mode, rows 5-12 are layers 1-8, and row 13 is OK.
  constexpr int kFirstLayerRow = 5, kOkRow = 13;
  static constexpr const char* kTitles[] = {
      "    SELECT ACTIVE  LAYER     ", "    SELECT DISPLAY LAYER     ",
      "    SELECT PROTECT LAYER     ", " SET COLOR LAYER (Hex: 0..F) "};
  FormRow rows[kOkRow] = {
      {"ACTIVE |  ", 25, FormLine(8)},
      {"DISPLAY|  ", 25, FormLine(9, 2)},
      {"PROTECT|  ", 25, FormLine(10, 4)},
      {"COLOR  |  ", 25, FormLine(11, 6)},
  };
  SetLayerRows(rows + kFirstLayerRow - 1, 40, 49,
               {FormLine(7), FormLine(8, 2), FormLine(10, 4), FormLine(11, 6)});
  rows[kOkRow - 1] = {"OK", 27, FormLine(14)};
  // Only display layers and colours change the picture. Active and protect changes are not
  // compared.
  const int16_t display_before = Config.display_layers;
  const auto colours_before = DrawingAttributes.layer_colours;
  ShowPrompt("Select LAYER to ENABLE(~) or DISABLE( ) ");
  int mode = LAYER_ACTIVE;
  int16_t selected = kOkRow;
  uint8_t first = 1;
  do {
    FormDialog.DialogTitle = kTitles[mode - 1];
    for (int m = LAYER_ACTIVE; m <= LAYER_COLOUR; ++m) {
      rows[m - 1].label = MarkedLabel(rows[m - 1].label, m == mode);
    }
    // In COLOUR mode this mask is unused, because the labels show digits instead of marks.
    const int mask = mode == LAYER_ACTIVE    ? Config.active_layers
                     : mode == LAYER_DISPLAY ? Config.display_layers
                                             : Config.protect_layers;
    for (int k = 0; k < 8; ++k) {
      std::string& label = rows[kFirstLayerRow - 1 + k].label;
      // The label's last character shows the layer: its colour digit in COLOUR mode, otherwise '~'
      // when its bit is set. For example, display_layers = 5 (bits 0 and 2) marks layers 1 and 3.
      label.back() = mode == LAYER_COLOUR ? kHexDigits[DrawingAttributes.layer_colours[k] & 15]
                     : (mask >> k) & 1    ? '~'
                                          : ' ';
    }
    RunFormDialog(rows, kOkRow, &selected, &first);
    // Picking a mode only changes what the layer rows show and do; the dialog stays open.
    if (selected >= LAYER_ACTIVE && selected <= LAYER_COLOUR) mode = selected;
    if (selected >= kFirstLayerRow && selected < kOkRow) {
      const int k = selected - kFirstLayerRow;
      const int bit = 1 << k;
      switch (mode) {
        case LAYER_ACTIVE:
          Config.active_layers = static_cast<int16_t>(bit);  // exactly one active layer
          break;
        case LAYER_DISPLAY:
          // XOR flips one layer's bit: with display_layers 5, picking layer 2 gives 5 ^ 2 = 7.
          Config.display_layers = static_cast<int16_t>(Config.display_layers ^ bit);
          break;
        case LAYER_PROTECT:
          // Protect layers are kept in a byte; all eight layer bits fit.
          Config.protect_layers = static_cast<uint8_t>(Config.protect_layers ^ bit);
          break;
        default:
          EditLayerColour(rows[selected - 1], &DrawingAttributes.layer_colours[k]);
          break;
      }
    }
  } while (selected != 0 && selected != kOkRow);
  RestoreDialogArea();
  if (Config.display_layers != display_before ||
      DrawingAttributes.layer_colours != colours_before) {
    RedrawDrawing();
  }
}

// [SECTION] DEFAULT

namespace {

// After a new COLOR: the screen set up again in it, with its frame and status lines.
void SetUpScreenAgain(const std::string& prompt) {
  // The colour is set before the mode is started again. The frame, the status lines and the prompt
  // are then redrawn on the fresh screen.
  SetColour(static_cast<uint16_t>(Config.color));
  InitMode();
  DrawFrame();
  DrawStatusLines();
  ShowPrompt(prompt);
}

}  // namespace

void GlobalDefaultsDialog() {
  constexpr int kAspectRow = 1, kBscaleRow = 2, kMouseRow = 3, kRateRow = 4, kSpdupRow = 5,
                kColourRow = 6, kPickRow = 7, kLevelRow = 8, kDashRow = 9, kOkRow = 10;
  // Every value field starts after the 8-character name, such as "ASPECT| ".
  constexpr int kNameLength = 8;  // "ASPECT| "
  constexpr int kRealWidth = 16, kIntegerWidth = 11;
  constexpr int kMaxMouse = 999, kMaxPick = 64, kMaxSpdup = 50;
  FormRow rows[kOkRow] = {
      {"", 20, FormLine(9)},     {"", 20, FormLine(10, 2)}, {"", 20, FormLine(11, 4)},
      {"", 20, FormLine(12, 6)}, {"", 20, FormLine(14)},    {"", 40, FormLine(9)},
      {"", 40, FormLine(10, 2)}, {"", 40, FormLine(11, 4)}, {"", 40, FormLine(12, 6)},
      {"OK ", 45, FormLine(15)},
  };
  const std::string prompt = "OPTION/GLOBAL: Modify Default Settings ";
  const int16_t level_before = Config.curve_level;
  const Real48 dash_before = Config.dash_length;
  const Real48 bscale_before = Config.bscale;
  // Aspect and colour changes have no before value to compare, so they raise this flag instead.
  bool redraw = false;
  ShowPrompt(prompt);
  int16_t selected = kLevelRow;
  uint8_t first = 1;
  do {
    FormDialog.DialogTitle = " GLOBAL DEFAULTS ";
    const auto integer = [](const char* name, int value) {
      return ValueLabel(name, IntToText(value), kIntegerWidth);
    };
    rows[kAspectRow - 1].label = ValueLabel("ASPECT| ", FormatFactor(View.Aspect), kRealWidth);
    rows[kBscaleRow - 1].label = ValueLabel("BSCALE| ", FormatFactor(Config.bscale), kRealWidth);
    rows[kMouseRow - 1].label = integer("MOUSE | ", Config.mouse_sensitivity);
    rows[kRateRow - 1].label = integer("RATE  | ", Config.rate);
    rows[kSpdupRow - 1].label = integer("SPDUP | ", Config.spdup);
    rows[kColourRow - 1].label = integer("COLOR | ", Config.color);
    rows[kPickRow - 1].label = integer("PICK  | ", Config.pick_aperture);
    rows[kLevelRow - 1].label = integer("LEVEL | ", Config.curve_level);
    rows[kDashRow - 1].label = ValueLabel("DASH  | ", FormatLength(Config.dash_length), kRealWidth);
    RunFormDialog(rows, kOkRow, &selected, &first);
    // The field is placed once here, for whichever value row is about to be edited.
    if (selected >= kAspectRow && selected <= kDashRow) {
      PlaceValueField(rows[selected - 1], kNameLength);
    }
    switch (selected) {
      case kAspectRow: {
        // The screen's pixel aspect: the view's, kept for FILE CONFIG in the table of the modes.
        // An aspect that would leave the view unable to show the drawing is refused.
        Real48 aspect = View.Aspect;
        // The aspect is edited in a local copy, so View stays untouched until the new value has
        // been checked. A false return means nothing was accepted.
        if (!EditNumber(&aspect, Positive)) break;
        ViewState next = View;
        next.Aspect = aspect;
        // A trial view with the new aspect. ScaleY is derived as ScaleX / aspect, the same rule
        // NewDrawing uses with ScaleX = 1.
        next.ScaleY = next.ScaleX / aspect;
        if (!ViewFits(next)) {
          ErrorBeep();
        } else {
          View.Aspect = aspect;
          // Only the CGA to VGA modes have a slot; for them the slot index is the mode number
          // minus one.
          if (Display.mode >= SCREEN_CGA && Display.mode <= SCREEN_VGA) {
            Config.display_aspect[Display.mode - 1] = aspect;
          }
          View.ScaleY = View.ScaleX / View.Aspect;
          redraw = true;
        }
        break;
      }
      case kBscaleRow:
        EditNumber(&Config.bscale, Positive);
        break;
      case kMouseRow:
        EditInteger(&Config.mouse_sensitivity, 1, kMaxMouse);
        // The platform gets half the value and the value itself: 10 passes (5, 10). A value of 1
        // is never sent.
        if (Config.mouse_sensitivity > 1) {
          platform::SetMouseSensitivity(Config.mouse_sensitivity / 2, Config.mouse_sensitivity);
        }
        break;
      case kRateRow:
        EditInteger(&Config.rate, 1, INT16_MAX);
        break;
      case kSpdupRow:
        EditInteger(&Config.spdup, 0, kMaxSpdup);
        break;
      case kColourRow:
        // The dialog area is put back before the screen is set up again. Setting first to 1 then
        // makes the dialog draw itself anew on the new screen.
        if (EditInteger(&Config.color, 1, COLOUR_MASK)) {
          RestoreDialogArea();
          SetUpScreenAgain(prompt);
          first = 1;  // the dialog afresh on the new screen
          redraw = true;
        }
        break;
      case kPickRow:
        // With an aperture between 2 and 64, the half-width and half-minus-one are derived: 7
        // gives 3 and 2. The minimum of 2 keeps half-minus-one at 0 or more.
        if (EditInteger(&Config.pick_aperture, 2, kMaxPick)) {
          Config.pick_half = static_cast<int16_t>(Config.pick_aperture / 2);
          Config.pick_half_less_one = static_cast<int16_t>(Config.pick_aperture / 2 - 1);
        }
        break;
      case kLevelRow:
        EditInteger(&Config.curve_level, 1, kMaxCurveLevel);
        break;
      case kDashRow:
        EditLength(&Config.dash_length, Positive);
        break;
      default:
        break;
    }
  } while (selected != 0 && selected != kOkRow);
  RestoreDialogArea();
  // Aspect, colour, curve level and dash length all alter the drawn objects, so they cause a full
  // redraw. A bscale change alone only changes the SCALE readout.
  if (redraw || Config.curve_level != level_before || Config.dash_length != dash_before) {
    RedrawDrawing();
  } else if (Config.bscale != bscale_before) {
    DrawStatusLines();  // SCALE
  }
}

// [SECTION] FILL

namespace {

// The high bit of a fill code is the outline flag (the SOLID row); the low seven bits hold the
// pattern, 1 to 10, or 0 for none.
constexpr uint8_t kOutlineBit = 0x80;
constexpr uint8_t kPatternBits = 0x7F;
// All bits set. The dialog only produces codes with patterns 0 to 10, so this value can mark a
// cancel.
constexpr uint8_t kFillCancelled = 255;

}  // namespace

void FillDialog(uint8_t* code) {
  constexpr int kPatternRows = 10, kNoneRow = 11, kClearRow = 12, kSolidRow = 13, kAcceptRow = 14,
                kCancelRow = 15;
  // Patterns 1-5 go in column 25 and 6-10 in column 38, both on these five lines.
  const uint8_t lines[5] = {FormLine(8, 2), FormLine(9, 4), FormLine(10, 6), FormLine(12),
                            FormLine(13, 2)};
  static constexpr const char* kPatterns[kPatternRows] = {
      "1.BLANK|  ", "2.SOLID|  ", "3.HORIZ|  ", "4.VERT |  ", "5.CROSS|  ",
      "6.RIGHT|  ", "7.SLASH|  ", "8.DOT  |  ", "9.FINE |  ", "0.CHECK|  "};
  FormRow rows[kCancelRow];
  for (int i = 0; i < kPatternRows; ++i) {
    rows[i] = {kPatterns[i], static_cast<uint8_t>(i < 5 ? 25 : 38), lines[i % 5]};
  }
  rows[kNoneRow - 1] = {"NONE   |  ", 55, FormLine(8, 2)};
  rows[kClearRow - 1] = {"CLEAR  |  ", 55, FormLine(9, 4)};
  rows[kSolidRow - 1] = {"SOLID  |  ", 55, FormLine(10, 6)};
  rows[kAcceptRow - 1] = {"ACCEPT ", 55, FormLine(13)};
  rows[kCancelRow - 1] = {"CANCEL ", 55, FormLine(15, 2)};
  ShowPrompt("Select type of Area SHADING from List ");
  // The cursor starts on the current pattern's row, or on NONE when the pattern is out of range.
  const int pattern = *code & kPatternBits;
  int16_t selected =
      static_cast<int16_t>(pattern >= 1 && pattern <= kPatternRows ? pattern : kNoneRow);
  uint8_t first = 1;
  do {
    FormDialog.DialogTitle = " SELECT FILL PATTERN ";
    for (int row = 1; row <= kPatternRows; ++row) {
      rows[row - 1].label = MarkedLabel(rows[row - 1].label, (*code & kPatternBits) == row);
    }
    // NONE is marked only when the whole code is 0. CLEAR and SOLID mirror the outline bit, so
    // exactly one of them is marked.
    rows[kNoneRow - 1].label = MarkedLabel(rows[kNoneRow - 1].label, *code == 0);
    rows[kClearRow - 1].label = MarkedLabel(rows[kClearRow - 1].label, !(*code & kOutlineBit));
    rows[kSolidRow - 1].label = MarkedLabel(rows[kSolidRow - 1].label, *code & kOutlineBit);
    RunFormDialog(rows, kCancelRow, &selected, &first);
    // A pattern pick keeps the outline bit: code 0x83 (outline, pattern 3) with row 5 picked
    // becomes 0x85. NONE clears both the pattern and the outline.
    if (selected >= 1 && selected <= kPatternRows) {
      *code = static_cast<uint8_t>((*code & kOutlineBit) | selected);
    } else if (selected == kNoneRow) {
      *code = 0;
    } else if (selected == kClearRow) {
      *code = static_cast<uint8_t>(*code & ~kOutlineBit);
    } else if (selected == kSolidRow) {
      *code = static_cast<uint8_t>(*code | kOutlineBit);
    }
  } while (selected != 0 && selected != kAcceptRow && selected != kCancelRow);
  RestoreDialogArea();
  // Callers learn the outcome from LastKey. On Esc or CANCEL the code is overwritten with the
  // cancel marker, so the caller must keep its own original.
  if (selected == kAcceptRow) {
    LastKey = KEY_ENTER;
  } else {
    *code = kFillCancelled;
    LastKey = KEY_ESC;
  }
}

// The dialog works on a copy, so a cancel leaves Config.fill_pattern unchanged.
void FillPatternCommand() {
  uint8_t code = static_cast<uint8_t>(Config.fill_pattern);
  FillDialog(&code);
  if (code != kFillCancelled) Config.fill_pattern = code;
}

// [SECTION] STYLE

void StyleDialog() {
  // Style rows 1-7 set styles 0-6 and width rows 8-10 set widths 0-2. ACCEPT and CANCEL follow.
  constexpr int kStyles = 7, kFirstWidthRow = 8, kWidths = 3, kAcceptRow = 11, kCancelRow = 12;
  FormRow rows[kCancelRow] = {
      {"1.SOLID  | ", 27, FormLine(7)},     {"2.DASH   | ", 27, FormLine(8, 2)},
      {"3.CENTER | ", 27, FormLine(9, 4)},  {"4.PHANTOM| ", 27, FormLine(10, 6)},
      {"5.CROSS  | ", 27, FormLine(12)},    {"6.HATCH  | ", 27, FormLine(13, 2)},
      {"7.NONE   | ", 27, FormLine(14, 4)}, {"SLIM |  ", 45, FormLine(7)},
      {"THICK|  ", 45, FormLine(8, 2)},     {"FAT  |  ", 45, FormLine(9, 4)},
      {"ACCEPT", 45, FormLine(13)},         {"CANCEL", 45, FormLine(14, 4)},
  };
  // Restored on CANCEL or Esc, since picks change the configuration at once.
  const int16_t style_before = Config.style_attribute, width_before = Config.width_attribute;
  ShowPrompt("Select Line STYLE from List ");
  int16_t selected = kAcceptRow;
  uint8_t first = 1;
  do {
    FormDialog.DialogTitle = " SELECT DRAWING STYLE ";
    for (int s = 0; s < kStyles; ++s) {
      rows[s].label = MarkedLabel(rows[s].label, Config.style_attribute == s);
    }
    for (int w = 0; w < kWidths; ++w) {
      FormRow& row = rows[kFirstWidthRow - 1 + w];
      row.label = MarkedLabel(row.label, Config.width_attribute == w);
    }
    RunFormDialog(rows, kCancelRow, &selected, &first);
    if (selected >= 1 && selected <= kStyles) {
      Config.style_attribute = static_cast<int16_t>(selected - 1);
    } else if (selected >= kFirstWidthRow && selected < kFirstWidthRow + kWidths) {
      Config.width_attribute = static_cast<int16_t>(selected - kFirstWidthRow);
    }
  } while (selected != 0 && selected != kAcceptRow && selected != kCancelRow);
  RestoreDialogArea();
  if (selected == kAcceptRow) {
    LastKey = KEY_ENTER;
  } else {
    Config.style_attribute = style_before;
    Config.width_attribute = width_before;
    LastKey = KEY_ESC;
  }
}

// [SECTION] UNITS

void UnitsDialog() {
  // Rows 1-9 are the unit codes themselves, so a pick stores the row number. The SCALE row only
  // shows the unit's factor; picking it edits nothing.
  constexpr int kUnits = 9, kFixRow = 10, kScaleRow = 11, kAcceptRow = 12;
  static constexpr const char* kUnitRows[kUnits] = {"1|MM   |  ", "2|METER|  ", "3|KM   |  ",
                                                    "4|INCH |  ", "5|FT.IN|  ", "6|FEET |  ",
                                                    "7|YARD |  ", "8|MILE |  ", "9|NONE |  "};
  const uint8_t lines[3] = {FormLine(7), FormLine(8, 2), FormLine(9, 4)};
  FormRow rows[kAcceptRow];
  for (int i = 0; i < kUnits; ++i) {
    // Three units per column, at columns 20, 35 and 50. For example, i = 4 (FT.IN) lands in column
    // 35 on the second line.
    rows[i] = {kUnitRows[i], static_cast<uint8_t>(20 + 15 * (i / 3)), lines[i % 3]};
  }
  rows[kFixRow - 1] = {"", 20, FormLine(12)};
  rows[kScaleRow - 1] = {"", 35, FormLine(12)};
  rows[kAcceptRow - 1] = {"ACCEPT", 55, FormLine(12)};
  const int16_t unit_before = Config.unit_code, fix_before = Config.fix;
  ShowPrompt("UNITS: Select Unit From List ");
  int16_t selected = kAcceptRow;
  uint8_t first = 1;
  do {
    FormDialog.DialogTitle = " SELECT GLOBAL UNIT TYPE ";
    for (int u = 1; u <= kUnits; ++u) {
      rows[u - 1].label = MarkedLabel(rows[u - 1].label, Config.unit_code == u);
    }
    rows[kFixRow - 1].label = ValueLabel("FIX |", IntToText(Config.fix), 8);
    rows[kScaleRow - 1].label =
        ValueLabel("SCALE|", FormatGeneral(UnitFactor(Config.unit_code)), 12);
    RunFormDialog(rows, kAcceptRow, &selected, &first);
    if (selected >= 1 && selected <= kUnits) Config.unit_code = selected;
    if (selected == kFixRow) {
      // The field starts after the 5-character "FIX |" name.
      PlaceValueField(rows[kFixRow - 1], 5);
      EditInteger(&Config.fix, 0, kMaxFix);
    }
  } while (selected != 0 && selected != kAcceptRow);
  // There is no cancel: a unit or FIX change made before Esc stays in force.
  RestoreDialogArea();
  // Coordinate labels and the readout show the unit.
  if (Config.unit_code != unit_before || Config.fix != fix_before) RedrawDrawing();
}
