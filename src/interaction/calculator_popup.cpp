// The F3 calculator pop-up and the formula hook of the value fields.
#include "interaction/calculator_popup.h"

#include "database/scoped_value.h"

#include "calc/formula.h"
#include "database/config_block.h"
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

void CalculatorPopup() {
  if (Calculator.open) return;
  Calculator.open = true;
  {
    ScopedValue<int16_t> fix(Config.fix, kCalculatorDecimals);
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
  Calculator.open = false;
  LastKey = 0;
}

bool EvaluateFieldText(const std::string& text, double* value) {
  const Real48 result = EvaluateFormula(text);
  if (ErrorFlag) return false;
  *value = result;
  return true;
}
