// The object model and the object store.
#include "database/object_store.h"

#include <algorithm>
#include <cstdlib>

#include "database/config_block.h"
#include "database/memory_budget.h"
#include "database/object_geometry.h"

namespace {

constexpr int kTableEntryBytes = 3;  // a packed reference per table entry
constexpr int kBytesPerObject = 49;  // a 46-byte record and its table entry
constexpr int kMaxLimit = 32766;     // the limit is a 16-bit count and must stay below 32767
constexpr int kReserveEntries = 10;
constexpr int64_t kReserveBytes = 8192;

bool InTable(int index) {
  return index >= 1 && index <= ObjectStore.limit;
}

// Text and list references lie in bytes 30 to 45, which only a 46-byte record has; a record that
// is not on the heap could never give their charge back.
bool CanOwnData(ObjectRef record) {
  return record != nullptr && record->charge.record == RecordBytes(OBJ_COMPLX);
}

}  // namespace

// [SECTION] Records

void ObjectRecordDeleter::operator()(ObjectRecord* record) const {
  ReleaseMemory(int64_t{record->charge.record} + record->charge.text + record->charge.list);
  delete record;
}

bool SetObjectText(ObjectRef record, std::string_view text) {
  if (!CanOwnData(record)) return false;
  std::string copy(text.substr(0, kMaxTextLength));  // the text may be the record's own
  const int32_t bytes = static_cast<int32_t>(copy.size()) + 1;
  if (!ChargeMemory(bytes)) return false;
  FreeObjectText(record);
  record->text = std::move(copy);
  record->charge.text = bytes;
  return true;
}

void FreeObjectText(ObjectRef record) {
  if (record == nullptr) return;
  ReleaseMemory(record->charge.text);
  record->charge.text = 0;
  record->text.clear();
}

bool SetPointList(ObjectRef record, std::span<const PointStep> steps) {
  if (!CanOwnData(record) || steps.size() > kMaxListEntries) return false;
  const int32_t bytes = static_cast<int32_t>(steps.size()) * kListEntryBytes;
  if (!ChargeMemory(bytes)) return false;
  ReleaseMemory(record->charge.list);
  record->points = std::vector<PointStep>(steps.begin(), steps.end());  // steps may be its own
  record->PTS = static_cast<uint8_t>(steps.size());
  record->charge.list = bytes;
  return true;
}

namespace {

// Attaches the steps as the record's list with (Xr, Yr) := first.
bool SetPolyline(ObjectRef record, WorldPoint first, std::span<const PointStep> steps) {
  if (!SetPointList(record, steps)) return false;
  record->Xr = first.X;
  record->Yr = first.Y;
  return true;
}

// The step from each vertex to the next.
std::vector<PointStep> StepsBetween(std::span<const WorldPoint> vertices) {
  std::vector<PointStep> steps;
  steps.reserve(vertices.size() - 1);
  for (size_t i = 1; i < vertices.size(); ++i) {
    steps.push_back({vertices[i].X - vertices[i - 1].X, vertices[i].Y - vertices[i - 1].Y});
  }
  return steps;
}

}  // namespace

bool SetPolylineVertices(ObjectRef record, std::span<const WorldPoint> vertices) {
  if (vertices.empty()) return false;
  return SetPolyline(record, vertices[0], StepsBetween(vertices));
}

ObjectRef MakePolyline(std::span<const WorldPoint> points, int n, ObjectType type) {
  const size_t count = static_cast<size_t>(std::abs(n));
  if (!HasPointList(type) || count == 0 || count > points.size() ||
      count - 1 > static_cast<size_t>(kMaxListEntries)) {
    return nullptr;
  }
  const std::span<const WorldPoint> used = points.first(count);
  ObjectRef record = NewObject(type);
  if (!record) return nullptr;
  std::vector<PointStep> steps;
  if (n > 0) {
    steps = StepsBetween(used);
  } else {
    for (const WorldPoint& step : used.subspan(1)) steps.push_back({step.X, step.Y});
  }
  if (!SetPolyline(record, used[0], steps)) {
    // Never drawn, so it goes without being erased.
    TakeLastObject();
    return nullptr;
  }
  return record;
}

WorldPoint PolylineVertex(const ObjectRecord& record, int k) {
  double x = record.Xr;
  double y = record.Yr;
  const int last = std::min<int>(k, static_cast<int>(record.points.size()));
  for (int i = 0; i < last; ++i) {
    x += record.points[i].dX;
    y += record.points[i].dY;
  }
  return {x, y};
}

namespace {

// copy := source, with its own charged text and point list; the record charge stays the copy's.
// False when the owned data could not be charged.
bool CopyRecord(ObjectRecord& copy, const ObjectRecord& source) {
  copy = source;  // the charge figures stay the destination's
  copy.text.clear();
  copy.points.clear();
  if (!source.text.empty() && !SetObjectText(&copy, source.text)) return false;
  if (!source.points.empty() && !SetPointList(&copy, source.points)) return false;
  return true;
}

}  // namespace

namespace {

uint64_t next_serial = 1;  // never reset: a serial names one record for the whole run

}  // namespace

uint64_t NextRecordSerial() {
  return next_serial;
}

