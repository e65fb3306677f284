// The function generator: its dialog and the curve it makes.
#include "commands/draw/function_generator.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "calc/formula.h"
#include "commands/settings/value_fields.h"
#include "database/error_flag.h"
#include "database/number_format.h"
#include "database/object_geometry.h"
#include "database/text_utils.h"
#include "graphics/display.h"
#include "interaction/form_dialog.h"
#include "interaction/input.h"
#include "interaction/point_input.h"
#include "interaction/status_lines.h"
#include "platform/platform.h"

void ResetFunctionGenerator() {
  FunctionGenerator = FunctionGeneratorState{};
}

std::vector<WorldPoint> FunctionPoints(WorldPoint base) {
  FunctionGeneratorState& g = FunctionGenerator;
  std::vector<WorldPoint> points;
  if (g.iterate < 1 || g.iterate > kMaxIterate) return points;
  const Real48 step = (g.end - g.start) / g.iterate;
  Formula.FormulaX = g.start;
  const FormulaCode u = CompileFormula(g.u);
  const FormulaCode v = CompileFormula(g.v);
  points.reserve(static_cast<size_t>(g.iterate) + 1);
  for (int i = 0; i <= g.iterate; ++i) {
    // Errors are not looked at: a failed step gives its substitute value.
    ClearErrorFlag();
    const Real48 du = RunFormula(u);
    ClearErrorFlag();
    const Real48 dv = RunFormula(v);
    points.push_back(WorldPoint{base.X + du, base.Y + dv});
    Formula.FormulaX = Formula.FormulaX + step;
  }
  return points;
}

size_t PointsInDrawingRange(const std::vector<WorldPoint>& points) {
  const auto in_range = [](double v) { return std::abs(v) < kDrawingRange; };
  for (size_t k = 0; k < points.size(); ++k) {
    const WorldPoint& p = points[k];
    if (!in_range(p.X) || !in_range(p.Y)) return k;
    // The point list stores steps from point to point.
    if (k > 0 && (!in_range(p.X - points[k - 1].X) || !in_range(p.Y - points[k - 1].Y))) return k;
  }
  return points.size();
}

namespace {

constexpr int kURow = 1, kVRow = 2, kStartRow = 3, kEndRow = 4, kIterateRow = 5, kAcceptRow = 6,
              kCancelRow = 7;
constexpr int kFormulaWidth = 30;
constexpr int kFormulaOffset = 7;  // the field's text cursor; the text starts one column further

// The formulas on the panel, each padded to the field's width.
void ShowFormulas(const FormRow* rows) {
  for (const int row : {kURow, kVRow}) {
    const std::string& text = row == kURow ? FunctionGenerator.u : FunctionGenerator.v;
    PlaceFieldCursor(rows[row - 1].column + kFormulaOffset, rows[row - 1].line);
    WriteTextAt(FormDialog.field_column + 1, FormDialog.field_line,
                PadText(text.substr(0, kFormulaWidth), kFormulaWidth), -FormDialog.field_drop);
    FormDialog.field_drop = 0;
  }
}

void EditFormula(const FormRow& row, std::string* formula) {
  PlaceFieldCursor(row.column + kFormulaOffset, row.line);
  std::string text = *formula;
  EditLine(&text, kFormulaWidth);
  if (LastKey != platform::KEY_ESC) *formula = text.substr(0, kFunctionFormulaLength);
}

// The base point, then the curve.
void Generate() {
  ShowPrompt("FUNCTION: Indicate Position of shape");
  PointRequestScope request({RUBBER_LINE});
  Real48 x = PointInput.LastPoint.X, y = PointInput.LastPoint.Y;
  GetPoint(&x, &y);
  if (LastKey == platform::KEY_ESC) return;
  std::vector<WorldPoint> points = FunctionPoints(WorldPoint{x, y});
  if (points.empty()) return;
  // The curve ends before its first point outside the drawing range (every edit refuses such
  // coordinates, so the drawing could no longer be moved or copied), and the user is told.
  const size_t kept = PointsInDrawingRange(points);
  if (kept < points.size()) {
    const std::string total = IntToText(static_cast<int64_t>(points.size()));
    if (kept < 2) {
      ShowNote("FUNCTION: The curve lies outside the drawing range: nothing drawn");
      return;
    }
    ShowNote("FUNCTION: Curve cut after point " + IntToText(static_cast<int64_t>(kept)) + " of " +
             total + ": the rest lies outside the drawing range");
    points.resize(kept);
  }
  if (OrMemoryOut(MakePolyline(points, static_cast<int>(points.size()), OBJ_COMPLX))) {
    DrawObjectByIndex(ObjectStore.count);
  }
}

}  // namespace

void FunctionGeneratorCommand() {
  FunctionGeneratorState& g = FunctionGenerator;
  FormRow rows[kCancelRow] = {
      {"U (x)|", 20, FormLine(8)},  {"V (x)|", 20, FormLine(9, 2)}, {"", 20, FormLine(11)},
      {"", 20, FormLine(12, 2)},    {"", 45, FormLine(11)},         {"ACCEPT", 45, FormLine(14)},
      {"CANCEL", 55, FormLine(14)},
  };
  const auto set_labels = [&] {
    FormDialog.DialogTitle = " FUNCTION GENERATOR ";
    rows[kStartRow - 1].label = ValueLabel("START(t)|", FormatFactor(g.start), 17);
    rows[kEndRow - 1].label = ValueLabel("END  (t)|", FormatFactor(g.end), 17);
    rows[kIterateRow - 1].label = ValueLabel("ITERATE |", IntToText(g.iterate), 12);
  };
  // The panel is drawn once without waiting; the formulas are written onto it before each run.
  int16_t selected = -kURow;
  uint8_t first = 1;
  set_labels();
  RunFormDialog(rows, kCancelRow, &selected, &first);
  selected = kURow;
  do {
    set_labels();
    ShowFormulas(rows);
    RunFormDialog(rows, kCancelRow, &selected, &first);
    switch (selected) {
      case kURow:
        EditFormula(rows[kURow - 1], &g.u);
        break;
      case kVRow:
        EditFormula(rows[kVRow - 1], &g.v);
        break;
      case kStartRow:
        PlaceValueField(rows[kStartRow - 1], 9);
        EditNumber(&g.start);
        break;
      case kEndRow:
        PlaceValueField(rows[kEndRow - 1], 9);
        EditNumber(&g.end);
        break;
      case kIterateRow:
        // The point list holds ITERATE + 1 points: more than 199 steps are refused.
        PlaceValueField(rows[kIterateRow - 1], 9);
        EditInteger(&g.iterate, INT16_MIN, kMaxIterate);
        break;
      default:
        break;
    }
  } while (selected != 0 && selected != kAcceptRow && selected != kCancelRow);
  RestoreDialogArea();
  if (selected == kAcceptRow && g.iterate > 0) Generate();
}
