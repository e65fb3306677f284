// The object model and the object store: the drawing's records in drawing order, the current
// attributes given to every new record, and the layer masks and colours.
//
// Owns: every record in the store and, through each record, its text (STRING) or point list
// (COMPLX, SPLINE). Every record and its data are charged to the memory budget; a record's owning
// pointer returns the charge when it lets the record go, so nothing can be freed uncounted.
// Calls: the memory budget.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/real48.h"

// [SECTION] Object types

using ObjectType = uint8_t;

constexpr ObjectType OBJ_LINE = 1;
constexpr ObjectType OBJ_ARROW = 2;
constexpr ObjectType OBJ_CIRCLE = 3;
constexpr ObjectType OBJ_STRING = 4;
constexpr ObjectType OBJ_BOX = 5;
constexpr ObjectType OBJ_BEZIER = 6;
constexpr ObjectType OBJ_ARC = 7;
constexpr ObjectType OBJ_POLY = 8;
constexpr ObjectType OBJ_SYMBOL = 9;
constexpr ObjectType OBJ_DIM = 12;
constexpr ObjectType OBJ_COMPLX = 14;
constexpr ObjectType OBJ_MARK = 15;
constexpr ObjectType OBJ_ICON = 16;
constexpr ObjectType OBJ_SPLINE = 17;
constexpr ObjectType OBJ_COORD = 18;
constexpr ObjectType OBJ_ANGLE = 19;
constexpr ObjectType OBJ_LEADER = 22;

// The facts about each type (name, record size, ...) are in database/object_geometry.h.

// [SECTION] Records

constexpr int kMaxTextLength = 255;
constexpr int kMaxListEntries = 255;  // PTS is one byte
constexpr int kListEntryBytes = 12;   // one (dX, dY) pair of Real48

// A point in drawing units.
struct WorldPoint {
  Real48 X;
  Real48 Y;
};

// One point-list entry: the step from the vertex before it.
struct PointStep {
  Real48 dX;
  Real48 dY;
};

// Bytes charged to the memory budget for a record and its owned data. A copy of a record is not
// charged (it starts at zero), and assigning one record over another keeps the destination's
// figures: they describe heap blocks, which a value copy does not take along.
struct HeapCharge {
  int32_t record = 0;  // 30 or 46 while the record lives on the heap
  int32_t text = 0;    // length + 1 while a text is attached
  int32_t list = 0;    // PTS x 12 while a point list is attached

  HeapCharge() = default;
  HeapCharge(const HeapCharge&) {}
  HeapCharge& operator=(const HeapCharge&) { return *this; }
};

// The identity of a heap record: a number given when the record is allocated (NewObject,
// CloneRecord), never given twice in a run. Like the charge figures it names the heap block, not
// the contents: a value copy starts without one (0) and assignment keeps the destination's. The
// undo buffer finds the objects an edit left by it, wherever they have moved in the store.
struct RecordSerial {
  uint64_t value = 0;

  RecordSerial() = default;
  RecordSerial(const RecordSerial&) {}
  RecordSerial& operator=(const RecordSerial&) { return *this; }
};

struct ObjectRecord {
  ObjectType type = 0;
  uint8_t LAYER = 0;
  uint8_t FILL = 0;
  uint8_t STYLE = 0;
  uint8_t WIDTH = 0;
  uint8_t PTS = 0;
  Real48 Xr, Yr, DX, DY;
  Real48 A, B;                    // never used by a LINE
  std::string text;               // STRING; set through SetObjectText
  std::vector<PointStep> points;  // COMPLX, SPLINE: PTS entries; set through SetPointList
  HeapCharge charge;
  RecordSerial serial;
};

// The serial the next allocated record will get; every record allocated before has a lower one.
uint64_t NextRecordSerial();

// Frees a record and returns its charge (record, text and point list) to the budget.
struct ObjectRecordDeleter {
  void operator()(ObjectRecord* record) const;
};

// The owning reference of a record; nil is allowed. A plain ObjectRecord* (ObjectRef) refers
// without owning.
using OwnedObject = std::unique_ptr<ObjectRecord, ObjectRecordDeleter>;
using ObjectRef = ObjectRecord*;

