// Object selection.
//
// Index: [SECTION] Pick test, [SECTION] Marking, [SECTION] Searches, [SECTION] Selection dialog.
#include "interaction/selection.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "database/config_block.h"
#include "database/object_geometry.h"
#include "database/object_store.h"
#include "database/scoped_value.h"
#include "graphics/display.h"
#include "graphics/render.h"
#include "graphics/render_settings.h"
#include "graphics/screen_damage.h"
#include "graphics/segment_sink.h"
#include "graphics/view.h"
#include "interaction/input.h"
#include "interaction/menu_bar.h"
#include "interaction/status_lines.h"
#include "platform/platform.h"

void ResetSelection() {
  Selection = SelectionState{};
}

// [SECTION] Pick test

namespace {

// The pick box of the running search, read by the pick sink.
struct PickBox {
  int64_t px = 0, py = 0, a = 0, b = 0;
};
PickBox pick_box;

// Inline here so that the sink below gets it without a call: the pick search runs it for every
// segment of every candidate.
inline bool HitsBox(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t px, int64_t py,
                    int64_t a, int64_t b) {
  // Most segments are far from the box: reject them by their bounding box first.
  if (px < std::min(x1, x2) - a || px > std::max(x1, x2) + a) return false;
  if (py < std::min(y1, y2) - b || py > std::max(y1, y2) + b) return false;
  const int64_t dx = x2 - x1, dy = y2 - y1;
  // The segment's coordinate at the box's, from a product that 64 bits may not hold for segments
  // from far away: those are computed in floating point.
  const auto along = [](int64_t start, int64_t offset, int64_t rise, int64_t run) {
    int64_t product = 0;
    if (!__builtin_mul_overflow(offset, rise, &product)) return start + product / run;
    const double exact =
        static_cast<double>(offset) * static_cast<double>(rise) / static_cast<double>(run);
    return start + static_cast<int64_t>(exact);  // toward zero, as the division
  };
  if (std::abs(dy) < std::abs(dx)) {
    // More horizontal than vertical: the segment's y at px against the box's height.
    return std::abs(along(y1, px - x1, dy, dx) - py) <= b;
  }
  if (dy == 0) return false;  // zero length
  // The segment's x at py against the box's width.
  return std::abs(along(x1, py - y1, dx, dy) - px) <= a;
}

// The segment sink of the pick search: draws nothing, only sets the hit flag.
void PickSink(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (Selection.hit) return;
  const PickBox& box = pick_box;
  if (HitsBox(x1, y1, x2, y2, box.px, box.py, box.a, box.b)) Selection.hit = true;
}

// Strings give most of a drawing's strokes, and each stroke costs a few roundings before the
// sink sees it. The stroke font keeps every stroke inside its character's cell (glyph units
// 0..255 of a 256-unit cell), so a string whose cells are far from the box cannot hit and is not
// stroked at all. Bounds that could overflow the pixel range are not trusted: such strings are
// stroked and tested like any other.
DrawTextFunction outer_text_hook = nullptr;

bool TextMayReachBox(size_t length, double x, double y, double width, double height, double c,
                     double s) {
  const bool unscaled = UnscaledView();
  const double sx = View.ScaleX, sy = View.ScaleY;
  const double mx = unscaled ? 1.0 : sx, my = unscaled ? 1.0 : sy;
  const double last = (static_cast<double>(length) - 1) * width;  // first to last cell origin
  // Pixel positions of the first and the last cell's origin.
  const double x0 = (x - View.OriginX) * mx, x1 = x0 + last * c * mx;
  const double y0 = Display.clip.height - (y - View.OriginY) * my, y1 = y0 - last * s * my;
  // A cell's reach from its origin: along the text (u) and across it (v), pixel y downward.
  const double ux = width * c * sx, vx = -height * s * sx;
  const double uy = -width * s * sy, vy = -height * c * sy;
  // Rounding of the origin and the offsets, and the near-horizontal and near-vertical texts
  // that are stroked as exactly horizontal or vertical.
  const double margin = 2.0 + 0.002 * (std::abs(width) + std::abs(height)) * (sx + sy);
  const double min_x = std::min(x0, x1) + std::min({0.0, ux, vx, ux + vx}) - margin;
  const double max_x = std::max(x0, x1) + std::max({0.0, ux, vx, ux + vx}) + margin;
  const double min_y = std::min(y0, y1) + std::min({0.0, uy, vy, uy + vy}) - margin;
  const double max_y = std::max(y0, y1) + std::max({0.0, uy, vy, uy + vy}) + margin;
  constexpr double kTrusted = 1.0e9;
  if (!(min_x > -kTrusted && max_x < kTrusted && min_y > -kTrusted && max_y < kTrusted)) {
    return true;
  }
  const PickBox& box = pick_box;
  return box.px >= min_x - box.a && box.px <= max_x + box.a && box.py >= min_y - box.b &&
         box.py <= max_y + box.b;
}

void PickText(std::string_view text, double x, double y, double width, double height, double c,
              double s) {
  if (Selection.hit || !outer_text_hook) return;
  if (!TextMayReachBox(text.size(), x, y, width, height, c, s)) return;
  outer_text_hook(text, x, y, width, height, c, s);
}

}  // namespace

