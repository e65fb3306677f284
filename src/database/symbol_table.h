// The symbol table: up to 200 named groups of objects. SYMBOL objects of the drawing refer to an
// entry by number (PTS); the entry owns its member records, which are not in the object store,
// and its preview image (charged to the memory budget).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "database/object_store.h"

constexpr int kMaxSymbols = 200;
constexpr size_t kMaxSymbolNameLength = 8;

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

// Frees every member and preview and empties the table.
void ResetSymbolTable();
// Frees the members of all 200 entries (member count 0); names and the count stay.
void ClearSymbolMembers();

// The name is upper-cased in place; the first entry 1..count of that name, else count + 1.
int FindSymbol(std::string* name);

// Gives entry k (1..count + 1, at most 200) the name and the members, freeing the members and the
// preview it had; k = count + 1 adds an entry. False, with nothing changed (the members are
// freed), for another k.
bool DefineSymbol(int k, const std::string& name, std::vector<OwnedObject> members);

// Gives entry k the preview image, freeing the one it had (the image is charged already).
void SetSymbolPreview(int k, std::vector<uint8_t> image);

// Does a SYMBOL object of `number` show symbol `target`: is it that symbol, or does a member of
// the symbol show it, at any depth? Numbers outside the table show nothing.
bool SymbolShows(int number, int target);
// Sets to 0 (shows nothing) every member reference that makes a symbol hold itself, so that no
// symbol does; returns how many were set.
int CutSymbolCycles();

// `name` when no entry has it; otherwise a name no entry has that tells where the symbol came
// from: the name's start, "@" and the start of `source` (a file name; its extension and blanks
// left out), at most 8 characters, with a number at its end when that is taken too.
std::string FreeSymbolName(const std::string& name, const std::string& source);

// Deletes symbol a (nothing when a is outside 1..count): every SYMBOL object of the store that
// shows it is erased (EraseObjectHook), replaced by the last object of the store and freed;
// SYMBOL objects of later symbols, in the store and among the members of other symbols, are
// renumbered one down, and members that showed symbol a get number 0 (they draw nothing); so are
// the copies the undo buffer holds, which go back into the store on undo. Then
// the entry's members and preview are freed and the later entries move down by one.
void DeleteSymbol(int a);
