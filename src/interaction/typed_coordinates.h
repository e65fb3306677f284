// Typed coordinates and attach: instead of moving the crosshair the user types a point (absolute,
// relative, polar, bearing, or C for the start of the current line sequence), each number a
// formula in the current unit; or, with F10, snaps it to the start, centre or end of an object.
//
// Works on PointInputState (point_input.h). Calls the formula evaluator, the number formats, the
// dialog engine, the display (prompt line, crosshair) and the input unit; selection is reached
// through PointInput.select_one.
// Owns no state of its own.
#pragma once

#include <string>

#include "database/object_geometry.h"
#include "database/real48.h"

// Parses a typed coordinate. On entry (*x, *y) is the reference point of the request; on return
// the typed point, or unchanged when the text has no comma after its first character. A value
// that fails to evaluate sets LastKey := 27 and returns false, leaving (*x, *y) unchanged.
bool ParseTypedCoordinate(const std::string& text, Real48* x, Real48* y);

// The typed-coordinate box: `first` (upper-cased) starts TypedCoordinate, the line editor takes
// the rest. LastKey := 1 when a coordinate was entered, 0 when the editor ended with Esc.
void EnterTypedCoordinate(char first);

// "X,Y" with each number in 17-character scientific notation (" 1.2345678900E+02").
std::string AttachCoordinateText(double x, double y);
// The SELECT ATTACH POINT dialog: START, CENTER and END set the attach mode and show the dialog
// again; true when it ended with ACCEPT.
bool ChooseAttachMode();
// F10 inside a point request: choose the mode, select one object and put its attach point
// (AttachPoint, in the current unit) into TypedCoordinate with LastKey := 1; LastKey := 0 when
// nothing was attached. The prompt, the pointer and the crosshair are as before; ReferenceActive is
// off.
void AttachToObject();
