// Object selection: the user chooses existing objects with a window (WIND mode) or a pick box
// (PICK mode), F4 switching between the two. Each chosen object is marked on the screen (drawn
// again in XOR with thinned lines, so it shows dotted) and moved to the end of the store, so that
// the selection is the last `count` objects of the store when selection ends.
//
// Owns: the selection state below. The boundary between candidates (1..boundary) and selected
// objects (boundary+1..count) is the store's own ObjectStore.boundary.
// Calls: the object store, the renderer (with the pick test as its segment sink), the display,
// the view, the key reader's state and the prompt line. Point input lies above this unit's
// dependencies at build time and is reached through the hooks in SelectionState.
#pragma once

#include <cstdint>
#include <string>

#include "database/object_store.h"
#include "database/real48.h"

struct ObjectRecord;

// [SECTION] State

struct SelectionState {
  int16_t count = 0;          // objects selected so far: the last `count` of the store
  bool SingleSelect = false;  // end after one pick or window; cleared when selection ends
  std::string prompt;         // prompt prefix of the running selection ("EDIT/COPY", ...)
  bool hit = false;           // set by the pick test; stays set until the next search
  // Where the user last picked (or closed a window), in drawing units: TRIM keeps the side of
  // its line away from this point.
  WorldPoint last_pick;
  // Never a candidate: the record a command is building while it asks for a point (attach).
  const ObjectRecord* excluded = nullptr;

  // Point input, connected at start-up; unset hooks answer Esc (LastKey 27).
  // Two corners: first corner and the displacement to the opposite one (GetWindow).
  void (*get_window)(Real48* x1, Real48* y1, Real48* dx, Real48* dy) = nullptr;
  // One point for the pick, starting at the cursor's position. Best connected to a corner
  // tracker that shows the pick box around the cursor (rubber mode 56) with no reference point
  // and no typed coordinate carried over; GetPoint also works. Both leave LastKey 13 (accepted),
  // 27 (cancelled) or F4 (selection mode toggled by the key reader).
  void (*get_point)(Real48* x, Real48* y) = nullptr;
};
inline SelectionState Selection;

// Back to the start-up state; the hooks are cleared too, so set them after the reset.
void ResetSelection();

// [SECTION] Selection dialog

// Runs the selection: WIND or PICK mode as the key reader's pick mode says, F4 switching between
// them at any time, until Esc (or after one pick or window with SingleSelect). The prompt line
// shows `prompt` followed by the mode's instruction and, once something is selected, the number
// found. *count := the number selected; they are store positions N - count + 1 .. N (N = the
// store's count), the first chosen last, and they are left marked on the screen. LastKey is 0 on
// return, or with SingleSelect the key that ended the request.
void SelectObjects(const std::string& prompt, int16_t* count);

// Starts a selection without the dialog: nothing selected, every object a candidate.
void BeginSelection(int16_t* count);

// One pick or window inside a point request (attach), over every object but `excluded` (the
// record under construction, may be nil). It leaves no trace: the store keeps its order, the
// selection that may be running around the request keeps its candidates, its count and its
// marks, and the objects this one found are shown as they were. Returns the object found (the
// first chosen), or nil. LastKey is the key that ended the request.
ObjectRecord* SelectOneAside(const std::string& prompt, const ObjectRecord* excluded);

// [SECTION] Searches

// Selects every candidate inside the window (corners in drawing units, any order): its reference
// point (Xr, Yr) is inside, or for LINE, BEZIER, DIM and LEADER its far point (Xr + DX, Yr + DY).
// Objects on protected layers are never found; layers not displayed are searched like the others.
// Each found object is marked and moved behind the boundary; *count grows by the number found.
void WindowSearch(Real48 x1, Real48 y1, Real48 x2, Real48 y2, int16_t* count);

// Selects the candidate with the highest store position whose drawing passes through the pick
// box around the pixel (px, py) of the drawing window: the candidates are rendered through the
// pick test, from the boundary down, skipping protected layers, until one hits. A hit beeps, is
// marked and moved behind the boundary (*count + 1). Selection.hit tells whether one was found.
void PickSearch(int64_t px, int64_t py, int16_t* count);

// The pick test of one segment (pixel points) against the box of half width a and half height b
// around (px, py): the box is PICK + 1 pixels wide and PICK - 1 high for a = PICK / 2 and
// b = PICK / 2 - 1. A zero-length segment never hits. Points are 64-bit pixels (kPixelLimit).
bool SegmentHitsPickBox(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t px, int64_t py,
                        int64_t a, int64_t b);

// [SECTION] Marking

// Draws the object again in XOR with every fourth dot left out, so that it shows dotted. The dot
// count starts afresh for each object, so marking an object a second time restores it.
void MarkObject(ObjectRecord* object);
// The selection leaves its objects (the last `count` of the store) marked; marking them again shows
// them as they were.
void UnmarkSelection(int count);
