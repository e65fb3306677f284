// The undo buffer.
#include "database/undo_buffer.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// A copy of the object, made in the store and taken out again; false when the store refused it.
bool AddCopy(const ObjectRecord& source) {
  OwnedObject copy = CloneOutsideStore(source);
  if (!copy) return false;
  UndoBuffer.copies.push_back(std::move(copy));
  UndoBuffer.recorded.push_back(source.serial.value);
  return true;
}

// Nothing half recorded stays: a record that lost a copy could not undo the whole edit. What the
// edit makes from now on is still known as its own (MIRROR with copy removes it).
bool Refused() {
  UndoBuffer.copies.clear();
  UndoBuffer.recorded.clear();
  UndoBuffer.complete = false;
  UndoBuffer.first_new_serial = NextRecordSerial();
  return false;
}

// Empties the buffer and starts a record at the store as it is now.
void StartRecord() {
  UndoBuffer.order = std::move(UndoBuffer.pending_order);
  UndoBuffer.pending_order.clear();
  UndoBuffer.copies.clear();
  UndoBuffer.recorded.clear();
  UndoBuffer.results.clear();
  UndoBuffer.sealed = false;
  UndoBuffer.complete = true;
  UndoBuffer.recorded_count = ObjectStore.count;
}

void Clear() {
  UndoBuffer.order.clear();
  UndoBuffer.copies.clear();
  UndoBuffer.recorded.clear();
  UndoBuffer.results.clear();
  UndoBuffer.sealed = false;
  UndoBuffer.complete = false;
  UndoBuffer.mode = UNDO_NONE;
}

bool IsResult(uint64_t serial) {
  return std::binary_search(UndoBuffer.results.begin(), UndoBuffer.results.end(), serial);
}

// Frees the objects at the given store positions (ascending), erasing them from the screen first
// when `erase`, and closes the gaps; other entries keep their order, nil entries included.
void RemoveObjects(const std::vector<int>& positions, bool erase) {
  if (positions.empty()) return;
  for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
    if (erase) EraseObjectHook(*it);
    OwnedObject gone = TakeObjectAt(*it);
  }
  int to = positions.front();
  size_t next = 0;
  for (int from = positions.front(); from <= ObjectStore.count; ++from) {
    if (next < positions.size() && positions[next] == from) {
      ++next;
      continue;
    }
    if (to != from) SetObjectAt(to, TakeObjectAt(from));
    ++to;
  }
  ShrinkObjectCount(ObjectStore.count - static_cast<int>(positions.size()));
}

// Puts the store back in the noted order. `identity` (sorted pairs of a restored copy's serial and
// the serial of the object it was copied from) says what a copy stands for; objects the order
// does not know keep their order after those it knows.
void RestoreOrder(const std::vector<std::pair<uint64_t, uint64_t>>& identity) {
  std::vector<std::pair<uint64_t, int>> rank;  // serial and place, sorted by serial
  rank.reserve(UndoBuffer.order.size());
  for (size_t k = 0; k < UndoBuffer.order.size(); ++k) {
    rank.emplace_back(UndoBuffer.order[k], static_cast<int>(k));
  }
  std::sort(rank.begin(), rank.end());
  const auto find = [](const auto& pairs, uint64_t serial) {
    const auto it = std::lower_bound(pairs.begin(), pairs.end(), serial,
                                     [](const auto& p, uint64_t s) { return p.first < s; });
    return it != pairs.end() && it->first == serial ? it : pairs.end();
  };
  std::vector<std::pair<int, OwnedObject>> entries;
  entries.reserve(ObjectStore.count);
  for (int i = 1; i <= ObjectStore.count; ++i) {
    OwnedObject object = TakeObjectAt(i);
    int at = INT_MAX;
    if (object) {
      uint64_t serial = object->serial.value;
      if (const auto it = find(identity, serial); it != identity.end()) serial = it->second;
      if (const auto it = find(rank, serial); it != rank.end()) at = it->second;
    }
    entries.emplace_back(at, std::move(object));
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t k = 0; k < entries.size(); ++k) {
    SetObjectAt(static_cast<int>(k) + 1, std::move(entries[k].second));
  }
}

}  // namespace

void UndoNoteOrder() {
  UndoBuffer.pending_order.clear();
  UndoBuffer.pending_order.reserve(ObjectStore.count);
  for (int i = 1; i <= ObjectStore.count; ++i) {
    if (const ObjectRecord* object = ObjectAt(i)) {
      UndoBuffer.pending_order.push_back(object->serial.value);
    }
  }
}

