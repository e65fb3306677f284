// The symbol table.
#include "database/symbol_table.h"

void ResetSymbolTable() {
  ClearSymbolMembers();
  SymbolTable = SymbolTableState{};
}

void ClearSymbolMembers() {
  for (SymbolEntry& entry : SymbolTable.entries) entry.members.clear();  // frees each record
}
