// The MEASURE menus: linear, radius and diameter dimensions with their ticks, and the angle
// dimension (DIMENSION menu); LENGTH, ANGLE and AREA measurements, which add nothing to the
// drawing and show their result as the title of an ACCEPT/CANCEL list (MEASURE/OTHER).
//
// Owns no state. Reads the text HEIGHT and WIDTH, the unit and the decimals from the
// configuration block. Calls the object store, the renderer (through DrawObjectByIndex), point
// input, the dialog engine and the display driver's saved drawing area.
#pragma once

#include <string>

#include "database/object_store.h"

// Kinds of DIM records (the high four bits of their WIDTH byte).
constexpr int DIM_LINEAR = 0, DIM_RADIUS = 1, DIM_DIAMETER = 2;

// [SECTION] Dimensions

// One linear, radius or diameter dimension by its start and end point, with its ticks. A
// dimension of no length, or one the records cannot hold, is refused with the beep; one whose
// ticks find no room in the store goes whole, with the memory message.
void DrawDimension(int kind);
// A tick: a LINE of `length` centred on the point, along (-sin theta, -cos theta); none where it
// would leave the range of the records. False, with nothing added and the memory message shown,
// when the store refuses the record.
bool AddTick(WorldPoint centre, double theta, double length);
// The DIMENSION menu's ANGLE: the arc-like angle record and its two rays.
void AngleDimension();

// [SECTION] Measurements

// Each shows its result and returns the row chosen in the result list (1 ACCEPT, 2 CANCEL, 0 for
// Esc), or -1 when no result was shown (Esc at a point of LENGTH).
int MeasureLength();
int MeasureAngle();
int MeasureArea();

// The result texts.
std::string LengthResult(double dx, double dy);
// The angle from the line V-P1 clockwise to the line V-P2 in degrees from 0 to 360, then the
// rest of the full turn.
std::string AngleResult(WorldPoint v, WorldPoint p1, WorldPoint p2);
// `area` in square drawing units, shown in square units of the current unit.
std::string AreaResult(double area);

// The area of a polygon given point by point: the trapezoid sum of its edges, closed back to the
// first point.
struct AreaSum {
  int count = 0;
  double first_x = 0, first_y = 0, last_x = 0, last_y = 0;
  double sum = 0;
  void Add(WorldPoint p);
  double Area() const;
};
