#include "database/object_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "database/number_format.h"
#include "database/record_fixture.h"

namespace {

constexpr double kPi = std::numbers::pi;

class ObjectGeometryTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetStoreAndSymbols(); }
  void TearDown() override { ResetStoreAndSymbols(); }

  static ObjectRecord* Add(const ObjectRecord& r) {
    ObjectRecord* added = NewObject(r.type);
    EXPECT_NE(added, nullptr);
    *added = r;  // the charge stays the store's
    if (!r.text.empty()) {
      EXPECT_TRUE(SetObjectText(added, r.text));
    }
    if (!r.points.empty()) {
      EXPECT_TRUE(SetPointList(added, r.points));
    }
    return added;
  }
};

// [SECTION] Type facts

TEST(ObjectTypeTest, FactsOfEveryCode) {
  struct Case {
    int code;
    const char* name;
    int bytes;
    BodyKind body;
    bool list, fillable, far_point;
  };
  const Case cases[] = {
      {1, "LINE", 30, BODY_LINE, false, false, true},
      {2, "ARROW", 46, BODY_FOUR, false, true, false},
      {3, "CIRCLE", 46, BODY_FOUR, false, true, false},
      {4, "STRING", 46, BODY_STRING, false, false, false},
      {5, "BOX", 46, BODY_FOUR, false, true, false},
      {6, "BEZIER", 46, BODY_FOUR, false, true, true},
      {7, "ARC", 46, BODY_FOUR, false, true, false},
      {8, "POLY", 46, BODY_FOUR, false, true, false},
      {9, "SYMBOL", 46, BODY_FOUR_PTS, false, false, false},
      {12, "DIM", 46, BODY_FOUR_PTS, false, false, true},
      {14, "COMPLX", 46, BODY_LIST, true, true, false},
      {15, "MARK", 46, BODY_MARK, false, false, false},
      {16, "ICON", 46, BODY_NONE, false, false, false},
      {17, "SPLINE", 46, BODY_LIST, true, true, false},
      {18, "COORD", 46, BODY_FOUR_PTS, false, false, false},
      {19, "ANGLE", 46, BODY_FOUR, false, false, false},
      {22, "LEADER", 46, BODY_FOUR_PTS, false, false, true},
  };
  std::set<int> used;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    used.insert(c.code);
    const ObjectTypeInfo& info = TypeInfo(c.code);
    EXPECT_EQ(info.code, c.code);
    EXPECT_STREQ(ObjectTypeName(c.code), c.name);
    EXPECT_EQ(RecordBytes(c.code), c.bytes);
    EXPECT_EQ(info.body, c.body);
    EXPECT_EQ(HasPointList(c.code), c.list);
    EXPECT_EQ(info.fillable, c.fillable);
    EXPECT_EQ(info.far_point, c.far_point);
  }
  // Every other code, and codes outside a byte, names no object and has no file body.
  for (int code = -1; code <= 256; ++code) {
    if (used.count(code)) continue;
    SCOPED_TRACE(code);
    EXPECT_STREQ(ObjectTypeName(code), "");
    EXPECT_EQ(RecordBytes(code), 46);
    EXPECT_EQ(TypeInfo(code).body, BODY_NONE);
    EXPECT_FALSE(HasPointList(code));
    EXPECT_FALSE(TypeInfo(code).fillable);
    EXPECT_FALSE(TypeInfo(code).far_point);
  }
}

// [SECTION] Transforms

struct Pt {
  double x, y;
};

// The points that define an object, worked out from what its slots mean (not from the
// transforms): a transform of the object must move every one of them as it moves a plain point.
std::vector<Pt> DefiningPoints(const ObjectRecord& r) {
  const double x = r.Xr, y = r.Yr, dx = r.DX, dy = r.DY, a = r.A, b = r.B;
  const Pt p{x, y};
  const auto at = [&](double u, double v) { return Pt{x + u, y + v}; };
  // Clockwise angles with Y up, on the ellipse of radii rx, ry.
  const auto clockwise = [&](double rx, double ry, double t) {
    return at(rx * std::cos(t), -ry * std::sin(t));
  };
  switch (r.type) {
    case OBJ_LINE:
    case OBJ_DIM:
    case OBJ_LEADER:
      return {p, at(dx, dy)};
    case OBJ_ARROW:  // the tip and the head's end along the anticlockwise direction A
      return {p, at(dx * std::cos(a), dx * std::sin(a))};
    case OBJ_CIRCLE: {  // the ends of both axes, the X axis turned clockwise by B
      const double ry = dx / a;
      const double ux = dx * std::cos(b), uy = -dx * std::sin(b);
      const double vx = ry * std::sin(b), vy = ry * std::cos(b);
      return {p, at(ux, uy), at(-ux, -uy), at(vx, vy), at(-vx, -vy)};
    }
    case OBJ_STRING: {  // the base line's ends and the top of the first character
      const double along = static_cast<double>(r.text.size()) * dx;
      return {p, at(along * a, along * b), at(-dy * b, dy * a)};
    }
    case OBJ_BOX: {  // corner, width along clockwise A, height below it
      const double ux = dx * std::cos(a), uy = -dx * std::sin(a);
      const double vx = -dy * std::sin(a), vy = -dy * std::cos(a);
      return {p, at(ux, uy), at(ux + vx, uy + vy), at(vx, vy)};
    }
    case OBJ_BEZIER:
      return {p, at(dx, dy), at(a, b)};
    case OBJ_ARC:  // centre, start, middle and end on the ellipse of aspect DY
    case OBJ_ANGLE:
      return {p, clockwise(dx, dx / dy, a), clockwise(dx, dx / dy, (a + b) / 2),
              clockwise(dx, dx / dy, b)};
    case OBJ_POLY: {  // centre and every vertex
      std::vector<Pt> points{p};
      const int sides = static_cast<int>(std::lround(b));
      for (int k = 0; k < sides; ++k)
        points.push_back(clockwise(dx, dx / dy, a + 2 * kPi * k / sides));
      return points;
    }
    case OBJ_SYMBOL: {  // the members as the instance places them
      std::vector<Pt> points{p};
      const std::vector<OwnedObject>* members = ShownSymbolMembers(r, 0);
      if (!members) return points;
      for (const OwnedObject& m : *members) {
        ObjectRecord placed;
        PlaceSymbolMember(r, *m, placed);
        for (const Pt& q : DefiningPoints(placed)) points.push_back(q);
      }
      return points;
    }
    case OBJ_COMPLX:
    case OBJ_SPLINE: {
      std::vector<Pt> points{p};
      double vx = x, vy = y;
      for (const PointStep& step : r.points) {
        vx += step.dX;
        vy += step.dY;
        points.push_back({vx, vy});
      }
      return points;
    }
    default:
      return {p};
  }
}

