// The undo buffer: one level of undo for the editing commands. Before an edit changes objects it
// records copies of them and says what undo has to do: put the copies back in place of the edited
// objects, or remove what the edit added. Undo is positional: it relies on an edit working on the
// last objects of the store and appending what it makes.
//
// Owns: the copies, until they are handed back to the store or released. They are made through
// the store's CloneObject, so they meet its count limit and memory reserve and stay charged to
// the memory budget while held. Calls: the object store (and through it the erase and draw hooks).
#pragma once

#include <cstdint>
#include <vector>

#include "database/object_store.h"

enum UndoMode : uint8_t {
  UNDO_NONE = 0,
  UNDO_RESTORE = 1,       // the copies replace the last objects of the store
  UNDO_REMOVE_ADDED = 2,  // the objects after the recorded count go
};

constexpr int kMaxUndoCopies = 200;

struct UndoBufferState {
  std::vector<OwnedObject> copies;  // the objects as they were, in store order; at most 200
  UndoMode mode = UNDO_NONE;
  int16_t recorded_count = 0;  // the store's count when the record was started
};
inline UndoBufferState UndoBuffer;

// Releases every copy; mode UNDO_NONE.
void ResetUndoBuffer();

// Starts a new record for the last n objects of the store: releases the copies held, recorded
// count := the store's count, then copies objects count - n + 1 .. count in store order, the
// first 200 of them. The caller sets the mode. A record is whole or empty: when the store refuses
// a copy (ObjectStore.clone_refused is set), every copy is released again and false is returned,
// so that undo then changes nothing rather than part of the edit.
bool UndoRecord(int n);
// Appends a copy of object `index` (nil entries are skipped) while fewer than 200 are held. False
// when the store refuses it, with every copy released as UndoRecord does.
bool UndoAdd(int index);

// More than the buffer holds may have changed: undo would bring back only the first 200 objects.
bool UndoOverflowed();

// Undo. Nothing held: only the mode becomes UNDO_NONE. When UndoOverflowed, `go_on` is asked
// (a nil `go_on` counts as no); no leaves the drawing and the copies as they are, mode UNDO_NONE.
// UNDO_RESTORE: if the store still holds the recorded count of objects, its last objects, as many
// as copies are held, are erased and freed; the copies are appended in their order (those that
// find no free table entry are released) and drawn. UNDO_REMOVE_ADDED: the objects after the
// recorded count are erased and freed (nothing when the store has fewer). Then the buffer is
// empty and the mode UNDO_NONE. True when objects were removed or brought back.
bool UndoRun(bool (*go_on)());
