// The cutting edits.
//
// Index: [SECTION] Line geometry, [SECTION] The edits of one object, [SECTION] Shared steps,
// [SECTION] BREAK, [SECTION] TRIM, [SECTION] XTEND, [SECTION] FILLET, [SECTION] JOIN,
// [SECTION] EXPLODE.
#include "commands/edit/cutting_edits.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <tuple>
#include <utility>

#include "commands/edit/transform_edits.h"
#include "commands/settings/setup_dialogs.h"
#include "database/config_block.h"
#include "database/object_geometry.h"
#include "database/scoped_value.h"
#include "database/undo_buffer.h"
#include "graphics/display.h"
#include "graphics/fill.h"
#include "graphics/primitives.h"
#include "graphics/render.h"
#include "graphics/screen_damage.h"
#include "graphics/segment_sink.h"
#include "graphics/view.h"
#include "interaction/form_dialog.h"
#include "interaction/input.h"
#include "interaction/point_input.h"
#include "interaction/selection.h"
#include "interaction/status_lines.h"
#include "platform/platform.h"

namespace {

constexpr double kPi = std::numbers::pi;

double Distance(Point2 a, Point2 b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

bool Vertical(double m) {
  return std::fabs(m) >= kVerticalSlope;
}

Segment LineSegment(const ObjectRecord& r) {
  return {r.Xr, r.Yr, r.Xr + r.DX, r.Yr + r.DY};
}

// The record's slots from a segment: (Xr, Yr) its first point, (DX, DY) the step to its second.
void StoreSegment(const Segment& s, ObjectRecord* r) {
  r->Xr = s.x1;
  r->Yr = s.y1;
  r->DX = s.x2 - s.x1;
  r->DY = s.y2 - s.y1;
}

}  // namespace

// [SECTION] Line geometry

double LineSlope(const Segment& s) {
  if (s.x2 == s.x1) return kVerticalSlope;
  return (s.y2 - s.y1) / (s.x2 - s.x1);
}

double PerpendicularSlope(double m) {
  if (m == 0.0) return kVerticalSlope;
  if (Vertical(m)) return 0.0;
  return -1.0 / m;
}

bool IntersectLines(const Segment& a, const Segment& b, bool check, Point2* out) {
  const double ma = LineSlope(a), mb = LineSlope(b);
  if (ma == mb) return false;
  const double ba = a.y1 - ma * a.x1, bb = b.y1 - mb * b.x1;
  Point2 p;
  if (Vertical(ma)) {
    if (Vertical(mb)) return false;
    p.x = a.x1;
    p.y = mb == 0.0 ? b.y1 : mb * p.x + bb;
  } else if (Vertical(mb)) {
    p.x = b.x2;
    p.y = ma == 0.0 ? a.y1 : ma * p.x + ba;
  } else {
    p.x = (bb - ba) / (ma - mb);
    p.y = ma * p.x + ba;
  }
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  if (check) {
    // Bounds included; a rounding hair outside still counts as on the bound.
    const double slack =
        1e-9 * std::max({1.0, std::fabs(a.x1), std::fabs(a.x2), std::fabs(a.y1), std::fabs(a.y2)});
    if (p.x < std::min(a.x1, a.x2) - slack || p.x > std::max(a.x1, a.x2) + slack ||
        p.y < std::min(a.y1, a.y2) - slack || p.y > std::max(a.y1, a.y2) + slack) {
      return false;
    }
  }
  *out = p;
  return true;
}

double CutToPoint(Segment* s, Point2 q) {
  const Point2 p1{s->x1, s->y1}, p2{s->x2, s->y2};
  const double d1 = Distance(p1, q), d2 = Distance(p2, q);
  if (d1 < d2) {
    *s = {q.x, q.y, p2.x, p2.y};
  } else if (d2 < d1) {
    *s = {q.x, q.y, p1.x, p1.y};
  } else {
    return VectorAngle(p2.x - q.x, p2.y - q.y);
  }
  return VectorAngle(s->x2 - q.x, s->y2 - q.y);
}

Point2 FootPoint(const Segment& s, Point2 p) {
  const double m = LineSlope(s);
  if (Vertical(m)) return {s.x1, p.y};
  const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
  const double t = ((p.x - s.x1) * dx + (p.y - s.y1) * dy) / (dx * dx + dy * dy);
  return {s.x1 + t * dx, s.y1 + t * dy};
}

double ClockwiseAngle(Point2 c, Point2 p) {
  double a = std::atan2(-(p.y - c.y), p.x - c.x);
  if (a < 0) a += 2 * kPi;
  if (a >= 2 * kPi) a -= 2 * kPi;
  return a;
}

// [SECTION] The edits of one object

bool BreakLine(const ObjectRecord& line, Point2 b1, Point2 b2, ObjectRecord* kept,
               ObjectRecord* second, bool* has_second) {
  *has_second = false;
  if (line.type != OBJ_LINE) return false;
  const Segment s = LineSegment(line);
  const bool by_y = Vertical(LineSlope(s));
  auto along = [by_y](Point2 p) { return by_y ? p.y : p.x; };
  Point2 start{s.x1, s.y1}, end{s.x2, s.y2};
  if (along(end) < along(start)) std::swap(start, end);
  Point2 f1 = FootPoint(s, b1), f2 = FootPoint(s, b2);
  if (along(f2) < along(f1)) std::swap(f1, f2);
  auto inside = [&](Point2 p) { return along(start) < along(p) && along(p) < along(end); };
  const bool in1 = inside(f1), in2 = inside(f2);
  if (!in1 && !in2) return false;
  *kept = line;
  if (in1) {
    StoreSegment({start.x, start.y, f1.x, f1.y}, kept);
    if (in2) {
      *second = line;
      StoreSegment({f2.x, f2.y, end.x, end.y}, second);
      *has_second = true;
    }
  } else {
    StoreSegment({f2.x, f2.y, end.x, end.y}, kept);
  }
  return true;
}

namespace {

// Arcs whose angles both lie beyond a full turn are brought back by one.
void NormaliseArc(ObjectRecord* arc) {
  if (arc->A > 2 * kPi && arc->B > 2 * kPi) {
    arc->A = arc->A - 2 * kPi;
    arc->B = arc->B - 2 * kPi;
  }
}

// The same arc with a positive radius and aspect, its start angle in 0..2pi and its end not
// below its start: arcs made by ROTATE, MIRROR, FILLET or a negative SCALE may have their angles
// anywhere, in either order, and their radius or aspect negative.
ObjectRecord StandardArc(const ObjectRecord& arc) {
  ObjectRecord a = arc;
  double start = std::min<double>(a.A, a.B), end = std::max<double>(a.A, a.B);
  // A negative radius or aspect mirrors the points about an axis of the ellipse.
  const bool flip_x = a.DX < 0, flip_y = (a.DX < 0) != (a.DY < 0);
  if (flip_x) std::tie(start, end) = std::pair{kPi - end, kPi - start};
  if (flip_y) std::tie(start, end) = std::pair{-end, -start};
  a.DX = std::fabs(a.DX);
  a.DY = std::fabs(a.DY);
  const double turns = std::floor(start / (2 * kPi));
  start -= turns * 2 * kPi;
  end -= turns * 2 * kPi;
  a.A = start;
  a.B = end;
  return a;
}

}  // namespace

bool BreakArc(const ObjectRecord& arc, Point2 b1, Point2 b2, ObjectRecord* kept,
              ObjectRecord* second, bool* has_second) {
  *has_second = false;
  if (arc.type != OBJ_ARC) return false;
  const ObjectRecord a = StandardArc(arc);
  const double start = a.A, end = a.B;
  const Point2 c{arc.Xr, arc.Yr};
  double a1 = ClockwiseAngle(c, b1), a2 = ClockwiseAngle(c, b2);
  if (a1 < start) {
    a1 += 2 * kPi;
    a2 += 2 * kPi;
  }
  if (a1 > a2) a2 += 2 * kPi;
  auto inside = [&](double t) { return start <= t && t <= end; };
  *kept = a;
  if (inside(a1)) {
    if (inside(a2)) {
      *second = a;
      second->A = a2;
      second->B = end;
      NormaliseArc(second);
      *has_second = true;
    }
    kept->B = a1;
  } else {
    // The first break point lies off the arc: only the part from the second one on goes, and
    // nothing when that is off the arc too (the arc is never lengthened).
    double t = ClockwiseAngle(c, b2);
    while (t < start) t += 2 * kPi;
    if (!inside(t)) return false;
    kept->B = t;
  }
  NormaliseArc(kept);
  return true;
}

void BreakCircle(const ObjectRecord& circle, Point2 b1, Point2 b2, ObjectRecord* arc) {
  *arc = circle;
  arc->type = OBJ_ARC;
  arc->DY = circle.A;  // the aspect
  const Point2 c{circle.Xr, circle.Yr};
  const double start = ClockwiseAngle(c, b2);
  double end = ClockwiseAngle(c, b1);
  // Both points at one place leave the whole circle, as one full turn from there.
  if (end <= start) end += 2 * kPi;
  arc->A = start;
  arc->B = end;
}

int NearestVertex(const std::vector<Point2>& vertices, Point2 p) {
  int best = 0;
  for (int k = 1; k < static_cast<int>(vertices.size()); ++k) {
    if (Distance(vertices[k], p) < Distance(vertices[best], p)) best = k;
  }
  return best;
}

bool TrimLine(const ObjectRecord& c, Point2 pick, ObjectRecord* t) {
  Segment s = LineSegment(*t);
  Point2 cross;
  if (!IntersectLines(LineSegment(c), s, false, &cross)) return false;
  auto side = [&c](double x, double y) { return (y - c.Yr) * c.DX - (x - c.Xr) * c.DY; };
  if ((side(s.x1, s.y1) > 0) != (side(pick.x, pick.y) > 0)) {
    s.x2 = cross.x;
    s.y2 = cross.y;
  } else {
    s.x1 = cross.x;
    s.y1 = cross.y;
  }
  StoreSegment(s, t);
  return true;
}

bool ExtendLineTo(const std::vector<Point2>& crossings, ObjectRecord* line) {
  const Segment se = LineSegment(*line);
  const Point2 s{se.x1, se.y1}, e{se.x2, se.y2};
  bool found = false;
  Point2 best;
  for (const Point2& p : crossings) {
    if (!found || Distance(p, e) < Distance(best, e) || Distance(p, s) < Distance(best, s)) {
      best = p;
      found = true;
    }
  }
  if (!found) return false;
  if (Distance(best, s) < Distance(best, e)) {
    StoreSegment({e.x, e.y, best.x, best.y}, line);
  } else {
    StoreSegment({s.x, s.y, best.x, best.y}, line);
  }
  return true;
}

bool ExtendLine(const std::vector<Segment>& boundary, ObjectRecord* line) {
  std::vector<BoundaryPiece> pieces;
  for (const Segment& g : boundary) pieces.push_back({false, g});
  return ExtendLineTo(BoundaryCrossings(pieces, LineSegment(*line)), line);
}

bool ExactBoundary(const ObjectRecord& r, std::vector<BoundaryPiece>* pieces) {
  switch (r.type) {
    case OBJ_LINE:
      pieces->push_back({false, LineSegment(r)});
      return true;
    case OBJ_COMPLX: {
      const int n = std::min<int>(r.PTS, static_cast<int>(r.points.size()));
      WorldPoint from = PolylineVertex(r, 0);
      for (int k = 1; k <= n; ++k) {
        const WorldPoint to = PolylineVertex(r, k);
        pieces->push_back({false, {from.X, from.Y, to.X, to.Y}});
        from = to;
      }
      return true;
    }
    case OBJ_ARC:
    case OBJ_CIRCLE: {
      // As the renderer draws them: an arc from A to B with the aspect DY, a circle from 2pi
      // down to 0 with the aspect A (a zero aspect draws nothing).
      const bool arc = r.type == OBJ_ARC;
      const double aspect = arc ? r.DY : r.A;
      if (aspect == 0) return true;
      BoundaryPiece piece;
      piece.curve = true;
      piece.cx = r.Xr;
      piece.cy = r.Yr;
      piece.rx = r.DX;
      piece.ry = r.DX / aspect;
      piece.from = arc ? static_cast<double>(r.A) : 2 * kPi;
      piece.to = arc ? static_cast<double>(r.B) : 0.0;
      pieces->push_back(piece);
      return true;
    }
    default:
      return false;
  }
}

namespace {

// The crossings of the infinite line with one curve piece, in the curve's drawing order.
void CurveCrossings(const BoundaryPiece& c, const Segment& line, std::vector<Point2>* out) {
  if (c.rx == 0 || c.ry == 0) return;
  // The line in the ellipse's unit circle coordinates: (u + t du, v + t dv).
  const double u = (line.x1 - c.cx) / c.rx, v = -(line.y1 - c.cy) / c.ry;
  const double du = (line.x2 - line.x1) / c.rx, dv = -(line.y2 - line.y1) / c.ry;
  const double a = du * du + dv * dv, b = 2 * (u * du + v * dv), k = u * u + v * v - 1;
  const double disc = b * b - 4 * a * k;
  if (a == 0 || !(disc >= 0)) return;
  const double root = std::sqrt(disc);
  const double ts[2] = {(-b - root) / (2 * a), (-b + root) / (2 * a)};
  const double sweep = c.to - c.from;
  const double slack = 1e-9;
  struct Found {
    double along;
    Point2 p;
  };
  std::vector<Found> found;
  for (int i = 0; i < (root == 0 ? 1 : 2); ++i) {
    const double t = ts[i];
    // The clockwise angle of the point, then its place along the drawn sweep.
    const double angle = std::atan2(v + t * dv, u + t * du);
    double along = 0;
    if (std::fabs(sweep) < 2 * kPi) {
      const double turn = 2 * kPi;
      double d = sweep >= 0 ? angle - c.from : c.from - angle;  // ahead of `from` along the sweep
      d -= turn * std::floor(d / turn);
      if (d > turn - slack) d -= turn;  // just behind `from` counts as at it
      if (d > std::fabs(sweep) + slack) continue;
      along = d;
    } else {
      along = sweep >= 0 ? angle : -angle;
    }
    found.push_back(
        {along, {line.x1 + t * (line.x2 - line.x1), line.y1 + t * (line.y2 - line.y1)}});
  }
  std::sort(found.begin(), found.end(),
            [](const Found& x, const Found& y) { return x.along < y.along; });
  for (const Found& f : found) out->push_back(f.p);
}

}  // namespace

std::vector<Point2> BoundaryCrossings(const std::vector<BoundaryPiece>& boundary,
                                      const Segment& line) {
  std::vector<Point2> crossings;
  for (const BoundaryPiece& piece : boundary) {
    if (piece.curve) {
      CurveCrossings(piece, line, &crossings);
      continue;
    }
    Point2 p;
    if (IntersectLines(piece.segment, line, true, &p)) crossings.push_back(p);
  }
  return crossings;
}

FilletResult FilletLines(double r, ObjectRecord* l1, ObjectRecord* l2, ObjectRecord* arc) {
  Segment s1 = LineSegment(*l1), s2 = LineSegment(*l2);
  const double m1 = LineSlope(s1), m2 = LineSlope(s2);
  Point2 corner;
  if (!IntersectLines(s1, s2, false, &corner)) return FILLET_NO_CORNER;
  double a1 = CutToPoint(&s1, corner);
  double a2 = CutToPoint(&s2, corner);
  const double half = (a2 - a1) / 2;
  const double d = std::fabs(r / std::sin(half) * std::cos(half));
  if (!std::isfinite(d)) return FILLET_NO_CORNER;
  // Each line now runs from the corner to its kept end; a tangent point beyond that end would
  // turn the line inside out.
  const auto length = [](const Segment& s) { return std::hypot(s.x2 - s.x1, s.y2 - s.y1); };
  const double slack = 1e-9 * std::max(1.0, d);
  if (d > length(s1) + slack || d > length(s2) + slack) return FILLET_TOO_LARGE;
  const Point2 t1{corner.x + d * std::cos(a1), corner.y + d * std::sin(a1)};
  const Point2 t2{corner.x + d * std::cos(a2), corner.y + d * std::sin(a2)};
  s1.x1 = t1.x;
  s1.y1 = t1.y;
  s2.x1 = t2.x;
  s2.y1 = t2.y;

  // The centre: where the perpendiculars at the tangent points meet.
  const double p1 = PerpendicularSlope(m1), p2 = PerpendicularSlope(m2);
  const double c1 = t1.y - p1 * t1.x, c2 = t2.y - p2 * t2.x;
  Point2 centre;
  if (Vertical(p1)) {
    centre.x = t1.x;
    centre.y = p2 == 0.0 ? t2.y : p2 * centre.x + c2;
  } else if (Vertical(p2)) {
    centre.x = t2.x;
    centre.y = p1 == 0.0 ? t1.y : p1 * centre.x + c1;
  } else {
    centre.x = (c2 - c1) / (p1 - p2);
    centre.y = p1 * centre.x + c1;
  }
  if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) return FILLET_NO_CORNER;

