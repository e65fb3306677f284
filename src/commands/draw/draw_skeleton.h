// The skeleton the drawing commands share: a draft record is allocated, drawn while it is dragged,
// and kept or dropped at the end by the key that ended the command.
//
// Owns no state: the draft lives in the object store.
#pragma once

#include "database/object_store.h"

// The command was ended with Esc.
bool Cancelled();
// Draws the last object of the store (the record just finished).
void DrawLastObject();
// Where a command's first point request starts: the last point given.
void StartAtLastPoint(ObjectRef record);
// Esc at a command's first point: nothing of the record is on the screen yet, so it goes without
// the erasing redraw of FinishDraw, which would leave its reference mark behind.
void CancelUnshown();
// GetVector with its first point asked here, so that Esc at that point can be told apart. False
// on Esc at the first point.
bool GetTwoPoints(Real48* x1, Real48* y1, Real48* dx, Real48* dy);
// A drawing of several objects that did not all find room goes whole: objects first..count (drawn
// already) are erased and freed, and LastKey is cleared so that FinishDraw drops nothing more.
void DropUnfinished(int first);
// The common end of a drawing command: hides the crosshair, drops the unfinished record (the last
// of the store) when LastKey is Esc, erasing it as its rubber band showed it, and clears
// RubberMode and CurrentObject.
void FinishDraw();
