// The transforming edits of the EDIT menu: COPY, MOVE, ERASE, SCALE, ROTATE, MIRROR, ARRAY, FIT
// and RUBBER. Each selects objects (they gather at the end of the store), records them in the
// undo buffer, erases them from the screen, changes or copies them with the per-type transforms
// of database/object_geometry and draws them again.
//
// Owns TransformEditsState (the last scale factors and rotation angle). Calls the object store,
// the object geometry, the undo buffer, the renderer, selection, point input and the dialogs.
//
// Index: [SECTION] State, [SECTION] Shared operations, [SECTION] Selection transforms,
// [SECTION] Commands.
#pragma once

#include <string>

#include "database/real48.h"
#include "database/undo_buffer.h"

// [SECTION] State

struct TransformEditsState {
  Real48 scale_x = Real48::Exact(1.0), scale_y = Real48::Exact(1.0);  // SCALE factors
  Real48 rotation{1.5707963267948966};  // ROTATE angle, radians (shown in degrees)
};
inline TransformEditsState TransformEdits;

void ResetTransformEdits();

// [SECTION] Shared operations

// A cancelled command changes nothing: at its end the store goes back to the order the menu loop
// noted before it, unless the command started an undo record (undo then puts that order back).
// The selection's move of the chosen objects to the end of the store is taken back so.
struct KeepOrderUnlessRecorded {
  KeepOrderUnlessRecorded() = default;
  KeepOrderUnlessRecorded(const KeepOrderUnlessRecorded&) = delete;
  KeepOrderUnlessRecorded& operator=(const KeepOrderUnlessRecorded&) = delete;
  ~KeepOrderUnlessRecorded();
};

// The screen around objects i..count is drawn again from the store once the command ends (or asks
// for a point): EraseFrom before they change or go (where they were), RedrawFrom after (where
// they are now).
void EraseFrom(int i);
void RedrawFrom(int i);
// EraseFrom(count - n + 1), then frees those n objects; count - n.
void DeleteLast(int n);
// Records the last n objects for undo with the mode (UndoRecord). When their copies do not fit in
// memory the user is told before the edit that it cannot be undone and may stop it (false); an
// edit that goes on leaves a record that UNDO! reports as not kept.
bool RecordUndo(int n, UndoMode mode);
// The two-row list titled `title` with the rows `accept` ("ACCEPT" when empty) and CANCEL, CANCEL
// first: 1 accept, 2 cancel, 0 Esc.
int TitledConfirm(const std::string& title, const std::string& accept);

// [SECTION] Selection transforms
//
// The work of the commands on objects first..count (the selection), without the dialogs. A
// transform whose result would leave the drawing range (InDrawingRange) changes nothing and
// returns false.

bool MoveObjects(int first, double dx, double dy);
bool ScaleObjects(int first, double sx, double sy, double x0, double y0);
bool RotateObjects(int first, double cx, double cy, double angle);
bool MirrorObjects(int first, double c);
// Appends a copy of each of objects first..last moved by (dx, dy). Stops at the first copy the
// store refuses (ObjectStore.clone_refused) or that would leave the drawing range; what was made
// stays. Returns the number of copies made.
int CopyObjects(int first, int last, double dx, double dy);

// One ARRAY: `total` transformed copies of objects first..last. Copy i is scaled by scale^i and
// turned by i x rotate about (rx, ry), then turned by i x angle about (cx, cy) (circular) or moved
// i x (step_x, step_y) (linear); angles in radians; scale 1 and rotate 0 leave those steps out.
// Copies the store refuses or that would leave the drawing range are not made; every copy is
// tried. Returns the number made; *refused tells whether the last attempt was refused by the
// store.
struct ArrayPlan {
  bool circular = false;
  int total = 1;
  double angle = 0, scale = 1, rotate = 0;
  double rx = 0, ry = 0;          // reference of the per-copy scale and rotation
  double cx = 0, cy = 0;          // CIRCULAR centre
  double step_x = 0, step_y = 0;  // LINEAR step
};
int ArrayCopies(int first, int last, const ArrayPlan& plan, bool* refused);

// The FIT factors for a selection of the given width and height and an envelope of ex by ey: the
// ratio of their sizes; a side of no size (zero width or height) keeps its size (factor 1).
void FitFactors(double width, double height, double ex, double ey, double* sx, double* sy);

// RUBBER: the stretch flags in PTS of every LINE, BEZIER, DIM and LEADER of objects first..count
// (bit 0: the start lies in the window, bit 1: the end; bounds included).
void SetStretchFlags(int first, double xmin, double ymin, double xmax, double ymax);
// Moves objects first..count by (dx, dy) as RUBBER does: the flagged ends of LINE, BEZIER, DIM and
// LEADER, every other object whole. Refuses (false, nothing changed) a result outside the range.
bool StretchObjects(int first, double dx, double dy);

// [SECTION] Commands

void EditCopy();
void EditMove();
void EditErase();
void EditScale();
void EditRotate();
void EditMirror();
void EditArray();
void EditFit();
void EditRubber();
