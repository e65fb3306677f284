// Point input: the tracking loops, the rubber bands, snap and ortho, the dragged image, the
// cursor keys and the coordinate readout.
//
// Index: [SECTION] Helpers, [SECTION] Rubber bands, [SECTION] Tracking, [SECTION] Requests,
// [SECTION] Dragging, [SECTION] Keys, [SECTION] Readout.
#include "interaction/point_input.h"
#include "graphics/output_target.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "database/number_format.h"
#include "database/object_geometry.h"
#include "database/scoped_value.h"
#include "database/text_utils.h"
#include "graphics/display.h"
#include "graphics/primitives.h"
#include "graphics/render.h"
#include "graphics/screen_damage.h"
#include "graphics/view.h"
#include "interaction/calculator_popup.h"
#include "interaction/grid.h"
#include "interaction/input.h"
#include "interaction/menu_bar.h"
#include "interaction/status_lines.h"
#include "interaction/typed_coordinates.h"
#include "platform/platform.h"

void ResetPointInput() {
  PointInput = PointInputState{};
}

// [SECTION] Helpers

namespace {

using platform::KEY_ENTER, platform::KEY_ESC;

constexpr int kPageStep = 20;       // PgUp from a step of 1
constexpr int kPageIncrement = 10;  // PgUp from a larger step
constexpr int kLargestStep = 100;
constexpr int kDragMargin = 8;  // pixels around the dragged image's box: marks and arrowheads
constexpr int kReadoutLength = 35;

struct ScreenPoint {
  int64_t x = 0, y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

ScreenPoint ToScreen(double x, double y) {
  return ScreenPoint{ToScreenX(x), ToScreenY(y)};
}

bool Finished() {
  return LastKey == KEY_ENTER || LastKey == KEY_ESC;
}

// The drawing point under the pointer pixel, snapped to the snap steps when SNAP is on; *cross
// is where the crosshair belongs (the snapped position).
void PointerToWorld(PixelXY p, const PointInputSettings& s, Real48* x, Real48* y,
                    ScreenPoint* cross) {
  *x = ToWorldX(p.x);
  *y = ToWorldY(p.y);
  *cross = ScreenPoint{p.x, p.y};
  if (!Config.snap_on) return;
  *x = SnapValue(*x, s.snap_h);
  *y = SnapValue(*y, s.snap_v);
  *cross = ToScreen(*x, *y);
}

// A typed coordinate was accepted and the pointer put on its pixel: remember both.
void KeepTypedPoint(double x, double y) {
  PointInput.typed_point_kept = true;
  PointInput.typed_point = WorldPoint{x, y};
  PointInput.typed_pixel = Input.CursorPosition;
  PointInput.typed_moves = Input.pointer_moves;
}

// While the pointer has not moved from the pixel a typed coordinate left it on, the point there
// is that coordinate (the pixel's own point is off by up to half a pixel).
void TypedPointUnderPointer(PixelXY p, Real48* x, Real48* y) {
  const PointInputState& s = PointInput;
  if (!s.typed_point_kept || s.typed_moves != Input.pointer_moves) return;
  if (p.x != s.typed_pixel.x || p.y != s.typed_pixel.y) return;
  if (ToScreen(s.typed_point.X, s.typed_point.Y) != ScreenPoint{p.x, p.y}) return;  // view changed
  *x = s.typed_point.X;
  *y = s.typed_point.Y;
}

// Ortho: the smaller offset from the reference point is dropped; a tie keeps the vertical move.
// A typed coordinate ends the request: accepted at the point it names (relative forms from
// (*x, *y)), or cancelled when it does not evaluate.
void AcceptTypedCoordinate(Real48* x, Real48* y) {
  LastKey = ParseTypedCoordinate(PointInput.TypedCoordinate, x, y) ? KEY_ENTER : KEY_ESC;
}

void Constrain(double x0, double y0, Real48* x, Real48* y) {
  if (std::abs(*x - x0) <= std::abs(*y - y0)) {
    *x = x0;
  } else {
    *y = y0;
  }
}

// A frame corner far outside the window as one just outside it: its edges stay off the screen
// as they were, and the arithmetic of the span routines stays in range.
ScreenPoint FrameCorner(ScreenPoint p) {
  const DrawingArea& c = Display.clip;
  return ScreenPoint{std::clamp<int64_t>(p.x, -1, c.width + 1),
                     std::clamp<int64_t>(p.y, -1, c.height + 1)};
}

void XorRectangle(int kind, ScreenPoint a, ScreenPoint b) {
  a = FrameCorner(a);
  b = FrameCorner(b);
  XorFrame(kind, static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x),
           static_cast<int>(b.y));
}

}  // namespace

