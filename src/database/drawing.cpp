// Whole-drawing operations over the store, the symbol table and the slide table.
#include "database/drawing.h"

#include "database/object_store.h"
#include "database/slide_table.h"
#include "database/symbol_table.h"
#include "database/undo_buffer.h"

void ClearDrawing() {
  ClearStoreEntries();
  ClearSymbolMembers();
}

void FreeDrawing() {
  ResetUndoBuffer();  // its copies belong to the drawing that goes
  FreeStoreObjects();
  FreeAllSlides();
}
