// Point input: every command that needs a location asks here. The user moves the crosshair with
// the mouse or the cursor keys, may type a coordinate instead (typed_coordinates.h), and accepts
// with Enter or the left button or gives up with Esc or the right button. While a point is being
// indicated this unit keeps the crosshair, snap, ortho, the coordinate readout and the rubber-band
// feedback of the object under construction up to date. It also owns the cursor-key steps.
//
// Owns PointInputState. Calls the display driver, the view, the renderer, the input unit, the
// dialog engine, the status lines and the configuration block (the grid, snap, pick and toggle
// settings, read in the Settings section below). Help and object selection lie beside or above
// it and are reached through the hooks in PointInputState.
#pragma once

#include <cstdint>
#include <string>

#include "database/config_block.h"
#include "database/object_store.h"
#include "database/real48.h"
#include "interaction/input.h"

// [SECTION] Rubber-band modes

// RubberMode: the feedback drawn while a point is tracked. Commands set it before asking for the
// point and set it back to RUBBER_LINE afterwards.
constexpr int16_t RUBBER_LINE = 0;          // line from the reference point to the tracked point
constexpr int16_t RUBBER_DISPLACEMENT = 1;  // CurrentObject DX, DY := tracked - (Xr, Yr)
constexpr int16_t RUBBER_DIRECTION = 2;     // CurrentObject A := direction from (Xr, Yr), B := 0
constexpr int16_t RUBBER_CIRCLE = 4;        // circle about the reference point
constexpr int16_t RUBBER_BLOCK = 5;         // rectangle, frame kind 3; the crosshair is hidden
constexpr int16_t RUBBER_BEZIER = 6;        // control point (A, B), and end point while following
constexpr int16_t RUBBER_ARC_END = 7;       // arc end angle B
constexpr int16_t RUBBER_POLYGON = 8;       // polygon radius and angle
constexpr int16_t RUBBER_DIAMETER = 10;     // circle on the reference-to-tracked diameter
constexpr int16_t RUBBER_BOX = 15;          // DX, DY without redrawing; rectangle, frame kind 1
constexpr int16_t RUBBER_LEADER = 22;       // as RUBBER_DISPLACEMENT, without ortho
constexpr int16_t RUBBER_STRETCH = 23;      // PointInput.stretch_to(tracked point), own feedback
constexpr int16_t RUBBER_WINDOW = 55;       // TrackCorner: rectangle from the first corner
constexpr int16_t RUBBER_PICK = 56;         // TrackCorner: pick box around the cursor

// Readout types: the tracked point, and its offset from LastPoint.
constexpr int READOUT_POINT = 1;
constexpr int READOUT_OFFSET = 3;

// [SECTION] State

struct PointInputState {
  int16_t RubberMode = RUBBER_LINE;
  bool ReferenceActive = false;       // a reference point exists: rubber band, dX/dY readout, ortho
  bool FirstPointGiven = false;       // GetVector takes X1, Y1 as given instead of asking for them
  WorldPoint LastPoint;               // the result of the last GetPoint (on Enter and on Esc)
  WorldPoint StartPoint;              // first point of a connected line sequence: typed "C"
  std::string TypedCoordinate;        // at most 120 characters
  ObjectRef CurrentObject = nullptr;  // the record the rubber-band modes write and redraw
  bool BezierEndFollows = true;       // RUBBER_BEZIER also moves the end point
  bool drag_from_asked = true;        // GetDragVector asks for FROM; else FROM is FX, FY
  // A printable key opens the typed-coordinate box; off while the main loop hands keys over.
  bool typed_coordinates_allowed = true;
  // The last point a typed coordinate gave, and the pointer pixel and move count it left: while
  // the pointer stays there, the point under it is that coordinate, not the pixel's.
  bool typed_point_kept = false;
  WorldPoint typed_point;
  PixelXY typed_pixel;
  uint32_t typed_moves = 0;

  // Hooks; nullptr does nothing.
  // RUBBER_STRETCH: called with every new tracked point, DRAG on or off (the command's objects
  // follow the point); it draws its own feedback, in the XOR colour TrackPoint sets around it.
  void (*stretch_to)(double x, double y) = nullptr;
  // Attach's selection of one object (`prompt` as the prompt prefix) among all but `excluded`,
  // the record under construction; returns the object, or nil. It must leave the store's order
  // and any selection running around the request as they were. Unset: nothing is attached.
  ObjectRef (*select_one)(const std::string& prompt, const ObjectRecord* excluded) = nullptr;
};
inline PointInputState PointInput;

// Back to the start-up values; clears the hooks too, so set them after the reset.
void ResetPointInput();

// [SECTION] Settings

// The settings point input reads, all from the configuration block: the one place they are read.
struct PointInputSettings {
  double grid_x, grid_y;  // grid spacing, drawing units
  double snap_h, snap_v;  // snap steps, drawing units
  bool coord;             // coordinate readout shown
  bool drag;              // rubber bands drawn
  uint16_t readout_colour;
  int pick_half_x, pick_half_y;  // pick box half sizes in pixels
};
inline PointInputSettings ReadPointInputSettings() {
  PointInputSettings s;
  s.grid_x = Config.grid_x;
  s.grid_y = Config.grid_y;
  s.snap_h = Config.snap_h;
  s.snap_v = Config.snap_v;
  s.coord = Config.toggles[TOGGLE_COORD] != 0;
  s.drag = Config.toggles[TOGGLE_DRAG] != 0;
  s.readout_colour = static_cast<uint16_t>(Config.readout_colour);
  s.pick_half_x = Config.pick_half;
  s.pick_half_y = Config.pick_half_less_one;
  return s;
}