double SnapValue(double v, double step) {
  if (step == 0.0 || !std::isfinite(step)) return v;
  return std::floor(v / step + 0.5) * step;
}

// [SECTION] Rubber bands

namespace {

bool RedrawsObject(int mode) {
  switch (mode) {
    case RUBBER_DISPLACEMENT:
    case RUBBER_DIRECTION:
    case RUBBER_CIRCLE:
    case RUBBER_BEZIER:
    case RUBBER_ARC_END:
    case RUBBER_POLYGON:
    case RUBBER_DIAMETER:
    case RUBBER_LEADER:
      return true;
    default:
      return false;
  }
}

// What a mode writes into CurrentObject for the tracked point (x, y), reference (x0, y0).
void UpdateObject(int mode, double x, double y, double x0, double y0) {
  ObjectRecord* o = PointInput.CurrentObject;
  if (!o) return;
  switch (mode) {
    case RUBBER_DISPLACEMENT:
    case RUBBER_LEADER:
    case RUBBER_BOX:
      o->DX = x - o->Xr;
      o->DY = y - o->Yr;
      break;
    case RUBBER_DIRECTION:
      o->A = VectorAngle(x - o->Xr, y - o->Yr);
      o->B = 0.0;
      break;
    case RUBBER_DIAMETER:
    case RUBBER_CIRCLE:
      if (mode == RUBBER_DIAMETER) {
        o->Xr = (x0 + x) / 2.0;
        o->Yr = (y0 + y) / 2.0;
      } else {
        o->Xr = x0;
        o->Yr = y0;
      }
      o->DX = Hypot(x - o->Xr, y - o->Yr);
      o->DY = 0.0;
      break;
    case RUBBER_BEZIER:
      o->A = x - o->Xr;
      o->B = y - o->Yr;
      if (PointInput.BezierEndFollows) {
        o->DX = o->A;
        o->DY = o->B;
      }
      break;
    case RUBBER_ARC_END: {
      double end = VectorAngle(x - o->Xr, o->Yr - y);
      if (end < o->A) end += 2.0 * std::numbers::pi;
      o->B = end;
      break;
    }
    case RUBBER_POLYGON: {
      const double dx = x - o->Xr, dy = o->Yr - y;
      o->A = VectorAngle(dx, dy);
      o->DX = Hypot(dx, dy);
      o->DY = 1.0;
      break;
    }
    default:
      break;
  }
}

// Draws the feedback of a mode in XOR (the current colour with the XOR bit): the frame or line
// from `anchor` to `at`, or CurrentObject as it stands. The same call again removes it.
void XorFeedback(int mode, ScreenPoint anchor, ScreenPoint at, const PointInputSettings& s) {
  switch (mode) {
    case RUBBER_LINE: {
      ScopedValue colour(Primitives.colour, Display.colour);
      ClipAndOutput(anchor.x, anchor.y, at.x, at.y);
      break;
    }
    case RUBBER_BLOCK:
    case RUBBER_WINDOW:
      XorRectangle(3, anchor, at);
      break;
    case RUBBER_BOX:
      XorRectangle(1, anchor, at);
      break;
    case RUBBER_PICK:
      XorRectangle(2, ScreenPoint{at.x - s.pick_half_x, at.y - s.pick_half_y},
                   ScreenPoint{at.x + s.pick_half_x, at.y + s.pick_half_y});
      break;
    default:
      if (RedrawsObject(mode)) RenderObject(PointInput.CurrentObject);
      break;
  }
}

}  // namespace