// Every expected point is matched by its own actual point (in any order: a mirror reverses arcs).
::testing::AssertionResult SamePoints(const std::vector<Pt>& expected, std::vector<Pt> actual) {
  if (expected.size() != actual.size()) {
    return ::testing::AssertionFailure()
           << expected.size() << " points expected, " << actual.size() << " found";
  }
  for (const Pt& e : expected) {
    const double tolerance = 1e-9 * (1 + std::abs(e.x) + std::abs(e.y));
    bool found = false;
    for (size_t i = 0; i < actual.size() && !found; ++i) {
      if (std::abs(actual[i].x - e.x) <= tolerance && std::abs(actual[i].y - e.y) <= tolerance) {
        actual.erase(actual.begin() + static_cast<std::ptrdiff_t>(i));
        found = true;
      }
    }
    if (!found)
      return ::testing::AssertionFailure() << "no point at (" << e.x << ", " << e.y << ")";
  }
  return ::testing::AssertionSuccess();
}

enum TransformBit {
  MOVE = 1,
  SCALE = 2,
  STRETCH = 4,
  ROTATE = 8,
  MIRROR = 16,
  SCALE_NEGATIVE = 32,  // a negative uniform factor
  FLIP_X = 64,          // scale (-1, 1): a mirror
  FLIP_Y = 128,         // scale (1, -1): a mirror in a level line
  REFLECTIONS = MIRROR | SCALE_NEGATIVE | FLIP_X | FLIP_Y,
  ALL = 255
};

struct Transform {
  const char* name;
  int bit;
  void (*apply)(ObjectRecord&);
  Pt (*map)(Pt);  // the same transform of a plain point
};

const Transform kTransforms[] = {
    {"move", MOVE, [](ObjectRecord& r) { MoveObject(r, 3, -4); },
     [](Pt p) {
       return Pt{p.x + 3, p.y - 4};
     }},
    {"scale 2 about (1, -1)", SCALE, [](ObjectRecord& r) { ScaleObject(r, 2, 2, 1, -1); },
     [](Pt p) {
       return Pt{(p.x - 1) * 2 + 1, (p.y + 1) * 2 - 1};
     }},
    {"stretch (2, 0.5) about (-3, 2)", STRETCH,
     [](ObjectRecord& r) { ScaleObject(r, 2, 0.5, -3, 2); },
     [](Pt p) {
       return Pt{(p.x + 3) * 2 - 3, (p.y - 2) * 0.5 + 2};
     }},
    {"rotate 0.7 about (2, 5)", ROTATE, [](ObjectRecord& r) { RotateObject(r, 2, 5, 0.7); },
     [](Pt p) {
       const double c = std::cos(0.7), s = std::sin(0.7), x = p.x - 2, y = p.y - 5;
       return Pt{2 + x * c - y * s, 5 + x * s + y * c};
     }},
    {"mirror in X = 4", MIRROR, [](ObjectRecord& r) { MirrorObject(r, 4); },
     [](Pt p) {
       return Pt{8 - p.x, p.y};
     }},
    {"scale -2 about (1, -1)", SCALE_NEGATIVE,
     [](ObjectRecord& r) { ScaleObject(r, -2, -2, 1, -1); },
     [](Pt p) {
       return Pt{(p.x - 1) * -2 + 1, (p.y + 1) * -2 - 1};
     }},
    {"scale (-1, 1) about (4, 0)", FLIP_X, [](ObjectRecord& r) { ScaleObject(r, -1, 1, 4, 0); },
     [](Pt p) {
       return Pt{8 - p.x, p.y};
     }},
    {"scale (1, -1) about (0, 1.5)", FLIP_Y, [](ObjectRecord& r) { ScaleObject(r, 1, -1, 0, 1.5); },
     [](Pt p) {
       return Pt{p.x, 3 - p.y};
     }},
};

