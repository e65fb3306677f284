// Per-type object geometry.
//
// Index: [SECTION] Transforms, [SECTION] Symbol placement, [SECTION] Texts objects show,
// [SECTION] Extents, [SECTION] End and attach points.
#include "database/object_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "database/config_block.h"
#include "database/number_format.h"
#include "database/real48.h"
#include "database/scoped_value.h"
#include "database/symbol_table.h"

// [SECTION] Transforms

namespace {

constexpr double kPi = std::numbers::pi;

// The kind (high four bits of WIDTH) of a radius dimension: an arrow at its end only.
constexpr int kDimensionRadiusKind = 1;

// (u, v) := (u, v) turned anticlockwise by the angle whose cosine and sine are c and s.
void RotatePair(Real48& u, Real48& v, double c, double s) {
  const double nu = u * c - v * s, nv = v * c + u * s;
  u = nu;
  v = nv;
}

// A size measured along the direction `angle` (along_size) and one across it (across_size) under
// the scaling (sx, sy): each takes the length its direction's unit vector gets, so a uniform
// factor scales both by the factor whatever the angle, and along X or Y they take sx or sy. The
// sign follows the factors' (a negative uniform factor turns the object round).
void DirectionalScale(Real48& along_size, Real48& across_size, double angle, double sx, double sy) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double sa = std::abs(s), ca = std::abs(c);
  const auto signed_by = [](double length, double sign) { return sign < 0 ? -length : length; };
  along_size = along_size * signed_by(std::hypot(c * sx, s * sy), sa * sy + ca * sx);
  across_size = across_size * signed_by(std::hypot(s * sx, c * sy), ca * sy + sa * sx);
}

// A reflected text stays readable: it fills the mirror image of its text box, reading along
// (A, -B), which keeps the X direction of its reading. (ux, uy) is the mirrored reading direction
// and (nx, ny) the mirrored upward direction; (Xr, Yr) is already the mirrored start. The start
// moves to the corner of the mirrored box from which the text reads along (A, -B) upright.
void ReadableMirroredText(ObjectRecord& r, double ux, double uy, double nx, double ny) {
  const double a = r.A, b = -r.B;  // the new reading direction; its upward side is (-b, a)
  const double along = static_cast<double>(r.text.size()) * r.DX, height = r.DY;
  double x = r.Xr, y = r.Yr;
  if (a * ux + b * uy < 0) {  // it reads from the mirrored end
    x += along * ux;
    y += along * uy;
  }
  if (-b * nx + a * ny < 0) {  // its top is the mirrored baseline
    x += height * nx;
    y += height * ny;
  }
  r.Xr = x;
  r.Yr = y;
  r.B = b;
}

// A reflected dimension reads from its other end, as a mirrored text does, unless it is a radius
// (its one arrow belongs at its end). DX, DY: the line as reflected.
void ReadableDimension(ObjectRecord& r) {
  if ((r.WIDTH >> 4) == kDimensionRadiusKind) return;
  r.Xr = r.Xr + r.DX;
  r.Yr = r.Yr + r.DY;
  r.DX = -r.DX;
  r.DY = -r.DY;
}

}  // namespace

void MoveObject(ObjectRecord& r, double dx, double dy) {
  r.Xr = r.Xr + dx;
  r.Yr = r.Yr + dy;
}

void ScaleObject(ObjectRecord& r, double sx, double sy, double x0, double y0) {
  // A negative factor is a reflection followed by the positive scaling: the reflections keep
  // texts readable, turn sizes and angles the way the mirror image needs and keep radii positive.
  if (sx < 0) {
    MirrorObject(r, x0);
    sx = -sx;
  }
  if (sy < 0) {
    FlipObjectY(r, y0);
    sy = -sy;
  }
  r.Xr = (r.Xr - x0) * sx + x0;
  r.Yr = (r.Yr - y0) * sy + y0;
  switch (r.type) {
    case OBJ_LINE:
    case OBJ_STRING:
    case OBJ_BOX:
    case OBJ_LEADER:
      r.DX = r.DX * sx;
      r.DY = r.DY * sy;
      break;
    case OBJ_ARROW:
    case OBJ_SYMBOL:
      DirectionalScale(r.DX, r.DY, r.A, sx, sy);
      break;
    case OBJ_CIRCLE:
      r.DX = r.DX * sx;
      if (sy != 0) r.A = r.A * sx / sy;
      break;
    case OBJ_BEZIER:
      r.DX = r.DX * sx;
      r.DY = r.DY * sy;
      r.A = r.A * sx;
      r.B = r.B * sy;
      break;
    case OBJ_ARC:
    case OBJ_POLY:
    case OBJ_ANGLE:
      r.DX = r.DX * sx;
      if (sy != 0) r.DY = r.DY * (sx / sy);
      break;
    case OBJ_DIM:
      // The text runs along the line: its width B along it, its height A across it, by the
      // line's direction before the line itself changes.
      DirectionalScale(r.B, r.A, VectorAngle(r.DX, r.DY), sx, sy);
      r.DX = r.DX * sx;
      r.DY = r.DY * sy;
      break;
    case OBJ_COMPLX:
    case OBJ_SPLINE:
      for (PointStep& p : r.points) {
        p.dX = p.dX * sx;
        p.dY = p.dY * sy;
      }
      break;
    default:
      break;  // MARK, ICON, COORD: the reference point only
  }
}

