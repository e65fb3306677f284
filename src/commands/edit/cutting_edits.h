// The cutting edits: BREAK, TRIM, XTEND, FILLET, JOIN and EXPLODE, with the line geometry they
// share (slope form, the intersection of two lines, the foot of a perpendicular).
//
// Every command records what it changes in the undo buffer before it changes it (RecordUndo of
// the transforming edits): the edited objects are the selection, the last objects of the store,
// and what a command makes is appended after them; UNDO! removes what the edit left and brings
// back the copies in the order of before. TRIM alone changes objects where they stand, and copies
// each trimmed line as it is picked (UndoAdd). A command that cannot make what it needs (the store
// or the memory budget refuses) leaves the objects it was working on as they were.
//
// Calls the object store, the undo buffer, the shared steps of the transforming edits, the renderer
// (with its own segment sinks for XTEND's boundary and EXPLODE's outline), the view, point input,
// selection and the dialogs.
// Owns only where the boundary strokes go while XTEND gathers them.
#pragma once

#include <cstdint>
#include <vector>

#include "database/object_store.h"

// [SECTION] Line geometry

// A segment in drawing units, from (x1, y1) to (x2, y2).
struct Segment {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct Point2 {
  double x = 0, y = 0;
};

// The slope that marks a vertical line; any slope of this size or more counts as vertical.
constexpr double kVerticalSlope = 1e15;

// Slope of the line through the segment (kVerticalSlope when x2 = x1).
double LineSlope(const Segment& s);
// The slope of the perpendicular: -1 / m, 0 for a vertical line and vertical for 0.
double PerpendicularSlope(double m);

// The intersection of the infinite lines through a and b; false when their slopes are exactly
// equal. With `check` the point must lie in a's bounding box (bounds included).
bool IntersectLines(const Segment& a, const Segment& b, bool check, Point2* out);
// Replaces the end of the segment nearer to q by q, so that q becomes its first point and the
// other end is kept (nothing when both ends are equally near); returns the direction from q
// towards the kept end.
double CutToPoint(Segment* s, Point2 q);
// The foot of the perpendicular from p to the segment's line (for a vertical line: its x, p's y).
Point2 FootPoint(const Segment& s, Point2 p);

// The clockwise angle in [0, 2pi) of p seen from c.
double ClockwiseAngle(Point2 c, Point2 p);

// [SECTION] The edits of one object

// What BREAK makes of a LINE, ARC or CIRCLE broken at b1 and b2: the object's new form, and a
// second piece when the break falls inside. False when the object is not changed (a type BREAK
// does not handle, or break points that cut nothing off).
bool BreakLine(const ObjectRecord& line, Point2 b1, Point2 b2, ObjectRecord* kept,
               ObjectRecord* second, bool* has_second);
bool BreakArc(const ObjectRecord& arc, Point2 b1, Point2 b2, ObjectRecord* kept,
              ObjectRecord* second, bool* has_second);
void BreakCircle(const ObjectRecord& circle, Point2 b1, Point2 b2, ObjectRecord* arc);
// The vertex of a polyline nearest to p (the first among equals).
int NearestVertex(const std::vector<Point2>& vertices, Point2 p);

// TRIM of line t by the cut line c, picked at p: the side of t where it was picked goes. False
// (t unchanged) when the two are parallel.
bool TrimLine(const ObjectRecord& c, Point2 pick, ObjectRecord* t);

// XTEND of a line to the boundary segments: the end nearer the chosen crossing moves onto it.
// False when no boundary segment is met.
bool ExtendLine(const std::vector<Segment>& boundary, ObjectRecord* line);

// One piece of an XTEND boundary: a straight segment, or a curve of an ellipse with the centre
// (cx, cy) and the radii rx, ry (the point at the clockwise angle a is (cx + rx cos a,
// cy - ry sin a)) drawn from the angle `from` to the angle `to` (a full turn or more: the whole
// ellipse).
struct BoundaryPiece {
  bool curve = false;
  Segment segment;
  double cx = 0, cy = 0, rx = 0, ry = 0, from = 0, to = 0;
};
// The exact pieces of a LINE, ARC, CIRCLE or COMPLX boundary object; false for other types (their
// drawn strokes stand for them).
bool ExactBoundary(const ObjectRecord& r, std::vector<BoundaryPiece>* pieces);
// Where the infinite line through `line` crosses the boundary pieces, in their order (along a
// curve in its drawing order); a segment is crossed within its bounding box only.
std::vector<Point2> BoundaryCrossings(const std::vector<BoundaryPiece>& boundary,
                                      const Segment& line);
// XTEND of a line to the crossings found for it (ExtendLine's choice among them).
bool ExtendLineTo(const std::vector<Point2>& crossings, ObjectRecord* line);

// What FILLET made of two lines.
enum FilletResult {
  FILLET_MADE,       // both lines end at the tangent points, *arc joins them
  FILLET_NO_CORNER,  // the lines do not meet (parallel)
  FILLET_TOO_LARGE,  // a tangent point would lie beyond the far end of a line
};
// FILLET of two lines with the radius r: both are cut back to the tangent points and *arc is
// the tangent arc between them. Nothing is changed unless the result is FILLET_MADE.
FilletResult FilletLines(double r, ObjectRecord* l1, ObjectRecord* l2, ObjectRecord* arc);

// The points JOIN gathers from one LINE or COMPLX, appended to `points` (tolerance `tol`): false
// when the object gives none or its points would pass `capacity`.
bool JoinPoints(const ObjectRecord& object, double tol, int capacity, std::vector<Point2>* points);

// [SECTION] Shared steps of the EDIT and ALTER commands

// A pixel of the drawing window (64-bit, as the renderer emits it) in drawing units at the
// current view.
double PixelToWorldX(int64_t x);
double PixelToWorldY(int64_t y);
// The small point mark drawn in XOR: drawing it twice removes it.
void XorMark(double x, double y);

// [SECTION] Commands

void EditBreak();
void EditTrim();
void EditXtend();
void EditFillet();
void AlterJoin();
void EditExplode();

// Most boundary segments XTEND collects, points JOIN joins and points EXPLODE takes of one
// object.
constexpr int kMaxBoundarySegments = 100;
constexpr int kMaxJoinPoints = 200;
constexpr int kMaxExplodePoints = 200;
