// The one dialog engine behind every popup: menus, settings dialogs, the file browser, the
// confirmation box and the boxed input prompts; and the line editor behind every typed value.
// The engine only chooses rows; callers write values into the row labels before each call and
// edit the chosen value afterwards with the editors below.
//
// Calls the display driver, the input unit, the number formats and the configuration (for the
// COORD toggle and the menu colour). The formula evaluator and the calculator pop-up lie above;
// they are reached through the two hooks at the end.
// Owns FormDialog (the open dialog's rows, title, keys and saved background) and the hook
// EvaluateFieldFormula.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/real48.h"
#include "graphics/display.h"

struct FormRow {
  std::string label;   // at most 20 characters; the first is the row's hot key
  uint8_t column = 0;  // text column (1-based) before the dialog's horizontal shift
  uint8_t line = 0;  // bits 0-4 text line (1-based), bits 5-7 downward offset in eighths of a cell
  uint8_t spare = 0;
  uint8_t drawn = 0;  // engine-private: 1 drawn unhighlighted, 0 highlighted
};

constexpr int kMaxFormRows = 17;

// A line byte: text line plus a downward offset in eighths of a cell.
constexpr uint8_t FormLine(int line, int eighths = 0) {
  return static_cast<uint8_t>((line & 31) | (eighths << 5));
}

// The panel of the last dialog shown, in text cells after centring and clamping.
struct FormPanel {
  int left = 0, right = 0, top = 0, bottom = 0;
  int extra = 0;  // extra bottom margin in pixels
};

constexpr int kFormLabelLength = 20;

struct FormDialogState {
  std::string DialogTitle;  // shown centred on the next framed panel; emptied on exit
  // A row's label with its blanks is cut to this many characters. A dialog whose values need
  // more room widens it for its next call; the engine puts it back to 20 on exit.
  int label_length = kFormLabelLength;
  bool framed = true;    // off for the menu bar's popups: no centring, no saved background
  int16_t shift = 0;     // text columns added to every row while a framed dialog is shown
  std::string hot_keys;  // the first character of every row's label
  // For the next call only (the engine clears it): a row's hot key is the first character of its
  // label that is not a blank, and a key that matches no row does nothing instead of ending the
  // dialog. For lists whose labels start with a blank and whose chosen row acts at once.
  bool strict_keys = false;
  FormPanel panel;
  // The background saved under the last framed panel (one slot).
  bool saved = false;
  ScreenPatch background;
  // Where PlaceFieldCursor put the text cursor and how far it shifted text down (pixels); the
  // line editor applies the shift only while the text cursor is still there.
  int field_column = 0, field_line = 0, field_drop = 0;
};
inline FormDialogState FormDialog;
void ResetFormDialog();

// The colour of dialogs, menus and the bars: the menu colour setting (7 when it is 0).
uint16_t DialogColour();

// Shows rows 1..count and lets the user choose one. `selected` in: the start row (outside 1..count:
// the last row; -k: display only, the panel is drawn with row k and the call returns at once with
// k); out: the chosen row, 0 for Esc or the right button. `first` = 1 on the first call of a
// dialog loop: only then is the background saved and the panel drawn; the engine clears it.
void RunFormDialog(FormRow* table, int count, int16_t* selected, uint8_t* first);
// The row label with its last character set to "~" (on) or a blank (off): how dialogs mark the
// choice in force and the options enabled.
std::string MarkedLabel(std::string label, bool on);
// Puts back the screen saved under the last framed panel. Every dialog loop calls it once at the
// end.
void RestoreDialogArea();
// Text position for editing a value in place: column + shift, the line, and the line byte's
// downward offset.
void PlaceFieldCursor(int column, uint8_t line);

// The longest text the line editor holds.
constexpr int kMaxEditLength = 120;
// Edits text in place at the current text position; width > 0 is replace mode (the first typed
// character replaces the whole text). Typing stops at max_length characters. LastKey is 13 or 27
// afterwards.
void EditLine(std::string* text, int width, int max_length = kMaxEditLength);
// What a value edit did: the value kept (Esc, empty text, the text left as shown), a new value
// stored, or the text refused (it did not evaluate, or is no integer in range); a refused text
// also keeps the value.
enum FieldEdit { FIELD_KEPT, FIELD_STORED, FIELD_REFUSED };
// A value: formatted, edited, evaluated by EvaluateFieldFormula; unchanged on Esc, on empty
// text, on an error, and when the text was left as shown (so that Enter does not round the value
// to the shown decimals).
FieldEdit EditRealField(Real48* value);
// A length in drawing units, edited in the current unit.
FieldEdit EditUnitField(Real48* value);
// An integer in a 4-character field; unchanged on Esc, empty text or text that is not an integer
// in the 16-bit range.
FieldEdit EditSmallInteger(int16_t* value);

// A one-row display-only box with the title `text` at the given column and line, with the text
// cursor placed in it; the caller edits with EditLine and then calls RestoreDialogArea.
void PromptBox(const std::string& text, int column, int line);

// The two-choice question (the prompt is already shown): 1 accept, 2 cancel, 0 Esc. An empty
// accept text becomes "ACCEPT"; CANCEL is preselected. Like ShowNote it may open inside a dialog
// loop: the screen it covered is put back, and the loop's saved area stays as it was.
int Confirm(const std::string& accept);
// "ERROR: Memory OUT" with the ACCEPT confirmation.
void ShowMemoryOut();
// The record a command asked the store for (NewObject, CloneObject, MakePolyline), as it is; when
// the store refused it (nil), the user has been shown the memory message and the command ends.
struct ObjectRecord;
ObjectRecord* OrMemoryOut(ObjectRecord* made);
// Error beep, the text in a box, a key or click to go on.
void ShowNote(const std::string& text);

// [SECTION] Hooks to the calculator

// Evaluates the text of a numeric field into *value; false (and the error flag set) when the
// text is not valid. The formula evaluator replaces it; the default reads a plain decimal number.
using FieldFormulaEvaluator = bool (*)(const std::string& text, double* value);
bool ParsePlainNumber(const std::string& text, double* value);
inline FieldFormulaEvaluator EvaluateFieldFormula = ParsePlainNumber;
// F3 in the line editor: the calculator pop-up. Nothing happens while it is unset.
inline void (*FieldCalculator)() = nullptr;

// A box opened inside a dialog loop (the calculator, the coordinate box, the
// confirmation and the note) keeps the loop's saved
// background, text position and field placement, and puts them back when it closes (after
// restoring the area under itself).
class NestedDialogGuard {
 public:
  NestedDialogGuard();
  ~NestedDialogGuard();
  NestedDialogGuard(const NestedDialogGuard&) = delete;
  NestedDialogGuard& operator=(const NestedDialogGuard&) = delete;

 private:
  bool saved_;
  ScreenPatch background_;
  int16_t shift_;
  FormPanel panel_;
  int field_column_, field_line_, field_drop_;
  int16_t text_column_, text_line_;
  uint16_t colour_;
};