TEST_F(ObjectGeometryTest, EveryTypeMovesItsDefiningPointsLikePlainPoints) {
  ObjectRecord member_line = Record(OBJ_LINE, 1, 0, 10, 2);
  ObjectRecord member_arc = Record(OBJ_ARC, -2, 3, 4, 1, 0.3, 2.0);
  DefineSymbol(1, {member_line, member_arc});
  ObjectRecord text = Record(OBJ_STRING, 2, 3, 1.5, 2, std::cos(kPi / 6), std::sin(kPi / 6));
  text.text = "ABC";
  ObjectRecord level_text = Record(OBJ_STRING, 2, 3, 1.5, 2, 1, 0);
  level_text.text = "ABC";
  ObjectRecord turned_symbol = Record(OBJ_SYMBOL, 20, 10, 2, 2, 0.5);
  turned_symbol.PTS = 1;
  ObjectRecord stretched_symbol = Record(OBJ_SYMBOL, 20, 10, 1.5, 0.5);
  stretched_symbol.PTS = 1;
  struct Case {
    const char* name;
    ObjectRecord r;
    int transforms;  // those under which the type's rules keep the shape
  };
  const Case cases[] = {
      {"LINE", Record(OBJ_LINE, 1, 2, 3, 4), ALL},
      {"ARROW along X", Record(OBJ_ARROW, 5, 5, 4, 0.8, 0), ALL},
      // A slanted head or symbol cannot follow a stretch (it would be sheared).
      {"ARROW slanted", Record(OBJ_ARROW, 5, 5, 4, 0.8, 1.1), ALL & ~STRETCH},
      {"CIRCLE with aspect 2", Record(OBJ_CIRCLE, 1, 1, 3, 0, 2, 0), ALL},
      {"CIRCLE turned", Record(OBJ_CIRCLE, 1, 1, 3, 0, 1.5, 0.4), ALL & ~STRETCH},
      // A mirrored text stays readable: its box is mirrored, not its first character.
      {"STRING level", level_text, ALL & ~REFLECTIONS},
      {"STRING slanted", text, MOVE | SCALE | ROTATE},
      {"BOX level", Record(OBJ_BOX, 1, 2, 6, 3, 0), ALL},
      {"BOX turned", Record(OBJ_BOX, 1, 2, 6, 3, 0.3), ALL & ~STRETCH},
      {"BEZIER", Record(OBJ_BEZIER, 1, 2, 8, -2, 3, 5), ALL},
      {"ARC", Record(OBJ_ARC, 3, 4, 5, 1, 0.2, 2.0), ALL},
      {"ARC with aspect 0.5", Record(OBJ_ARC, 3, 4, 5, 0.5, 0.2, 2.0), ALL & ~ROTATE},
      {"POLY", Record(OBJ_POLY, 3, 4, 5, 1, 0.3, 6), ALL},
      {"POLY with aspect 2", Record(OBJ_POLY, 3, 4, 5, 2, 0.3, 5), ALL & ~ROTATE},
      {"SYMBOL scaled and turned", turned_symbol, MOVE | SCALE | ROTATE | REFLECTIONS},
      {"SYMBOL stretched", stretched_symbol, MOVE | SCALE | STRETCH},
      {"DIM", Record(OBJ_DIM, 1, 2, 30, 10, 2, 1.5), ALL},
      {"COMPLX", Polyline(OBJ_COMPLX, {{0, 0}, {10, 0}, {10, 5}, {-2, 7}}), ALL},
      {"SPLINE", Polyline(OBJ_SPLINE, {{1, 1}, {4, 6}, {8, 2}}), ALL},
      {"MARK", Record(OBJ_MARK, 1, 2, 5, 5, 1, 0), ALL},
      {"ICON", Record(OBJ_ICON, 1, 2, 5, 5, 1, 0), ALL},
      {"COORD", Record(OBJ_COORD, 1, 2, 15, 20, 1, 0), ALL},
      {"ANGLE", Record(OBJ_ANGLE, 1, 2, 50, 1, 0.3, 1.2), ALL},
      {"ANGLE with aspect 2", Record(OBJ_ANGLE, 1, 2, 50, 2, 0.3, 1.2), ALL & ~ROTATE},
      {"LEADER", Record(OBJ_LEADER, 5, 5, -2, 3, kPi / 3, 20), ALL},
  };
  for (const Case& c : cases) {
    for (const Transform& t : kTransforms) {
      if (!(c.transforms & t.bit)) continue;
      SCOPED_TRACE(std::string(c.name) + ", " + t.name);
      std::vector<Pt> expected = DefiningPoints(c.r);
      for (Pt& q : expected) q = t.map(q);
      ObjectRecord changed = c.r;
      t.apply(changed);
      EXPECT_TRUE(SamePoints(expected, DefiningPoints(changed)));
    }
  }
  // The symbol's definition is not touched by placing it.
  const ObjectRecord& stored = *SymbolTable.entries[1].members[0];
  EXPECT_EQ(stored.Xr, 1.0);
  EXPECT_EQ(stored.DX, 10.0);
}

// The four corners of a text's box: base line start and end, and the tops above them.
std::vector<Pt> TextBox(const ObjectRecord& r) {
  const double along = static_cast<double>(r.text.size()) * r.DX;
  const double ax = along * r.A, ay = along * r.B, ux = -r.DY * r.B, uy = r.DY * r.A;
  return {{r.Xr, r.Yr},
          {r.Xr + ax, r.Yr + ay},
          {r.Xr + ux, r.Yr + uy},
          {r.Xr + ax + ux, r.Yr + ay + uy}};
}

// A mirrored or negatively scaled text fills the image of its box and stays readable: drawn (a
// text of negative advance or height is not), reading along -angle after one reflection and along
// its angle after two.
TEST(ObjectTransformTest, AReflectedTextFillsTheImageOfItsBoxAndStaysReadable) {
  for (const Transform& t : kTransforms) {
    if (!(t.bit & REFLECTIONS)) continue;
    const bool turned_over = t.bit != SCALE_NEGATIVE;
    for (const double degrees : {0.0, 30.0, 90.0, 200.0}) {
      SCOPED_TRACE(std::string(t.name) + " at " + std::to_string(degrees));
      const double angle = degrees * kPi / 180;
      ObjectRecord r = Record(OBJ_STRING, 2, 3, 1.5, 2, std::cos(angle), std::sin(angle));
      r.text = "ABCD";
      std::vector<Pt> expected = TextBox(r);
      for (Pt& q : expected) q = t.map(q);
      const double size = t.bit == SCALE_NEGATIVE ? 2 : 1;
      t.apply(r);
      EXPECT_TRUE(SamePoints(expected, TextBox(r)));
      EXPECT_NEAR(r.DX, 1.5 * size, 1e-9);
      EXPECT_NEAR(r.DY, 2 * size, 1e-9);
      EXPECT_NEAR(r.A, std::cos(angle), 1e-9);
      EXPECT_NEAR(r.B, (turned_over ? -1 : 1) * std::sin(angle), 1e-9);
    }
  }
}

