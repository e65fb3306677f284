// The formula evaluator: every number the user types is a formula (arithmetic, functions in
// degrees, comparisons, bitwise logic), compiled to a compact postfix code and run on a small
// value stack. Errors never stop anything: they set the system's error flag, and the evaluation
// still returns a value (a substitute where a step failed) that callers ignore while the flag is
// set.
//
// Owns `FormulaX`, the value of the name X. Pure: calls only the Real48 helpers and the error
// flag; no screen, no input. The F3 pop-up lives with the dialogs and calls EvaluateFormula and
// FormulaResultText.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "database/real48.h"

struct FormulaState {
  Real48 FormulaX;  // the value of the name X; set by the function generator
};
inline FormulaState Formula;
void ResetFormula();

// The limits of a compiled formula: code bytes (a number takes 9, an operation 1, the end code
// 1) and value-stack entries. A formula that needs more is rejected with the error flag.
constexpr int kFormulaCodeBytes = 120;
constexpr int kFormulaStackEntries = 21;
// Longer texts (more than a system string holds) are rejected with the error flag.
constexpr int kFormulaTextLength = 255;

struct FormulaCode {
  std::array<uint8_t, kFormulaCodeBytes> bytes{};
  int length = 0;      // bytes in use, the end code included
  bool error = false;  // the text did not compile cleanly (RunFormula reports it)
};

// Compiles a formula text: blanks are removed and the first double quote (inch mark) becomes
// "/12", so that a value in inches reads as feet. Does not touch the error flag.
FormulaCode CompileFormula(const std::string& text);
// Runs compiled code with the current FormulaX: clears the error flag, then sets it when the code
// carries a compile error or any step failed. An empty formula gives 0 without an error; a
// rejected one gives 0 with the error flag.
Real48 RunFormula(const FormulaCode& code);
// Compiles and runs: the value of the text, with the error flag set when anything in it failed
// and cleared otherwise.
Real48 EvaluateFormula(const std::string& text);

// A result as the calculator pop-up shows it: 8 decimals, no blanks ("0.33333333").
std::string FormulaResultText(Real48 value);