// [SECTION] Tracking

void TrackPoint(Real48* px, Real48* py) {
  RepairScreenDamage();  // before any feedback is drawn over the window
  const PointInputSettings settings = ReadPointInputSettings();
  // Feedback in one colour and with solid lines.
  ScopedValue<uint8_t> bw(Config.toggles[TOGGLE_BW], 1);
  ScopedValue<uint8_t> style(Config.toggles[TOGGLE_STYLE], 0);
  // Solid lines for feedback, whatever pattern the command left set.
  ScopedValue pattern(Display.pattern, uint8_t{0xFF});
  ScopedValue solid(Display.solid, true);
  const uint16_t colour = Display.colour;
  const uint16_t feedback_colour = static_cast<uint16_t>(colour | COLOUR_XOR);

  const Real48 x0 = *px, y0 = *py;
  Real48 x = x0, y = y0;
  LastKey = 0;
  const int16_t mode = PointInput.RubberMode;
  const bool rubber = settings.drag && PointInput.ReferenceActive;
  // The rubber rectangle of a screen block replaces the crosshair.
  const bool crosshair = !(mode == RUBBER_BLOCK && PointInput.ReferenceActive);
  const ScreenPoint anchor = ToScreen(x0, y0);
  PixelXY p = ReadPointer();
  if (crosshair) {
    ShowCursor(p.x, p.y);
  } else {
    HideCursor();
  }

  ScreenPoint shown;
  bool first = true, drew = false, typed = false;
  while (!Finished()) {
    p = ReadPointer();
    PollPointKeys();
    if (LastKey == KEY_ENTER) p = Input.CursorPosition;  // a click acts where it went down
    if (LastKey == KEY_TYPED_COORDINATE) {
      x = x0;
      y = y0;
      AcceptTypedCoordinate(&x, &y);
      typed = LastKey == KEY_ENTER;
    } else {
      ScreenPoint cross;
      PointerToWorld(p, settings, &x, &y, &cross);
      TypedPointUnderPointer(p, &x, &y);
      if (crosshair) MoveCursor(cross.x, cross.y);
      if (PointInput.ReferenceActive && Config.ortho_on && mode != RUBBER_BOX &&
          mode != RUBBER_LEADER) {
        Constrain(x0, y0, &x, &y);
      }
    }
    const ScreenPoint at = ToScreen(x, y);
    if (at != shown || (first && LastKey != KEY_ESC)) {
      ShowReadout(READOUT_POINT, x, y);
      if (PointInput.ReferenceActive) ShowReadout(READOUT_OFFSET, x, y);
      if (mode == RUBBER_STRETCH) {
        if (PointInput.stretch_to) {
          SetColour(feedback_colour);
          PointInput.stretch_to(x, y);
          SetColour(colour);
        }
      } else if (rubber) {
        SetColour(feedback_colour);
        if (drew) XorFeedback(mode, anchor, shown, settings);
        UpdateObject(mode, x, y, x0, y0);
        XorFeedback(mode, anchor, at, settings);
        drew = true;
        SetColour(colour);
      }
      shown = at;
    }
    first = false;
  }

  // A cancelled rubber line of a complex line and the box rectangle do not stay. (Whether the
  // rubber band was on is decided at entry: an attach clears ReferenceActive on the way.)
  if (drew) {
    SetColour(feedback_colour);
    const ObjectRecord* o = PointInput.CurrentObject;
    if (LastKey == KEY_ESC && mode == RUBBER_LINE && o && o->type == OBJ_COMPLX) {
      XorFeedback(mode, anchor, shown, settings);
    }
    if (mode == RUBBER_BOX) XorFeedback(mode, anchor, shown, settings);
  }
  SetColour(colour);
  SetPointer(shown.x, shown.y);
  if (typed) KeepTypedPoint(x, y);
  WaitButtonsReleased();
  ResetClipWindow();
  *px = x;
  *py = y;
  HideCursor();
}

