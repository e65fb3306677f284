// Inputs the fuzzers found, kept so that the faults they showed stay mended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/drawing.h"
#include "database/drawing_file.h"
#include "database/error_flag.h"
#include "database/memory_budget.h"
#include "database/object_store.h"
#include "database/symbol_table.h"
#include "platform/files.h"

namespace {

// Reads a fixture from the source tree's fuzz-findings folder; a failed read is reported through
// EXPECT_TRUE, so the test still goes on.
std::vector<uint8_t> Finding(const std::string& name) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(platform::ReadWholeFile(
      std::string(QUENZEL_SOURCE_DIR) + "/tests/fixtures/fuzz-findings/" + name, &bytes));
  return bytes;
}

TEST(FuzzFindings, SymbolInstanceOfAnUndefinedSymbolNamesNone) {
  // Clears the shared global store, symbol table and budget so that nothing from an earlier test
  // is read along with the file.
  ResetMemoryBudget();
  ResetObjectStore();
  ResetSymbolTable();
  SizeObjectStore();
  DrawingSettings settings;
  DrawingReadResult result;
  ReadDrawing(Finding("dangling_symbol.vlx"), &settings, DrawingReadOptions{}, &result);
  int symbols = 0;
  // Objects are numbered from 1 up to and including the store's count.
  for (int i = 1; i <= ObjectStore.count; ++i) {
    const ObjectRecord* r = ObjectAt(i);
    ASSERT_NE(r, nullptr);
    if (r->type != OBJ_SYMBOL) continue;
    ++symbols;
    // Each symbol instance's PTS must stay within the symbol table's count, even when the file
    // names a symbol it never defines.
    EXPECT_LE(r->PTS, SymbolTable.count) << "object " << i;
  }
  EXPECT_GT(symbols, 0);  // the file does hold the instance
  // Frees the drawing and clears the shared tables and the error flag so that later tests start
  // from a clean state.
  FreeDrawing();
  ResetSymbolTable();
  ClearErrorFlag();
}

}  // namespace
