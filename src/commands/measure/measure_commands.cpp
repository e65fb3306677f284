// Dimensions and measurements.
//
// Index: [SECTION] Helpers, [SECTION] Dimensions, [SECTION] Result texts,
// [SECTION] Measurements.
#include "commands/measure/measure_commands.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "commands/draw/basic_shapes.h"
#include "commands/draw/draw_skeleton.h"
#include "commands/draw/text_commands.h"
#include "database/config_block.h"
#include "database/number_format.h"
#include "graphics/display.h"
#include "interaction/form_dialog.h"
#include "interaction/input.h"
#include "interaction/point_input.h"
#include "interaction/status_lines.h"
#include "platform/platform.h"

// [SECTION] Helpers

namespace {

using platform::KEY_ESC;

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// The result as the title of the ACCEPT/CANCEL list; the row chosen.
int ShowResult(const std::string& text) {
  FormDialog.DialogTitle = text;
  return Confirm("");
}

// Decimals a DIM record can carry in the low four bits of its WIDTH.
int DimensionDecimals() {
  return std::clamp<int>(Config.fix, 0, 15);
}

}  // namespace

// [SECTION] Dimensions

bool AddTick(WorldPoint centre, double theta, double length) {
  const double dx = -length * std::sin(theta), dy = -length * std::cos(theta);
  const double x = centre.X - dx / 2, y = centre.Y - dy / 2;
  for (const double v : {dx, dy, x, y}) {
    if (!FitsReal48(v)) return true;
  }
  ObjectRef tick = OrMemoryOut(NewObject(OBJ_LINE));
  if (!tick) return false;
  tick->Xr = x;
  tick->Yr = y;
  tick->DX = dx;
  tick->DY = dy;
  DrawLastObject();
  return true;
}

void DrawDimension(int kind) {
  static constexpr const char* kLabels[3] = {"LINEAR", "RADIUS", "DIAMETER"};
  kind = std::clamp(kind, DIM_LINEAR, DIM_DIAMETER);
  ShowPrompt(std::string("MEASURE/") + kLabels[kind] + ": Press ENTER for Start");
  PointRequestScope request({RUBBER_LINE});
  Real48 sx = PointInput.LastPoint.X, sy = PointInput.LastPoint.Y;
  GetPoint(&sx, &sy);
  if (Cancelled()) return;
  ObjectRef dim = OrMemoryOut(NewObject(OBJ_DIM));
  if (!dim) return;
  dim->type = OBJ_LINE;  // a plain line while its end is dragged
  PointInput.CurrentObject = dim;
  dim->Xr = sx;
  dim->Yr = sy;
  MarkPoint(sx, sy);
  PointInput.ReferenceActive = true;
  Real48 ex = sx, ey = sy;
  GetPoint(&ex, &ey);
  const double dx = ex - sx, dy = ey - sy;
  // As the rubber line showed it, so that a dropped record takes the line with it.
  dim->DX = dx;
  dim->DY = dy;
  if (!Cancelled()) {
    const double height = Config.text_height;
    if ((dx == 0.0 && dy == 0.0) || !FitsReal48(dx) || !FitsReal48(dy) ||
        !FitsReal48(std::hypot(dx, dy))) {
      // Nothing to dimension, or more than the records hold.
      ErrorBeep();
      LastKey = KEY_ESC;
    } else {
      dim->type = OBJ_DIM;
      dim->A = height;
      dim->B = Config.text_width;
      dim->WIDTH = static_cast<uint8_t>(kind * 16 + DimensionDecimals());
      dim->STYLE = static_cast<uint8_t>(std::clamp<int>(Config.unit_code, 1, 9));
      DrawLastObject();
      const WorldPoint start{sx, sy};
      const int first = ObjectStore.count;  // the dimension
      bool whole = true;
      if (kind == DIM_LINEAR) {
        const double theta = VectorAngle(dx, dy);
        whole = AddTick(start, theta, height) && AddTick(WorldPoint{ex, ey}, theta, height);
      } else if (kind == DIM_RADIUS) {
        whole = AddTick(start, std::numbers::pi / 2, height) &&
                AddTick(start, std::numbers::pi, height);
      }
      if (!whole) DropUnfinished(first);  // no dimension without its ticks
    }
  }
  FinishDraw();
}

