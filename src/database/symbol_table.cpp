// The symbol table.
#include "database/symbol_table.h"

#include "database/image_block.h"
#include "database/text_utils.h"

void ResetSymbolTable() {
  for (SymbolEntry& entry : SymbolTable.entries) FreeImage(&entry.preview);
  ClearSymbolMembers();
  SymbolTable = SymbolTableState{};
}

void ClearSymbolMembers() {
  for (SymbolEntry& entry : SymbolTable.entries) entry.members.clear();  // frees each record
}

int FindSymbol(std::string* name) {
  UpperCase(*name);
  for (int k = 1; k <= SymbolTable.count; ++k) {
    if (SymbolTable.entries[k].name == *name) return k;
  }
  return SymbolTable.count + 1;
}

bool DefineSymbol(int k, const std::string& name, std::vector<OwnedObject> members) {
  if (k < 1 || k > SymbolTable.count + 1 || k > kMaxSymbols) return false;
  SymbolEntry& entry = SymbolTable.entries[k];
  if (k > SymbolTable.count) {
    SymbolTable.count = static_cast<int16_t>(k);
    FreeImage(&entry.preview);
  }
  entry.name = name.substr(0, kMaxSymbolNameLength);
  entry.members = std::move(members);  // the previous members are freed
  return true;
}

void SetSymbolPreview(int k, std::vector<uint8_t> image) {
  if (k < 1 || k > kMaxSymbols) {
    FreeImage(&image);
    return;
  }
  FreeImage(&SymbolTable.entries[k].preview);
  SymbolTable.entries[k].preview = std::move(image);
}

namespace {

// One SYMBOL reference after symbol a is deleted: the number it keeps, 0 for a's own.
uint8_t RenumberedAfterDelete(uint8_t pts, int a) {
  if (pts == a) return 0;
  return pts > a ? static_cast<uint8_t>(pts - 1) : pts;
}

}  // namespace

void DeleteSymbol(int a) {
  if (a < 1 || a > SymbolTable.count) return;
  // Each object is looked at once: the one moved into a freed place comes from the end, which
  // has not been looked at yet.
  int i = 1;
  while (i <= ObjectStore.count) {
    ObjectRef r = ObjectAt(i);
    if (!r || r->type != OBJ_SYMBOL) {
      ++i;
      continue;
    }
    if (r->PTS != a) {
      r->PTS = RenumberedAfterDelete(r->PTS, a);
      ++i;
      continue;
    }
    EraseObjectHook(i);
    OwnedObject instance = TakeObjectAt(i);
    if (i < ObjectStore.count) SetObjectAt(i, TakeObjectAt(ObjectStore.count));
    ShrinkObjectCount(ObjectStore.count - 1);
    FreeObject(instance);
  }
  for (int k = 1; k <= SymbolTable.count; ++k) {
    if (k == a) continue;
    for (OwnedObject& member : SymbolTable.entries[k].members) {
      if (member && member->type == OBJ_SYMBOL) member->PTS = RenumberedAfterDelete(member->PTS, a);
    }
  }
  SymbolEntry& gone = SymbolTable.entries[a];
  gone.members.clear();
  FreeImage(&gone.preview);
  for (int k = a; k < SymbolTable.count; ++k) {
    SymbolTable.entries[k] = std::move(SymbolTable.entries[k + 1]);
  }
  SymbolTable.entries[SymbolTable.count] = SymbolEntry{};
  SymbolTable.count--;
}
