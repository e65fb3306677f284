// The F3 calculator pop-up and the formula hook of the value fields.
#include "interaction/calculator_popup.h"

#include <utility>

#include "calc/formula.h"
#include "database/error_flag.h"
#include "database/number_format.h"
#include "interaction/input.h"
#include "platform/platform.h"

namespace {

constexpr int kCalculatorColumn = 30;
constexpr int kCalculatorLine = 12;
constexpr int kCalculatorWidth = 25;  // positive: replace mode, so a new formula replaces a result
constexpr int kCalculatorDecimals = 8;

}  // namespace

void ResetCalculatorPopup() {
  Calculator = CalculatorState{};
}

NestedDialogGuard::NestedDialogGuard()
    : saved_(FormDialog.saved),
      background_(std::move(FormDialog.background)),
      shift_(FormDialog.shift),
      panel_(FormDialog.panel),
      field_column_(FormDialog.field_column),
      field_line_(FormDialog.field_line),
      field_drop_(FormDialog.field_drop),
      text_column_(Display.text_column),
      text_line_(Display.text_line),
      colour_(Display.colour) {
  FormDialog.saved = false;
  FormDialog.background = ScreenPatch{};
}

NestedDialogGuard::~NestedDialogGuard() {
  RestoreDialogArea();
  FormDialog.saved = saved_;
  FormDialog.background = std::move(background_);
  FormDialog.shift = shift_;
  FormDialog.panel = panel_;
  FormDialog.field_column = field_column_;
  FormDialog.field_line = field_line_;
  FormDialog.field_drop = field_drop_;
  SetTextPosition(text_column_, text_line_);
  SetColour(colour_);
}

void CalculatorPopup() {
  if (Calculator.open) return;
  Calculator.open = true;
  const int decimals = NumberFormat.fix;
  NumberFormat.fix = kCalculatorDecimals;
  {
    NestedDialogGuard guard;
    PromptBox(kCalculatorTitle, kCalculatorColumn, kCalculatorLine);
    std::string text;
    for (;;) {
      // The editor leaves the text position after the field; every edit starts at the box.
      PlaceFieldCursor(kCalculatorColumn, kCalculatorLine);
      EditLine(&text, kCalculatorWidth);
      if (LastKey == platform::KEY_ESC || text.empty()) break;
      const Real48 value = EvaluateFormula(text);
      if (!ErrorFlag) text = FormulaResultText(value);
    }
  }
  NumberFormat.fix = decimals;
  Calculator.open = false;
  LastKey = 0;
}

bool EvaluateFieldText(const std::string& text, double* value) {
  const Real48 result = EvaluateFormula(text);
  if (ErrorFlag) return false;
  *value = result;
  return true;
}

void InitCalculatorPopup() {
  EvaluateFieldFormula = EvaluateFieldText;
  FieldCalculator = CalculatorPopup;
}
