// FILE NEW.
#include "commands/file/new_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "commands/draw/text_commands.h"
#include "commands/settings/option_dialogs.h"
#include "commands/settings/value_fields.h"
#include "commands/view/view_commands.h"
#include "database/config_block.h"
#include "database/drawing.h"
#include "database/number_format.h"
#include "database/object_store.h"
#include "database/text_utils.h"
#include "graphics/render.h"
#include "graphics/view.h"
#include "interaction/form_dialog.h"
#include "interaction/input.h"
#include "interaction/status_lines.h"

namespace {

// Sheet inches are landscape: width x height.
constexpr SheetSize kSheets[4] = {{11, 8.5}, {17, 11}, {22, 17}, {24, 22}};

// The paper name of each unit in the REAL row, by UnitCode.
constexpr const char* kPaperNames[9] = {"  MM ", "METER", " KM ",  " INCH", "FT.IN",
                                        " FEET", " YARD", " MILE", "    "};

// Drawing units per sheet inch.
double SheetScale() {
  return Config.dwg_real / Config.dwg_dwg / UnitFactor(Config.unit_code);
}

// The frame, the grid, snap and text sizes of a sheet scale stay well inside the 6-byte reals.
bool SheetScaleFits(double k) {
  return std::isfinite(k) && k >= 1e-30 && k <= 1e30;
}

bool HasFrame(int sheet) {
  return sheet >= SHEET_A && sheet <= SHEET_D;
}

// The frame: a closed COMPLX from (0, 0) round the sheet.
void MakeFrame(const SheetSize& sheet, double k) {
  ObjectRef frame = NewObject(OBJ_COMPLX);
  if (!frame) {
    ShowMemoryOut();
    return;
  }
  frame->FILL = 0;
  frame->DX = sheet.width * k;
  frame->DY = sheet.height * k;
  const Real48 dx = frame->DX, dy = frame->DY;
  const std::array<PointStep, 4> sides = {PointStep{dx, 0.0}, PointStep{0.0, dy},
                                          PointStep{-dx, 0.0}, PointStep{0.0, -dy}};
  if (!SetPointList(frame, sides)) {
    TakeLastObject();  // never drawn: freed without erasing
    ShowMemoryOut();
  }
}

}  // namespace

SheetSize SheetOf(int sheet) {
  return kSheets[std::clamp(sheet, SHEET_A, SHEET_D) - 1];
}

void NewDrawing() {
  StatusLines.file_name.clear();
  View.OriginX = 0.0;
  View.OriginY = 0.0;
  View.ScaleX = 1.0;
  View.ScaleY = 1.0 / View.Aspect;
  Config.bscale = 1.0;
  FreeDrawing();
  TextCommands.serial = 0;  // the new drawing numbers its texts afresh
  if (HasFrame(Config.sheet_size)) {
    const SheetSize sheet = SheetOf(Config.sheet_size);
    const double k = SheetScale();
    MakeFrame(sheet, k);
    Config.grid_x = k;
    Config.grid_y = k;
    Config.snap_h = k / 4;
    Config.snap_v = k / 4;
    Config.text_height = k / 4;
    Config.text_width = Config.text_height * 0.75;
    Config.dash_length = Config.text_height * 0.5;
    Config.arrow_size = Config.text_height * 0.5;
    // The plot: the sheet's shorter side across, landscape, fitted.
    Config.plot_width = std::min(sheet.width, sheet.height);
    Config.plot_landscape = 1;
    Config.plot_fit = 1;
    ZoomAll();
    Config.bscale = View.ScaleX;
  }
  RedrawAll(1, ObjectStore.count);
}

namespace {

// A value row: the name and the whole value, in fixed point while that fits the row, else in
// exponential form.
std::string ScaleValueLabel(const std::string& name, double value, int width) {
  const int room = width - static_cast<int>(name.size());
  std::string text = FormatFactor(value);
  if (static_cast<int>(text.size()) > room) text = RemoveBlanks(ExponentText(value, room));
  return ValueLabel(name, text, width);
}

}  // namespace

void DwgSizeDialog() {
  constexpr int kRealRow = 6, kDwgRow = 7, kOkRow = 8, kCancelRow = 9;
  constexpr int kValueWidth = 25;  // an 11-character name and a value of up to 14 characters
  FormRow rows[kCancelRow] = {
      {"A) 8.5\"x 11\"|  ", 30, FormLine(9)},
      {"B) 11\" x 17\"|  ", 30, FormLine(10, 2)},
      {"C) 17\" x 22\"|  ", 30, FormLine(11, 4)},
      {"D) 22\" x 24\"|  ", 30, FormLine(12, 6)},
      {"E) NONE     |  ", 30, FormLine(14)},
      {"", 53, FormLine(9)},
      {"", 53, FormLine(10, 2)},
      {"OK ", 53, FormLine(14)},
      {"CANCEL", 60, FormLine(14)},
  };
  const int16_t sheet_before = Config.sheet_size;
  const Real48 real_before = Config.dwg_real, dwg_before = Config.dwg_dwg;
  int16_t selected = std::clamp<int16_t>(Config.sheet_size, SHEET_A, SHEET_E);
  uint8_t first = 1;
  for (;;) {
    FormDialog.DialogTitle = " DWG SIZE   :   SCALE SETTINGS ";
    for (int s = SHEET_A; s <= SHEET_E; ++s) {
      rows[s - 1].label = MarkedLabel(rows[s - 1].label, Config.sheet_size == s);
    }
    const std::string real =
        std::string("REAL:") +
        kPaperNames[std::clamp<int>(Config.unit_code, UNIT_MM, UNIT_NONE) - 1] + "|";
    const std::string dwg = "DWG : INCH|";
    rows[kRealRow - 1].label = ScaleValueLabel(real, Config.dwg_real, kValueWidth);
    rows[kDwgRow - 1].label = ScaleValueLabel(dwg, Config.dwg_dwg, kValueWidth);
    FormDialog.label_length = kValueWidth + 1;  // the leading blank and the whole value row
    RunFormDialog(rows, kCancelRow, &selected, &first);
    if (selected >= SHEET_A && selected <= SHEET_E) Config.sheet_size = selected;
    if (selected == kRealRow) {
      PlaceValueField(rows[kRealRow - 1], static_cast<int>(real.size()));
      EditNumber(&Config.dwg_real, Positive);
    }
    if (selected == kDwgRow) {
      PlaceValueField(rows[kDwgRow - 1], static_cast<int>(dwg.size()));
      EditNumber(&Config.dwg_dwg, Positive);
    }
    if (selected == kOkRow && HasFrame(Config.sheet_size) && !SheetScaleFits(SheetScale())) {
      ErrorBeep();  // no sheet of this scale can be drawn: the dialog stays
      continue;
    }
    if (selected == 0 || selected == kOkRow || selected == kCancelRow) break;
  }
  RestoreDialogArea();
  if (selected == kOkRow) {
    NewDrawing();
    return;
  }
  Config.sheet_size = sheet_before;
  Config.dwg_real = real_before;
  Config.dwg_dwg = dwg_before;
}
