// The basic shapes: line chain, box, circle, arc and polygon.
//
// Index: [SECTION] Helpers, [SECTION] Line, [SECTION] Box, [SECTION] Circle,
// [SECTION] Arc, [SECTION] Polygon.
#include "commands/draw/basic_shapes.h"

#include <array>
#include <cmath>
#include <numbers>

#include "commands/draw/draw_skeleton.h"
#include "commands/settings/value_fields.h"
#include "database/config_block.h"
#include "database/number_format.h"
#include "database/text_utils.h"
#include "graphics/display.h"
#include "graphics/primitives.h"
#include "graphics/view.h"
#include "interaction/form_dialog.h"
#include "interaction/input.h"
#include "interaction/menu_bar.h"
#include "interaction/point_input.h"
#include "interaction/status_lines.h"
#include "platform/platform.h"

void ResetBasicShapes() {
  BasicShapes = BasicShapesState{};
}

// [SECTION] Helpers

namespace {

using platform::KEY_ESC;

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kDrawMenuItem = 1;  // DRAW on the main menu: where the circle's popup opens

}  // namespace

// [SECTION] Line

void DrawLine() {
  ShowPrompt("DRAW/LINE: Press ENTER for start, ESC to exit");
  PointRequestScope request({RUBBER_LINE});
  WorldPoint chain = PointInput.LastPoint;
  do {
    ObjectRef line = OrMemoryOut(NewObject(OBJ_LINE));
    if (!line) break;
    PointInput.CurrentObject = line;
    line->Xr = chain.X;
    line->Yr = chain.Y;
    line->DX = 0.0;
    line->DY = 0.0;
    if (!PointInput.FirstPointGiven) {
      // The chain's first point is asked here rather than inside GetVector, so that it is the
      // StartPoint (typed "C") already while the first segment's end is given.
      GetPoint(&line->Xr, &line->Yr);
      PointInput.StartPoint = WorldPoint{line->Xr, line->Yr};
      if (Cancelled()) {
        CancelUnshown();
        break;
      }
      PointInput.FirstPointGiven = true;
    }
    GetVector(&line->Xr, &line->Yr, &line->DX, &line->DY);
    chain = WorldPoint{line->Xr + line->DX, line->Yr + line->DY};
    // A cancelled segment and a zero-length one are not kept.
    if (Cancelled() || (line->DX == 0.0 && line->DY == 0.0)) {
      DeleteDraggedObject();
    } else {
      ShowDraggedObject();
    }
  } while (!Cancelled());
}

// [SECTION] Box

void DrawBox() {
  ShowPrompt("DRAW/BOX: Press ENTER to fix corner of BOX:");
  ObjectRef box = OrMemoryOut(NewObject(OBJ_COMPLX));
  if (!box) return;
  // Type 0 while dragging: the renderer leaves it alone and the rubber rectangle stands for it.
  box->type = 0;
  box->A = 0.0;
  box->B = 0.0;
  box->FILL = 0;
  StartAtLastPoint(box);
  PointRequestScope request({RUBBER_BOX, box});
  if (!GetTwoPoints(&box->Xr, &box->Yr, &box->DX, &box->DY)) {
    CancelUnshown();
    return;
  }
  if (!Cancelled()) {
    const double dx = box->DX, dy = box->DY;
    const std::array<PointStep, 4> sides = {PointStep{dx, 0.0}, PointStep{0.0, dy},
                                            PointStep{-dx, 0.0}, PointStep{0.0, -dy}};
    if (!SetPointList(box, sides)) {
      // No room for the list: the untyped record goes as if cancelled.
      ShowMemoryOut();
      LastKey = KEY_ESC;
    } else {
      box->FILL = Config.fill_pattern;
      box->type = OBJ_COMPLX;
      const PixelXY p = ReadPointer();
      MoveCursor(p.x, p.y);
      DrawLastObject();
    }
  }
  FinishDraw();
}

// [SECTION] Circle