// Attaches a copy of the text (cut to 255 characters), replacing any text the record had. False,
// with the record unchanged, when the budget refuses the block or the record is not a 46-byte
// heap record (a LINE has no room for the reference).
bool SetObjectText(ObjectRef record, std::string_view text);
// Frees the record's text; nil records and records without text are left alone.
void FreeObjectText(ObjectRef record);
// Attaches a point list of the given steps (PTS := their number), replacing any list the record
// had. False, with the record unchanged, for more than 255 steps, a record that is not a 46-byte
// heap record, or a refused charge.
bool SetPointList(ObjectRef record, std::span<const PointStep> steps);
// The list form of a polyline: (Xr, Yr) := the first vertex and one step per further vertex.
// Same refusals as SetPointList; at least one vertex is needed.
bool SetPolylineVertices(ObjectRef record, std::span<const WorldPoint> vertices);
// Appends a record of `type` (OBJ_COMPLX or OBJ_SPLINE) made from the first abs(n) points:
// (Xr, Yr) := points[0], PTS := abs(n) - 1. With n > 0 the points are absolute and each list
// entry is a point minus the one before it (as SetPolylineVertices makes them); with n < 0 the
// points after the first are steps already and are copied as they are. DX and DY are left to the
// renderer's end-vertex cache. Returns the record, or nil with nothing made: the store refused
// it, the list could not be charged, n is 0, abs(n) exceeds the points given or 256, or the type
// owns no point list. The complex line, the spline, the function generator, JOIN and the imports
// make their COMPLX and SPLINE records here.
ObjectRef MakePolyline(std::span<const WorldPoint> points, int n, ObjectType type);
// Absolute vertex k (0 = (Xr, Yr), k = 1..PTS after the steps 1..k) of a COMPLX or SPLINE.
WorldPoint PolylineVertex(const ObjectRecord& record, int k);

// A charged copy of a record with its own copy of the text or point list, not placed in the
// store and not bound by its limits (CloneObject is); nil when the budget refuses it (nothing
// stays charged then).
OwnedObject CloneRecord(const ObjectRecord& source);
// Frees the record with its text or list and sets the reference to nil; nil does nothing.
void FreeObject(OwnedObject& ref);

// [SECTION] Store

struct ObjectStoreState {
  std::vector<OwnedObject> table;  // index 1..limit; index 0 unused
  int16_t count = 0;               // entries 1..count are meaningful
  int16_t limit = 0;
  int16_t boundary = 0;        // during a selection: boundary+1..count are selected
  int64_t table_bytes = 0;     // what the table itself is charged
  bool clone_refused = false;  // the last CloneObject found no room
};
inline ObjectStoreState ObjectStore;

// Frees every object and the table; the store is unsized until SizeObjectStore.
void ResetObjectStore();
// Sizes the table from the budget left (free bytes / 49, rounded, at most 32766 entries) and
// charges it at 3 bytes an entry. Objects the store held are freed first.
void SizeObjectStore();

// Appends a record of the type with the current attributes and zero slots; nil (nothing changed)
// when count > limit - 10 or when no more than 8192 bytes are free.
ObjectRef NewObject(ObjectType type);
// The record at index 1..limit; nil for an empty entry or an index out of range.
ObjectRef ObjectAt(int index);
// Puts a record at index 1..limit, freeing what was there; false (record freed) out of range.
bool SetObjectAt(int index, OwnedObject record);
// Takes the record out of index 1..limit, leaving nil there.
OwnedObject TakeObjectAt(int index);
void SwapObjects(int a, int b);
// Takes the last object out of the store (count - 1) without freeing it; nil for an empty store.
OwnedObject TakeLastObject();
// Puts a record after the last object (count + 1); false, with the record freed, when every
// entry up to the limit is taken.
bool AppendObject(OwnedObject record);
// Appends a copy of the record made through NewObject, so under the same count limit and memory
// reserve, with its own charged copy of the text or point list. Nil, with nothing of the copy
// left and clone_refused set, when the store or the budget refuses it; clone_refused is cleared
// by a copy that succeeds.
ObjectRef CloneObject(const ObjectRecord& source);
// A copy made as CloneObject makes it, so under the same count limit and memory reserve, and
// taken out of the store again at once, leaving the count as it was: the undo buffer's copies and
// the members of a new symbol. Nil, with clone_refused set, when the store refuses it.
OwnedObject CloneOutsideStore(const ObjectRecord& source);
// Erases the last object from the screen (through EraseObjectHook), frees it, count - 1.
void DeleteLastObject();

// Sets the count to a smaller one (the entries beyond it already taken out); a selection
// boundary beyond the new count comes down to it.
void ShrinkObjectCount(int count);
// Moves the entry at index to the boundary, so selected objects gather at the end of the table.
void MarkSelected(int index, int16_t& boundary, int16_t& selected);
// Removes nil entries, keeping the order of the others; count becomes the number left.
void CompactStore();
// Sets entries 1..limit to nil and count to 0 (database/drawing clears a whole drawing).
void ClearStoreEntries();
// Frees objects 1..count; count becomes 0.
void FreeStoreObjects();

// The renderer's, connected at start-up: draws object `index` through the current view, and erases
// it (draws it again in exclusive-or mode) before DeleteLastObject frees it. No-ops until then.
void NoObjectHook(int index);
inline void (*DrawObjectByIndex)(int index) = NoObjectHook;
inline void (*EraseObjectHook)(int index) = NoObjectHook;

// [SECTION] Current attributes and layers

struct DrawingAttributesState {
  std::array<uint8_t, 8> layer_colours{2, 3, 4, 9, 6, 10, 11, 12};
};
inline DrawingAttributesState DrawingAttributes;

void ResetDrawingAttributes();
