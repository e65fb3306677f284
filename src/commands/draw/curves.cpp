// The curves: Bezier, complex line and spline, freehand.
//
// Index: [SECTION] Bezier, [SECTION] Complex line and spline, [SECTION] Freehand.
#include "commands/draw/curves.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "commands/draw/draw_skeleton.h"
#include "database/config_block.h"
#include "database/object_store.h"
#include "database/scoped_value.h"
#include "graphics/display.h"
#include "graphics/primitives.h"
#include "graphics/render.h"
#include "graphics/view.h"
#include "interaction/form_dialog.h"
#include "interaction/input.h"
#include "interaction/point_input.h"
#include "interaction/status_lines.h"
#include "platform/platform.h"

// [SECTION] Bezier

namespace {

// Draws a record in exclusive-or mode the way the rubber band shows it (one colour, solid, slim,
// no reference mark), so that drawing it once more takes it away again.
void XorAsDragged(ObjectRef record) {
  ScopedValue<uint8_t> bw(Config.toggles[TOGGLE_BW], 1);
  ScopedValue<uint8_t> style(Config.toggles[TOGGLE_STYLE], 0);
  ScopedValue<uint8_t> mark(Config.toggles[TOGGLE_MARK], 0);
  ScopedValue pattern(Display.pattern, uint8_t{0xFF});
  ScopedValue solid(Display.solid, true);
  const uint16_t colour = Display.colour;
  SetColour(static_cast<uint16_t>(colour | COLOUR_XOR));
  RenderObject(record);
  SetColour(colour);
}

// Esc after the start point with the DRAG toggle off: no band drew the curve, so only the start's
// point mark goes (drawn once more in exclusive-or mode) and the record is dropped unshown.
void CancelUndragged(const ObjectRecord& curve) {
  {
    ScopedValue colour(Primitives.colour, static_cast<uint16_t>(Display.colour | COLOUR_XOR));
    MarkX(ToScreenX(curve.Xr), ToScreenY(curve.Yr));
  }
  CancelUnshown();
}

}  // namespace

void DrawBezier() {
  ObjectRef curve = OrMemoryOut(NewObject(OBJ_BEZIER));
  if (!curve) return;
  ShowPrompt("DRAW/BEZIER: Press ENTER for Start, ESC to exit");
  // The rubber band shows the curve without its fill; the fill is given to a finished curve.
  curve->FILL = 0;
  curve->DX = 0.0;
  curve->DY = 0.0;
  StartAtLastPoint(curve);
  PointRequestScope request({RUBBER_BEZIER, curve});
  ScopedValue follows(PointInput.BezierEndFollows, true);
  // Whether the bands draw the curve (the band's drawings are taken away again by drawing them
  // once more).
  const bool banded = Config.toggles[TOGGLE_DRAG] != 0;
  if (!GetTwoPoints(&curve->Xr, &curve->Yr, &curve->DX, &curve->DY)) {
    CancelUnshown();
    return;
  }
  PointInput.BezierEndFollows = false;
  if (!Cancelled()) {
    // The straight curve the end's band left goes; the control point's band starts from the
    // same straight curve.
    if (banded) XorAsDragged(curve);
    ShowPrompt("BEZIER: Press ENTER for mid Point");
    Real48 cx = curve->Xr + curve->DX, cy = curve->Yr + curve->DY;
    curve->A = curve->DX;
    curve->B = curve->DY;
    // The band keeps (A, B) relative to the start as it moves; the point returned is absolute.
    GetPoint(&cx, &cy);
    if (!Cancelled()) {
      if (banded) XorAsDragged(curve);  // the band's last curve, for the curve in its own look
      curve->A = cx - curve->Xr;
      curve->B = cy - curve->Yr;
      curve->FILL = Config.fill_pattern;
      DrawLastObject();
    }
  }
  if (Cancelled() && !banded) {
    CancelUndragged(*curve);
    return;
  }
  FinishDraw();
}

// [SECTION] Complex line and spline

namespace {

// Takes away the rubber lines the accepted points of a complex line left (drawn again in
// exclusive-or mode, as the band drew them) and puts back the point marks they crossed.
void EraseRubberTrail(const std::vector<WorldPoint>& trail) {
  if (!Config.toggles[TOGGLE_DRAG]) return;  // no band was drawn
  ScopedValue pattern(Display.pattern, uint8_t{0xFF});
  ScopedValue solid(Display.solid, true);
  ScopedValue colour(Primitives.colour, static_cast<uint16_t>(Display.colour | COLOUR_XOR));
  for (size_t i = 1; i < trail.size(); ++i) {
    ClipAndOutput(ToScreenX(trail[i - 1].X), ToScreenY(trail[i - 1].Y), ToScreenX(trail[i].X),
                  ToScreenY(trail[i].Y));
  }
  ResetClipWindow();
  for (const WorldPoint& p : trail) MarkPoint(p.X, p.Y);
}

}  // namespace

