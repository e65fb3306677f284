// UNDO! of the EDIT menu: takes back the last recorded edit through the undo buffer and tells
// the user when it cannot.
//
// Calls the undo buffer and the dialogs.
// Owns no state: the copies are the undo buffer's.
#pragma once

void EditUndo();
