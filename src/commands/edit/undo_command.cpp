// UNDO!.
#include "commands/edit/undo_command.h"

#include "database/undo_buffer.h"
#include "interaction/form_dialog.h"

void EditUndo() {
  switch (UndoRun()) {
    case UNDO_DONE:
    case UNDO_NOTHING:  // nothing recorded, or undone already: nothing to say
      break;
    case UNDO_NOT_RECORDED:
      ShowNote("UNDO: The last edit was too large to keep: nothing undone");
      break;
    case UNDO_DRAWING_CHANGED:
      ShowNote("UNDO: Objects of the last edit are gone: nothing undone");
      break;
    case UNDO_NO_ROOM:  // the store has no entries for the copies: nothing undone
      ShowMemoryOut();
      break;
  }
}
