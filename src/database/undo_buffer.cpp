// The undo buffer.
#include "database/undo_buffer.h"

#include <algorithm>

namespace {

// A copy of the object, made in the store and taken out again; false when the store refused it.
bool AddCopy(const ObjectRecord& source) {
  if (!CloneObject(source)) return false;
  UndoBuffer.copies.push_back(TakeLastObject());
  return true;
}

// Nothing half recorded stays: a record that lost a copy could not undo the whole edit.
bool Refused() {
  UndoBuffer.copies.clear();
  return false;
}

void DeleteLastObjects(int n) {
  for (int k = 0; k < n && ObjectStore.count > 0; ++k) DeleteLastObject();
}

}  // namespace

void ResetUndoBuffer() {
  UndoBuffer = UndoBufferState{};
}

bool UndoRecord(int n) {
  UndoBuffer.copies.clear();
  UndoBuffer.recorded_count = ObjectStore.count;
  const int first = std::max(ObjectStore.count - n + 1, 1);
  const int last = std::min<int>(ObjectStore.count, first + kMaxUndoCopies - 1);
  for (int i = first; i <= last; ++i) {
    const ObjectRecord* object = ObjectAt(i);
    if (object && !AddCopy(*object)) return Refused();
  }
  return true;
}

bool UndoAdd(int index) {
  const ObjectRecord* object = ObjectAt(index);
  if (!object || static_cast<int>(UndoBuffer.copies.size()) >= kMaxUndoCopies) return true;
  return AddCopy(*object) || Refused();
}

bool UndoOverflowed() {
  return static_cast<int>(UndoBuffer.copies.size()) >= kMaxUndoCopies;
}

bool UndoRun(bool (*go_on)()) {
  if (UndoBuffer.copies.empty() || (UndoOverflowed() && !(go_on && go_on()))) {
    UndoBuffer.mode = UNDO_NONE;
    return false;
  }
  const int held = static_cast<int>(UndoBuffer.copies.size());
  bool changed = false;
  switch (UndoBuffer.mode) {
    case UNDO_RESTORE: {
      // The edited versions go (unless the edit removed objects), the old ones come back.
      if (ObjectStore.count >= UndoBuffer.recorded_count) DeleteLastObjects(held);
      const int first = ObjectStore.count + 1;
      for (OwnedObject& copy : UndoBuffer.copies) AppendObject(std::move(copy));
      for (int i = first; i <= ObjectStore.count; ++i) DrawObjectByIndex(i);
      changed = true;
      break;
    }
    case UNDO_REMOVE_ADDED:
      changed = ObjectStore.count > UndoBuffer.recorded_count;
      DeleteLastObjects(ObjectStore.count - UndoBuffer.recorded_count);
      break;
    case UNDO_NONE:
      break;
  }
  UndoBuffer.copies.clear();
  UndoBuffer.mode = UNDO_NONE;
  return changed;
}
