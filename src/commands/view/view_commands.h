// The IMAGE commands: which part of the drawing the window shows. WINDOW, LAST, PAN, DOUBLE,
// HALF, ZOOM, ORIGIN and ALL change only the view (scales and origin); all but LAST and PAN first
// keep the view they leave, so that LAST can go back to it. Each returns whether the view
// changed: the IMAGE menu redraws only then.
//
// A view that would map the drawing outside the pixel range, or finer than the 6-byte reals can
// place, is refused: the view stays as it was and a note says why.
//
// Owns ViewCommandsState (the last view). Calls the view, the object extents, point input, the
// dialog engine, the display driver's scroll and the prompt line.
#pragma once

#include "database/real48.h"
#include "graphics/view.h"

// [SECTION] State

// A view kept for LAST: the scales and the origin. The aspect is the screen's and stays.
struct SavedView {
  Real48 ScaleX, ScaleY, OriginX, OriginY;
  bool kept = false;  // false until a view was kept
};

struct ViewCommandsState {
  SavedView LastView;
};
inline ViewCommandsState ViewCommands;
void ResetViewCommands();

// [SECTION] Limits

// The smallest scale (pixels per drawing unit) on either axis: a redraw treats anything smaller
// as damaged and falls back to scale 1.
constexpr double kMinViewScale = 0.001;
// The largest: ten pixels to the micrometre.
constexpr double kMaxViewScale = 1e7;
// How far from the window a point of the drawing may map, in pixels: well inside the 32-bit
// range the renderer's arithmetic works in.
constexpr double kMaxMappedPixels = 1e9;

// The view can be shown: finite scales within the limits above on both axes, ScaleY = ScaleX /
// Aspect, every object's extents within kMaxMappedPixels of the window, and the window's edges
// placed to a quarter of a pixel by the 6-byte reals of the origin.
bool ViewFits(const ViewState& view);

// [SECTION] LAST

// LastView := the current view.
void SaveLastView();
// Exchanges the current view and LastView (LAST); twice returns to where it started. False, with
// the error beep, when no view was kept yet.
bool SwapLastView();

// [SECTION] Commands

// WINDOW: two corners; the window's height or width fills the drawing area, the scale rounded to
// FIX decimals, the origin (the lower-left corner) brought down to FIX decimals; with more
// decimals where FIX alone would put part of the window out of view. False on Esc or a window
// without width or height.
bool ZoomWindow();
// ALL: the extents of every object fill the drawing area, with a margin of 4 pixels at the left
// and the bottom. False when the view could not be changed (no objects, the objects on one
// horizontal or vertical line, a view that does not fit).
bool ZoomAll();
// ZOOM: the dialog of the origin and the scale. False when cancelled.
bool ZoomDialog();
// PAN: FROM and TO; the drawing moves by TO - FROM. On a colour display with B&W off a rubber
// line follows the cursor; otherwise the drawing's picture is dragged in steps of 8 pixels
// across and 1 down, and the view moves by the exact pixel offset. False on Esc at FROM.
bool PanView();
// DOUBLE and HALF: twice or half the scale about the window's centre.
bool DoubleView();
bool HalfView();
// ORIGIN: scale 1 and the drawing origin at the window's lower-left corner.
bool OriginView();
// The mouse wheel: `notches` DOUBLE steps (positive) or HALF steps (negative) about the window
// pixel (x, y), which keeps showing the same drawing point. Kept for LAST and refused as DOUBLE
// and HALF are. False when the view did not change.
bool ZoomAboutPixel(int notches, int x, int y);