void ResetUndoBuffer() {
  UndoBuffer = UndoBufferState{};
}

bool UndoRecord(int n) {
  StartRecord();
  const int first = std::max(ObjectStore.count - n + 1, 1);
  for (int i = first; i <= ObjectStore.count; ++i) {
    const ObjectRecord* object = ObjectAt(i);
    if (object && !AddCopy(*object)) return Refused();
  }
  UndoBuffer.first_new_serial = NextRecordSerial();
  return true;
}

void UndoRecordAdditions() {
  StartRecord();
  UndoBuffer.first_new_serial = NextRecordSerial();
  UndoBuffer.mode = UNDO_REMOVE_ADDED;
}

bool UndoAdd(int index) {
  const ObjectRecord* object = ObjectAt(index);
  if (!object || object->serial.value >= UndoBuffer.first_new_serial) return true;
  const auto& recorded = UndoBuffer.recorded;
  if (std::find(recorded.begin(), recorded.end(), object->serial.value) != recorded.end()) {
    return true;
  }
  return AddCopy(*object);
}

void UndoSeal() {
  if (UndoBuffer.mode == UNDO_NONE || UndoBuffer.sealed) return;
  std::vector<uint64_t> recorded = UndoBuffer.recorded;
  std::sort(recorded.begin(), recorded.end());
  const bool restore = UndoBuffer.mode == UNDO_RESTORE;
  UndoBuffer.results.clear();
  for (int i = 1; i <= ObjectStore.count; ++i) {
    const ObjectRecord* object = ObjectAt(i);
    if (!object) continue;
    const uint64_t serial = object->serial.value;
    if (serial >= UndoBuffer.first_new_serial ||
        (restore && std::binary_search(recorded.begin(), recorded.end(), serial))) {
      UndoBuffer.results.push_back(serial);
    }
  }
  std::sort(UndoBuffer.results.begin(), UndoBuffer.results.end());
  UndoBuffer.sealed = true;
}

UndoOutcome UndoRun() {
  UndoSeal();
  const UndoMode mode = UndoBuffer.mode;
  if (mode == UNDO_NONE) {
    Clear();
    return UNDO_NOTHING;
  }
  if (mode == UNDO_RESTORE && !UndoBuffer.complete) {
    Clear();
    return UNDO_NOT_RECORDED;
  }
  std::vector<int> found;
  found.reserve(UndoBuffer.results.size());
  for (int i = 1; i <= ObjectStore.count; ++i) {
    const ObjectRecord* object = ObjectAt(i);
    if (object && IsResult(object->serial.value)) found.push_back(i);
  }
  if (found.size() != UndoBuffer.results.size()) {
    Clear();
    return UNDO_DRAWING_CHANGED;
  }
  const int64_t count_after = int64_t{ObjectStore.count} - static_cast<int64_t>(found.size()) +
                              (mode == UNDO_RESTORE ? UndoBuffer.copies.size() : 0);
  if (count_after > ObjectStore.limit) {
    Clear();
    return UNDO_NO_ROOM;
  }
  // An edit that added nothing (COPY ended at its first point) may still have changed the order.
  const bool nothing = mode == UNDO_REMOVE_ADDED && found.empty() && UndoBuffer.order.empty();
  // Many changes: one redraw of the drawing instead of an erase and a drawing of each.
  const int64_t added = mode == UNDO_RESTORE ? static_cast<int64_t>(UndoBuffer.copies.size()) : 0;
  const bool redraw_whole =
      UndoRedrawHook != nullptr && 2 * (static_cast<int64_t>(found.size()) + added) > count_after;
  RemoveObjects(found, !redraw_whole);
  std::vector<std::pair<uint64_t, uint64_t>> identity;
  if (mode == UNDO_RESTORE) {
    const int first = ObjectStore.count + 1;
    if (!UndoBuffer.order.empty()) identity.reserve(UndoBuffer.copies.size());
    for (size_t k = 0; k < UndoBuffer.copies.size(); ++k) {
      if (!UndoBuffer.order.empty()) {
        identity.emplace_back(UndoBuffer.copies[k]->serial.value, UndoBuffer.recorded[k]);
      }
      AppendObject(std::move(UndoBuffer.copies[k]));
    }
    if (!redraw_whole) {
      for (int i = first; i <= ObjectStore.count; ++i) DrawObjectByIndex(i);
    }
  }
  std::sort(identity.begin(), identity.end());
  if (!UndoBuffer.order.empty()) RestoreOrder(identity);
  if (redraw_whole) UndoRedrawHook();
  Clear();
  return nothing ? UNDO_NOTHING : UNDO_DONE;
}