// [SECTION] Point requests

// What a command asks of the point requests that follow: the rubber-band mode, the record the band
// writes and redraws, whether a reference point exists (rubber band, dX/dY readout, ortho) and
// whether GetVector takes its first point as given.
struct PointRequest {
  int16_t rubber = RUBBER_LINE;
  ObjectRef object = nullptr;
  bool reference_active = false;
  bool first_point_given = false;
};
// Puts a request into force.
void SetPointRequest(const PointRequest& request);
// A request for a command's scope. At its end, whichever way the command ends, the band is a line
// again, no record is reachable through it and no first point is given; the reference point stays
// as the command left it (the main loop's readout goes on from it).
class PointRequestScope {
 public:
  explicit PointRequestScope(const PointRequest& request) { SetPointRequest(request); }
  ~PointRequestScope();
  PointRequestScope(const PointRequestScope&) = delete;
  PointRequestScope& operator=(const PointRequestScope&) = delete;
};

// The point mark (a small X) at a drawing point, in the current colour without the XOR bit: the
// shape of the renderer's reference marks.
void MarkPoint(double x, double y);
// Takes the point mark at (x, y) away again: the screen there is drawn again from the store.
void UnmarkPoint(double x, double y);
// Drops the last object of the store, a record whose point requests ended without it being
// drawn: it is erased as the rubber band showed it, if DRAG showed one (solid, slim and in the
// drawing colour, with its reference mark over the point marks), whatever its own style, width and
// layer say.
void DeleteDraggedObject();
// The last object of the store, finished: the rubber band it was dragged with is erased and the
// object drawn as its style, width and layer say.
void ShowDraggedObject();

// The caller shows its prompt first. On entry (*x, *y) is the reference point (relative and
// bearing coordinates are taken from it; RUBBER_LINE draws from it); on return the chosen point,
// with LastKey 13 (accepted) or 27 (cancelled: the last tracked position). MARK is off meanwhile.
void GetPoint(Real48* x, Real48* y);
// A first point (asked for unless FirstPointGiven) and the displacement to a second one; sets
// ReferenceActive. LastKey as for GetPoint; on Esc at the first point *dx, *dy are 0.
void GetVector(Real48* x1, Real48* y1, Real48* dx, Real48* dy);
// Two corners: the first, and the displacement to the opposite one (rectangle feedback).
void GetWindow(Real48* x1, Real48* y1, Real48* dx, Real48* dy);
// FROM/TO for the selected objects first..count: their image is dragged by XOR. FROM is asked
// unless drag_from_asked is off (then it is *fx, *fy). `shown`: the objects are on the screen at
// FROM, so the first movement takes them away. Returns *fx, *fy := TO - FROM and *cx, *cy := TO;
// Esc puts the screen back as it was at entry.
void GetDragVector(int first, Real48* fx, Real48* fy, Real48* cx, Real48* cy, bool shown);

// The tracking loops behind the requests above.
void TrackPoint(Real48* x, Real48* y);
// No snap, ortho or readout; typed coordinates relative to the entry point; RUBBER_LINE only moves
// the crosshair, RUBBER_WINDOW and RUBBER_PICK draw their frames and erase them at the end.
void TrackCorner(Real48* x, Real48* y);

// The multiple of `step` nearest to v, exact halves to the larger multiple; v itself for a step
// of 0 (or one that is not a number).
double SnapValue(double v, double step);

// [SECTION] Keys and readout

// One poll of the buttons and the keyboard: LastKey := 0; the right or middle button gives 27,
// the left button (with or without another) 13; a waiting key is read and handed to CursorKey.
void PollPointKeys();
// One key while a point is indicated: a printable key starts the typed coordinate (when allowed),
// F1 help, F3 the calculator (*key := 0), F4 becomes Esc, F10 attach (while a command chosen from
// a sub-menu runs), arrows move by KeyStep, PgUp and PgDn change the step. *key ends as 1 when a
// typed coordinate is ready.
void CursorKey(uint16_t* key);
// For the main loop: CursorKey with typed coordinates off.
void MainLoopCursorKey(uint16_t* key);

// The readout on the status lines when the COORD toggle is on: READOUT_POINT "  X x  Y y" on
// status line 1, READOUT_OFFSET " dX .. dY .." (from LastPoint) on status line 2.
void ShowReadout(int type, double x, double y);
// For the main loop: the point readout of the drawing-area pixel (x, y).
void RefreshReadout(int x, int y);

// The pick point of object selection: the pick box follows the cursor (RubberMode 56) with no
// reference point and no typed coordinate, through TrackCorner; the point-input state is put
// back afterwards.
void GetPickPoint(Real48* x, Real48* y);
