// Per-type object knowledge in one place: the table of facts about every object type, and the
// geometry that works on records by their type.
//
// Pure: reads and changes records (and reads the symbol table); draws nothing, owns nothing.
//
// Index: [SECTION] Type facts, [SECTION] Transforms, [SECTION] Symbol placement,
// [SECTION] Texts objects show,
// [SECTION] Extents, [SECTION] End and attach points.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// [SECTION] Transforms
//
// The four per-object transforms shared by the editing commands, the symbol commands and the
// renderer's symbol placement. Each first maps the reference point (Xr, Yr), then the type's own
// slots; arithmetic runs in double and every slot is stored back as a Real48. The end-vertex
// cache (DX, DY) of COMPLX and SPLINE is left to the next drawing. Angles: ARROW, SYMBOL and
// STRING directions run anticlockwise; CIRCLE rotation, BOX, ARC, POLY and ANGLE angles clockwise.

// Xr += dx, Yr += dy; everything else is relative to it.
void MoveObject(ObjectRecord& r, double dx, double dy);
// Scaling by (sx, sy) about (x0, y0). A CIRCLE's X radius is multiplied by sx and its aspect by
// sx / sy; ARC, POLY and ANGLE likewise through their aspect slot DY. The sizes of an ARROW, a
// SYMBOL and a DIM's text take the factor of their direction: a size along the direction A the
// length (cos A sx, sin A sy) has, one across it that of (sin A sx, cos A sy); so along X or Y
// they take sx or sy, and a uniform factor scales them by itself at any angle. A DIM's text runs
// along its line: its width B takes the factor along, its height A the factor across. A negative
// factor first reflects the object (MirrorObject for sx, FlipObjectY for sy) and then scales by
// its magnitude, so that sizes and radii stay positive and texts stay readable.
void ScaleObject(ObjectRecord& r, double sx, double sy, double x0, double y0);
// Anticlockwise rotation by `angle` radians about (cx, cy). Angles are not brought back into
// 0..2pi.
void RotateObject(ObjectRecord& r, double cx, double cy, double angle);
// Reflection in the vertical line X = c. An ARC's (and an ANGLE's) start becomes pi - its old end
// and its end pi - its old start, so it still runs clockwise from start to end. An ARROW points
// along pi - A (DX and A change sign), a CIRCLE's turn B changes sign, a BOX turns to pi - A with
// its height on the mirrored side (DY changes sign). A STRING stays readable: it fills the
// mirror image of its text box, starting at the mirror of its old end in the direction -angle.
// A DIM reads from its other end likewise (its points change places), except a radius dimension.
// A SYMBOL takes a negative X scale and turns by -A, so that its members are mirrored too.
void MirrorObject(ObjectRecord& r, double c);
// Reflection in the horizontal line Y = c, by the same rules turned a quarter: angles change sign
// (an ARC's start becomes -its old end), DY changes sign where it is an offset or a size across
// the direction, a STRING stays readable in the mirror image of its text box (reading along
// (A, -B)), a SYMBOL takes a negative Y scale. A DIM keeps its ends: it still reads along X.
void FlipObjectY(ObjectRecord& r, double c);

// The magnitude no stored slot may reach: the system's overflow substitute 1e30 lies there.
constexpr double kDrawingRange = 1.0e30;
// Every slot, point-list step and the far point (Xr + DX, Yr + DY) finite and below
// kDrawingRange in magnitude: what an edit may store.
bool InDrawingRange(const ObjectRecord& r);

// [SECTION] Symbol placement

