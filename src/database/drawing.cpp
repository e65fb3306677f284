// Whole-drawing operations over the store, the symbol table and the slide table.
#include "database/drawing.h"

#include "database/object_store.h"
#include "database/slide_table.h"
#include "database/symbol_table.h"

void ClearDrawing() {
  ClearStoreEntries();
  ClearSymbolMembers();
}

void FreeDrawing() {
  FreeStoreObjects();
  FreeAllSlides();
}
