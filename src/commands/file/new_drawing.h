// FILE NEW: the DWG SIZE dialog (the sheet, and REAL user units to DWG inches on paper) and the
// new drawing its OK starts: no objects, no slides, no file name, the start-up view; for sheets
// A to D a frame of the sheet's size in drawing units, the grid, snap, text, dash, arrow and plot
// settings taken from the sheet's scale, and the frame shown whole.
//
// Calls the object store and the whole-drawing operations, the dialog engine and the value
// fields, the view commands (ALL), the renderer and the status lines.
// Owns no state.
#pragma once

// The sheets: A to D have a frame, E none.
constexpr int SHEET_A = 1, SHEET_B = 2, SHEET_C = 3, SHEET_D = 4, SHEET_E = 5;

struct SheetSize {
  double width, height;  // inches, landscape
};
// The size of sheet A..D.
SheetSize SheetOf(int sheet);

// The DWG SIZE dialog; OK starts the new drawing (NewDrawing), CANCEL and Esc change nothing.
// OK is refused, with the error beep, when REAL / DWG would make a sheet too large or too small
// for the 6-byte reals.
void DwgSizeDialog();
// The new drawing for the sheet, REAL and DWG in force.
void NewDrawing();