bool CircleThroughPoints(WorldPoint p1, WorldPoint p2, WorldPoint p3, double* cx, double* cy,
                         double* radius) {
  // The circumcentre from the offsets of p2 and p3 to p1: no slope, so no division by a
  // difference of Y that may be zero; only collinear points leave the determinant at zero.
  const double bx = p2.X - p1.X, by = p2.Y - p1.Y;
  const double qx = p3.X - p1.X, qy = p3.Y - p1.Y;
  const double cross = bx * qy - by * qx;
  const double b2 = bx * bx + by * by, q2 = qx * qx + qy * qy;
  // Relative to the sizes involved, so that tiny and huge drawings are judged alike.
  if (!(std::abs(cross) > 1e-12 * std::sqrt(b2 * q2))) return false;
  const double ux = (qy * b2 - by * q2) / (2.0 * cross);
  const double uy = (bx * q2 - qx * b2) / (2.0 * cross);
  const double x = p1.X + ux, y = p1.Y + uy;
  const double r = std::hypot(p3.X - x, p3.Y - y);
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(r)) return false;
  *cx = x;
  *cy = y;
  *radius = r;
  return true;
}

namespace {

// RADIUS and DIAMETER: two points with the circle as rubber band.
void DrawDraggedCircle(bool diameter) {
  ShowPrompt(diameter ? "DRAW/CIRCLE: Press ENTER for diameter"
                      : "DRAW/CIRCLE: Press ENTER for center");
  ObjectRef circle = OrMemoryOut(NewObject(OBJ_CIRCLE));
  if (!circle) return;
  PointRequestScope request({diameter ? RUBBER_DIAMETER : RUBBER_CIRCLE, circle});
  circle->FILL = 0;
  circle->A = Config.circle_aspect;
  circle->DX = 0.0;
  StartAtLastPoint(circle);
  GetPoint(&circle->Xr, &circle->Yr);
  if (Cancelled()) {
    CancelUnshown();
    return;
  }
  // The diameter's rubber band moves the record's centre while the second point is tracked, so
  // the points are kept apart from the record, which is set from the accepted ones.
  Real48 x1 = circle->Xr, y1 = circle->Yr, dx = 0.0, dy = 0.0;
  PointInput.FirstPointGiven = true;
  GetVector(&x1, &y1, &dx, &dy);
  PointInput.FirstPointGiven = false;
  if (!Cancelled()) {
    if (diameter) {
      circle->Xr = x1 + dx / 2.0;
      circle->Yr = y1 + dy / 2.0;
      circle->DX = Hypot(dx, dy) / 2.0;
    } else {
      circle->Xr = x1;
      circle->Yr = y1;
      circle->DX = Hypot(dx, dy);
    }
    circle->DY = 0.0;
    DrawLastObject();
    circle->FILL = Config.fill_pattern;  // shown from the next redraw on
  }
  FinishDraw();
}

// POINT: three points, no rubber band; the record is made only when the circle exists.
void DrawCircleByPoints() {
  PointRequestScope request({RUBBER_LINE});
  const char* const prompts[3] = {"DRAW/CIRCLE: Define pt 1 on arc", "DRAW/CIRCLE: Define Pt 2",
                                  "DRAW/CIRCLE: Last Pt"};
  WorldPoint p[3];
  Real48 x = PointInput.LastPoint.X, y = PointInput.LastPoint.Y;
  for (int i = 0; i < 3; ++i) {
    ShowPrompt(prompts[i]);
    GetPoint(&x, &y);
    if (Cancelled()) return;
    MarkPoint(x, y);
    p[i] = WorldPoint{x, y};
  }
  double cx = 0, cy = 0, r = 0;
  if (!CircleThroughPoints(p[0], p[1], p[2], &cx, &cy, &r)) return;
  ObjectRef circle = OrMemoryOut(NewObject(OBJ_CIRCLE));
  if (!circle) return;
  circle->Xr = cx;
  circle->Yr = cy;
  circle->DX = r;
  circle->DY = 0.0;
  circle->A = Config.circle_aspect;
  circle->B = 0.0;
  circle->FILL = Config.fill_pattern;
  DrawLastObject();
}

}  // namespace