void RotateObject(ObjectRecord& r, double cx, double cy, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double x = r.Xr - cx, y = r.Yr - cy;
  r.Xr = x * c - y * s + cx;
  r.Yr = y * c + x * s + cy;
  switch (r.type) {
    case OBJ_LINE:
    case OBJ_DIM:
    case OBJ_LEADER:
      RotatePair(r.DX, r.DY, c, s);
      break;
    case OBJ_ARROW:
    case OBJ_SYMBOL:
      r.A = r.A + angle;
      break;
    case OBJ_CIRCLE:
      r.B = r.B - angle;
      break;
    case OBJ_STRING: {
      const double direction = VectorAngle(r.A, r.B) + angle;
      r.A = std::cos(direction);
      r.B = std::sin(direction);
      break;
    }
    case OBJ_BOX:
    case OBJ_POLY:
      r.A = r.A - angle;
      break;
    case OBJ_BEZIER:
      RotatePair(r.DX, r.DY, c, s);
      RotatePair(r.A, r.B, c, s);
      break;
    case OBJ_ARC:
    case OBJ_ANGLE:
      r.A = r.A - angle;
      r.B = r.B - angle;
      break;
    case OBJ_COMPLX:
    case OBJ_SPLINE:
      for (PointStep& p : r.points) RotatePair(p.dX, p.dY, c, s);
      break;
    default:
      break;  // MARK, ICON, COORD: the reference point only
  }
}

void MirrorObject(ObjectRecord& r, double c) {
  r.Xr = c - (r.Xr - c);
  switch (r.type) {
    case OBJ_LINE:
    case OBJ_LEADER:
      r.DX = -r.DX;
      break;
    case OBJ_DIM:
      r.DX = -r.DX;
      ReadableDimension(r);
      break;
    case OBJ_ARROW:
      // The head from the tip runs DX along A: -DX along -A points along pi - A.
      r.DX = -r.DX;
      r.A = -r.A;
      break;
    case OBJ_CIRCLE:
      r.B = -r.B;  // the turn of its axes runs the other way
      break;
    case OBJ_STRING:
      ReadableMirroredText(r, -r.A, r.B, r.B, r.A);
      break;
    case OBJ_BEZIER:
      r.DX = -r.DX;
      r.A = -r.A;
      break;
    case OBJ_BOX:
      // The width turns to pi - A; the height, below the width, must stay on the mirrored side.
      r.A = kPi - r.A;
      r.B = -r.B;
      r.DY = -r.DY;
      break;
    case OBJ_ARC:
    case OBJ_ANGLE: {
      const double start = r.A;
      r.A = kPi - r.B;
      r.B = kPi - start;
      break;
    }
    case OBJ_POLY:
      r.A = kPi - r.A;
      break;
    case OBJ_SYMBOL:
      // The members are mirrored too: a negative X scale, the turn the other way.
      r.DX = -r.DX;
      r.A = -r.A;
      break;
    case OBJ_COMPLX:
    case OBJ_SPLINE:
      for (PointStep& p : r.points) p.dX = -p.dX;
      break;
    default:
      break;  // MARK, ICON, COORD: the reference point only
  }
}

