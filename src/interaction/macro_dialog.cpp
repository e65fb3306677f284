// The OPTION MACRO dialog.
#include "interaction/macro_dialog.h"

#include <algorithm>
#include <string>

#include "database/text_utils.h"
#include "graphics/display.h"
#include "interaction/form_dialog.h"
#include "interaction/input.h"
#include "interaction/key_macros.h"
#include "interaction/menu_bar.h"
#include "interaction/status_lines.h"

namespace {

constexpr int kRowLabel = 1, kRowMacro = 2, kRowAccept = 3;
constexpr int kColumn = 15;
constexpr int kLabelFieldOffset = 7;  // the label follows "LABEL| " in its row

}  // namespace

// Rows are numbered from 1 and the rows array is indexed by number - 1; `selected` holds the
// chosen row number, and 0 ends the loop like ACCEPT. The LABEL row gets only its place here
// because its text is rebuilt on every pass.
void DefineMacro() {
  FormRow rows[3];
  rows[kRowLabel - 1].column = kColumn;
  rows[kRowLabel - 1].line = 7;
  rows[kRowMacro - 1] = FormRow{"MACRO", kColumn, 9};
  rows[kRowAccept - 1] = FormRow{"ACCEPT", kColumn, 12};
  // ACCEPT starts preselected. After an edit, `selected` still names the edited row, so the dialog
  // opens again on that row.
  int16_t selected = kRowAccept;
  uint8_t first = 1;
  do {
    ShowPrompt("MACRO: Assign key sequence to Function Key F2");
    FormDialog.DialogTitle = " F2 MACRO DEFINITION ";
    // Rebuilt from Macro.label on every pass so that an edited label shows, padded to 14
    // characters.
    rows[kRowLabel - 1].label = PadText("LABEL| " + Macro.label, 14);
    RunFormDialog(rows, 3, &selected, &first);
    if (selected == kRowLabel) {
      // The offset of 7 is the length of "LABEL| ", which puts the cursor on the label itself.
      PlaceFieldCursor(kColumn + kLabelFieldOffset, rows[kRowLabel - 1].line);
      std::string label = Macro.label;
      EditLine(&label, kMacroLabelLength);
      SetMacroLabel(label);
    } else if (selected == kRowMacro) {
      ShowPrompt("MACRO ? ");
      // The field runs from after the prompt to the end of the row.
      const int room = Display.geometry.text_columns - Display.text_column;
      std::string text = Macro.text;
      // Keeps the field between 1 and 70 characters. With 80 columns and the cursor at column 20
      // after the prompt, room is 60; at column 5 it would be 75, cut to 70.
      EditLine(&text, std::clamp(room, 1, kMacroTextLength));
      SetMacroText(text);
    }
  } while (selected != 0 && selected != kRowAccept);
  // The label may have changed, so the function-key bar is drawn again after the dialog's area is
  // put back.
  RestoreDialogArea();
  DrawFunctionKeyBar();
}
