// The symbol table: up to 200 named groups of objects. SYMBOL objects of the drawing refer to an
// entry by number (PTS); the entry owns its member records, which are not in the object store.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "database/object_store.h"

constexpr int kMaxSymbols = 200;

struct SymbolEntry {
  std::string name;                  // at most 8 characters, upper case, no blanks
  std::vector<uint8_t> preview;      // the preview image; empty for none
  std::vector<OwnedObject> members;  // the member count is members.size()
};

struct SymbolTableState {
  std::array<SymbolEntry, kMaxSymbols + 1> entries;  // 1..200; entry 0 unused
  int16_t count = 0;                                 // entries 1..count are in use
};
inline SymbolTableState SymbolTable;

// Frees every member and empties the table.
void ResetSymbolTable();
// Frees the members of all 200 entries (member count 0); names and the count stay.
void ClearSymbolMembers();