OwnedObject CloneRecord(const ObjectRecord& source) {
  const int32_t record_bytes =
      source.charge.record != 0 ? source.charge.record : RecordBytes(source.type);
  if (!ChargeMemory(record_bytes)) return nullptr;
  OwnedObject copy(new ObjectRecord{});
  copy->charge.record = record_bytes;
  copy->serial.value = next_serial++;
  // If the owned data cannot be charged, the copy and its charge go again.
  if (!CopyRecord(*copy, source)) return nullptr;
  return copy;
}

void FreeObject(OwnedObject& ref) {
  ref.reset();
}

// [SECTION] Store

void ResetObjectStore() {
  ObjectStore.table.clear();  // frees every record
  ReleaseMemory(ObjectStore.table_bytes);
  ObjectStore = ObjectStoreState{};
}

void SizeObjectStore() {
  ResetObjectStore();
  // Integer division rounded half up, as the rounding of the free space / 49 would give.
  const int64_t limit =
      std::min<int64_t>((FreeMemory() + kBytesPerObject / 2) / kBytesPerObject, kMaxLimit);
  const int64_t bytes = limit * kTableEntryBytes;
  ChargeMemory(bytes);  // always fits: 3 bytes of every 49 free
  ObjectStore.table.resize(limit + 1);
  ObjectStore.limit = static_cast<int16_t>(limit);
  ObjectStore.table_bytes = bytes;
}

ObjectRef NewObject(ObjectType type) {
  if (ObjectStore.count > ObjectStore.limit - kReserveEntries) return nullptr;
  if (FreeMemory() <= kReserveBytes) return nullptr;
  const int bytes = RecordBytes(type);
  if (!ChargeMemory(bytes)) return nullptr;
  OwnedObject record(new ObjectRecord{});
  record->charge.record = bytes;
  record->serial.value = next_serial++;
  record->type = type;
  record->LAYER = Config.active_layers;
  record->FILL = Config.fill_pattern;
  record->STYLE = Config.style_attribute;
  record->WIDTH = Config.width_attribute;
  ObjectRef ref = record.get();
  ObjectStore.count++;
  ObjectStore.table[ObjectStore.count] = std::move(record);
  return ref;
}

ObjectRef ObjectAt(int index) {
  return InTable(index) ? ObjectStore.table[index].get() : nullptr;
}

bool SetObjectAt(int index, OwnedObject record) {
  if (!InTable(index)) return false;
  ObjectStore.table[index] = std::move(record);
  return true;
}

OwnedObject TakeObjectAt(int index) {
  if (!InTable(index)) return nullptr;
  return std::move(ObjectStore.table[index]);
}

void SwapObjects(int a, int b) {
  if (InTable(a) && InTable(b)) std::swap(ObjectStore.table[a], ObjectStore.table[b]);
}

OwnedObject TakeLastObject() {
  if (ObjectStore.count < 1) return nullptr;
  OwnedObject last = TakeObjectAt(ObjectStore.count);
  ShrinkObjectCount(ObjectStore.count - 1);
  return last;
}

bool AppendObject(OwnedObject record) {
  if (ObjectStore.count >= ObjectStore.limit) return false;
  ObjectStore.count++;
  ObjectStore.table[ObjectStore.count] = std::move(record);
  return true;
}

ObjectRef CloneObject(const ObjectRecord& source) {
  ObjectRef copy = NewObject(source.type);
  const bool made = copy != nullptr && CopyRecord(*copy, source);
  if (copy != nullptr && !made) TakeLastObject();  // never drawn, so not erased
  ObjectStore.clone_refused = !made;
  return made ? copy : nullptr;
}

OwnedObject CloneOutsideStore(const ObjectRecord& source) {
  if (!CloneObject(source)) return nullptr;
  return TakeLastObject();
}

void DeleteLastObject() {
  if (ObjectStore.count < 1) return;
  EraseObjectHook(ObjectStore.count);
  TakeLastObject();  // the returned owner frees it
}

void NoObjectHook(int) {}

void MarkSelected(int index, int16_t& boundary, int16_t& selected) {
  SwapObjects(index, boundary);
  selected++;
  boundary--;
}

void CompactStore() {
  int kept = 0;
  for (int i = 1; i <= ObjectStore.count; ++i) {
    if (ObjectStore.table[i] != nullptr) {
      ++kept;
      if (kept != i) ObjectStore.table[kept] = std::move(ObjectStore.table[i]);
    }
  }
  ShrinkObjectCount(kept);
}

void ShrinkObjectCount(int count) {
  ObjectStore.count = static_cast<int16_t>(count);
  if (ObjectStore.boundary > ObjectStore.count) ObjectStore.boundary = ObjectStore.count;
}

void ClearStoreEntries() {
  for (auto& entry : ObjectStore.table) entry.reset();
  ObjectStore.count = 0;
  ObjectStore.boundary = 0;
}

void FreeStoreObjects() {
  for (int i = 1; i <= ObjectStore.count; ++i) FreeObject(ObjectStore.table[i]);
  ObjectStore.count = 0;
  ObjectStore.boundary = 0;
}

// [SECTION] Current attributes and layers

void ResetDrawingAttributes() {
  DrawingAttributes = DrawingAttributesState{};
}