// A reflected dimension reads as before along X, with its text sizes positive: its ends change
// places where the reflection turns it round, except a radius dimension's (its arrow is at its
// end, on the circle).
TEST(ObjectTransformTest, AReflectedDimensionStaysReadable) {
  for (const Transform& t : kTransforms) {
    if (!(t.bit & REFLECTIONS)) continue;
    for (const int kind : {0, 1, 2}) {
      SCOPED_TRACE(std::string(t.name) + " kind " + std::to_string(kind));
      ObjectRecord r = Record(OBJ_DIM, 1, 2, 10, 3, 2, 1.5);
      r.WIDTH = static_cast<uint8_t>(kind * 16 + 3);
      const Pt start = t.map({1, 2}), end = t.map({11, 5});
      t.apply(r);
      EXPECT_EQ(r.WIDTH, kind * 16 + 3);
      EXPECT_GT(r.A, 0.0);
      EXPECT_GT(r.B, 0.0);
      const bool swapped = kind != 1 && end.x < start.x;
      const Pt first = swapped ? end : start, second = swapped ? start : end;
      EXPECT_NEAR(r.Xr, first.x, 1e-9);
      EXPECT_NEAR(r.Yr, first.y, 1e-9);
      EXPECT_NEAR(r.Xr + r.DX, second.x, 1e-9);
      EXPECT_NEAR(r.Yr + r.DY, second.y, 1e-9);
      if (kind != 1) {
        EXPECT_GT(r.DX, 0.0);
      }
    }
  }
}

TEST(ObjectTransformTest, TypesWithoutShapeSlotsKeepThemUnderEveryTransform) {
  for (const ObjectType type : {OBJ_MARK, OBJ_ICON, OBJ_COORD, ObjectType{0}}) {
    for (const Transform& t : kTransforms) {
      SCOPED_TRACE(std::string(ObjectTypeName(type)) + " " + t.name);
      const ObjectRecord before = Record(type, 1, 2, 5, 6, 0.3, 1.2);
      ObjectRecord r = before;
      t.apply(r);
      EXPECT_EQ(r.DX, before.DX);
      EXPECT_EQ(r.DY, before.DY);
      EXPECT_EQ(r.A, before.A);
      EXPECT_EQ(r.B, before.B);
    }
  }
}