void FlipObjectY(ObjectRecord& r, double c) {
  r.Yr = c - (r.Yr - c);
  switch (r.type) {
    case OBJ_LINE:
    case OBJ_LEADER:
    case OBJ_DIM:  // still reads the same way along X
      r.DY = -r.DY;
      break;
    case OBJ_ARROW:
      r.A = -r.A;
      r.DY = -r.DY;  // the half width: the head is the same either way
      break;
    case OBJ_CIRCLE:
      r.B = -r.B;
      break;
    case OBJ_STRING:
      ReadableMirroredText(r, r.A, -r.B, -r.B, -r.A);
      break;
    case OBJ_BEZIER:
      r.DY = -r.DY;
      r.B = -r.B;
      break;
    case OBJ_BOX:
      // The width turns to -A; the height keeps its side of the mirrored width.
      r.A = -r.A;
      r.B = -r.B;
      r.DY = -r.DY;
      break;
    case OBJ_ARC:
    case OBJ_ANGLE: {
      const double start = r.A;
      r.A = -r.B;
      r.B = -start;
      break;
    }
    case OBJ_POLY:
      r.A = -r.A;
      break;
    case OBJ_SYMBOL:
      r.DY = -r.DY;
      r.A = -r.A;
      break;
    case OBJ_COMPLX:
    case OBJ_SPLINE:
      for (PointStep& p : r.points) p.dY = -p.dY;
      break;
    default:
      break;  // MARK, ICON, COORD: the reference point only
  }
}

namespace {

bool InRange(double v) {
  return std::abs(v) < kDrawingRange;  // false for NaN and infinity too
}

}  // namespace

bool InDrawingRange(const ObjectRecord& r) {
  for (const double v :
       {double(r.Xr), double(r.Yr), double(r.DX), double(r.DY), double(r.A), double(r.B)}) {
    if (!InRange(v)) return false;
  }
  // (DX, DY) of a COMPLX or SPLINE is the end-vertex cache, not an offset.
  if (!HasPointList(r.type) && (!InRange(r.Xr + r.DX) || !InRange(r.Yr + r.DY))) return false;
  double x = r.Xr, y = r.Yr;
  for (const PointStep& p : r.points) {
    x += p.dX;
    y += p.dY;
    if (!InRange(p.dX) || !InRange(p.dY) || !InRange(x) || !InRange(y)) return false;
  }
  return true;
}

// [SECTION] Symbol placement

const std::vector<OwnedObject>* ShownSymbolMembers(const ObjectRecord& instance, int depth) {
  const int number = instance.PTS;
  if (number < 1 || number > kMaxDrawnSymbol || number > SymbolTable.count) return nullptr;
  if (depth >= kMaxSymbolNesting) return nullptr;
  return &SymbolTable.entries[number].members;
}

void PlaceSymbolMember(const ObjectRecord& instance, const ObjectRecord& member,
                       ObjectRecord& placed) {
  placed = member;
  if (instance.DX != 1.0 || instance.DY != 1.0) ScaleObject(placed, instance.DX, instance.DY, 0, 0);
  if (instance.A != 0.0) RotateObject(placed, 0, 0, instance.A);
  MoveObject(placed, instance.Xr, instance.Yr);
}

// [SECTION] Texts objects show

std::string DimensionText(const ObjectRecord& r) {
  NumberFormatState format = CurrentNumberFormat();
  format.unit = r.STYLE;
  format.fix = r.WIDTH & 0x0F;
  return FormatDimension(std::sqrt(r.DX * r.DX + r.DY * r.DY), format);
}

std::string CoordinateLabel(const ObjectRecord& r) {
  return "(" + FormatCoordinate(r.Xr) + "," + FormatCoordinate(r.Yr) + ")";
}

std::string AngleText(const ObjectRecord& r) {
  return FormatFactor((r.B - r.A) * 180.0 / std::numbers::pi);
}

// [SECTION] Extents

void Extents::Add(double x, double y) {
  if (empty) {
    min_x = max_x = x;
    min_y = max_y = y;
    empty = false;
    return;
  }
  min_x = std::min(min_x, x);
  max_x = std::max(max_x, x);
  min_y = std::min(min_y, y);
  max_y = std::max(max_y, y);
}

