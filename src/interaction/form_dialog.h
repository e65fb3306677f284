// The one dialog engine behind every popup: menus, settings dialogs, the file browser, the
// confirmation box and the boxed input prompts; and the line editor behind every typed value.
// The engine only chooses rows; callers write values into the row labels before each call and
// edit the chosen value afterwards with the editors below.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/real48.h"

struct FormRow {
  std::string label;   // at most 20 characters; the first is the row's hot key
  uint8_t column = 0;  // text column (1-based) before the dialog's horizontal shift
  uint8_t line = 0;    // bits 0-4 text line (1-based), bits 5-7 downward offset in eighths of a cell
  uint8_t spare = 0;
  uint8_t drawn = 0;  // engine-private: 1 drawn unhighlighted, 0 highlighted
};

constexpr int kMaxFormRows = 17;

struct FormDialogState {
  std::string DialogTitle;  // shown centred on the next framed panel; emptied on exit
  bool framed = true;       // off for the menu bar's popups: no centring, no saved background
  int16_t shift = 0;        // text columns added to every row while a framed dialog is shown
  std::string hot_keys;
  // The background saved under the last framed panel (one slot).
  bool saved = false;
  int saved_x0 = 0, saved_y0 = 0, saved_x1 = 0, saved_y1 = 0;  // screen pixels, inclusive
  std::vector<uint8_t> saved_pixels;
};
inline FormDialogState FormDialog;
void ResetFormDialog();

// Shows rows 1..count and lets the user choose one. `selected` in: the start row (outside 1..count:
// the last row; -k: display only, the panel is drawn with row k and the call returns at once with
// k); out: the chosen row, 0 for Esc or the right button. `first` = 1 on the first call of a
// dialog loop: only then is the background saved and the panel drawn; the engine clears it.
void RunFormDialog(FormRow* table, int count, int16_t* selected, uint8_t* first);
// Puts back the screen saved under the last framed panel. Every dialog loop calls it once at the end.
void RestoreDialogArea();
// Text position for editing a value in place: column + shift, the line, and the line byte's
// downward offset.
void PlaceFieldCursor(int column, uint8_t line);

// Edits text in place at the current text position; width > 0 is replace mode (the first typed
// character replaces the whole text). LastKey is 13 or 27 afterwards.
void EditLine(std::string* text, int width);
// A value: formatted, edited, evaluated (as a formula once the evaluator is in); unchanged on Esc,
// on empty text and on an error.
void EditRealField(Real48* value);
// A length in drawing units, edited in the current unit.
void EditUnitField(Real48* value);
// An integer in a 4-character field; unchanged on Esc, empty text or text that is not an integer.
void EditSmallInteger(int16_t* value);

// A one-row display-only box with the title `text` at the given column and line, with the text
// cursor placed in it; the caller edits with EditLine and then calls RestoreDialogArea.
void PromptBox(const std::string& text, int column, int line);

// The two-choice question (the prompt is already shown): 1 accept, 2 cancel, 0 Esc. An empty
// accept text becomes "ACCEPT"; CANCEL is preselected.
int Confirm(const std::string& accept);
// "ERROR: Memory OUT" with the ACCEPT confirmation.
void ShowMemoryOut();
// Error beep, the text in a box, a key or click to go on.
void ShowNote(const std::string& text);
