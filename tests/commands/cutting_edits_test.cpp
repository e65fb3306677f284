// The geometry of the cutting edits and of DOUBLE: each operation on records made outside the
// store, in tables of cases.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "commands/edit/alter_commands.h"
#include "commands/edit/cutting_edits.h"
#include "database/record_fixture.h"

namespace {

constexpr double kPi = std::numbers::pi;
// The absolute tolerance for every EXPECT_NEAR on coordinates and angles in this file; EXPECT_EQ
// is kept for values the tests expect to come through unchanged, such as a radius or an aspect.
constexpr double kTol = 1e-6;

// Compares by ends: the start is (Xr, Yr) and the end is the start plus (DX, DY), so the order of
// the ends matters; a line from (5, 0) to (-4, 0) does not match one from (-4, 0) to (5, 0).
void ExpectLine(const ObjectRecord& r, double x1, double y1, double x2, double y2) {
  EXPECT_NEAR(r.Xr, x1, kTol);
  EXPECT_NEAR(r.Yr, y1, kTol);
  EXPECT_NEAR(r.Xr + r.DX, x2, kTol);
  EXPECT_NEAR(r.Yr + r.DY, y2, kTol);
}

// Stores the second end as an offset from the first: Line(0, 10, 0, 0) gives Xr 0, Yr 10, DX 0, DY
// -10.
ObjectRecord Line(double x1, double y1, double x2, double y2) {
  return Record(OBJ_LINE, x1, y1, x2 - x1, y2 - y1);
}

// The check flag bounds the crossing by segment a alone: "beyond a" is found at (10, 0) unchecked
// and refused when checked, while "on a's end" lies past b's end at x 5 and is still found with
// the check on. Parallel or both-vertical lines give no point.
TEST(LineGeometry, IntersectLines) {
  struct Case {
    const char* name;
    Segment a, b;
    bool check;
    bool found;
    Point2 at;
  };
  const Case cases[] = {
      {"crossing", {0, 0, 10, 10}, {0, 10, 10, 0}, true, true, {5, 5}},
      {"a vertical", {4, -5, 4, 5}, {0, 0, 10, 0}, false, true, {4, 0}},
      {"b vertical", {0, 1, 10, 1}, {9, 0, 9, 10}, false, true, {9, 1}},
      {"parallel", {0, 0, 10, 0}, {0, 5, 10, 5}, false, false, {}},
      {"both vertical", {1, 0, 1, 5}, {2, 0, 2, 5}, false, false, {}},
      {"beyond a, unchecked", {0, 0, 5, 0}, {10, -5, 10, 5}, false, true, {10, 0}},
      {"beyond a, checked", {10, 45, 10, 50}, {0, 40, 5, 40}, true, false, {}},
      {"on a's end, checked", {10, -5, 10, 0}, {0, 0, 5, 0}, true, true, {10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Seeded so a wrong write would show, but p is compared only when a crossing is found.
    Point2 p{-99, -99};
    EXPECT_EQ(IntersectLines(c.a, c.b, c.check, &p), c.found);
    if (c.found) {
      EXPECT_NEAR(p.x, c.at.x, kTol);
      EXPECT_NEAR(p.y, c.at.y, kTol);
    }
  }
}

// Cut at (0, 1), the segment from (0, 10) to (0, 0) drops the (0, 0) end, becomes (0, 1) to (0,
// 10), and returns the angle pi/2 from the cut point toward the kept end. Cut at (-2, 0), which
// lies outside, the segment from (0, 0) to (10, 0) grows to start at -2, and the returned angle is
// 0.
TEST(LineGeometry, CutToPointKeepsTheFarEndAndTurnsItsDirection) {
  Segment s{0, 10, 0, 0};
  EXPECT_NEAR(CutToPoint(&s, {0, 1}), kPi / 2, kTol);
  EXPECT_EQ(s.x1, 0);
  EXPECT_EQ(s.y1, 1);
  EXPECT_EQ(s.y2, 10);
  Segment t{0, 0, 10, 0};
  EXPECT_NEAR(CutToPoint(&t, {-2, 0}), 0, kTol);
  EXPECT_EQ(t.x1, -2);
  EXPECT_EQ(t.x2, 10);
}

// The feet are the break points projected onto the line: (3, 1) and (6, -1) fall at x 3 and x 6 on
// the line from 0 to 10, which leaves 0..3 as kept and 6..10 as rest. Reversing the line or the
// points gives the same result, and a foot beyond an end leaves a single piece. With both feet
// outside, nothing changes.
TEST(BreakEdits, LineIsCutBetweenTheFeetOfTheBreakPoints) {
  struct Case {
    const char* name;
    ObjectRecord line;
    Point2 b1, b2;
    bool changed, second;
    Segment kept, rest;
  };
  const Case cases[] = {
      {"both inside", Line(0, 0, 10, 0), {3, 1}, {6, -1}, true, true, {0, 0, 3, 0}, {6, 0, 10, 0}},
      {"points swapped",
       Line(10, 0, 0, 0),
       {6, 0},
       {3, 0},
       true,
       true,
       {0, 0, 3, 0},
       {6, 0, 10, 0}},
      {"second outside", Line(0, 0, 10, 0), {3, 0}, {20, 0}, true, false, {0, 0, 3, 0}, {}},
      {"first outside", Line(0, 0, 10, 0), {-5, 0}, {7, 0}, true, false, {7, 0, 10, 0}, {}},
      {"both outside", Line(0, 0, 10, 0), {-5, 0}, {20, 0}, false, false, {}, {}},
      {"vertical", Line(2, 10, 2, 0), {0, 4}, {5, 8}, true, true, {2, 0, 2, 4}, {2, 8, 2, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectRecord kept, rest;
    // Starts true, so the "both outside" case shows that BreakLine clears the flag even when it
    // changes nothing.
    bool has_second = true;
    EXPECT_EQ(BreakLine(c.line, c.b1, c.b2, &kept, &rest, &has_second), c.changed);
    EXPECT_EQ(has_second, c.second);
    // Kept is checked only when the line changed, and rest only when a second piece was made.
    if (c.changed) ExpectLine(kept, c.kept.x1, c.kept.y1, c.kept.x2, c.kept.y2);
    if (c.second) ExpectLine(rest, c.rest.x1, c.rest.y1, c.rest.x2, c.rest.y2);
  }
}

TEST(BreakEdits, CircleBecomesTheArcFromTheSecondPointToTheFirst) {
  // For a circle the aspect is held in A, and B (0.3 here) has no part in the result; in the arc
  // it becomes, the aspect moves to DY.
  const ObjectRecord circle = Record(OBJ_CIRCLE, 0, 0, 5, 0, 1.5, 0.3);
  ObjectRecord arc;
  // In clockwise angles, (5, 0) is at 0 and (0, -5) at pi/2. The arc runs from the second point at
  // pi/2 round to the first, taken as 2pi so that B is above A, and this drops the quarter between
  // the two points.
  BreakCircle(circle, {5, 0}, {0, -5}, &arc);
  EXPECT_EQ(arc.type, OBJ_ARC);
  EXPECT_EQ(arc.DX, 5);
  EXPECT_EQ(arc.DY, 1.5);  // the aspect
  EXPECT_NEAR(arc.A, kPi / 2, kTol);
  EXPECT_NEAR(arc.B, 2 * kPi, kTol);
}

TEST(BreakEdits, ArcIsCutAndNeverLengthened) {
  // Clockwise from 0 (east) to pi (west) through south.
  const ObjectRecord arc = Record(OBJ_ARC, 0, 0, 10, 1, 0, kPi);
  // By their clockwise angle about the centre, south_east lies at pi/4 and south_west at 3pi/4,
  // both inside the arc's 0..pi; north lies at 3pi/2 and (10, 1) just short of 2pi, both off the
  // arc.
  const Point2 south_east{7, -7}, south_west{-7, -7}, north{0, 10};
  ObjectRecord kept, rest;
  // Starts false, so the first call must set it.
  bool second = false;
  ASSERT_TRUE(BreakArc(arc, south_east, south_west, &kept, &rest, &second));
  ASSERT_TRUE(second);
  EXPECT_NEAR(kept.A, 0, kTol);
  EXPECT_NEAR(kept.B, kPi / 4, kTol);
  EXPECT_NEAR(rest.A, 3 * kPi / 4, kTol);
  EXPECT_NEAR(rest.B, kPi, kTol);
  // Both points off the arc: it stays as it was.
  EXPECT_FALSE(BreakArc(arc, north, {10, 1}, &kept, &rest, &second));
  // The first off the arc, the second on it: the part from the second on goes.
  ASSERT_TRUE(BreakArc(arc, north, south_west, &kept, &rest, &second));
  EXPECT_FALSE(second);
  EXPECT_NEAR(kept.A, 0, kTol);
  EXPECT_NEAR(kept.B, 3 * kPi / 4, kTol);
}

TEST(BreakEdits, NearestVertexTakesTheFirstAmongEquals) {
  // (9, 1) lies nearest (10, 0), which is index 1. In the second list, (1, 0) is as far from index
  // 0 as from index 2, both (0, 0), and index 0 is returned.
  EXPECT_EQ(NearestVertex({{0, 0}, {10, 0}, {10, 10}}, {9, 1}), 1);
  EXPECT_EQ(NearestVertex({{0, 0}, {10, 0}, {0, 0}}, {1, 0}), 0);
}

TEST(TrimEdits, ThePickedSideGoes) {
  const ObjectRecord cut = Line(4, -5, 4, 5);
  struct Case {
    Point2 pick;
    Segment result;
  };
  // The cut line is x = 4. A pick at (8, 0) is right of it, so the right part goes and 0..4 is
  // left; a pick at (1, 0) leaves 4..10.
  for (const Case& c : {Case{{8, 0}, {0, 0, 4, 0}}, Case{{1, 0}, {4, 0, 10, 0}}}) {
    ObjectRecord t = Line(0, 0, 10, 0);
    ASSERT_TRUE(TrimLine(cut, c.pick, &t));
    ExpectLine(t, c.result.x1, c.result.y1, c.result.x2, c.result.y2);
  }
  // This line is parallel to the cut line and never meets it, so TrimLine returns false and leaves
  // the record as it was.
  ObjectRecord parallel = Line(6, 10, 6, 12);
  EXPECT_FALSE(TrimLine(cut, {6, 11}, &parallel));
  ExpectLine(parallel, 6, 10, 6, 12);
}

// On the line from (0, 0) to (5, 0), the end nearer the boundary moves: x 10 lengthens the line
// and x 3 shortens it, since 5 is 2 away and 0 is 3 away. A crossing at y 0 outside the boundary
// segment from y 5 to y 9 does not count. In "start side", after (0, 0) moves to -4, the record
// runs from (5, 0) to (-4, 0), so the moved end becomes the second end there too.
TEST(ExtendEdits, TheNearerEndMovesOntoTheBoundary) {
  struct Case {
    const char* name;
    std::vector<Segment> boundary;
    bool met;
    Segment result;
  };
  const Case cases[] = {
      {"extended", {{10, -5, 10, 5}}, true, {0, 0, 10, 0}},
      {"shortened", {{3, -5, 3, 5}}, true, {0, 0, 3, 0}},
      {"met beyond the segment", {{10, 5, 10, 9}}, false, {0, 0, 5, 0}},
      {"parallel", {{0, 3, 9, 3}}, false, {0, 0, 5, 0}},
      {"start side", {{-4, -5, -4, 5}}, true, {5, 0, -4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilt for each case because ExtendLine changes the record in place.
    ObjectRecord line = Line(0, 0, 5, 0);
    EXPECT_EQ(ExtendLine(c.boundary, &line), c.met);
    ExpectLine(line, c.result.x1, c.result.y1, c.result.x2, c.result.y2);
  }
}

TEST(FilletEdits, TangentArcBetweenTheCutLines) {
  // The corner is at the origin. With radius 2 the tangent points are (0, 2) and (2, 0), and each
  // line keeps its far end, with the cut end as its start.
  ObjectRecord l1 = Line(0, 10, 0, 0), l2 = Line(0, 0, 10, 0), arc;
  ASSERT_EQ(FilletLines(2, &l1, &l2, &arc), FILLET_MADE);
  ExpectLine(l1, 0, 2, 0, 10);
  ExpectLine(l2, 2, 0, 10, 0);
  EXPECT_EQ(arc.type, OBJ_ARC);
  // The centre (2, 2) is the radius in from both lines. A at 3pi is the direction of pi, west
  // toward (0, 2), and B at 5pi/2 is the direction of pi/2, south toward (2, 0).
  EXPECT_NEAR(arc.Xr, 2, kTol);
  EXPECT_NEAR(arc.Yr, 2, kTol);
  EXPECT_EQ(arc.DX, 2);
  EXPECT_EQ(arc.DY, 1);
  EXPECT_NEAR(arc.A, 3 * kPi, kTol);
  EXPECT_NEAR(arc.B, 5 * kPi / 2, kTol);

  // Radius 0: both lines end at the corner.
  ObjectRecord m1 = Line(0, 10, 0, 1), m2 = Line(1, 0, 10, 0);
  // Radius 0 also lengthens lines that stop short: (0, 1) and (1, 0) both move onto the corner (0,
  // 0), which becomes each line's start.
  ASSERT_EQ(FilletLines(0, &m1, &m2, &arc), FILLET_MADE);
  ExpectLine(m1, 0, 0, 0, 10);
  ExpectLine(m2, 0, 0, 10, 0);

  ObjectRecord p1 = Line(0, 0, 10, 0), p2 = Line(0, 5, 10, 5);
  // Parallel lines have no corner, so FILLET_NO_CORNER comes back with the lines untouched.
  EXPECT_EQ(FilletLines(2, &p1, &p2, &arc), FILLET_NO_CORNER);
  ExpectLine(p1, 0, 0, 10, 0);
}

TEST(JoinEdits, PiecesJoinAtTheirSharedPointsInEitherOrder) {
  const ObjectRecord a = Line(0, 0, 10, 0), b = Line(10, 0, 10, 5);
  for (const bool b_first : {true, false}) {
    SCOPED_TRACE(b_first ? "b first" : "a first");
    std::vector<Point2> points;
    // a and b share (10, 0), so the chain holds three points with (10, 0) in the middle, whichever
    // piece comes first.
    ASSERT_TRUE(JoinPoints(b_first ? b : a, 0.001, kMaxJoinPoints, &points));
    ASSERT_TRUE(JoinPoints(b_first ? a : b, 0.001, kMaxJoinPoints, &points));
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NEAR(points[1].x, 10, kTol);
    EXPECT_NEAR(points[1].y, 0, kTol);
  }
  // A COMPLX joins from the end nearer the chain, its meeting point taken once.
  std::vector<Point2> points;
  // The chain is now (20, 0), (10, 0). The COMPLX ends at (10, 0.0005), within 0.001 of the
  // chain's end, so it is taken reversed and its meeting point is not repeated: (0, 0) and (0, 5)
  // follow, four points in all.
  ASSERT_TRUE(JoinPoints(Line(20, 0, 10, 0), 0.001, kMaxJoinPoints, &points));
  ASSERT_TRUE(JoinPoints(Polyline(OBJ_COMPLX, {{0, 5}, {0, 0}, {10, 0.0005}}), 0.001,
                         kMaxJoinPoints, &points));
  ASSERT_EQ(points.size(), 4u);
  EXPECT_NEAR(points[3].x, 0, kTol);
  EXPECT_NEAR(points[3].y, 5, kTol);
  // Points beyond the capacity: the piece is not taken and the chain stays.
  EXPECT_FALSE(JoinPoints(Line(0, 5, 0, 9), 0.001, 4, &points));
  EXPECT_EQ(points.size(), 4u);
  // Other types give nothing.
  EXPECT_FALSE(JoinPoints(Record(OBJ_CIRCLE, 0, 0, 5), 0.001, kMaxJoinPoints, &points));
}

// The outline runs along the vertices and back along a parallel line W away, with corners where
// the offset lines meet. W = 1 returns on the inside of the turn: (9, 10), (9, 1), (0, 1). W = -1
// returns on the outside, with the corner at (11, -1). A straight-on vertex such as (5, 0) keeps
// its own offset point (5, 1), so n vertices give 2n points, and a single vertex gives none.
TEST(DoubleOutline, ParallelLineAtTheWidthOnEitherSide) {
  struct Case {
    const char* name;
    std::vector<WorldPoint> vertices;
    double w;
    std::vector<WorldPoint> outline;
  };
  const Case cases[] = {
      {"W = 1",
       {{0, 0}, {10, 0}, {10, 10}},
       1,
       {{0, 0}, {10, 0}, {10, 10}, {9, 10}, {9, 1}, {0, 1}}},
      {"W = -1",
       {{0, 0}, {10, 0}, {10, 10}},
       -1,
       {{0, 0}, {10, 0}, {10, 10}, {11, 10}, {11, -1}, {0, -1}}},
      {"W = 2, one segment", {{0, 0}, {10, 0}}, 2, {{0, 0}, {10, 0}, {10, 2}, {0, 2}}},
      {"straight on",
       {{0, 0}, {5, 0}, {10, 0}},
       1,
       {{0, 0}, {5, 0}, {10, 0}, {10, 1}, {5, 1}, {0, 1}}},
      {"one vertex", {{3, 3}}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<WorldPoint> got = DoubleOutline(c.vertices, c.w);
    ASSERT_EQ(got.size(), c.outline.size());
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_NEAR(got[k].X, c.outline[k].X, kTol) << k;
      EXPECT_NEAR(got[k].Y, c.outline[k].Y, kTol) << k;
    }
  }
}

}  // namespace
