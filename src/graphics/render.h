// The object renderer: draws one ObjectRecord by its type through the segment sink, and redraws a
// range of the store with progress and Esc abort.
//
// Everything an object shows leaves as pixel segments through the current segment sink, so the
// same code serves the screen, the shadow bitmap, the printer bands, the plotter, the pick test
// and the fill's outline collector. Text goes through DrawTextHook (the stroke font installs it).
// Calls the view, the primitives, the fill, the display driver, the object store and the object
// geometry (symbol placement); reaches upward only through the hooks below.
//
// Owns Render (the settings snapshot, colour, symbol placement and redraw progress) and
// DrawTextHook.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "database/object_store.h"
#include "graphics/render_settings.h"

// [SECTION] Hooks

// Strokes `text` from (x, y) with character advance `width` and height `height` (drawing units)
// along the direction (c, s). Nothing is drawn until the stroke font installs it.
using DrawTextFunction = void (*)(std::string_view text, double x, double y, double width,
                                  double height, double c, double s);
inline DrawTextFunction DrawTextHook = nullptr;
// Paints the grid (point input owns it); called by a full redraw when the grid is shown, after the
// window was cleared and before the objects are drawn.
inline void (*PaintGridHook)() = nullptr;
// Shows the status lines; called at the start and the end of a full redraw.
inline void (*ShowStatusHook)() = nullptr;

// [SECTION] Pixel boxes

// A box of pixels relative to the drawing window, inclusive; empty while x0 > x1.
struct PixelBox {
  int64_t x0 = 1, y0 = 1, x1 = 0, y1 = 0;

  bool Empty() const { return x0 > x1 || y0 > y1; }
  void Add(int64_t x, int64_t y);
  void Add(const PixelBox& other);
};

// [SECTION] State

struct RenderState {
  RenderSettings settings;         // read at the start of every object drawn from outside a symbol
  uint16_t colour = 1;             // DrawColour of the current object
  int64_t base_x = 0, base_y = 0;  // the current object's base point in pixels
  int symbol_depth = 0;            // symbols being drawn around the current object
  int symbol_members_placed = 0;   // by the current object, against kMaxSymbolMembersPlaced
  // While a redraw runs: the symbol members drawn between two looks at the keyboard (0: none
  // looked at), those drawn since the last look, and whether Esc was found there.
  int esc_poll_members = 0;
  int members_since_poll = 0;
  bool esc_in_symbol = false;
  double redraw_seconds = 0.0;  // duration of the last full redraw, for the status line
  bool redraw_stopped = false;  // the last redraw was stopped by Esc
  bool measuring = false;       // ObjectPixelBox at work: fills leave only their outline
  PixelBox damage;              // what the window must show again (screen_damage.h)
  PixelBox damage_at_end;       // the same, once the command ends (marked selections)
  // While a command runs: the settings the user has, which the screen's repairs and the boxes
  // of damage use whatever a command sets for its feedback (screen_damage.h).
  std::optional<RenderSettings> screen_settings;
  bool repainting = false;  // objects are drawn with screen_settings
  // The point marks MARK left at entered points since the last full redraw: feedback the window
  // may show beyond a redraw (at most kMaxPointMarks are remembered).
  std::vector<PixelBox> point_marks;
};
inline RenderState Render;
constexpr size_t kMaxPointMarks = 4096;

// Clears the state and the hooks above, and makes the styled line drawer the segment sink.
void ResetRender();
// Draw and erase object `index` of the store: the store's DrawObjectByIndex and EraseObjectHook.
void DrawObjectAt(int index);
void EraseObjectAt(int index);

// [SECTION] Drawing

// Draws one object (nil draws nothing). A COMPLX or SPLINE gets its end-vertex cache (DX, DY)
// written.
void RenderObject(ObjectRecord* object);
// Draws the object again in the erasing mode: XOR on the screen, clearing ink in the shadow bitmap
// (a fill paints BLANK).
void EraseObject(ObjectRecord* object);

// [SECTION] Pixel boxes of objects

// The box holding every pixel the object puts into the drawing window as it is drawn now: its
// strokes, reference mark, text, arrowheads and fill, widened by the reach of the widest pen.
// Empty when nothing of it shows (a hidden layer, or wholly outside the window).
PixelBox ObjectPixelBox(ObjectRecord* object);

// [SECTION] Redraw

// Draws the drawing window again as a full redraw does (cleared, the grid, every object in store
// order, through the shadow bitmap when B&W is on), with no prompt, count, timing or Esc.
void RepaintDrawingWindow();

// Redraws objects first..last of the store: "Updating...." on the prompt line, the object number
// every 32 objects, a keyboard poll every RATE objects (Esc stops), built in the shadow bitmap when
// B&W is on. A full redraw (first = 1) clears the window, shows the status lines and the grid and
// records its duration. False when Esc stopped it.
bool RedrawAll(int first, int last);
// Reads a waiting key without waiting: true for Esc; any other key is put back for whoever reads
// keys next. Long output work (redraws, plots, prints) polls it.
bool EscPressed();
