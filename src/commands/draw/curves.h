// The DRAW/OTHER curves: the quadratic Bezier curve, the complex line and the spline through given
// points, and freehand strokes sampled from the pointer; the COMPLEX LINE menu's PLACE runs the
// one the complex type setting chooses.
//
// Keeps no state between commands (the complex type is in the configuration block). Calls the
// object store (NewObject, MakePolyline), the renderer, point input, the input unit and the menu
// row.
#pragma once

#include <cstdint>

// Kinds of DrawComplex, the complex type setting's codes.
constexpr int16_t COMPLEX_LINES = 1;
constexpr int16_t COMPLEX_SPLINE = 2;
constexpr int16_t COMPLEX_FREEHAND = 3;

// The largest number of points a complex line or a freehand stroke collects.
constexpr int kCurvePoints = 200;
// A freehand point is taken when the pointer moved more than this many pixels on one axis.
constexpr int kFreehandStepPixels = 4;

// A quadratic Bezier curve: start, end (the control point follows it), then the control point.
// Esc at any point adds nothing.
void DrawBezier();
// A complex line (COMPLEX_LINES: a COMPLX) or a spline (COMPLEX_SPLINE: a SPLINE) through the
// points given with Enter; the point given with Esc ends it and is not used. At most 199 points
// are used; one point alone makes nothing.
void DrawComplex(int16_t kind);
// Freehand strokes: Enter puts the pen down at a point and lifts it again, Esc ends. Each stroke
// of at least 3 sampled points becomes a COMPLX with FILL 0; a stroke reaching 200 points goes
// on as a new stroke from its last point.
void DrawFreehand();
// The COMPLEX LINE menu's PLACE: DrawComplex or DrawFreehand by the complex type setting (a
// value outside 1..3, as a foreign configuration may hold, draws complex lines).
void PlaceComplex();