void TrackCorner(Real48* px, Real48* py) {
  RepairScreenDamage();
  const PointInputSettings settings = ReadPointInputSettings();
  const Real48 x0 = *px, y0 = *py;
  Real48 x = x0, y = y0;
  LastKey = 0;
  const int16_t mode = PointInput.RubberMode;
  const bool framed = mode == RUBBER_WINDOW || mode == RUBBER_PICK;
  const ScreenPoint anchor = ToScreen(x0, y0);
  PixelXY p = ReadPointer();
  if (framed) {
    HideCursor();
  } else {
    ShowCursor(p.x, p.y);
  }

  ScreenPoint shown;
  bool first = true, drew = false, typed = false;
  while (!Finished()) {
    p = ReadPointer();
    PollPointKeys();
    if (LastKey == KEY_ENTER) p = Input.CursorPosition;  // a click acts where it went down
    if (LastKey == KEY_TYPED_COORDINATE) {
      x = x0;
      y = y0;
      AcceptTypedCoordinate(&x, &y);
      typed = LastKey == KEY_ENTER;
    } else {
      x = ToWorldX(p.x);
      y = ToWorldY(p.y);
      TypedPointUnderPointer(p, &x, &y);
      if (!framed) MoveCursor(p.x, p.y);
    }
    const ScreenPoint at = ToScreen(x, y);
    if (framed && (at != shown || (first && LastKey != KEY_ESC))) {
      if (drew) XorFeedback(mode, anchor, shown, settings);
      XorFeedback(mode, anchor, at, settings);
      drew = true;
    }
    shown = at;
    first = false;
  }

  if (drew) XorFeedback(mode, anchor, shown, settings);
  SetPointer(shown.x, shown.y);
  if (typed) KeepTypedPoint(x, y);
  WaitButtonsReleased();
  ResetClipWindow();
  *px = x;
  *py = y;
  HideCursor();
}

// [SECTION] Requests

void GetPoint(Real48* x, Real48* y) {
  LastKey = 0;
  ScopedValue<uint8_t> mark(Config.toggles[TOGGLE_MARK], 0);
  PointInput.TypedCoordinate.clear();
  TrackPoint(x, y);
  PointInput.LastPoint = WorldPoint{*x, *y};
  PointInput.TypedCoordinate.clear();
}

void GetVector(Real48* x1, Real48* y1, Real48* dx, Real48* dy) {
  ScopedValue<uint8_t> drag(Config.toggles[TOGGLE_DRAG]);
  bool cancelled = false;
  if (!PointInput.FirstPointGiven) {
    GetPoint(x1, y1);
    cancelled = LastKey == KEY_ESC;
  }
  PointInput.ReferenceActive = true;
  if (cancelled) {
    *dx = 0.0;
    *dy = 0.0;
    return;
  }
  // The first point's mark: the shape of the renderer's reference marks.
  MarkPoint(*x1, *y1);
  *dx = *x1;
  *dy = *y1;
  ShowPrompt(" Press ENTER to define Pt, (Or Type Coordinate), ESC to exit");
  GetPoint(dx, dy);
  *dx = *dx - *x1;
  *dy = *dy - *y1;
}

void SetPointRequest(const PointRequest& request) {
  PointInput.RubberMode = request.rubber;
  PointInput.CurrentObject = request.object;
  PointInput.ReferenceActive = request.reference_active;
  PointInput.FirstPointGiven = request.first_point_given;
}

PointRequestScope::~PointRequestScope() {
  PointInput.RubberMode = RUBBER_LINE;
  PointInput.CurrentObject = nullptr;
  PointInput.FirstPointGiven = false;
}