bool SegmentHitsPickBox(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t px, int64_t py,
                        int64_t a, int64_t b) {
  return HitsBox(x1, y1, x2, y2, px, py, a, b);
}

// [SECTION] Marking

void MarkObject(ObjectRecord* object) {
  const uint16_t colour = Display.colour;
  {
    // Without the reference mark, whichever way the object was found: its strokes would shift
    // the dots, and marking it again (which must restore it) would miss them.
    ScopedValue<uint8_t> mark(Config.toggles[TOGGLE_MARK], 0);
    ScopedValue solid(Display.solid, false);
    SetInverse();
    Display.dot_counter = 0;
    RenderObject(object);
  }
  SetColour(colour);
  DamageObjectAtCommandEnd(object);  // no marking outlives the command
}

void UnmarkSelection(int count) {
  for (int i = ObjectStore.count - count + 1; i <= ObjectStore.count; ++i) MarkObject(ObjectAt(i));
}

// [SECTION] Searches

namespace {

bool Protected(const ObjectRecord& r) {
  return (r.LAYER & Config.protect_layers) != 0;
}

// Objects a search may find: not on a protected layer, and not the record under construction.
bool Candidate(const ObjectRecord* r) {
  return r && r != Selection.excluded && !Protected(*r);
}

bool InWindow(double x, double y, double xmin, double ymin, double xmax, double ymax) {
  return xmin <= x && x <= xmax && ymin <= y && y <= ymax;
}

}  // namespace

void WindowSearch(Real48 x1, Real48 y1, Real48 x2, Real48 y2, int16_t* count) {
  ShowPrompt("SEARCHING....");
  OrderPair(x1, x2);
  OrderPair(y1, y2);
  // Marking draws outlines only, and a filled candidate of the pick search must not paint.
  ScopedValue<uint8_t> fill_off(Config.toggles[TOGGLE_FILL], 0);
  int i = 1;
  while (i <= ObjectStore.boundary) {
    ObjectRecord* r = ObjectAt(i);
    bool inside = false;
    if (Candidate(r)) {
      inside = InWindow(r->Xr, r->Yr, x1, y1, x2, y2);
      if (!inside && TypeInfo(r->type).far_point) {
        // The far point as the record would hold it: the sums in the 6-byte form.
        const Real48 fx = r->Xr + r->DX, fy = r->Yr + r->DY;
        inside = InWindow(fx, fy, x1, y1, x2, y2);
      }
    }
    if (!inside) {
      ++i;
      continue;
    }
    // The object swapped into position i is tested next.
    MarkObject(r);
    MarkSelected(i, ObjectStore.boundary, *count);
  }
}

void PickSearch(int64_t px, int64_t py, int16_t* count) {
  ShowPrompt("SEARCHING....");
  Selection.hit = false;
  pick_box = PickBox{px, py, Config.pick_half, Config.pick_half_less_one};
  // Marking draws outlines only, and a filled candidate of the pick search must not paint.
  ScopedValue<uint8_t> fill_off(Config.toggles[TOGGLE_FILL], 0);
  int found = 0;
  {
    ScopedValue<SegmentSink> sink(CurrentSegmentSink, PickSink);
    outer_text_hook = DrawTextHook;
    ScopedValue<DrawTextFunction> text(DrawTextHook, PickText);
    for (int i = ObjectStore.boundary; i >= 1; --i) {
      ObjectRecord* r = ObjectAt(i);
      if (!Candidate(r)) continue;
      RenderObject(r);
      if (Selection.hit) {
        found = i;
        break;
      }
    }
  }
  if (!found) return;
  Beep();
  MarkObject(ObjectAt(found));
  MarkSelected(found, ObjectStore.boundary, *count);
}

// [SECTION] Selection dialog

void BeginSelection(int16_t* count) {
  *count = 0;
  ObjectStore.boundary = ObjectStore.count;
}

