// The symbol table.
#include "database/symbol_table.h"

#include <algorithm>
#include <cctype>

#include "database/image_block.h"
#include "database/text_utils.h"
#include "database/undo_buffer.h"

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

bool InTable(int number) {
  return number >= 1 && number <= SymbolTable.count;
}

// Marks `number` and every symbol its members show, at any depth, in *seen; true as soon as
// `target` is among them.
bool ReachesTarget(int number, int target, std::vector<bool>* seen) {
  if (number == target) return true;
  if (!InTable(number) || (*seen)[static_cast<size_t>(number)]) return false;
  (*seen)[static_cast<size_t>(number)] = true;
  for (const OwnedObject& member : SymbolTable.entries[number].members) {
    if (member && member->type == OBJ_SYMBOL && ReachesTarget(member->PTS, target, seen)) {
      return true;
    }
  }
  return false;
}

enum class Visit : uint8_t { NOT_YET, OPEN, DONE };

// Depth-first walk from symbol k: a member showing a symbol whose walk is still open closes a
// cycle and gets number 0.
int CutCyclesFrom(int k, std::vector<Visit>* state) {
  (*state)[static_cast<size_t>(k)] = Visit::OPEN;
  int cut = 0;
  for (OwnedObject& member : SymbolTable.entries[k].members) {
    if (!member || member->type != OBJ_SYMBOL || !InTable(member->PTS)) continue;
    const Visit next = (*state)[member->PTS];
    if (next == Visit::OPEN) {
      member->PTS = 0;
      ++cut;
    } else if (next == Visit::NOT_YET) {
      cut += CutCyclesFrom(member->PTS, state);
    }
  }
  (*state)[static_cast<size_t>(k)] = Visit::DONE;
  return cut;
}

bool NameTaken(const std::string& name) {
  for (int k = 1; k <= SymbolTable.count; ++k) {
    if (SymbolTable.entries[k].name == name) return true;
  }
  return false;
}

}  // namespace

bool SymbolShows(int number, int target) {
  std::vector<bool> seen(kMaxSymbols + 1, false);
  return ReachesTarget(number, target, &seen);
}

int CutSymbolCycles() {
  std::vector<Visit> state(kMaxSymbols + 1, Visit::NOT_YET);
  int cut = 0;
  for (int k = 1; k <= SymbolTable.count; ++k) {
    if (state[static_cast<size_t>(k)] == Visit::NOT_YET) cut += CutCyclesFrom(k, &state);
  }
  return cut;
}

std::string FreeSymbolName(const std::string& name, const std::string& source) {
  if (!NameTaken(name)) return name;
  std::string origin;
  std::string file = source.substr(source.find_last_of("/\\") + 1);
  file = file.substr(0, file.find('.'));
  for (char c : file) {
    if (c != ' ') origin += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // The name keeps at least 4 characters; the origin fills what is left of the 8.
  const size_t head =
      std::min(name.size(),
               std::max<size_t>(4, kMaxSymbolNameLength - 1 - std::min<size_t>(origin.size(), 3)));
  const std::string base = (name.substr(0, head) + "@" + origin).substr(0, kMaxSymbolNameLength);
  std::string candidate = base;
  for (int n = 2; NameTaken(candidate) && n <= kMaxSymbols + 1; ++n) {
    const std::string digits = std::to_string(n);
    candidate = base.substr(0, kMaxSymbolNameLength - digits.size()) + digits;
  }
  return candidate;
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
  // An undone edit puts these back in the store: they must name the symbols they showed.
  for (OwnedObject& copy : UndoBuffer.copies) {
    if (copy && copy->type == OBJ_SYMBOL) copy->PTS = RenumberedAfterDelete(copy->PTS, a);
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
