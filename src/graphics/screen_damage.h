// What the drawing window must show again: the region of the screen that commands changed, and
// its repair from the store.
//
// A command that changes the drawing never erases by drawing again in XOR (that cannot take away
// what overlapping objects, fills, marks and clipped text left); it reports the pixels its old and
// new objects cover, and the repair draws that region again from the store exactly as a full
// redraw would. The shell repairs after every command and before input is asked for.
//
// What the window may hold beyond a redraw, on purpose: the crosshair, rubber bands and dragged
// images while a point is tracked, the running selection's dotted marking, the point marks that
// MARK leaves at entered points, the dialogs, popups and results a command shows until it ends,
// and a redraw the user stopped with Esc. Everything else equals IMAGE UPDATE pixel for pixel.
//
// Calls the renderer, the display driver and the output target.
#pragma once

#include <string>

#include "database/object_store.h"
#include "graphics/render.h"

// The damaged region is Render.damage; a full redraw forgets it.

// The pixels the object covers as it is drawn now: call before a change (where it was) and after
// it (where it is). Nil and objects drawn nowhere add nothing.
void DamageObject(ObjectRecord* object);
void DamageObjectAt(int index);
// Objects first..count of the store.
void DamageObjectsFrom(int first);
void DamagePixels(const PixelBox& box);
void DamageWholeWindow();
// The object's pixels, drawn again only when the command ends: where a selection marks it, so
// that the marking stays while the command runs.
void DamageObjectAtCommandEnd(ObjectRecord* object);

// Draws the damaged region again from the store, clipped to it, and forgets it. Only on the
// screen; the crosshair is kept.
void RepairScreenDamage();
// The same when a command has ended, with the region kept for then.
void RepairScreenAfterCommand();

// "" when the drawing window shows what a full redraw would draw, the point marks MARK left aside,
// else how it differs (the count of differing pixels and their box). The screen is left as it
// was.
std::string ScreenRedrawDifference();