void MarkPoint(double x, double y) {
  ScopedValue colour(Primitives.colour, static_cast<uint16_t>(Display.colour & ~COLOUR_XOR));
  const int64_t px = ToScreenX(x), py = ToScreenY(y);
  MarkX(px, py);
  if (OutputIsScreen() && Render.point_marks.size() < kMaxPointMarks) {
    Render.point_marks.push_back(PixelBox{px - 3, py - 3, px + 3, py + 3});
  }
}

void UnmarkPoint(double x, double y) {
  const int64_t px = ToScreenX(x), py = ToScreenY(y);
  DamagePixels(PixelBox{px - 3, py - 3, px + 3, py + 3});  // the mark's reach
}

namespace {

// Erases the last object in the look TrackPoint gives its feedback, where it dragged one (with
// DRAG off nothing was shown).
void EraseDraggedBand() {
  if (!Config.toggles[TOGGLE_DRAG] || !PointInput.ReferenceActive) return;
  ScopedValue<uint8_t> bw(Config.toggles[TOGGLE_BW], 1);
  ScopedValue<uint8_t> style(Config.toggles[TOGGLE_STYLE], 0);
  ScopedValue pattern(Display.pattern, uint8_t{0xFF});
  ScopedValue solid(Display.solid, true);
  EraseObjectAt(ObjectStore.count);
}

}  // namespace

void DeleteDraggedObject() {
  if (ObjectStore.count < 1) return;
  EraseDraggedBand();
  // What the band shared with other objects, and the marks the object's points left, are drawn
  // again from the store.
  DamageObjectAt(ObjectStore.count);
  TakeLastObject();  // the returned owner frees it
}

void ShowDraggedObject() {
  if (ObjectStore.count < 1) return;
  EraseDraggedBand();
  DrawObjectByIndex(ObjectStore.count);
  DamageObjectAt(ObjectStore.count);
}

void GetWindow(Real48* x1, Real48* y1, Real48* dx, Real48* dy) {
  PointInput.RubberMode = RUBBER_LINE;
  PointInput.ReferenceActive = false;
  const PixelXY p = ReadPointer();
  ShowCursor(p.x, p.y);
  Real48 x = ToWorldX(p.x), y = ToWorldY(p.y);
  TrackCorner(&x, &y);
  *x1 = x;
  *y1 = y;
  *dx = 0.0;
  *dy = 0.0;
  if (LastKey != KEY_ESC) {
    PointInput.RubberMode = RUBBER_WINDOW;
    Real48 x2 = x, y2 = y;
    ShowPrompt("WINDOW: Opposite corner, press ENTER .. ESC to cancel");
    TrackCorner(&x2, &y2);
    *dx = x2 - x;
    *dy = y2 - y;
  }
  PointInput.RubberMode = RUBBER_LINE;
}

// [SECTION] Dragging