namespace {

// The cell box of `count` characters of advance `width` and height `height` whose baseline starts
// at (x, y) and runs along (c, s).
void AddTextBox(Extents& box, double x, double y, size_t count, double width, double height,
                double c, double s) {
  const double along = static_cast<double>(count) * width;
  const double ax = along * c, ay = along * s;     // along the direction
  const double cx = -height * s, cy = height * c;  // across it
  box.Add(x, y);
  box.Add(x + ax, y + ay);
  box.Add(x + cx, y + cy);
  box.Add(x + ax + cx, y + ay + cy);
}

// The square of half side `reach` about (x, y): an arrowhead of that size drawn there.
void AddReach(Extents& box, double x, double y, double reach) {
  reach = std::abs(reach);
  box.Add(x - reach, y - reach);
  box.Add(x + reach, y + reach);
}

// *placed counts the symbol members placed for one object, against kMaxSymbolMembersPlaced.
void ExtendBy(const ObjectRecord& r, Extents& box, int depth, int* placed) {
  const double x = r.Xr, y = r.Yr;
  if (r.type < 16) box.Add(x, y);
  switch (r.type) {
    case OBJ_LINE:
      box.Add(x + r.DX, y + r.DY);
      break;
    case OBJ_DIM: {
      // The line with an arrowhead of the text's height at each end, and the text centred on it.
      AddReach(box, x, y, r.A);
      AddReach(box, x + r.DX, y + r.DY, r.A);
      const size_t count = DimensionText(r).size();
      const double angle = VectorAngle(r.DX, r.DY), c = std::cos(angle), s = std::sin(angle);
      const double length = static_cast<double>(count) * r.B;
      AddTextBox(box, x + (r.DX - length * c) / 2, y + (r.DY - length * s) / 2, count, r.B, r.A, c,
                 s);
      break;
    }
    case OBJ_ARROW:
      // A head DX long and DY wide, turned any way about its tip.
      AddReach(box, x, y, std::max(std::abs(r.DX), std::abs(r.DY)));
      break;
    case OBJ_BOX:
      box.Add(x + r.DX, y + r.DY);
      box.Add(x - r.DX, y - r.DY);
      break;
    case OBJ_STRING:
      AddTextBox(box, x, y, r.text.size(), r.DX, r.DY, r.A, r.B);
      break;
    case OBJ_COORD: {
      const size_t count = CoordinateLabel(r).size();
      AddTextBox(box, x, y, count, r.DX, r.DY, r.A, r.B);
      break;
    }
    case OBJ_ANGLE: {
      // The arc with its arrowheads, and the angle's text beyond its middle.
      const double ry = r.DY != 0 ? std::abs(r.DX / r.DY) : std::abs(r.DX);
      const double height = Config.text_height, width = Config.text_width;
      box.Add(x - std::abs(r.DX) - height / 2, y - ry - height / 2);
      box.Add(x + std::abs(r.DX) + height / 2, y + ry + height / 2);
      const double middle = (r.A + r.B) / 2;
      // Its characters advance by the text height and stand as high as the text width.
      AddTextBox(box, x + 1.05 * r.DX * std::cos(middle), y - 1.05 * r.DX * std::sin(middle),
                 AngleText(r).size(), height, width, 1.0, 0.0);
      break;
    }
    case OBJ_BEZIER:
      box.Add(x + r.DX, y + r.DY);
      box.Add(x + r.A, y + r.B);
      break;
    // A polygon's DY is its aspect, as an arc's: it lies within the circle of its vertices.
    case OBJ_CIRCLE:
    case OBJ_ARC:
    case OBJ_POLY: {
      const double aspect = r.type == OBJ_CIRCLE ? r.A : r.DY;
      const double rx = std::abs(r.DX), ry = aspect != 0 ? std::abs(r.DX / aspect) : rx;
      box.Add(x - rx, y - ry);
      box.Add(x + rx, y + ry);
      break;
    }
    case OBJ_SYMBOL: {
      const std::vector<OwnedObject>* members = ShownSymbolMembers(r, depth);
      if (!members) break;
      ObjectRecord copy;  // one per level, reused for the level's members
      for (const OwnedObject& member : *members) {
        if (!member) continue;
        if (++*placed > kMaxSymbolMembersPlaced || !TakeWalkMember()) break;
        PlaceSymbolMember(r, *member, copy);
        ExtendBy(copy, box, depth + 1, placed);
      }
      break;
    }
    case OBJ_COMPLX:
    case OBJ_SPLINE: {
      double px = x, py = y;
      box.Add(px, py);
      const size_t count = std::min<size_t>(r.PTS, r.points.size());
      for (size_t k = 0; k < count; ++k) {
        px += r.points[k].dX;
        py += r.points[k].dY;
        box.Add(px, py);
      }
      break;
    }
    case OBJ_LEADER: {
      // The head at the base point, the slanted leg up to the height DY, the shoulder DX long.
      AddReach(box, x, y, r.B);
      double theta = r.A;
      if (r.DX * r.DY < 0) theta = std::numbers::pi - r.A;
      const double sine = std::sin(theta);
      if (sine == 0) break;
      const double elbow_x = x + r.DY * std::cos(theta) / sine, elbow_y = y + r.DY;
      box.Add(elbow_x, elbow_y);
      box.Add(elbow_x + r.DX, elbow_y);
      break;
    }
    default:
      break;
  }
}

}  // namespace

