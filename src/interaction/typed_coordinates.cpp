// Typed coordinates: the parser, the coordinate box, and F10 attach.
#include "interaction/typed_coordinates.h"

#include <cctype>
#include <cmath>
#include <numbers>

#include "calc/formula.h"
#include "database/config_block.h"
#include "database/error_flag.h"
#include "database/number_format.h"
#include "database/scoped_value.h"
#include "database/text_utils.h"
#include "graphics/display.h"
#include "interaction/calculator_popup.h"
#include "interaction/form_dialog.h"
#include "interaction/input.h"
#include "interaction/key_macros.h"
#include "interaction/menu_bar.h"
#include "interaction/point_input.h"
#include "interaction/status_lines.h"
#include "platform/platform.h"

// [SECTION] Parsing

bool ParseTypedCoordinate(const std::string& source, Real48* x, Real48* y) {
  std::string text = source;
  UpperCase(text);
  if (text.empty()) return true;
  const char form = text[0];
  if (form == 'C') {
    *x = PointInput.StartPoint.X;
    *y = PointInput.StartPoint.Y;
    return true;
  }
  // Without a comma after the first character there are not two values: the point stays at the
  // reference point and is accepted.
  const size_t comma = text.find(',');
  if (comma == std::string::npos || comma == 0) return true;
  const size_t start = std::string("ABPR").find(form) != std::string::npos ? 1 : 0;
  const double p = EvaluateFormula(comma > start ? text.substr(start, comma - start) : "");
  const bool p_failed = ErrorFlag;
  const double q = EvaluateFormula(text.substr(comma + 1));
  if (p_failed || ErrorFlag) {
    SetErrorFlag();
    LastKey = platform::KEY_ESC;
    return false;
  }
  const double factor = UnitFactor(Config.unit_code);
  const double d1 = p / factor, d2 = q / factor;
  const double a = q * std::numbers::pi / 180.0;
  switch (form) {
    case 'P':
      *x = d1 * std::cos(a);
      *y = d1 * std::sin(a);
      break;
    case 'B':
      *x = *x + d1 * std::cos(a);
      *y = *y + d1 * std::sin(a);
      break;
    case 'R':
      *x = *x + d1;
      *y = *y + d2;
      break;
    default:
      *x = d1;
      *y = d2;
      break;
  }
  return true;
}

// [SECTION] The coordinate box

namespace {

constexpr const char* kCoordinateTitle = "COORDINATE: (A)bs,(R)el,(P)olar,(B)earing";
constexpr int kCoordinateColumn = 30;
constexpr int kCoordinateLine = 12;
constexpr int kCoordinateWidth = -15;  // negative: the first character is kept, not replaced

}  // namespace

void EnterTypedCoordinate(char first) {
  std::string& text = PointInput.TypedCoordinate;
  text.assign(1, static_cast<char>(std::toupper(static_cast<unsigned char>(first))));
  {
    NestedDialogGuard guard;
    // A playing macro types without the box; the row the editor writes on is put back instead.
    ScreenPatch row;
    if (Macro.playing) {
      const int cell = Display.geometry.cell_height;
      row = SaveScreenRect(0, (kCoordinateLine - 1) * cell, platform::FrameWidth() - 1,
                           kCoordinateLine * cell + 1);
      SetTextPosition(kCoordinateColumn, kCoordinateLine);
    } else {
      PromptBox(kCoordinateTitle, kCoordinateColumn, kCoordinateLine);
    }
    EditLine(&text, kCoordinateWidth);
    RestoreScreenRect(row);
  }
  LastKey = LastKey == platform::KEY_ESC ? 0 : KEY_TYPED_COORDINATE;
}

// [SECTION] Attach

std::string AttachCoordinateText(double x, double y) {
  return ExponentText(x, 17) + "," + ExponentText(y, 17);
}

bool ChooseAttachMode() {
  ShowPrompt("POINT AT WHICH OBJECT WILL BE ATTACHED:");
  FormRow rows[5] = {
      {"", 30, FormLine(7)},       {"", 30, FormLine(8, 2)},       {"", 30, FormLine(9, 4)},
      {"ACCEPT", 45, FormLine(7)}, {"CANCEL", 45, FormLine(9, 4)},
  };
  const char* names[3] = {"START  ", "CENTER ", "END    "};
  int16_t selected = 4;
  uint8_t first = 1;
  for (;;) {
    for (int mode = ATTACH_START; mode <= ATTACH_END; ++mode) {
      rows[mode - 1].label =
          std::string(names[mode - 1]) + (Config.attach_mode == mode ? "~" : " ");
    }
    FormDialog.DialogTitle = " SELECT ATTACH POINT";
    RunFormDialog(rows, 5, &selected, &first);
    if (selected < ATTACH_START || selected > ATTACH_END) break;
    Config.attach_mode = selected;
  }
  RestoreDialogArea();
  return selected == 4;
}

void AttachToObject() {
  const std::string prompt = LastPrompt();
  const PixelXY cursor = ReadPointer();
  HideCursor();
  bool attached = false;
  if (ChooseAttachMode() && PointInput.select_one) {
    // The selection's own point requests must not change the request they run in: the record
    // under construction and its rubber band stay, and that record is never a candidate.
    ScopedValue current(PointInput.CurrentObject);
    ScopedValue rubber(PointInput.RubberMode);
    const ObjectRecord* object = PointInput.select_one("ATTACH", PointInput.CurrentObject);
    if (object) {
      const WorldPoint at = AttachPoint(*object, Config.attach_mode);
      const double factor = UnitFactor(Config.unit_code);
      PointInput.TypedCoordinate = AttachCoordinateText(at.X * factor, at.Y * factor);
      attached = true;
    }
  }
  LastKey = attached ? KEY_TYPED_COORDINATE : 0;
  SetPointer(cursor.x, cursor.y);
  ShowCursor(cursor.x, cursor.y);
  PointInput.ReferenceActive = false;
  ShowPrompt(prompt);
}
