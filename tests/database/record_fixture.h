// Records made outside the store, symbols defined from them, and a fresh store, for tests.
#pragma once

#include <algorithm>
#include <vector>

#include "database/config_block.h"
#include "database/memory_budget.h"
#include "database/object_store.h"
#include "database/symbol_table.h"

// A record of the given slots, not in the store (a LINE keeps A and B at 0).
inline ObjectRecord Record(ObjectType type, double xr, double yr, double dx = 0, double dy = 0,
                           double a = 0, double b = 0) {
  ObjectRecord r;
  r.type = type;
  r.LAYER = 1;
  r.Xr = xr;
  r.Yr = yr;
  r.DX = dx;
  r.DY = dy;
  if (type != OBJ_LINE) {
    r.A = a;
    r.B = b;
  }
  return r;
}

// A COMPLX or SPLINE through the vertices, not in the store.
inline ObjectRecord Polyline(ObjectType type, const std::vector<WorldPoint>& vertices) {
  ObjectRecord r = Record(type, vertices[0].X, vertices[0].Y);
  for (size_t i = 1; i < vertices.size(); ++i) {
    r.points.push_back({vertices[i].X - vertices[i - 1].X, vertices[i].Y - vertices[i - 1].Y});
  }
  r.PTS = static_cast<uint8_t>(r.points.size());
  return r;
}

// Symbol `number` made of copies of the members; the symbol count grows to take it in.
inline void DefineSymbol(int number, const std::vector<ObjectRecord>& members) {
  SymbolEntry& entry = SymbolTable.entries[number];
  entry.members.clear();
  for (const ObjectRecord& m : members) entry.members.push_back(CloneRecord(m));
  SymbolTable.count = std::max<int16_t>(SymbolTable.count, static_cast<int16_t>(number));
}

// The store (sized), the symbol table, the settings (the current attributes among them) and the
// budget as a start leaves them.
inline void ResetStoreAndSymbols() {
  ResetConfig();
  ResetObjectStore();
  ResetSymbolTable();
  ResetDrawingAttributes();
  ResetMemoryBudget();
  SizeObjectStore();
}