void DrawCircle() {
  switch (BasicShapes.circle_mode) {
    case CIRCLE_DIAMETER:
      DrawDraggedCircle(true);
      break;
    case CIRCLE_POINT:
      DrawCircleByPoints();
      break;
    default:
      DrawDraggedCircle(false);
      break;
  }
}

void CircleDefaultsDialog() {
  constexpr int kAspectRow = 1, kFirstMethodRow = 2, kOkRow = 5;
  constexpr int kAspectColumn = 20, kAspectWidth = 15;
  constexpr int kValueOffset = 7;  // the value follows "ASPECT|"
  FormRow rows[kOkRow] = {
      {"", kAspectColumn, FormLine(9)},     {"RADIUS  | ", 40, FormLine(9)},
      {"DIAMETER| ", 40, FormLine(10, 2)},  {"POINT   | ", 40, FormLine(11, 4)},
      {"OK ", kAspectColumn, FormLine(13)},
  };
  ShowPrompt("CIRCLE DEFAULTS ");
  int16_t selected = kOkRow;
  uint8_t first = 1;
  do {
    FormDialog.DialogTitle = " CIRCLE DEFAULTS ";
    rows[kAspectRow - 1].label =
        PadText("ASPECT|" + FormatFactor(Config.circle_aspect), kAspectWidth);
    for (int mode = CIRCLE_RADIUS; mode <= CIRCLE_POINT; ++mode) {
      std::string& label = rows[kFirstMethodRow + mode - 2].label;
      label = MarkedLabel(label, mode == BasicShapes.circle_mode);
    }
    RunFormDialog(rows, kOkRow, &selected, &first);
    if (selected == kAspectRow) {
      PlaceValueField(rows[kAspectRow - 1], kValueOffset);
      EditNumber(&Config.circle_aspect, Positive);
    } else if (selected >= kFirstMethodRow && selected < kOkRow) {
      BasicShapes.circle_mode = static_cast<int16_t>(selected - kFirstMethodRow + CIRCLE_RADIUS);
    }
  } while (selected != 0 && selected != kOkRow);
  RestoreDialogArea();
}

void CircleCommand() {
  int16_t choice = 1;
  for (;;) {
    ShowPrompt("DRAW/CIRCLE: Indicate position of circle with PLACE");
    RunSubMenu("PLACE SETUP ", &choice, kDrawMenuItem);
    if (choice == 1) {
      DrawCircle();
    } else if (choice == 2) {
      CircleDefaultsDialog();
    } else {
      return;
    }
  }
}

// [SECTION] Arc

namespace {

// The two rays of an angle dimension: lines from the centre, 1.1 radius long, along the start and
// the end direction (clockwise angles, hence the minus on Y). False, with the memory message shown,
// when the store refused one.
bool AddAngleRays(const ObjectRecord& angle) {
  const double length = 1.1 * angle.DX;
  for (const double phi : {static_cast<double>(angle.A), static_cast<double>(angle.B)}) {
    ObjectRef ray = OrMemoryOut(NewObject(OBJ_LINE));
    if (!ray) return false;
    ray->Xr = angle.Xr;
    ray->Yr = angle.Yr;
    ray->DX = length * std::cos(phi);
    ray->DY = -length * std::sin(phi);
    DrawLastObject();
  }
  return true;
}

}  // namespace

