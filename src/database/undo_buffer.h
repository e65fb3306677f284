// The undo buffer: one level of undo for the editing commands. Before an edit changes objects it
// records copies of them and says what undo has to do: put the copies back in place of the edited
// objects, or remove what the edit added.
//
// Undo goes by identity, not by position: the record notes the serials of the objects it copied
// and the first serial the edit's new objects get, and when the edit has ended (UndoSeal) it notes
// exactly which objects the edit left in the store. Undo removes those objects wherever they are
// and only them, so objects drawn after the edit stay. When the store no longer holds all of them,
// or the copies would not fit back, undo changes nothing and says why.
//
// Owns: the copies, until they are handed back to the store or released. They are made through
// the store's CloneObject, so they meet its count limit and memory reserve and stay charged to
// the memory budget while held; a record has no limit of its own beyond those.
// Calls: the object store (and through it the erase and draw hooks).
//
// For an edit command: UndoRecord(n) for the last n objects (the selection) and then set the mode
// (UNDO_RESTORE), or UndoRecordAdditions() when the edit only adds objects; UndoAdd copies one more
// object while the edit runs (TRIM), just before the edit changes it. A false return from
// UndoRecord means the copies did not fit in memory: the edit cannot be undone, which the user
// should be told before the edit goes on. A false return from UndoAdd means that object could not
// be copied: the record stays whole for what was changed before, and the object must be left as it
// is. The menu loop seals the record when the command returns.
#pragma once

#include <cstdint>
#include <vector>

#include "database/object_store.h"

enum UndoMode : uint8_t {
  UNDO_NONE = 0,
  UNDO_RESTORE = 1,       // the edited objects go, the copies come back
  UNDO_REMOVE_ADDED = 2,  // the objects the edit added go
};

// What UndoRun did.
enum UndoOutcome : uint8_t {
  UNDO_DONE,             // the drawing is back as it was before the edit
  UNDO_NOTHING,          // no edit recorded (or already undone)
  UNDO_NOT_RECORDED,     // the edit's copies did not fit in memory when it ran
  UNDO_DRAWING_CHANGED,  // objects the edit left have gone since: nothing was changed
  UNDO_NO_ROOM,          // the store has no room for the copies: nothing was changed
};

struct UndoBufferState {
  std::vector<OwnedObject> copies;  // the objects as they were, in store order
  UndoMode mode = UNDO_NONE;
  int16_t recorded_count = 0;      // the store's count when the record was started
  bool complete = false;           // every copy the record needs is held
  uint64_t first_new_serial = 0;   // objects allocated from this serial on were made by the edit
  std::vector<uint64_t> recorded;  // serials of the objects copied
  bool sealed = false;             // the edit has ended; `results` is known
  std::vector<uint64_t> results;   // serials of the objects the edit left in the store, sorted
  // The store's order before the command (serials in store order): the next record takes it
  // from `pending_order`, and undo puts the store back in it.
  std::vector<uint64_t> pending_order;
  std::vector<uint64_t> order;
};
inline UndoBufferState UndoBuffer;

// The renderer's full redraw, connected at start-up. When undo changes more than half of the
// drawing it redraws it once through this hook instead of erasing and drawing object by object.
inline void (*UndoRedrawHook)() = nullptr;

// Releases every copy; mode UNDO_NONE.
void ResetUndoBuffer();

// Notes the store's order before a command runs (the menu loop does it for every command), so
// that undo of an edit the command records also takes back the order its selection changed.
void UndoNoteOrder();

// Starts a new record for the last n objects of the store: releases the copies held, recorded
// count := the store's count, then copies objects count - n + 1 .. count in store order. The
// caller sets the mode. A record is whole or empty: when the store refuses a copy
// (ObjectStore.clone_refused is set), every copy is released again and false is returned, so that
// undo then changes nothing rather than part of the edit.
bool UndoRecord(int n);
// Starts a new record for an edit that only adds objects (COPY, ARRAY): no copies are needed,
// mode UNDO_REMOVE_ADDED.
void UndoRecordAdditions();
// Appends a copy of object `index`. Nil entries, objects the record already holds a copy of (the
// first copy is the object as it was before the edit) and objects the edit made (undo removes them)
// are not copied. False when the store refuses the copy: the record stays as it was.
bool UndoAdd(int index);
// The edit has ended: notes the objects it left, those it copied that are still in the store
// (UNDO_RESTORE) and those it made. Nothing when already sealed or nothing is recorded; UndoRun
// seals first itself.
void UndoSeal();

// Undo. UNDO_RESTORE: the objects the edit left are erased and freed and the copies are appended
// in their order and drawn. When the order before the command was noted, the store is then put
// back in it (objects drawn after the edit follow in their order), so that the drawing is exactly
// as it was. UNDO_REMOVE_ADDED: the objects the edit added are erased and freed.
// Objects drawn or moved in the store after the edit are not touched. Whatever the outcome, the
// buffer is empty and the mode UNDO_NONE afterwards, so a second undo does nothing.
UndoOutcome UndoRun();
