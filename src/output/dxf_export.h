// DXF export: objects of the store as a DXF drawing (DXF R2000, AC1015) written with dxflib, in
// the drawing's unit. LINE, CIRCLE and ARC as themselves (ELLIPSE where they have an aspect),
// COMPLX, BOX and POLY as LWPOLYLINE, BEZIER and SPLINE as SPLINE, STRING as TEXT, MARK as
// POINT, fills as HATCH, symbols as BLOCK and INSERT, a DIM as its lines and text in a block of
// its own, ARROW, COORD, ANGLE and LEADER as the lines and texts they show. Layers 1 to 8 keep
// their colours and whether they are shown; line styles become line types, widths line weights.
//
// Calls the object store, the symbol table, the object geometry, the vector capture and dxflib.
// Owns no state.
#pragma once

#include <string>

#include "database/number_format.h"

// The value of $INSUNITS for a unit (FT.IN is written in feet, NONE as unitless).
int DxfUnitsCode(UnitCode unit);

// DXF line types of the line styles, and back (unknown names give SOLID).
const char* DxfLinetypeName(int style);
int StyleOfDxfLinetype(const std::string& name);
// DXF line weights (1/100 mm) of the widths, and back.
int DxfLineweight(int width);
int WidthOfDxfLineweight(int lineweight);
// The DXF colour number nearest to a screen colour 0..15, and back (unknown ones give -1).
int DxfColourOfScreenColour(int colour);
int ScreenColourOfDxfColour(int aci);
// The hatch pattern name and angle (degrees) of a fill code 1..10, and back (0 for an unknown
// pattern: the caller picks one).
const char* DxfHatchPattern(int fill, double* angle);
int FillOfDxfHatch(const std::string& pattern, double angle, bool solid);

// The text of a DXF file holding objects first..last of the store (nil entries skipped) and
// every symbol they may use, coordinates divided into `unit`. *entities (when given) is the
// number of entities written to the model space.
std::string EncodeDxf(int first, int last, UnitCode unit, int* entities = nullptr);