void DrawArc(ObjectType kind) {
  const std::string label = kind == OBJ_ANGLE ? "ANGLE" : "ARC";
  ShowPrompt("DRAW/" + label + ": Press ENTER to define center");
  ObjectRef arc = OrMemoryOut(NewObject(OBJ_ARC));
  if (!arc) return;
  PointRequestScope request({RUBBER_LINE, arc});
  StartAtLastPoint(arc);
  const double aspect = Config.circle_aspect;
  Real48 sx = 0.0, sy = 0.0;
  for (;;) {
    // The centre.
    arc->type = OBJ_ARC;
    arc->FILL = 0;
    SetPointRequest({RUBBER_LINE, arc});
    GetPoint(&arc->Xr, &arc->Yr);
    if (Cancelled()) {
      CancelUnshown();
      return;
    }
    // The start point, which gives the start angle and the radius; Esc asks for the centre again.
    MarkPoint(arc->Xr, arc->Yr);
    ShowPrompt(label + ": Press ENTER for START");
    sx = arc->Xr;
    sy = arc->Yr;
    GetPoint(&sx, &sy);
    if (!Cancelled()) break;
    UnmarkPoint(arc->Xr, arc->Yr);
  }
  const double dx = sx - arc->Xr, dy = arc->Yr - sy;
  arc->A = VectorAngle(dx, dy);
  arc->DX = std::sqrt(dx * dx + (dy * aspect) * (dy * aspect));
  arc->DY = aspect;

  // The end point only gives the direction; the end angle never falls below the start angle.
  ShowPrompt(label + ": Press ENTER to define END ( clockwise )");
  SetPointRequest({RUBBER_ARC_END, arc, true});
  Real48 ex = sx, ey = sy;
  GetPoint(&ex, &ey);
  if (!Cancelled()) {
    double end = VectorAngle(ex - arc->Xr, arc->Yr - ey);
    if (end < arc->A) end += kTwoPi;
    arc->B = end;
    // Fill and type change only for a kept arc: a cancelled one is erased as it was dragged.
    arc->FILL = Config.fill_pattern;
    arc->type = kind;
    DrawLastObject();
    if (kind == OBJ_ANGLE) {
      const ObjectRecord angle = *arc;  // the rays are appended after it
      const int first = ObjectStore.count;
      if (!AddAngleRays(angle)) DropUnfinished(first);  // no angle without its rays
    }
  }
  FinishDraw();
}

// [SECTION] Polygon

std::string PolygonName(int sides) {
  static constexpr const char* kNames[] = {"TRIANGLE", "RECTANGLE", "PENTAGON", "HEXAGON",
                                           "SEPTAGON", "OCTAGON",   "NONAGON",  "DECAGON"};
  if (sides >= 3 && sides <= 10) return kNames[sides - 3];
  return IntToText(sides) + " SIDES";
}

void DrawPolygon() {
  ObjectRef polygon = OrMemoryOut(NewObject(OBJ_POLY));
  if (!polygon) return;
  int16_t sides = Config.polygon_sides;
  PromptBox(" Number of Sides ", 30, 12);
  EditSmallInteger(&sides);
  RestoreDialogArea();
  Config.polygon_sides = sides;
  if (sides < 3) {
    ErrorBeep();
    TakeLastObject();  // never drawn: freed without erasing
    return;
  }
  const std::string name = PolygonName(sides);

  ShowPrompt("DRAW/" + name + ": Press ENTER to define center");
  PointRequestScope request({RUBBER_LINE, polygon});
  polygon->type = OBJ_POLY;
  StartAtLastPoint(polygon);
  GetPoint(&polygon->Xr, &polygon->Yr);
  if (Cancelled()) {
    CancelUnshown();
    return;
  }
  MarkPoint(polygon->Xr, polygon->Yr);
  ShowPrompt(name + ":Define START pt ");
  polygon->B = sides;
  SetPointRequest({RUBBER_POLYGON, polygon, true});
  polygon->FILL = 0;
  Real48 vx = polygon->Xr, vy = polygon->Yr;
  GetPoint(&vx, &vy);
  if (!Cancelled()) {
    // The first vertex: its clockwise angle and the circumradius.
    const double dx = vx - polygon->Xr, dy = polygon->Yr - vy;
    polygon->A = VectorAngle(dx, dy);
    polygon->DX = Hypot(dx, dy);
    polygon->DY = 1.0;
    polygon->FILL = Config.fill_pattern;
    ShowDraggedObject();
  }
  FinishDraw();
}

void ArcCommand() {
  DrawArc(OBJ_ARC);
}
