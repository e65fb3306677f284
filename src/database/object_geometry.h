// Per-type object knowledge in one place: the table of facts about every object type, and the
// geometry that works on records by their type.
//
// Pure: reads and changes records (and reads the symbol table); draws nothing, owns nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "database/object_store.h"

// [SECTION] Type facts

// What follows the object header in a drawing file.
enum BodyKind : uint8_t {
  BODY_NONE,      // no record: ICON and codes no object uses
  BODY_LINE,      // DX, DY
  BODY_FOUR,      // DX, DY, A, B
  BODY_STRING,    // DX, DY, A, B, the text
  BODY_FOUR_PTS,  // DX, DY, A, B, PTS word
  BODY_LIST,      // DX word, PTS word, PTS pairs
  BODY_MARK,      // nothing
};

struct ObjectTypeInfo {
  ObjectType code;
  const char* name;      // what the system shows; "" for codes no object uses
  uint8_t record_bytes;  // 30 for LINE (no slots A and B), 46 for every other type
  BodyKind body;
  bool point_list;  // COMPLX, SPLINE: a list of steps instead of slot A
  bool fillable;    // a FILL pattern paints the outline it draws
  bool far_point;   // (Xr + DX, Yr + DY) is a second defining point (window selection, RUBBER)
};

// clang-format off
inline constexpr ObjectTypeInfo kObjectTypes[] = {
    // code       name      bytes  file body       list   fill   far point
    {OBJ_LINE,   "LINE",   30,    BODY_LINE,     false, false, true},
    {OBJ_ARROW,  "ARROW",  46,    BODY_FOUR,     false, true,  false},
    {OBJ_CIRCLE, "CIRCLE", 46,    BODY_FOUR,     false, true,  false},
    {OBJ_STRING, "STRING", 46,    BODY_STRING,   false, false, false},
    {OBJ_BOX,    "BOX",    46,    BODY_FOUR,     false, true,  false},
    {OBJ_BEZIER, "BEZIER", 46,    BODY_FOUR,     false, true,  true},
    {OBJ_ARC,    "ARC",    46,    BODY_FOUR,     false, true,  false},
    {OBJ_POLY,   "POLY",   46,    BODY_FOUR,     false, true,  false},
    {OBJ_SYMBOL, "SYMBOL", 46,    BODY_FOUR_PTS, false, false, false},
    {OBJ_DIM,    "DIM",    46,    BODY_FOUR_PTS, false, false, true},
    {OBJ_COMPLX, "COMPLX", 46,    BODY_LIST,     true,  true,  false},
    {OBJ_MARK,   "MARK",   46,    BODY_MARK,     false, false, false},
    {OBJ_ICON,   "ICON",   46,    BODY_NONE,     false, false, false},
    {OBJ_SPLINE, "SPLINE", 46,    BODY_LIST,     true,  true,  false},
    {OBJ_COORD,  "COORD",  46,    BODY_FOUR_PTS, false, false, false},
    {OBJ_ANGLE,  "ANGLE",  46,    BODY_FOUR,     false, false, false},
    {OBJ_LEADER, "LEADER", 46,    BODY_FOUR_PTS, false, false, true},
};
// clang-format on

// Codes 0, 10, 11, 13, 20, 21 and beyond 22: no object, but a record of them is still 46 bytes.
inline constexpr ObjectTypeInfo kUnusedType = {0, "", 46, BODY_NONE, false, false, false};

// Position in kObjectTypes by type code, -1 for unused codes.
inline constexpr auto kObjectTypeIndex = [] {
  std::array<int8_t, 256> index{};
  index.fill(-1);
  for (size_t i = 0; i < std::size(kObjectTypes); ++i) {
    index[kObjectTypes[i].code] = static_cast<int8_t>(i);
  }
  return index;
}();

constexpr const ObjectTypeInfo& TypeInfo(int code) {
  if (code < 0 || code > 255 || kObjectTypeIndex[code] < 0) return kUnusedType;
  return kObjectTypes[kObjectTypeIndex[code]];
}

// The name the system shows for a type ("LINE", "COMPLX", ...); "" for codes no object uses.
constexpr const char* ObjectTypeName(int code) {
  return TypeInfo(code).name;
}
// Heap size of a record: 30 bytes for LINE (no slots A and B), 46 for every other type.
constexpr int RecordBytes(int code) {
  return TypeInfo(code).record_bytes;
}
// COMPLX and SPLINE carry a point list instead of slot A.
constexpr bool HasPointList(int code) {
  return TypeInfo(code).point_list;
}