namespace {

struct ImageBox {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;  // relative pixels; empty when x1 > x2
};

// The selected objects drawn alone into the shadow bitmap, and the pixel box around them.
ImageBox RenderSelectionImage(int first) {
  {
    OutputTargetGuard memory;
    SetScreenKind(SCREEN_MEMORY);
    const uint16_t colour = Display.colour, ink = Display.memory_ink;
    SetNormal();
    Display.memory_ink = static_cast<uint16_t>(ink & ~COLOUR_XOR);
    ClearShadowBitmap();
    for (int i = std::max(first, 1); i <= ObjectStore.count; ++i) RenderObject(ObjectAt(i));
    Display.colour = colour;
    Display.memory_ink = ink;
  }
  ImageBox box;
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  if (!ObjectExtents(first, ObjectStore.count, min_x, min_y, max_x, max_y)) return box;
  const DrawingArea& c = Display.clip;
  const auto clamp = [](int64_t v, int high) {
    return static_cast<int>(std::clamp<int64_t>(v, 0, high));
  };
  box.x1 = clamp(ToScreenX(min_x) - kDragMargin, c.width);
  box.x2 = clamp(ToScreenX(max_x) + kDragMargin, c.width);
  box.y1 = clamp(ToScreenY(max_y) - kDragMargin, c.height);
  box.y2 = clamp(ToScreenY(min_y) + kDragMargin, c.height);
  return box;
}

void XorImage(const ImageBox& box, ScreenPoint offset) {
  if (box.x1 > box.x2) return;
  XorShadowImage(static_cast<int>(offset.x), static_cast<int>(offset.y), box.x1, box.y1, box.x2,
                 box.y2);
}

// An image offset that keeps the span arithmetic in range; beyond the screen nothing shows.
ScreenPoint ImageOffset(ScreenPoint at, ScreenPoint from) {
  constexpr int64_t kFar = 32767;
  return ScreenPoint{std::clamp<int64_t>(at.x - from.x, -kFar, kFar),
                     std::clamp<int64_t>(at.y - from.y, -kFar, kFar)};
}

}  // namespace

void GetDragVector(int first, Real48* fx, Real48* fy, Real48* cx, Real48* cy, bool shown) {
  RepairScreenDamage();
  const PointInputSettings settings = ReadPointInputSettings();
  ScopedValue<uint8_t> bw(Config.toggles[TOGGLE_BW], 1);
  // The shadow bitmap holds the image now, not the screen: nothing may restore from it.
  ScopedValue shadow_in_use(Display.shadow_in_use, false);
  const ImageBox box = RenderSelectionImage(first);

  if (PointInput.drag_from_asked) {
    ShowPrompt("FROM:Indicate point, Press ENTER");
    GetPoint(fx, fy);
    if (LastKey == KEY_ESC) {
      *cx = *fx;
      *cy = *fy;
      *fx = 0.0;
      *fy = 0.0;
      return;
    }
    ShowPrompt("TO  :Indicate point, Press ENTER");
  }
  const Real48 from_x = *fx, from_y = *fy;
  const ScreenPoint from = ToScreen(from_x, from_y);
  Real48 x = from_x, y = from_y;
  // The image's offset on the screen; with `shown` the objects themselves are the image at 0.
  ScreenPoint image;
  bool drawn = shown;
  LastKey = 0;
  PixelXY p = ReadPointer();
  ScreenPoint cross{p.x, p.y};
  ShowCursor(cross.x, cross.y);
  ScreenPoint at_before;
  bool first_pass = true;
  while (!Finished()) {
    p = ReadPointer();
    PollPointKeys();
    if (LastKey == KEY_ENTER) p = Input.CursorPosition;  // a click acts where it went down
    if (LastKey == KEY_TYPED_COORDINATE) {
      // Relative and bearing coordinates are taken from the current point.
      AcceptTypedCoordinate(&x, &y);
    } else {
      PointerToWorld(p, settings, &x, &y, &cross);
      if (Config.ortho_on) Constrain(from_x, from_y, &x, &y);
    }
    const ScreenPoint at = ToScreen(x, y);
    if (first_pass || at != at_before) ShowReadout(READOUT_POINT, x, y);
    const ScreenPoint offset = ImageOffset(at, from);
    if (offset != image) {
      HideCursor();
      if (drawn) XorImage(box, image);
      XorImage(box, offset);
      drawn = true;
      image = offset;
    } else {
      ShowCursor(cross.x, cross.y);
    }
    at_before = at;
    first_pass = false;
  }

  // Esc leaves the screen as it was: no image, or the objects at FROM.
  if (LastKey == KEY_ESC) {
    if (drawn) XorImage(box, image);
    if (shown) XorImage(box, ScreenPoint{});
  }
  *fx = x - from_x;
  *fy = y - from_y;
  *cx = x;
  *cy = y;
  HideCursor();
  SetPointer(cross.x, cross.y);
  WaitButtonsReleased();
  ResetClipWindow();
}