namespace {

using platform::KEY_ENTER, platform::KEY_ESC;

std::string FoundText(int count) {
  if (count == 0) return "";
  return ".. Found " + std::to_string(count) + " object(s)";
}

// The cursor's position in drawing units: where the point requests start.
void CursorWorld(Real48* x, Real48* y) {
  *x = ToWorldX(Input.CursorPosition.x);
  *y = ToWorldY(Input.CursorPosition.y);
}

// One window; its corners are picked with the small crosshair.
void SelectByWindow(int16_t* count) {
  Real48 x1, y1, dx, dy;
  CursorWorld(&x1, &y1);
  {
    ScopedValue small_cursor(Display.cursor.full_screen, false);
    if (Selection.get_window) {
      Selection.get_window(&x1, &y1, &dx, &dy);
    } else {
      LastKey = KEY_ESC;
    }
    HideCursor();
  }
  if (LastKey == KEY_ENTER) {
    Selection.last_pick = WorldPoint{x1 + dx, y1 + dy};
    WindowSearch(x1, y1, x1 + dx, y1 + dy, count);
  }
}

// One pick. Reference marks are left out of the test and of the marking.
void SelectByPick(int16_t* count) {
  ScopedValue<uint8_t> mark(Config.toggles[TOGGLE_MARK], 0);
  Real48 x, y;
  CursorWorld(&x, &y);
  if (Selection.get_point) {
    Selection.get_point(&x, &y);
  } else {
    LastKey = KEY_ESC;
  }
  if (LastKey == KEY_ENTER) {
    Selection.last_pick = WorldPoint{x, y};
    PickSearch(ToScreenX(x), ToScreenY(y), count);
  }
}

}  // namespace

void SelectObjects(const std::string& prompt, int16_t* count) {
  // Marking draws outlines only, and a filled candidate of the pick search must not paint.
  ScopedValue<uint8_t> fill_off(Config.toggles[TOGGLE_FILL], 0);
  HideCursor();
  ScopedValue<uint8_t> snap_off(Config.snap_on, 0);
  Selection.prompt = prompt;
  BeginSelection(&Selection.count);

  for (;;) {
    const bool window_mode = Config.pick_window;
    const std::string found = FoundText(Selection.count);
    if (window_mode) {
      ShowPrompt(prompt + ": WINDOW, ENTER for Corner .. ESC to exit" + found);
      SelectByWindow(&Selection.count);
    } else {
      ShowPrompt(prompt + ": PICK, Touch Object, Press ENTER .. ESC to exit" + found);
      SelectByPick(&Selection.count);
    }
    // F4 ended the request and switched the mode: go on in the other mode.
    if (Config.pick_window != window_mode) {
      LastKey = 0;
      continue;
    }
    if (LastKey == KEY_ESC || Selection.SingleSelect) break;
  }

  if (!Selection.SingleSelect) LastKey = 0;
  Selection.SingleSelect = false;
  HideCursor();
  *count = Selection.count;
}

namespace {

// Puts the store's entries 1..count back into `order` (the same records, reordered since).
void RestoreStoreOrder(const std::vector<ObjectRef>& order) {
  std::unordered_map<ObjectRef, OwnedObject> held;
  held.reserve(order.size());
  for (int i = 1; i <= ObjectStore.count; ++i) {
    OwnedObject record = TakeObjectAt(i);
    if (record) {
      ObjectRef key = record.get();
      held.emplace(key, std::move(record));
    }
  }
  for (int i = 1; i <= ObjectStore.count; ++i) {
    const ObjectRef record = order[static_cast<size_t>(i)];
    if (record) SetObjectAt(i, std::move(held[record]));
  }
}

}  // namespace

ObjectRecord* SelectOneAside(const std::string& prompt, const ObjectRecord* excluded) {
  const SelectionState outer = Selection;
  const int16_t outer_boundary = ObjectStore.boundary;
  std::vector<ObjectRef> order(static_cast<size_t>(ObjectStore.count) + 1, nullptr);
  for (int i = 1; i <= ObjectStore.count; ++i) order[static_cast<size_t>(i)] = ObjectAt(i);

  Selection.excluded = excluded;
  Selection.SingleSelect = true;
  int16_t count = 0;
  SelectObjects(prompt, &count);
  ObjectRecord* found = count >= 1 ? ObjectAt(ObjectStore.count) : nullptr;

  UnmarkSelection(count);
  RestoreStoreOrder(order);
  Selection = outer;
  ObjectStore.boundary = outer_boundary;
  return found;
}