TEST(ObjectTransformTest, RulesForSizesAndAngles) {
  struct Case {
    const char* name;
    ObjectRecord r;
    void (*apply)(ObjectRecord&);
    double xr, yr, dx, dy, a, b;  // expected
  };
  const Case cases[] = {
      {"CIRCLE scaled (2, 2) about the origin", Record(OBJ_CIRCLE, 1, 1, 1, 0, 1),
       [](ObjectRecord& r) { ScaleObject(r, 2, 2, 0, 0); }, 2, 2, 2, 0, 1, 0},
      {"CIRCLE scaled (2, 1): aspect doubles", Record(OBJ_CIRCLE, 1, 1, 1, 0, 1.5),
       [](ObjectRecord& r) { ScaleObject(r, 2, 1, 0, 0); }, 2, 1, 2, 0, 3, 0},
      {"CIRCLE turned: its rotation runs clockwise", Record(OBJ_CIRCLE, 0, 0, 1, 0, 1, 0.5),
       [](ObjectRecord& r) { RotateObject(r, 0, 0, 0.2); }, 0, 0, 1, 0, 1, 0.3},
      {"ARC scaled (1, 2): aspect halves", Record(OBJ_ARC, 0, 0, 3, 1, 0, 1),
       [](ObjectRecord& r) { ScaleObject(r, 1, 2, 0, 0); }, 0, 0, 3, 0.5, 0, 1},
      {"ARC 0..pi/2 turned 90", Record(OBJ_ARC, 0, 0, 3, 1, 0, kPi / 2),
       [](ObjectRecord& r) { RotateObject(r, 0, 0, kPi / 2); }, 0, 0, 3, 1, -kPi / 2, 0},
      {"ARC 0..pi/2 mirrored", Record(OBJ_ARC, 0, 0, 3, 1, 0, kPi / 2),
       [](ObjectRecord& r) { MirrorObject(r, 5); }, 10, 0, 3, 1, kPi / 2, kPi},
      {"LINE turned 90", Record(OBJ_LINE, 0, 0, 10, 0),
       [](ObjectRecord& r) { RotateObject(r, 0, 0, kPi / 2); }, 0, 0, 0, 10, 0, 0},
      {"LINE mirrored in X = 5", Record(OBJ_LINE, 0, 0, 2, 0),
       [](ObjectRecord& r) { MirrorObject(r, 5); }, 10, 0, -2, 0, 0, 0},
      {"STRING at 30 degrees turned 60", Record(OBJ_STRING, 0, 0, 2, 3, std::sqrt(3) / 2, 0.5),
       [](ObjectRecord& r) { RotateObject(r, 0, 0, kPi / 3); }, 0, 0, 2, 3, 0, 1},
      {"STRING mirrored: it keeps its sizes and reads at -30 degrees",
       Record(OBJ_STRING, 1, 0, 2, 3, std::sqrt(3) / 2, 0.5),
       [](ObjectRecord& r) { MirrorObject(r, 0); }, -1, 0, 2, 3, std::sqrt(3) / 2, -0.5},
      {"ARROW pointing up scaled (2, 3)", Record(OBJ_ARROW, 0, 0, 4, 1, kPi / 2),
       [](ObjectRecord& r) { ScaleObject(r, 2, 3, 0, 0); }, 0, 0, 12, 2, kPi / 2, 0},
      {"ARROW mirrored: head length and direction change sign", Record(OBJ_ARROW, 1, 0, 4, 1, 0.5),
       [](ObjectRecord& r) { MirrorObject(r, 0); }, -1, 0, -4, 1, -0.5, 0},
      {"ARROW turned 45 scaled 3: sizes times 3", Record(OBJ_ARROW, 0, 0, 4, 1, kPi / 4),
       [](ObjectRecord& r) { ScaleObject(r, 3, 3, 0, 0); }, 0, 0, 12, 3, kPi / 4, 0},
      {"ARROW scaled -2: the head turns round", Record(OBJ_ARROW, 1, 1, 4, 1, 0.5),
       [](ObjectRecord& r) { ScaleObject(r, -2, -2, 0, 0); }, -2, -2, -8, -2, 0.5, 0},
      {"SYMBOL turned 45 scaled (2, 4)", Record(OBJ_SYMBOL, 0, 0, 1, 1, kPi / 4),
       [](ObjectRecord& r) { ScaleObject(r, 2, 4, 0, 0); }, 0, 0, std::sqrt(10), std::sqrt(10),
       kPi / 4, 0},
      {"SYMBOL mirrored: a negative X scale, turned the other way",
       Record(OBJ_SYMBOL, 1, 0, 2, 3, 0.5), [](ObjectRecord& r) { MirrorObject(r, 0); }, -1, 0, -2,
       3, -0.5, 0},
      // The text runs along the line: its height (across) takes X, its width (along) Y.
      {"vertical DIM scaled (2, 3)", Record(OBJ_DIM, 0, 0, 0, 10, 2, 1),
       [](ObjectRecord& r) { ScaleObject(r, 2, 3, 0, 0); }, 0, 0, 0, 30, 4, 3},
      {"level DIM scaled (2, 3)", Record(OBJ_DIM, 0, 0, 10, 0, 2, 1),
       [](ObjectRecord& r) { ScaleObject(r, 2, 3, 0, 0); }, 0, 0, 20, 0, 6, 2},
      {"DIM at 45 degrees scaled 2", Record(OBJ_DIM, 0, 0, 10, 10, 2, 1),
       [](ObjectRecord& r) { ScaleObject(r, 2, 2, 0, 0); }, 0, 0, 20, 20, 4, 2},
      {"BOX mirrored", Record(OBJ_BOX, 1, 0, 6, 3, 0.3, 0.25),
       [](ObjectRecord& r) { MirrorObject(r, 0); }, -1, 0, 6, -3, kPi - 0.3, -0.25},
      {"CIRCLE turned mirrored", Record(OBJ_CIRCLE, 1, 0, 6, 0, 2, 0.3),
       [](ObjectRecord& r) { MirrorObject(r, 0); }, -1, 0, 6, 0, 2, -0.3},
      {"ANGLE 0..pi/2 mirrored", Record(OBJ_ANGLE, 0, 0, 3, 1, 0, kPi / 2),
       [](ObjectRecord& r) { MirrorObject(r, 5); }, 10, 0, 3, 1, kPi / 2, kPi},
      {"ANGLE turned 90", Record(OBJ_ANGLE, 0, 0, 3, 1, 0, kPi / 2),
       [](ObjectRecord& r) { RotateObject(r, 0, 0, kPi / 2); }, 0, 0, 3, 1, -kPi / 2, 0},
      {"POLY mirrored", Record(OBJ_POLY, 1, 0, 6, 1, 0.3, 5),
       [](ObjectRecord& r) { MirrorObject(r, 0); }, -1, 0, 6, 1, kPi - 0.3, 5},
      {"POLY turned", Record(OBJ_POLY, 0, 0, 6, 1, 0.3, 5),
       [](ObjectRecord& r) { RotateObject(r, 0, 0, 0.1); }, 0, 0, 6, 1, 0.2, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectRecord r = c.r;
    c.apply(r);
    EXPECT_NEAR(r.Xr, c.xr, 1e-9);
    EXPECT_NEAR(r.Yr, c.yr, 1e-9);
    EXPECT_NEAR(r.DX, c.dx, 1e-9);
    EXPECT_NEAR(r.DY, c.dy, 1e-9);
    EXPECT_NEAR(r.A, c.a, 1e-9);
    EXPECT_NEAR(r.B, c.b, 1e-9);
  }
}

TEST(ObjectTransformTest, ComplexLineStepsFollowEachTransform) {
  struct Case {
    const char* name;
    void (*apply)(ObjectRecord&);
    double xr, yr;
    std::vector<PointStep> steps;
  };
  const Case cases[] = {
      {"turned 90",
       [](ObjectRecord& r) { RotateObject(r, 0, 0, kPi / 2); },
       -4,
       1,
       {{0, 10}, {-5, 0}}},
      {"mirrored in X = 1", [](ObjectRecord& r) { MirrorObject(r, 1); }, 1, 4, {{-10, 0}, {0, 5}}},
      {"scaled (2, 3) about (1, 1)",
       [](ObjectRecord& r) { ScaleObject(r, 2, 3, 1, 1); },
       1,
       10,
       {{20, 0}, {0, 15}}},
      {"moved", [](ObjectRecord& r) { MoveObject(r, -1, 1); }, 0, 5, {{10, 0}, {0, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectRecord r = Polyline(OBJ_COMPLX, {{1, 4}, {11, 4}, {11, 9}});
    r.DX = 11;  // the end-vertex cache is left to the next drawing
    r.DY = 9;
    c.apply(r);
    EXPECT_NEAR(r.Xr, c.xr, 1e-9);
    EXPECT_NEAR(r.Yr, c.yr, 1e-9);
    ASSERT_EQ(r.points.size(), c.steps.size());
    EXPECT_EQ(r.PTS, c.steps.size());
    for (size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_NEAR(r.points[i].dX, c.steps[i].dX, 1e-9) << i;
      EXPECT_NEAR(r.points[i].dY, c.steps[i].dY, 1e-9) << i;
    }
    EXPECT_EQ(r.DX, 11.0);
    EXPECT_EQ(r.DY, 9.0);
  }
}

// [SECTION] Symbol placement

TEST_F(ObjectGeometryTest, SymbolPlacementScalesTurnsAndMovesAMember) {
  ObjectRecord member = Record(OBJ_LINE, 1, 0, 10, 0);
  DefineSymbol(1, {member});
  struct Case {
    const char* name;
    double sx, sy, angle;
    double xr, yr, dx, dy;
  };
  const Case cases[] = {
      {"moved only", 1, 1, 0, 101, 50, 10, 0},
      {"scaled (2, 3)", 2, 3, 0, 102, 50, 20, 0},
      {"turned a quarter anticlockwise", 1, 1, kPi / 2, 100, 51, 0, 10},
      {"scaled 2 and turned a quarter", 2, 2, kPi / 2, 100, 52, 0, 20},
  };
  ObjectRecord placed;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectRecord instance = Record(OBJ_SYMBOL, 100, 50, c.sx, c.sy, c.angle);
    instance.PTS = 1;
    const std::vector<OwnedObject>* members = ShownSymbolMembers(instance, 0);
    ASSERT_NE(members, nullptr);
    PlaceSymbolMember(instance, *members->at(0), placed);
    EXPECT_NEAR(placed.Xr, c.xr, 1e-9);
    EXPECT_NEAR(placed.Yr, c.yr, 1e-9);
    EXPECT_NEAR(placed.DX, c.dx, 1e-9);
    EXPECT_NEAR(placed.DY, c.dy, 1e-9);
    EXPECT_EQ(members->at(0)->Xr, 1.0);
    EXPECT_EQ(members->at(0)->DX, 10.0);
  }
}

TEST_F(ObjectGeometryTest, OnlySymbolsOneToHundredWithinTheNestingLimitShowMembers) {
  DefineSymbol(100, {Record(OBJ_LINE, 0, 0, 1, 0)});
  DefineSymbol(101, {Record(OBJ_LINE, 0, 0, 1, 0)});
  ObjectRecord instance = Record(OBJ_SYMBOL, 0, 0, 1, 1);
  struct Case {
    int number, depth;
    bool shown;
  };
  const Case cases[] = {{0, 0, false},
                        {1, 0, true},
                        {100, 0, true},
                        {101, 0, false},
                        {100, kMaxSymbolNesting - 1, true},
                        {100, kMaxSymbolNesting, false}};
  for (const Case& c : cases) {
    instance.PTS = static_cast<uint8_t>(c.number);
    EXPECT_EQ(ShownSymbolMembers(instance, c.depth) != nullptr, c.shown)
        << c.number << " at depth " << c.depth;
  }
  SymbolTable.count = 50;  // beyond the defined symbols
  instance.PTS = 100;
  EXPECT_EQ(ShownSymbolMembers(instance, 0), nullptr);
}

// [SECTION] Extents

TEST_F(ObjectGeometryTest, ObjectExtentsCoverEveryType) {
  struct Case {
    const char* name;
    ObjectType type;
    double xr, yr, dx, dy, a, b;
    double min_x, min_y, max_x, max_y;
  };
  const Case cases[] = {
      {"LINE", OBJ_LINE, 1, 2, 3, -4, 0, 0, 1, -2, 4, 2},
      // The head DX long and DY wide may be turned any way about its tip.
      {"ARROW any way", OBJ_ARROW, 10, 10, 3, 2, 0, 0, 7, 7, 13, 13},
      {"CIRCLE with aspect 2", OBJ_CIRCLE, 0, 0, 4, 0, 2, 0, -4, -2, 4, 2},
      {"ARC with aspect 0.5", OBJ_ARC, 0, 0, 4, 0.5, 0, 1, -4, -8, 4, 8},
      // DY is the aspect: the vertices lie on the ellipse of the circumradius.
      {"POLY with aspect 2", OBJ_POLY, 1, 1, 4, 2, 0, 6, -3, -1, 5, 3},
      {"BEZIER end and control", OBJ_BEZIER, 0, 0, 10, 0, 5, 7, 0, 0, 10, 7},
      {"STRING text box", OBJ_STRING, 0, 0, 2, 3, 0, 1, -3, 0, 0, 4},  // 2 characters upward
      // The head of size B at the base; the leg at pi - A (DX and DY differ in sign) up to DY,
      // then the shoulder DX long.
      {"LEADER", OBJ_LEADER, 5, 5, -2, 3, 1, 1, 5 - 3 / std::tan(1.0) - 2, 4, 6, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetObjectStore();
    SizeObjectStore();
    ObjectRecord r = Record(c.type, c.xr, c.yr, c.dx, c.dy, c.a, c.b);
    if (c.type == OBJ_STRING) r.text = "AB";
    Add(r);
    double x0, y0, x1, y1;
    ASSERT_TRUE(ObjectExtents(1, 1, x0, y0, x1, y1));
    EXPECT_DOUBLE_EQ(x0, c.min_x);
    EXPECT_DOUBLE_EQ(y0, c.min_y);
    EXPECT_DOUBLE_EQ(x1, c.max_x);
    EXPECT_DOUBLE_EQ(y1, c.max_y);
  }
}

// Labels and dimensions: the box holds the text as it is drawn, and a dimension's arrowheads.
TEST_F(ObjectGeometryTest, ObjectExtentsHoldTheTextsOfLabelsAndDimensions) {
  ObjectRecord coord = Record(OBJ_COORD, 10, 20, 2, 3, 1, 0);  // 2 wide, 3 high, level
  Extents box;
  ExtendByObject(coord, box);
  EXPECT_DOUBLE_EQ(box.min_x, 10);
  EXPECT_DOUBLE_EQ(box.max_x, 10 + 2.0 * static_cast<double>(CoordinateLabel(coord).size()));
  EXPECT_DOUBLE_EQ(box.max_y, 23);

  // A short level dimension whose text is wider than its line; arrowheads as high as the text.
  ObjectRecord dim = Record(OBJ_DIM, 0, 0, 1, 0, 0.5, 1);
  dim.STYLE = UNIT_METER;
  dim.WIDTH = 3;  // three decimals
  Extents dim_box;
  ExtendByObject(dim, dim_box);
  const double text = static_cast<double>(DimensionText(dim).size());
  ASSERT_GT(text, 1);
  EXPECT_DOUBLE_EQ(dim_box.min_x, (1 - text) / 2);
  EXPECT_DOUBLE_EQ(dim_box.max_x, (1 + text) / 2);
  EXPECT_DOUBLE_EQ(dim_box.min_y, -0.5);
  EXPECT_DOUBLE_EQ(dim_box.max_y, 0.5);
}

TEST_F(ObjectGeometryTest, ObjectExtentsOfRangesPolylinesAndSymbols) {
  double x0 = 7, y0 = 7, x1 = 7, y1 = 7;
  EXPECT_FALSE(ObjectExtents(1, 5, x0, y0, x1, y1));
  EXPECT_EQ(x0, 7);

  Add(Polyline(OBJ_COMPLX, {{0, 0}, {10, -3}}));
  DefineSymbol(1, {Record(OBJ_LINE, 0, 0, 10, 0)});
  ObjectRecord instance = Record(OBJ_SYMBOL, 50, 50, 2, 2, kPi / 2);
  instance.PTS = 1;
  Add(instance);
  Add(Record(OBJ_LINE, -100, -100, 1, 1));
  ASSERT_TRUE(ObjectExtents(1, 2, x0, y0, x1, y1));
  EXPECT_DOUBLE_EQ(x0, 0);
  EXPECT_DOUBLE_EQ(y0, -3);
  EXPECT_NEAR(x1, 50, 1e-9);
  EXPECT_NEAR(y1, 70, 1e-9);  // the member turned up and doubled
}

TEST_F(ObjectGeometryTest, ExtentsOfOneObjectFollowItsTransforms) {
  // The box of a scaled object is the scaled box (for shapes whose box is made of points).
  for (const ObjectRecord& r :
       {Record(OBJ_LINE, 1, 2, 3, -4), Record(OBJ_BEZIER, 0, 0, 10, 0, 5, 7),
        Polyline(OBJ_SPLINE, {{1, 1}, {4, 6}, {8, 2}})}) {
    SCOPED_TRACE(ObjectTypeName(r.type));
    Extents before, after;
    ExtendByObject(r, before);
    ObjectRecord scaled = r;
    ScaleObject(scaled, 2, 3, 1, 1);
    ExtendByObject(scaled, after);
    EXPECT_NEAR(after.min_x, (before.min_x - 1) * 2 + 1, 1e-9);
    EXPECT_NEAR(after.max_x, (before.max_x - 1) * 2 + 1, 1e-9);
    EXPECT_NEAR(after.min_y, (before.min_y - 1) * 3 + 1, 1e-9);
    EXPECT_NEAR(after.max_y, (before.max_y - 1) * 3 + 1, 1e-9);
  }
}

// [SECTION] End and attach points

TEST(ObjectEndPointsTest, OpenObjectsHaveTwoEnds) {
  struct Case {
    const char* name;
    ObjectRecord r;
    bool open;
    double start_x, start_y, end_x, end_y;
  };
  const Case cases[] = {
      {"LINE", Record(OBJ_LINE, 1, 2, 3, 4), true, 1, 2, 4, 6},
      {"BEZIER", Record(OBJ_BEZIER, 0, 0, 8, 2, 3, 4), true, 0, 0, 8, 2},
      {"DIM", Record(OBJ_DIM, 1, 2, -10, 4, 7, 7), true, 1, 2, -9, 6},
      {"LEADER", Record(OBJ_LEADER, 5, 5, -2, 3, 1, 1), true, 5, 5, 3, 8},
      // Clockwise from the right to below the centre, Y radius 2 / 0.5.
      {"ARC", Record(OBJ_ARC, 1, 1, 2, 0.5, 0, kPi / 2), true, 3, 1, 1, -3},
      {"COMPLX", Polyline(OBJ_COMPLX, {{0, 0}, {10, 0}, {10, 5}}), true, 0, 0, 10, 5},
      {"SPLINE", Polyline(OBJ_SPLINE, {{1, 1}, {4, 6}, {8, 2}}), true, 1, 1, 8, 2},
      {"CIRCLE", Record(OBJ_CIRCLE, 0, 0, 3, 0, 1), false, 0, 0, 0, 0},
      {"POLY", Record(OBJ_POLY, 0, 0, 3, 1, 0, 5), false, 0, 0, 0, 0},
      {"STRING", Record(OBJ_STRING, 0, 0, 3, 1, 1, 0), false, 0, 0, 0, 0},
      {"SYMBOL", Record(OBJ_SYMBOL, 0, 0, 1, 1), false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldPoint start{-7, -7}, end{-7, -7};
    ASSERT_EQ(ObjectEndPoints(c.r, start, end), c.open);
    if (!c.open) continue;
    EXPECT_NEAR(start.X, c.start_x, 1e-9);
    EXPECT_NEAR(start.Y, c.start_y, 1e-9);
    EXPECT_NEAR(end.X, c.end_x, 1e-9);
    EXPECT_NEAR(end.Y, c.end_y, 1e-9);
  }
}

TEST(ObjectEndPointsTest, EndsOfATransformedObjectAreTheTransformedEnds) {
  const ObjectRecord objects[] = {
      Record(OBJ_LINE, 1, 2, 3, 4),
      Record(OBJ_ARC, 3, 4, 5, 1, 0.2, 2.0),
      Polyline(OBJ_COMPLX, {{0, 0}, {10, 0}, {10, 5}, {-2, 7}}),
      Record(OBJ_LEADER, 5, 5, -2, 3, kPi / 3, 20),
  };
  for (const ObjectRecord& r : objects) {
    for (const Transform& t : kTransforms) {
      SCOPED_TRACE(std::string(ObjectTypeName(r.type)) + ", " + t.name);
      WorldPoint start, end;
      ASSERT_TRUE(ObjectEndPoints(r, start, end));
      ObjectRecord changed = r;
      t.apply(changed);
      WorldPoint new_start, new_end;
      ASSERT_TRUE(ObjectEndPoints(changed, new_start, new_end));
      // A mirrored arc (one reflection) runs from the image of its old end to the image of its
      // old start.
      if (r.type == OBJ_ARC && (t.bit & (MIRROR | FLIP_X | FLIP_Y))) std::swap(start, end);
      const Pt s = t.map({start.X, start.Y}), e = t.map({end.X, end.Y});
      EXPECT_NEAR(new_start.X, s.x, 1e-9);
      EXPECT_NEAR(new_start.Y, s.y, 1e-9);
      EXPECT_NEAR(new_end.X, e.x, 1e-9);
      EXPECT_NEAR(new_end.Y, e.y, 1e-9);
    }
  }
}

struct AttachCase {
  const char* what;
  ObjectRecord r;
  double start_x, start_y, center_x, center_y, end_x, end_y;
};

// Every attach point lies on the object (or is its centre or reference point).
TEST(AttachPointTest, StartCentreAndEndOfEveryKind) {
  const double r2 = std::sqrt(0.5) * 10;
  // A drawn box: four steps back to its first corner, DX and DY holding that absolute end.
  ObjectRecord drawn_box = Polyline(OBJ_COMPLX, {{3, 4}, {8, 4}, {8, 6}, {3, 6}, {3, 4}});
  drawn_box.DX = 3;
  drawn_box.DY = 4;
  ObjectRecord open_path = Polyline(OBJ_COMPLX, {{1, 1}, {4, 1}, {4, 7}});
  open_path.DX = 99;  // a stale cache is not read
  open_path.DY = -99;
  const AttachCase cases[] = {
      {"LINE", Record(OBJ_LINE, 1, 2, 10, 20), 1, 2, 6, 12, 11, 22},
      {"DIM", Record(OBJ_DIM, 1, 2, -10, 4, 7, 7), 1, 2, -4, 4, -9, 6},
      // Arc angles run clockwise: A = 0 starts at the right, B = pi/2 ends below the centre.
      {"ARC", Record(OBJ_ARC, 5, 5, 10, 1, 0, kPi / 2), 15, 5, 5 + r2, 5 - r2, 5, -5},
      // Aspect 2: the Y radius is half the X radius, and the points lie on that ellipse.
      {"ARC with aspect 2", Record(OBJ_ARC, 5, 5, 10, 2, 0, kPi / 2), 15, 5, 5 + r2, 5 - r2 / 2, 5,
       0},
      {"CIRCLE", Record(OBJ_CIRCLE, 5, 6, 3, 0, 1, 0), 5, 6, 5, 6, 8, 6},
      {"CIRCLE with a stray DY", Record(OBJ_CIRCLE, 5, 6, 3, 7, 2, 0), 5, 6, 5, 6, 8, 6},
      // The first vertex, at angle A (clockwise) on the ellipse of aspect DY.
      {"POLY", Record(OBJ_POLY, 5, 6, 3, 1, kPi / 2, 6), 5, 6, 5, 6, 5, 3},
      {"POLY with aspect 2", Record(OBJ_POLY, 5, 6, 4, 2, kPi / 2, 5), 5, 6, 5, 6, 5, 4},
      {"BEZIER", Record(OBJ_BEZIER, 0, 0, 8, 2, 3, 4), 0, 0, 0, 0, 8, 2},
      // The height runs below the reference corner; the width clockwise at A.
      {"BOX", Record(OBJ_BOX, 1, 1, 4, 5, 0, 0), 1, 1, 1, 1, 5, -4},
      {"BOX turned a quarter", Record(OBJ_BOX, 1, 1, 4, 5, kPi / 2, 0), 1, 1, 1, 1, -4, -3},
      {"STRING", Record(OBJ_STRING, 2, 3, 4, 5, 1, 0), 2, 3, 2, 3, 6, 8},
      {"COMPLX drawn by DRAW BOX", drawn_box, 3, 4, 3, 4, 3, 4},
      {"COMPLX, open", open_path, 1, 1, 1, 1, 4, 7},
  };
  for (const AttachCase& c : cases) {
    SCOPED_TRACE(c.what);
    const double expected[3][2] = {
        {c.start_x, c.start_y}, {c.center_x, c.center_y}, {c.end_x, c.end_y}};
    for (int mode = ATTACH_START; mode <= ATTACH_END; ++mode) {
      const WorldPoint at = AttachPoint(c.r, mode);
      EXPECT_NEAR(at.X, expected[mode - 1][0], 1e-9) << "mode " << mode;
      EXPECT_NEAR(at.Y, expected[mode - 1][1], 1e-9) << "mode " << mode;
    }
  }
}

}  // namespace