void AngleDimension() {
  DrawArc(OBJ_ANGLE);
}

// [SECTION] Result texts

void AreaSum::Add(WorldPoint p) {
  const double x = p.X, y = p.Y;
  if (count == 0) {
    first_x = x;
    first_y = y;
  } else {
    sum += ((last_y + y) / 2) * (x - last_x);
  }
  last_x = x;
  last_y = y;
  ++count;
}

double AreaSum::Area() const {
  if (count == 0) return 0;
  return std::abs(((last_y + first_y) / 2) * (first_x - last_x) + sum);
}

std::string LengthResult(double dx, double dy) {
  return "LENGTH is :" + FormatCoordinate(std::hypot(dx, dy));
}

std::string AngleResult(WorldPoint v, WorldPoint p1, WorldPoint p2) {
  const double a = VectorAngle(p1.X - v.X, p1.Y - v.Y) * kDegreesPerRadian;
  const double b = VectorAngle(p2.X - v.X, p2.Y - v.Y) * kDegreesPerRadian;
  // Within one turn, so that the angle and the rest of the turn are both angles one can draw.
  double angle = a - b;
  if (angle < 0) angle += 360.0;
  return " ANGLE is: " + FormatFactor(angle) + "( " + FormatFactor(360.0 - angle) + " ) degrees ";
}

std::string AreaResult(double area) {
  // FormatLength multiplies by the factor once more: square units.
  const double factor = UnitFactor(Config.unit_code);
  return " AREA : " + FormatLength(area * factor) + " " + UnitEntry(Config.unit_code).short_name +
         "^2 ";
}

// [SECTION] Measurements

int MeasureLength() {
  SaveDrawingArea();
  ShowPrompt("LENGTH:Press ENTER to define FROM point:");
  PointRequestScope request({RUBBER_LINE});
  Real48 x = PointInput.LastPoint.X, y = PointInput.LastPoint.Y, dx = 0.0, dy = 0.0;
  const bool given = GetTwoPoints(&x, &y, &dx, &dy);
  HideCursor();
  RestoreDrawingArea();
  if (!given || Cancelled()) return -1;
  return ShowResult(LengthResult(dx, dy));
}

int MeasureAngle() {
  SaveDrawingArea();
  PointRequestScope request({RUBBER_LINE});
  Real48 vx = PointInput.LastPoint.X, vy = PointInput.LastPoint.Y;
  ShowPrompt("ANGLE/ 1:Press ENTER for intersection pt:");
  GetPoint(&vx, &vy);
  MarkPoint(vx, vy);
  // The lines are shown from the intersection point.
  PointInput.ReferenceActive = true;
  Real48 x1 = vx, y1 = vy;
  ShowPrompt("ANGLE/ 2:Press ENTER for pt on LINE1:");
  GetPoint(&x1, &y1);
  Real48 x2 = vx, y2 = vy;
  ShowPrompt("ANGLE/ 3:Press ENTER for pt of LINE2:");
  GetPoint(&x2, &y2);
  HideCursor();
  PointInput.ReferenceActive = false;
  RestoreDrawingArea();
  return ShowResult(AngleResult(WorldPoint{vx, vy}, WorldPoint{x1, y1}, WorldPoint{x2, y2}));
}

int MeasureArea() {
  SaveDrawingArea();
  ShowPrompt("AREA:Indicate Pts on perimeter (last pt=first pt)... Press [Esc] to exit ");
  PointRequestScope request({RUBBER_LINE});
  AreaSum area;
  Real48 x = PointInput.LastPoint.X, y = PointInput.LastPoint.Y;
  do {
    GetPoint(&x, &y);
    MarkPoint(x, y);
    area.Add(WorldPoint{x, y});
    // Each further point is shown from the one before.
    PointInput.ReferenceActive = true;
  } while (!Cancelled());
  HideCursor();
  PointInput.ReferenceActive = false;
  RestoreDrawingArea();
  return ShowResult(AreaResult(area.Area()));
}
