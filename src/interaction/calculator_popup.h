// The F3 calculator pop-up: a boxed line where formulas are typed and replaced by their values.
// It opens from point input, from the line editor and from the main loop, over whatever dialog
// is up, and leaves that dialog's saved background as it was.
//
// Also connects the formula evaluator to the dialog engine's value fields. Calls the formula
// evaluator, the number formats and the dialog engine.
// Owns Calculator (whether the pop-up is open).
#pragma once

#include <string>

#include "graphics/display.h"
#include "interaction/form_dialog.h"

struct CalculatorState {
  bool open = false;
};
inline CalculatorState Calculator;
void ResetCalculatorPopup();

// The prompt box's title.
constexpr const char* kCalculatorTitle = "  FORMULA? ENTER to Calc, ESC to Exit  ";

// Shows the pop-up until an empty line or Esc; does nothing while it is already open. LastKey is
// 0 afterwards. The result is only shown, never handed to the field or request underneath.
void CalculatorPopup();

// A value field's formula: the value of the text, false (with the error flag set) when the
// formula failed.
bool EvaluateFieldText(const std::string& text, double* value);