  arc->type = OBJ_ARC;
  arc->FILL = 0;
  arc->Xr = centre.x;
  arc->Yr = centre.y;
  arc->DX = r;
  arc->DY = 1.0;
  if (a1 < a2) std::swap(a1, a2);
  double start = 3.5 * kPi - a1, end = 2.5 * kPi - a2;
  if (start < end) {
    start -= kPi;
    end -= kPi;
  }
  arc->A = start;
  arc->B = end;
  StoreSegment(s1, l1);
  StoreSegment(s2, l2);
  return FILLET_MADE;
}

bool JoinPoints(const ObjectRecord& object, double tol, int capacity, std::vector<Point2>* points) {
  std::vector<Point2> piece;
  if (object.type == OBJ_LINE) {
    piece = {{object.Xr + object.DX, object.Yr + object.DY}, {object.Xr, object.Yr}};
  } else if (object.type == OBJ_COMPLX && object.PTS >= 1) {
    for (int k = 0; k <= object.PTS; ++k) {
      const WorldPoint v = PolylineVertex(object, k);
      piece.push_back({v.X, v.Y});
    }
  } else {
    return false;
  }
  std::vector<Point2> out = *points;
  if (out.size() >= 2) {
    // A piece that meets the chain at its beginning is joined there: the chain is turned round
    // rather than bridged from its far end.
    auto nearest = [&piece](Point2 p) {
      return std::min(Distance(piece.front(), p), Distance(piece.back(), p));
    };
    if (nearest(out.front()) < nearest(out.back())) std::reverse(out.begin(), out.end());
  }
  if (object.type == OBJ_LINE) {
    Point2 a = piece[0], b = piece[1];
    if (!out.empty() && Distance(a, out.back()) > Distance(b, out.back())) std::swap(a, b);
    if (out.empty() || Distance(a, out.back()) > tol) out.push_back(a);
    if (Distance(b, out.back()) != Distance(a, out.back())) out.push_back(b);
  } else {
    if (!out.empty() && Distance(piece.front(), out.back()) >= Distance(piece.back(), out.back())) {
      std::reverse(piece.begin(), piece.end());
    }
    size_t k = 0;
    if (!out.empty() && Distance(piece.front(), out.back()) <= tol) k = 1;
    for (; k < piece.size(); ++k) out.push_back(piece[k]);
  }
  if (static_cast<int>(out.size()) > capacity) return false;
  *points = std::move(out);
  return true;
}