// [SECTION] Keys

void PollPointKeys() {
  LastKey = 0;
  OtherButtons();
  LeftButton();
  if (KeyOrMacroWaiting()) {
    LastKey = ReadKey();
    CursorKey(&LastKey);
  }
}

void CursorKey(uint16_t* key) {
  const uint16_t k = *key;
  PixelXY& step = Input.KeyStep;
  int dx = 0, dy = 0;
  if (k >= 32 && k <= 127) {
    if (PointInput.typed_coordinates_allowed) {
      EnterTypedCoordinate(static_cast<char>(k));
      *key = LastKey;
    }
  } else {
    switch (k) {
      case platform::KEY_F1:
        if (Input.help) Input.help();
        break;
      case platform::KEY_F3:
        CalculatorPopup();
        *key = 0;
        break;
      case platform::KEY_F4:
        *key = KEY_ESC;  // the key reader has toggled PICK/WIND already
        break;
      case platform::KEY_F10:
        // Attach works only while a command chosen from a sub-menu runs.
        if (MenuBar.popup_flag) {
          AttachToObject();
          *key = LastKey;
        }
        break;
      case platform::KEY_LEFT:
        dx = -step.x;
        break;
      case platform::KEY_RIGHT:
        dx = step.x;
        break;
      case platform::KEY_UP:
        dy = -step.y;
        break;
      case platform::KEY_DOWN:
        dy = step.y;
        break;
      case platform::KEY_PGUP:
      case platform::KEY_PGDN: {
        int16_t size = 1;
        if (k == platform::KEY_PGUP) {
          size = step.x;
          if (size == 1) {
            size = kPageStep;
          } else if (size < kLargestStep) {
            size = static_cast<int16_t>(size + kPageIncrement);
          }
        }
        step = PixelXY{size, size};
        Input.KeySpeed = step;
        DrawStatusLines();
        break;
      }
      default:
        break;
    }
  }
  SetPointer(Input.CursorPosition.x + dx, Input.CursorPosition.y + dy);
}

void MainLoopCursorKey(uint16_t* key) {
  const bool allowed = PointInput.typed_coordinates_allowed;
  PointInput.typed_coordinates_allowed = false;
  CursorKey(key);
  PointInput.typed_coordinates_allowed = allowed;
}

// [SECTION] Readout

void ShowReadout(int type, double x, double y) {
  const PointInputSettings settings = ReadPointInputSettings();
  if (!settings.coord) return;
  const int rows = Display.geometry.text_lines;
  std::string text;
  int line = rows - 1;
  if (type == READOUT_OFFSET) {
    text = " dX " + FormatCoordinate(x - PointInput.LastPoint.X) + " dY " +
           FormatCoordinate(y - PointInput.LastPoint.Y);
    line = rows;
  } else {
    text = "  X " + FormatCoordinate(x) + "  Y " + FormatCoordinate(y);
  }
  const uint16_t colour = Display.colour;
  const int16_t column = Display.text_column, text_line = Display.text_line;
  SetColour(settings.readout_colour);
  SetInverse();
  WriteTextAt(Display.geometry.text_columns / 2 - 18, line, PadText(text, kReadoutLength));
  SetColour(colour);
  SetTextPosition(column, text_line);
}

void RefreshReadout(int x, int y) {
  ShowReadout(READOUT_POINT, ToWorldX(x), ToWorldY(y));
}

void GetPickPoint(Real48* x, Real48* y) {
  const int16_t rubber = PointInput.RubberMode;
  const bool reference = PointInput.ReferenceActive;
  const std::string typed = PointInput.TypedCoordinate;
  PointInput.RubberMode = RUBBER_PICK;
  PointInput.ReferenceActive = false;
  PointInput.TypedCoordinate.clear();
  TrackCorner(x, y);
  PointInput.RubberMode = rubber;
  PointInput.ReferenceActive = reference;
  PointInput.TypedCoordinate = typed;
}
