// The screen furniture at the bottom and around the drawing: the prompt line (row 1), the
// function-key bar (row R-2), the two status lines (rows R-1 and R) and the frame of the drawing
// area. R is the number of text
// rows of the screen.
//
// Calls the display driver, the input and macro state, the number formats, the object store (for
// TOTAL), the memory budget (for FREE), the view (for SCALE) and the configuration (BSCALE).
// Owns StatusLines (the FREE reference, the update time and the file name shown).
#pragma once

#include <cstdint>
#include <string>

struct StatusLinesState {
  int64_t free_reference = 0;   // free memory recorded at start-up: 100 % of FREE (0: none yet)
  double update_seconds = 0.0;  // duration of the last full redraw
  std::string file_name;        // the current drawing file
};
inline StatusLinesState StatusLines;
void ResetStatusLines();
// Start-up: the free memory now is the 100 % reference of FREE.
void RecordFreeReference();

// The running command's prompt on row 1 (kept as the last prompt).
void ShowPrompt(const std::string& text);

// The bar as one string: F1 HELP, F2 and the macro label, F3 CALC, F4 WIND or PICK, (columns - 80)
// blanks, F8 ORTH. and F9 SNAP. with "~" while on, F10 ATTACH, and "E" while the error flag is set.
std::string FunctionKeyBarText();
// The bar in inverse video at row R-2, column 1.
void DrawFunctionKeyBar();

struct StatusLineTexts {
  std::string line1;  // SCALE and TOTAL
  std::string line2;  // FREE, the file name, STEP and UPDATE
};
StatusLineTexts BuildStatusLines();
// Both lines in normal video at rows R-1 and R, then the function-key bar.
void DrawStatusLines();

// The frame around the drawing area, with the menu row cleared first.
void DrawFrame();
