// The drawing-file reader (the LOAD path without the screen): any bytes leave a consistent
// drawing (every object whole or absent, counts and symbol numbers in range) and give all their
// memory back when the drawing is freed.
#include <cstddef>
#include <cstdint>
#include <span>

#include "database/drawing.h"
#include "database/drawing_file.h"
#include "database/error_flag.h"
#include "database/memory_budget.h"
#include "database/object_store.h"
#include "database/slide_table.h"
#include "database/symbol_table.h"

namespace {

void CheckConsistent() {
  if (ObjectStore.count < 0 || ObjectStore.count > ObjectStore.limit) __builtin_trap();
  for (int i = 1; i <= ObjectStore.count; ++i) {
    const ObjectRecord* r = ObjectAt(i);
    if (!r || !*ObjectTypeName(r->type)) __builtin_trap();
    if (HasPointList(r->type) && r->points.size() != r->PTS) __builtin_trap();
    if (r->type == OBJ_SYMBOL && r->PTS > SymbolTable.count) __builtin_trap();
  }
  if (SymbolTable.count < 0 || SymbolTable.count > kMaxSymbols) __builtin_trap();
  if (SlideTable.count < 0 || SlideTable.count > kMaxSlides) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool sized = false;
  if (!sized) {
    ResetMemoryBudget();
    ResetObjectStore();
    SizeObjectStore();
    sized = true;
  }
  const int64_t baseline = FreeMemory();
  ClearErrorFlag();
  DrawingSettings settings;
  DrawingReadResult result;
  ReadDrawing(std::span(data, size), &settings, DrawingReadOptions{}, &result);
  CheckConsistent();
  FreeDrawing();
  ResetSymbolTable();
  if (FreeMemory() != baseline) __builtin_trap();  // nothing read is left charged
  return 0;
}