void DrawComplex(int16_t kind) {
  const bool spline = kind == COMPLEX_SPLINE;
  const std::string label = spline ? "SPLINE" : "COMPLEX";
  ShowPrompt("DRAW/" + label + ": Press ENTER to Define start");
  // The rubber lines belong to a complex line: the one an Esc leaves is taken away again. The
  // stand-in record is never drawn or stored.
  ObjectRecord shape{};
  shape.type = OBJ_COMPLX;
  PointRequestScope request({RUBBER_LINE, &shape, false, true});
  std::vector<WorldPoint> points;  // the list the line is made of
  std::vector<WorldPoint> trail;   // every point accepted, for taking the rubber lines away
  points.reserve(kCurvePoints);
  Real48 x = PointInput.LastPoint.X, y = PointInput.LastPoint.Y;
  GetPoint(&x, &y);
  if (Cancelled()) return;
  PointInput.StartPoint = WorldPoint{x, y};
  for (;;) {
    MarkPoint(x, y);
    // A point offered when the list is full is ignored (the Esc point included).
    if (points.size() < static_cast<size_t>(kCurvePoints)) points.push_back(WorldPoint{x, y});
    if (Cancelled()) break;
    trail.push_back(WorldPoint{x, y});
    // From the point before, with the rubber line from it (also after an attach, which clears
    // the reference on its way).
    PointInput.ReferenceActive = true;
    GetPoint(&x, &y);
  }
  HideCursor();
  EraseRubberTrail(trail);
  points.pop_back();  // the Esc point, or the 200th when the list was full
  // One point alone is no line, and its marks go with it.
  if (points.size() < 2) {
    for (const WorldPoint& p : trail) UnmarkPoint(p.X, p.Y);
    UnmarkPoint(x, y);
    return;
  }
  if (OrMemoryOut(MakePolyline(points, static_cast<int>(points.size()),
                               spline ? OBJ_SPLINE : OBJ_COMPLX))) {
    DrawLastObject();
  }
}

void PlaceComplex() {
  switch (Config.complex_line_type) {
    case COMPLEX_SPLINE:
      DrawComplex(COMPLEX_SPLINE);
      break;
    case COMPLEX_FREEHAND:
      DrawFreehand();
      break;
    default:
      DrawComplex(COMPLEX_LINES);
      break;
  }
}

// [SECTION] Freehand

namespace {

// The pen-down part of one stroke: its start in drawing units and the pixels sampled since.
struct Stroke {
  WorldPoint start;
  std::vector<PixelXY> pixels;
};

// Stores a stroke of at least 3 sampled points as a COMPLX from its start, each pixel converted
// to drawing units and kept as the step from the point before. A shorter stroke is not kept (its
// screen lines stay until the next redraw). False when the store or the budget refused the
// stroke: the memory message has been shown and the window redrawn without the stroke.
bool CloseStroke(const Stroke& stroke) {
  if (stroke.pixels.size() < 3) return true;
  std::vector<WorldPoint> points;
  points.reserve(stroke.pixels.size() + 1);
  points.push_back(stroke.start);
  for (const PixelXY& p : stroke.pixels) {
    points.push_back(WorldPoint{ToWorldX(p.x), ToWorldY(p.y)});
  }
  ObjectRef record = OrMemoryOut(MakePolyline(points, static_cast<int>(points.size()), OBJ_COMPLX));
  if (!record) {
    RedrawAll(1, ObjectStore.count);  // the pen's lines go with the stroke
    return false;
  }
  record->FILL = 0;
  return true;
}

// A line on the screen in the drawing colour, with the crosshair out of its way.
void PenLine(int64_t from_x, int64_t from_y, PixelXY to) {
  HideCursor();
  ScopedValue colour(Primitives.colour, static_cast<uint16_t>(Display.colour & ~COLOUR_XOR));
  ClipAndOutput(from_x, from_y, to.x, to.y);
  ResetClipWindow();
}

// Pen down from `start` until Enter (true: the pen is lifted) or Esc or a stroke the store
// refused (false: the command ends).
bool PenDown(WorldPoint start) {
  ScopedValue typed(PointInput.typed_coordinates_allowed, false);
  Stroke stroke{start, {}};
  stroke.pixels.reserve(kCurvePoints);
  // The last recorded position: the start's pixel, which may lie outside the drawing area.
  int64_t last_x = ToScreenX(start.X), last_y = ToScreenY(start.Y);
  for (;;) {
    const PixelXY p = ReadPointer();
    ShowCursor(p.x, p.y);
    PollPointKeys();
    if (LastKey == platform::KEY_ESC || LastKey == platform::KEY_ENTER) {
      const bool lifted = LastKey == platform::KEY_ENTER;
      HideCursor();
      const bool kept = CloseStroke(stroke);
      WaitButtonsReleased();
      return lifted && kept;
    }
    if (stroke.pixels.size() == static_cast<size_t>(kCurvePoints)) {
      if (!CloseStroke(stroke)) return false;
      const PixelXY end = stroke.pixels.back();
      stroke = Stroke{WorldPoint{ToWorldX(end.x), ToWorldY(end.y)}, {}};
    }
    if (std::abs(p.x - last_x) > kFreehandStepPixels ||
        std::abs(p.y - last_y) > kFreehandStepPixels) {
      PenLine(last_x, last_y, p);
      stroke.pixels.push_back(p);
      last_x = p.x;
      last_y = p.y;
    }
  }
}

}  // namespace

void DrawFreehand() {
  ShowPrompt("DRAW/FREEHAND: Press ENTER - Pen DN/UP, ESCAPE to stop");
  PointRequestScope request({RUBBER_LINE});
  for (;;) {
    // Pen up: the stroke's start.
    PointInput.ReferenceActive = false;
    Real48 x = PointInput.LastPoint.X, y = PointInput.LastPoint.Y;
    GetPoint(&x, &y);
    if (Cancelled()) return;
    if (!PenDown(WorldPoint{x, y})) return;
  }
}
