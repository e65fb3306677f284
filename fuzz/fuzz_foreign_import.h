// What every foreign-file reader must leave behind, whatever the bytes: a consistent store
// (objects whole, point lists as long as PTS says, symbol numbers in range, counts within the
// tables) and, once the drawing is freed, all memory given back.
#pragma once

#include "database/drawing.h"
#include "database/error_flag.h"
#include "database/memory_budget.h"
#include "database/object_geometry.h"
#include "database/object_store.h"
#include "database/symbol_table.h"

namespace fuzz_import {

inline void Prepare() {
  static bool sized = false;
  if (!sized) {
    ResetMemoryBudget();
    ResetObjectStore();
    SizeObjectStore();
    sized = true;
  }
  ClearErrorFlag();
}

inline void CheckAndFree(int64_t baseline) {
  if (ObjectStore.count < 0 || ObjectStore.count > ObjectStore.limit) __builtin_trap();
  for (int i = 1; i <= ObjectStore.count; ++i) {
    const ObjectRecord* r = ObjectAt(i);
    if (!r || !*ObjectTypeName(r->type)) __builtin_trap();
    if (HasPointList(r->type) && r->points.size() != r->PTS) __builtin_trap();
    if (r->type == OBJ_SYMBOL && (r->PTS < 1 || r->PTS > SymbolTable.count)) __builtin_trap();
    if (r->type == OBJ_STRING && r->text.size() > kMaxTextLength) __builtin_trap();
  }
  if (SymbolTable.count < 0 || SymbolTable.count > kMaxSymbols) __builtin_trap();
  FreeDrawing();
  ResetSymbolTable();
  if (FreeMemory() != baseline) __builtin_trap();  // nothing read is left charged
}

}  // namespace fuzz_import