// Instances of symbols 101..200 show nothing, nor do symbols nested deeper than 8.
constexpr int kMaxDrawnSymbol = 100;
constexpr int kMaxSymbolNesting = 8;
// The members one object of the drawing may place through its symbols, all nesting levels
// together. Nesting multiplies (a symbol of 20 instances of a symbol of 20 instances ...), so
// depth alone does not bound the work of drawing or measuring one instance; members beyond this
// are left out.
constexpr int kMaxSymbolMembersPlaced = 40000;
// The members one walk over the whole drawing (a redraw, a plot pass, a printer band, an export,
// the drawing's extents) places through all its objects' symbols together: many objects of many
// members each would otherwise multiply the work again. Members beyond this are left out.
constexpr int64_t kMaxSymbolMembersPerWalk = 4000000;
// The members the walk in progress may still place (the walk sets it, from
// kMaxSymbolMembersPerWalk, for as long as it runs); -1 while no walk is bounded.
inline int64_t SymbolWalkMembersLeft = -1;
// Takes one member from the walk's allowance; false when none is left.
inline bool TakeWalkMember() {
  if (SymbolWalkMembersLeft == 0) return false;
  if (SymbolWalkMembersLeft > 0) --SymbolWalkMembersLeft;
  return true;
}

// The members a SYMBOL instance shows when it lies `depth` symbols deep, or nullptr when it shows
// nothing (number outside 1..100 or beyond the table, or nested too deep).
const std::vector<OwnedObject>* ShownSymbolMembers(const ObjectRecord& instance, int depth);
// placed := the member as the instance places it: scaled about (0, 0) by (DX, DY) unless both are
// 1, turned by A unless it is 0, moved by (Xr, Yr). The member itself is not changed; `placed`
// reuses its text and list capacity from call to call.
void PlaceSymbolMember(const ObjectRecord& instance, const ObjectRecord& member,
                       ObjectRecord& placed);

// [SECTION] Texts objects show

// A DIM's length in its own unit (STYLE) and decimals (low four bits of WIDTH).
std::string DimensionText(const ObjectRecord& r);
// A COORD's label: "(X,Y)" in the current coordinate format.
std::string CoordinateLabel(const ObjectRecord& r);
// An ANGLE's opening in degrees.
std::string AngleText(const ObjectRecord& r);

// [SECTION] Extents

// A bounding box in drawing units; empty until the first point.
struct Extents {
  bool empty = true;
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;

  void Add(double x, double y);
};

// Extends the box by everything the object draws: its reference point (types below 16) and its
// characteristic points: LINE the far point; DIM both ends with their arrowheads and its text;
// ARROW its head turned any way; BOX P +- (DX, DY); STRING and COORD their text boxes; BEZIER its
// end and control points; CIRCLE, ARC and POLY the box of their radii; ANGLE its arc, arrowheads
// and text; SYMBOL the shown members as placed; COMPLX and SPLINE every vertex; LEADER its head,
// elbow and shoulder.
void ExtendByObject(const ObjectRecord& r, Extents& box);
// The bounding box of objects first..last of the store (nil entries skipped), starting at the
// first object's reference point; false, with the outputs unchanged, when the range holds none.
bool ObjectExtents(int first, int last, double& min_x, double& min_y, double& max_x, double& max_y);

// [SECTION] End and attach points

// The two ends of an open object: LINE, BEZIER, DIM and LEADER (Xr, Yr) and (Xr + DX, Yr + DY);
// ARC the points at its start and end angles on its ellipse (X radius DX, Y radius DX / DY);
// COMPLX and SPLINE the first and the last vertex. False for every other type.
bool ObjectEndPoints(const ObjectRecord& r, WorldPoint& start, WorldPoint& end);

// AttachMode values (kept in the configuration block).
constexpr int ATTACH_START = 1;
constexpr int ATTACH_CENTER = 2;
constexpr int ATTACH_END = 3;

// The point F10 attaches to: START is (Xr, Yr), CENTER (Xr, Yr) except the midpoint of a LINE or
// DIM, END (Xr + DX, Yr + DY) except where that is not on the object: the last vertex of a COMPLX
// or SPLINE, the point of a CIRCLE on its X axis, the first vertex of a POLY and the corner of a
// BOX opposite its reference. An ARC gives the points at its start, middle and end angles on its
// ellipse (X radius DX, Y radius DX / DY). Another mode reads as START.
WorldPoint AttachPoint(const ObjectRecord& r, int mode);
