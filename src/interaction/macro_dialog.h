// The OPTION MACRO dialog: the label and the key sequence of the F2 macro.
//
// Calls the dialog engine, the menu row (prompts), the key macros and the function-key bar.
// Owns no state: the macro is the key macros'.
#pragma once

// Shows the dialog until ACCEPT or Esc: LABEL edits the label (8 characters), MACRO the key
// sequence (70 characters, on the prompt line), which is translated at once.
void DefineMacro();