void ExtendByObject(const ObjectRecord& r, Extents& box) {
  int placed = 0;
  ExtendBy(r, box, 0, &placed);
}

bool ObjectExtents(int first, int last, double& min_x, double& min_y, double& max_x,
                   double& max_y) {
  Extents box;
  first = std::max(first, 1);
  last = std::min<int>(last, ObjectStore.count);
  // A walk of its own, unless it runs within one.
  ScopedValue walk(SymbolWalkMembersLeft,
                   SymbolWalkMembersLeft < 0 ? kMaxSymbolMembersPerWalk : SymbolWalkMembersLeft);
  for (int i = first; i <= last; ++i) {
    const ObjectRecord* r = ObjectAt(i);
    if (!r) continue;
    if (box.empty) box.Add(r->Xr, r->Yr);  // the box starts at the first object's base point
    int placed = 0;
    ExtendBy(*r, box, 0, &placed);
  }
  if (box.empty) return false;
  min_x = box.min_x;
  min_y = box.min_y;
  max_x = box.max_x;
  max_y = box.max_y;
  return true;
}

// [SECTION] End and attach points

namespace {

// The point at the clockwise angle on the ellipse of X radius rx and Y radius ry about (x, y).
WorldPoint ClockwisePoint(double x, double y, double rx, double ry, double angle) {
  return {x + rx * std::cos(angle), y - ry * std::sin(angle)};
}

// The Y radius of an ARC or POLY: X radius DX over the aspect DY (a zero aspect draws round).
double AspectRadiusY(const ObjectRecord& r) {
  return r.DY != 0 ? r.DX / r.DY : static_cast<double>(r.DX);
}

}  // namespace

bool ObjectEndPoints(const ObjectRecord& r, WorldPoint& start, WorldPoint& end) {
  switch (r.type) {
    case OBJ_LINE:
    case OBJ_BEZIER:
    case OBJ_DIM:
    case OBJ_LEADER:
      start = {r.Xr, r.Yr};
      end = {r.Xr + r.DX, r.Yr + r.DY};
      return true;
    case OBJ_ARC:
      start = ClockwisePoint(r.Xr, r.Yr, r.DX, AspectRadiusY(r), r.A);
      end = ClockwisePoint(r.Xr, r.Yr, r.DX, AspectRadiusY(r), r.B);
      return true;
    case OBJ_COMPLX:
    case OBJ_SPLINE:
      start = {r.Xr, r.Yr};
      end = PolylineVertex(r, r.PTS);
      return true;
    default:
      return false;
  }
}

WorldPoint AttachPoint(const ObjectRecord& r, int mode) {
  const double xr = r.Xr, yr = r.Yr, dx = r.DX, dy = r.DY;
  if (r.type == OBJ_ARC) {
    double angle = r.A;
    if (mode == ATTACH_CENTER) angle = (r.A + r.B) / 2.0;
    if (mode == ATTACH_END) angle = r.B;
    return ClockwisePoint(xr, yr, dx, AspectRadiusY(r), angle);
  }
  if (mode == ATTACH_CENTER && (r.type == OBJ_LINE || r.type == OBJ_DIM)) {
    return {xr + dx / 2.0, yr + dy / 2.0};
  }
  if (mode != ATTACH_END) return {xr, yr};
  switch (r.type) {
    case OBJ_COMPLX:
    case OBJ_SPLINE:
      // DX, DY of a drawn polyline hold its absolute end, not an offset.
      return PolylineVertex(r, r.PTS);
    case OBJ_CIRCLE:
      return {xr + dx, yr};  // where the circle crosses its X axis, whatever DY holds
    case OBJ_POLY:
      return ClockwisePoint(xr, yr, dx, AspectRadiusY(r), r.A);  // the first vertex
    case OBJ_BOX: {
      // The corner opposite the reference: the width runs clockwise at A, the height below it.
      const double c = std::cos(r.A), s = std::sin(r.A);
      return {xr + dx * c - dy * s, yr - dx * s - dy * c};
    }
    default:
      return {xr + dx, yr + dy};
  }
}
