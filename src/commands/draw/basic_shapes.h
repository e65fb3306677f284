// The DRAW menu's basic shapes: the line chain, the box, the circle (with its PLACE/SETUP loop and
// the CIRCLE DEFAULTS dialog), the arc and the regular polygon, on the skeleton of draw_skeleton.
//
// Owns BasicShapesState (the circle method). Reads the circle aspect and the number of polygon
// sides from the configuration block and the fill from the current attributes. Calls the object
// store, the renderer (through DrawObjectByIndex), point input, the dialog engine, the menu row
// and the input unit's beeps.
#pragma once

#include <cstdint>
#include <string>

#include "database/object_store.h"

// [SECTION] State

// Circle methods of the CIRCLE DEFAULTS dialog.
constexpr int16_t CIRCLE_RADIUS = 1;    // centre, then a point on the circle
constexpr int16_t CIRCLE_DIAMETER = 2;  // the two ends of a diameter
constexpr int16_t CIRCLE_POINT = 3;     // three points on the circle

struct BasicShapesState {
  int16_t circle_mode = CIRCLE_RADIUS;  // lasts for the run; not kept in the configuration
};
inline BasicShapesState BasicShapes;
void ResetBasicShapes();

// [SECTION] Commands

// A chain of lines: every accepted point ends one line and starts the next; Esc ends the chain.
// Zero-length and cancelled segments are not kept.
void DrawLine();
// A rectangle by two corners, made as a closed COMPLX of four steps.
void DrawBox();
// One circle by the current circle method.
void DrawCircle();
// The DRAW menu's CIRCLE item: PLACE (DrawCircle) and SETUP (the dialog) until Esc.
void CircleCommand();
// The CIRCLE DEFAULTS dialog: the circle aspect and the circle method.
void CircleDefaultsDialog();
// An arc (kind OBJ_ARC) or an angle dimension (kind OBJ_ANGLE, which also gets its two rays) by
// centre, start point and end direction, clockwise. An angle whose rays find no room in the store
// goes whole, with the memory message.
void DrawArc(ObjectType kind);
// The DRAW menu's ARC item.
void ArcCommand();
// A regular polygon by the number of sides, the centre and the first vertex.
void DrawPolygon();

// [SECTION] Geometry

// The circle through three points: false (outputs unchanged) when the points are collinear or two
// of them coincide, so that no single circle passes through them. The radius is the distance
// from the centre to p3.
bool CircleThroughPoints(WorldPoint p1, WorldPoint p2, WorldPoint p3, double* cx, double* cy,
                         double* radius);

// The name of a polygon of `sides` sides (at least 3): "TRIANGLE" .. "DECAGON" up to 10 (4 sides
// are a "RECTANGLE"), above that the number followed by " SIDES".
std::string PolygonName(int sides);