// [SECTION] Shared steps

namespace {

int32_t ClampPixel(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

double PixelToWorldX(int64_t x) {
  return ToWorldX(ClampPixel(x));
}

double PixelToWorldY(int64_t y) {
  return ToWorldY(ClampPixel(y));
}

void XorMark(double x, double y) {
  ScopedValue colour(Primitives.colour, static_cast<uint16_t>(Display.colour | COLOUR_XOR));
  MarkX(ToScreenX(x), ToScreenY(y));
}

// [SECTION] BREAK

void EditBreak() {
  const KeepOrderUnlessRecorded keep_order;
  int16_t n = 0;
  Selection.SingleSelect = true;
  SelectObjects("EDIT/BREAK", &n);
  if (n < 1) return;
  UnmarkSelection(n);

  ShowPrompt("BREAK: Press ENTER for FIRST point, ESC to cancel");
  Real48 x1 = PointInput.LastPoint.X, y1 = PointInput.LastPoint.Y;
  GetPoint(&x1, &y1);
  if (LastKey == platform::KEY_ESC) return;
  XorMark(x1, y1);
  ShowPrompt("Press ENTER for SECOND break point, ESC to cancel");
  Real48 x2 = x1, y2 = y1;
  GetPoint(&x2, &y2);
  XorMark(x1, y1);
  if (LastKey == platform::KEY_ESC) return;
  // Undo removes the broken object and its second piece and brings back the copy.
  if (!RecordUndo(n, UNDO_RESTORE)) return;

  const int index = ObjectStore.count;
  ObjectRef object = ObjectAt(index);
  if (!object) return;
  const Point2 b1{x1, y1}, b2{x2, y2};
  DamageObject(object);
  ObjectRecord kept, second;
  bool has_second = false, changed = false;
  switch (object->type) {
    case OBJ_LINE:
      changed = BreakLine(*object, b1, b2, &kept, &second, &has_second);
      break;
    case OBJ_ARC:
      changed = BreakArc(*object, b1, b2, &kept, &second, &has_second);
      break;
    case OBJ_CIRCLE:
      BreakCircle(*object, b1, b2, &kept);
      changed = true;
      break;
    case OBJ_COMPLX: {
      std::vector<WorldPoint> vertices;
      std::vector<Point2> points;
      for (int k = 0; k <= object->PTS; ++k) {
        vertices.push_back(PolylineVertex(*object, k));
        points.push_back({vertices.back().X, vertices.back().Y});
      }
      // At the first or the last vertex there is nothing to cut off.
      const int split = NearestVertex(points, b1);
      if (split == 0 || split >= static_cast<int>(vertices.size()) - 1) break;
      // The second part first: when it cannot be made, the line stays whole.
      const std::span<const WorldPoint> all(vertices);
      ObjectRef tail = CloneObject(*object);
      if (!tail || !SetPolylineVertices(tail, all.subspan(static_cast<size_t>(split)))) {
        if (tail) TakeLastObject();
        ShowMemoryOut();
        break;
      }
      object = ObjectAt(index);
      if (!SetPolylineVertices(object, all.first(static_cast<size_t>(split) + 1))) {
        TakeLastObject();
        ShowMemoryOut();
        break;
      }
      DamageObjectAt(index + 1);
      break;
    }
    default:
      break;
  }
  if (changed) {
    if (has_second) {
      ObjectRef copy = CloneObject(second);
      if (!copy) {
        // Nothing half done: without room for the second piece the object stays whole.
        ShowMemoryOut();
        changed = false;
      } else {
        DamageObjectAt(ObjectStore.count);
      }
    }
    object = ObjectAt(index);
    if (changed) {
      object->type = kept.type;
      object->Xr = kept.Xr;
      object->Yr = kept.Yr;
      object->DX = kept.DX;
      object->DY = kept.DY;
      object->A = kept.A;
      object->B = kept.B;
    }
  }
  DamageObjectAt(index);
}

// [SECTION] TRIM

namespace {

// Where the record now stands in the store (0 when it is not there).
int PositionOf(const ObjectRecord* record) {
  for (int i = ObjectStore.count; i >= 1; --i) {
    if (ObjectAt(i) == record) return i;
  }
  return 0;
}

}  // namespace

void EditTrim() {
  const KeepOrderUnlessRecorded keep_order;
  int16_t n = 0;
  Selection.SingleSelect = true;
  SelectObjects("EDIT/TRIM: Select cut line", &n);
  if (n < 1) return;
  UnmarkSelection(n);
  const ObjectRef cut = ObjectAt(ObjectStore.count);
  bool trimmed_any = false;
  if (cut->type != OBJ_LINE) {
    ErrorBeep();
    return;
  }

  for (;;) {
    // The pick moves the chosen line to the end of the store; it goes back to its place, so
    // that a trimmed line keeps its place in the drawing.
    const ObjectRef last_before = ObjectAt(ObjectStore.count);
    int16_t picked = 0;
    Selection.SingleSelect = true;
    SelectObjects("LINE TO TRIM", &picked);
    if (LastKey == platform::KEY_ESC) break;
    if (picked < 1) continue;
    const int end = ObjectStore.count;
    ObjectRef line = ObjectAt(end);
    const int home = line == last_before ? end : PositionOf(last_before);
    UnmarkSelection(picked);
    if (home != end) SwapObjects(home, end);
    if (line->type != OBJ_LINE || line == cut) {
      ErrorBeep();
    } else {
      // The record starts with the first trim; each trimmed line is copied as it is picked, once
      // however often it is trimmed.
      if (!trimmed_any) RecordUndo(0, UNDO_RESTORE);
      if (!UndoAdd(home)) {
        // No room for its copy: the line stays as it is, and the trims made can still be undone.
        ShowMemoryOut();
        break;
      }
      DamageObject(line);
      ObjectRecord trimmed = *line;
      if (TrimLine(*cut, {Selection.last_pick.X, Selection.last_pick.Y}, &trimmed)) {
        line->Xr = trimmed.Xr;
        line->Yr = trimmed.Yr;
        line->DX = trimmed.DX;
        line->DY = trimmed.DY;
      } else {
        ErrorBeep();
      }
      DamageObject(line);
      trimmed_any = true;
    }
  }
}

// [SECTION] XTEND

namespace {

std::vector<Segment>* boundary_segments = nullptr;

// The segment sink of the boundary collection: each stroke as a segment in drawing units.
void CollectBoundary(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (!boundary_segments) return;
  boundary_segments->push_back(
      {PixelToWorldX(x1), PixelToWorldY(y1), PixelToWorldX(x2), PixelToWorldY(y2)});
}

// The boundary pieces of the objects first..count: lines, complex lines, arcs and circles as they
// are, every other object as the strokes it is drawn with. Only what is drawn counts (an object
// on a hidden layer gives nothing); at most kMaxBoundarySegments pieces.
std::vector<BoundaryPiece> CollectBoundaryPieces(int first) {
  std::vector<BoundaryPiece> pieces;
  ScopedValue<uint8_t> mark(Config.toggles[TOGGLE_MARK], 0);
  ScopedValue<uint8_t> fill(Config.toggles[TOGGLE_FILL], 0);
  ScopedValue sink(CurrentSegmentSink, CollectBoundary);
  for (int i = first; i <= ObjectStore.count; ++i) {
    ObjectRef object = ObjectAt(i);
    if (!object) continue;
    std::vector<Segment> strokes;
    boundary_segments = &strokes;
    RenderObject(object);
    boundary_segments = nullptr;
    if (strokes.empty()) continue;
    if (!ExactBoundary(*object, &pieces)) {
      for (const Segment& g : strokes) pieces.push_back({false, g});
    }
  }
  if (static_cast<int>(pieces.size()) > kMaxBoundarySegments) pieces.resize(kMaxBoundarySegments);
  return pieces;
}

}  // namespace

void EditXtend() {
  const KeepOrderUnlessRecorded keep_order;
  int16_t nb = 0;
  SelectObjects("EDIT/XTEND: Select boundary", &nb);
  if (nb < 1) return;
  UnmarkSelection(nb);
  const std::vector<BoundaryPiece> boundary = CollectBoundaryPieces(ObjectStore.count - nb + 1);

  int16_t ne = 0;
  SelectObjects("EXTENSOR LINE(S)", &ne);
  if (ne < 1 || boundary.empty()) {
    if (ne >= 1) UnmarkSelection(ne);
    return;
  }
  UnmarkSelection(ne);
  ShowPrompt("CALCULATING INTERSECTIONS ...");
  if (!RecordUndo(ne, UNDO_RESTORE)) return;
  const int first = ObjectStore.count - ne + 1;
  for (int i = first; i <= ObjectStore.count; ++i) {
    ObjectRef line = ObjectAt(i);
    if (!line || line->type != OBJ_LINE) continue;
    DamageObject(line);
    ExtendLineTo(BoundaryCrossings(boundary, LineSegment(*line)), line);
    DamageObject(line);
  }
}

// [SECTION] FILLET

void EditFillet() {
  const KeepOrderUnlessRecorded keep_order;
  int16_t n = 0;
  SelectObjects("EDIT/FILLET: Select 2 Lines, ", &n);
  if (n >= 1) UnmarkSelection(n);
  if (n != 2) {
    TitledConfirm("ERROR: Require Two Lines", "");
    return;
  }
  const int last = ObjectStore.count;
  ObjectRef l1 = ObjectAt(last);
  ObjectRef l2 = ObjectAt(last - 1);
  DamageObject(l1);
  DamageObject(l2);
  FilletDialog();
  auto redraw = [last] { RedrawFrom(last - 1); };
  if (LastKey == platform::KEY_ESC) {  // CANCEL or Esc: the lines stay as they were
    redraw();
    return;
  }
  const double radius = Config.fillet_radius;

  if (l1->type != OBJ_LINE || l2->type != OBJ_LINE) {
    TitledConfirm(" ERROR: Can Fillet Lines Only ", "");
    redraw();
    return;
  }
  ObjectRecord t1 = *l1, t2 = *l2, arc;
  switch (FilletLines(radius, &t1, &t2, &arc)) {
    case FILLET_MADE:
      break;
    case FILLET_NO_CORNER:
      TitledConfirm("ERROR: Lines Do Not Meet", "");
      redraw();
      return;
    case FILLET_TOO_LARGE:
      redraw();
      ErrorBeep();
      ShowPrompt("ERROR: Radius too large for the lines");
      Confirm("ACCEPT");  // the message stays until it has been seen
      return;
  }
  // Undo removes the two lines and the arc and brings back the copies of the lines.
  if (!RecordUndo(2, UNDO_RESTORE)) {
    redraw();
    return;
  }
  // The arc first: when the store refuses it, the lines stay as they were.
  ObjectRef made = NewObject(OBJ_ARC);
  if (!made) {
    ShowMemoryOut();
    redraw();
    return;
  }
  made->FILL = arc.FILL;
  made->Xr = arc.Xr;
  made->Yr = arc.Yr;
  made->DX = arc.DX;
  made->DY = arc.DY;
  made->A = arc.A;
  made->B = arc.B;
  for (auto [line, cut] : {std::pair{l1, &t1}, std::pair{l2, &t2}}) {
    line->Xr = cut->Xr;
    line->Yr = cut->Yr;
    line->DX = cut->DX;
    line->DY = cut->DY;
  }
  redraw();
}

// [SECTION] JOIN

void AlterJoin() {
  const KeepOrderUnlessRecorded keep_order;
  int16_t n = 0;
  SelectObjects("ALTER/JOIN", &n);
  if (n < 1) return;
  UnmarkSelection(n);
  double tol = 1.0;
  for (int k = 0; k < Config.fix; ++k) tol /= 10;

  // Walk from the last selected to the first; what contributes points is joined.
  const int first = ObjectStore.count - n + 1;
  std::vector<Point2> points;
  std::vector<int> joined;
  for (int i = ObjectStore.count; i >= first; --i) {
    const ObjectRef object = ObjectAt(i);
    if (!object) continue;
    if (JoinPoints(*object, tol, kMaxJoinPoints, &points)) {
      joined.push_back(i);
    } else if (object->type == OBJ_LINE || (object->type == OBJ_COMPLX && object->PTS >= 1)) {
      break;  // the chain is full: this object and the ones before it stay as they are
    }
  }
  if (points.size() < 2) return;
  // Undo removes the joined line and brings back every selected object.
  if (!RecordUndo(n, UNDO_RESTORE)) return;

  // The new line first: when it cannot be made, the objects stay.
  std::vector<WorldPoint> vertices;
  for (const Point2& p : points) vertices.push_back({p.x, p.y});
  if (!MakePolyline(vertices, static_cast<int>(vertices.size()), OBJ_COMPLX)) {
    ShowMemoryOut();
    return;
  }
  for (int i : joined) {
    DamageObjectAt(i);
    OwnedObject gone = TakeObjectAt(i);
  }
  CompactStore();
  DamageObjectAt(ObjectStore.count);
}

// [SECTION] EXPLODE

void EditExplode() {
  const KeepOrderUnlessRecorded keep_order;
  int16_t n = 0;
  SelectObjects("EDIT/EXPLODE", &n);
  if (n < 1) return;
  UnmarkSelection(n);
  if (Config.toggles[TOGGLE_VERIFY]) {
    ShowPrompt("CONVERT OBJECT into lines");
    if (TitledConfirm(" CONFIRM ", "EXPLODE") != 1) return;
  }
  // Undo removes the lines and brings back every selected object.
  if (!RecordUndo(n, UNDO_RESTORE)) return;
  const int first = ObjectStore.count - n + 1, last = ObjectStore.count;
  EraseFrom(first);

  bool refused = false;
  for (int i = first; i <= last && !refused; ++i) {
    ObjectRef object = ObjectAt(i);
    if (!object) continue;
    std::vector<Point2> points;
    {
      // The strokes the object is drawn with at this view, without its reference mark; a fill
      // would take the collector for its own outline.
      ScopedValue<uint8_t> mark(Config.toggles[TOGGLE_MARK], 0);
      ScopedValue<uint8_t> fill(object->FILL, 0);
      BeginOutlineCollection();
      RenderObject(object);
      EndOutlineCollection();
      const int taken = std::min(CollectedPoints(), kMaxExplodePoints);
      for (int k = 0; k < taken; ++k) {
        points.push_back({PixelToWorldX(Fill.xs[static_cast<size_t>(k)]),
                          PixelToWorldY(Fill.ys[static_cast<size_t>(k)])});
      }
    }
    // An object that draws nothing here (a hidden layer, a MARK) is kept as it is.
    if (points.size() < 2) continue;
    const int before = ObjectStore.count;
    for (size_t k = 0; k + 1 < points.size(); ++k) {
      ObjectRef line = NewObject(OBJ_LINE);
      if (!line) {
        refused = true;
        break;
      }
      StoreSegment({points[k].x, points[k].y, points[k + 1].x, points[k + 1].y}, line);
    }
    if (refused) {
      // All its lines or none: the object stays whole.
      while (ObjectStore.count > before) TakeLastObject();
      break;
    }
    OwnedObject gone = TakeObjectAt(i);
  }
  CompactStore();
  RedrawFrom(first);  // the objects kept and the new lines follow the unselected ones
  if (refused) ShowMemoryOut();
}
