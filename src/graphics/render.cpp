// The object renderer.
//
// Index: [SECTION] Per-type geometry, [SECTION] RenderObject, [SECTION] Redraw.
#include "graphics/render.h"
#include "database/scoped_value.h"
#include "graphics/output_target.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <string>

#include "database/number_format.h"
#include "database/object_geometry.h"
#include "database/real48.h"
#include "graphics/display.h"
#include "graphics/fill.h"
#include "graphics/primitives.h"
#include "graphics/segment_sink.h"
#include "graphics/view.h"
#include "platform/platform.h"

namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

void ResetRender() {
  Render = RenderState{};
  CurrentSegmentSink = DrawStyledSegment;
  DrawTextHook = nullptr;
  PaintGridHook = nullptr;
  ShowStatusHook = nullptr;
}

void DrawObjectAt(int index) {
  RenderObject(ObjectAt(index));
}

void EraseObjectAt(int index) {
  EraseObject(ObjectAt(index));
}

// [SECTION] Per-type geometry

namespace {

// Working copies of symbol members, one per nesting level, so that drawing an instance never
// changes the definition; their text and list capacity is reused from draw to draw.
std::array<ObjectRecord, kMaxSymbolNesting> render_copies;

void DrawText(std::string_view text, double x, double y, double width, double height, double c,
              double s) {
  if (DrawTextHook) DrawTextHook(text, x, y, width, height, c, s);
}

// STRING and COORD: stroked, or with TEXT off a baseline standing for the text.
void DrawTextObject(const ObjectRecord& r, std::string_view text) {
  if (text.empty() || !(r.DX > 0) || !(r.DY > 0)) return;
  Primitives.style = STYLE_SOLID;
  if (Render.settings.text) {
    DrawText(text, r.Xr, r.Yr, r.DX, r.DY, r.A, r.B);
    return;
  }
  const double length = static_cast<double>(text.size()) * r.DX;
  EmitSegment(Render.base_x, Render.base_y, ToScreenX(r.Xr + length * r.A),
              ToScreenY(r.Yr + length * r.B));
}

// The ARC chord count: more chords for larger radii and longer arcs. (From a radius where the
// count would pass the 16-bit range, ArcCurve chooses its own chords.)
int ArcChordCount(int64_t r, double start, double end) {
  const double width = std::max<int>(Display.clip.width, 1);
  const double count = static_cast<double>(r) * 40.0 / width + std::abs(end - start) * 9.0 / kPi;
  return std::abs(count) < 32767.0 ? RoundToInt16(count) : 32767;
}

void DrawPolyline(ObjectRecord& r) {
  double x = r.Xr, y = r.Yr;
  const size_t count = std::min<size_t>(r.PTS, r.points.size());
  std::vector<PixelPoint>& run = Primitives.run;
  run.resize(count + 1);
  run[0] = {Render.base_x, Render.base_y};
  for (size_t k = 0; k < count; ++k) {
    x += r.points[k].dX;
    y += r.points[k].dY;
    run[k + 1] = {ToScreenX(x), ToScreenY(y)};
  }
  EmitPolyline(run.data(), run.size());
  r.DX = x;  // the end-vertex cache
  r.DY = y;
}

void DrawSpline(const ObjectRecord& r) {
  const size_t count = std::min<size_t>(r.PTS, r.points.size());
  std::vector<double>& xs = Primitives.spline_x;
  std::vector<double>& ys = Primitives.spline_y;
  xs.resize(count + 1);
  ys.resize(count + 1);
  double x = r.Xr, y = r.Yr;
  xs[0] = x;
  ys[0] = y;
  for (size_t k = 0; k < count; ++k) {
    x += r.points[k].dX;
    y += r.points[k].dY;
    xs[k + 1] = x;
    ys[k + 1] = y;
  }
  SplineCurve(static_cast<int>(count + 1));
}

void DrawDimension(const ObjectRecord& r) {
  Primitives.style = STYLE_SOLID;
  Primitives.width = WIDTH_SLIM;
  const std::string text = DimensionText(r);
  const double angle = VectorAngle(r.DX, r.DY);
  const int kind = r.WIDTH >> 4;
  // The arrow size is the dimension's own text height, so the record draws alike everywhere.
  DimensionLine(Render.base_x, Render.base_y, ToScreenX(r.Xr + r.DX), ToScreenY(r.Yr + r.DY), angle,
                r.A, kind == 1 ? DIM_NO_START_ARROW : 0);
  const double c = std::cos(angle), s = std::sin(angle);
  const double length = static_cast<double>(text.size()) * r.B;
  DrawText(text, r.Xr + (r.DX - length * c) / 2, r.Yr + (r.DY - length * s) / 2, r.B, r.A, c, s);
}

void DrawAngle(const ObjectRecord& r) {
  const int64_t bx = Render.base_x, by = Render.base_y;
  const int64_t rx = PixelsX(r.DX), ry = PixelsY(r.DX);
  ArcCurve(bx, by, rx, r.B, r.A, ArcChordCount(rx, r.A, r.B), r.DY);
  const double h = Render.settings.text_height;
  // The angles run clockwise; each head points along the arc toward its inside.
  const double radius_x = static_cast<double>(rx), radius_y = static_cast<double>(ry);
  Arrowhead(bx + NearestPixel(radius_x * std::cos(r.A)),
            by + NearestPixel(radius_y * std::sin(r.A)), h / 2, h / 8, -r.A - kPi / 2);
  Arrowhead(bx + NearestPixel(radius_x * std::cos(r.B)),
            by + NearestPixel(radius_y * std::sin(r.B)), h / 2, h / 8, kPi / 2 - r.B);
  const double middle = (r.A + r.B) / 2;
  DrawText(AngleText(r), r.Xr + 1.05 * r.DX * std::cos(middle),
           r.Yr - 1.05 * r.DX * std::sin(middle), h, Render.settings.text_width, 1.0, 0.0);
}

void DrawLeader(const ObjectRecord& r) {
  const int64_t bx = Render.base_x, by = Render.base_y;
  double theta = r.A;
  if (r.DX * r.DY < 0) theta = kPi - r.A;
  // The slanted leg runs at theta up to the height DY, then the shoulder DX long.
  const double sine = std::sin(theta);
  const int64_t run = sine != 0 ? PixelsX(r.DY * std::cos(theta) / sine) : PixelsX(HUGE_VAL);
  const int64_t ex = bx + run, ey = by - PixelsY(r.DY);
  EmitSegment(ex, ey, ex + PixelsX(r.DX), ey);
  if (r.DY < 0) theta += kPi;
  DimensionLine(bx, by, ex, ey, theta, r.B, DIM_NO_END_ARROW);
}

// A redraw looks at the keyboard inside symbols too, so that one instance holding many members
// cannot keep Esc waiting; once Esc is found the symbols being drawn stop.
bool StopInSymbol() {
  if (Render.esc_poll_members <= 0) return false;
  if (Render.esc_in_symbol) return true;
  if (++Render.members_since_poll < Render.esc_poll_members) return false;
  Render.members_since_poll = 0;
  Render.esc_in_symbol = EscPressed();
  return Render.esc_in_symbol;
}

void DrawSymbol(const ObjectRecord& instance) {
  const int depth = Render.symbol_depth;
  const std::vector<OwnedObject>* members = ShownSymbolMembers(instance, depth);
  if (!members) return;
  const bool saved_mark = Render.settings.mark;
  Render.settings.mark = false;
  ++Render.symbol_depth;
  for (const OwnedObject& member : *members) {
    if (!member) continue;
    if (++Render.symbol_members_placed > kMaxSymbolMembersPlaced || StopInSymbol() ||
        !TakeWalkMember()) {
      break;
    }
    ObjectRecord& copy = render_copies[depth];
    PlaceSymbolMember(instance, *member, copy);
    RenderObject(&copy);
  }
  --Render.symbol_depth;
  Render.settings.mark = saved_mark;
}

void DrawGeometry(ObjectRecord& r) {
  const int64_t bx = Render.base_x, by = Render.base_y;
  switch (r.type) {
    case OBJ_LINE:
      EmitSegment(bx, by, ToScreenX(r.Xr + r.DX), ToScreenY(r.Yr + r.DY));
      break;
    case OBJ_ARROW:
      Arrowhead(bx, by, r.DX, r.DY, r.A);
      break;
    case OBJ_CIRCLE:
      ArcCurve(bx, by, PixelsX(r.DX), 0.0, 2 * kPi, 16 * Primitives.resolution, r.A);
      break;
    case OBJ_STRING:
      DrawTextObject(r, r.text);
      break;
    case OBJ_BOX:
      RotatedBox(bx, by, r.DX, r.DY, r.A);
      break;
    case OBJ_BEZIER:
      BezierCurve(r.Xr, r.Yr, r.DX, r.DY, r.A, r.B);
      break;
    case OBJ_ARC: {
      const int64_t radius = PixelsX(r.DX);
      ArcCurve(bx, by, radius, r.B, r.A, ArcChordCount(radius, r.A, r.B), r.DY);
      break;
    }
    case OBJ_POLY:
      ArcChords(bx, by, PixelsX(r.DX), r.A, r.A + 2 * kPi, RoundToInt16(r.B), r.DY);
      break;
    case OBJ_SYMBOL:
      DrawSymbol(r);
      break;
    case OBJ_DIM:
      DrawDimension(r);
      break;
    case OBJ_COMPLX:
      DrawPolyline(r);
      break;
    case OBJ_SPLINE:
      DrawSpline(r);
      break;
    case OBJ_COORD:
      DrawTextObject(r, CoordinateLabel(r));
      break;
    case OBJ_ANGLE:
      DrawAngle(r);
      break;
    case OBJ_LEADER:
      DrawLeader(r);
      break;
    default:
      break;  // MARK, ICON and unknown codes: the reference mark only
  }
}

}  // namespace

// [SECTION] RenderObject

void RenderObject(ObjectRecord* object) {
  if (!object) return;
  if (Render.symbol_depth == 0) {
    Render.settings = Render.repainting && Render.screen_settings ? *Render.screen_settings
                                                                  : ReadRenderSettings();
    Render.symbol_members_placed = 0;
  }
  const RenderSettings& settings = Render.settings;
  View.overflow = false;
  const uint8_t layers = object->LAYER & settings.display_layers;
  if (!layers) return;

  uint16_t colour = Display.colour;
  if (!settings.bw) {
    // The colour of the object's first shown layer, keeping the erasing (XOR) bit.
    const int layer = std::countr_zero(layers);
    colour = static_cast<uint16_t>(settings.layer_colours[layer] | (Display.colour & COLOUR_XOR));
  }
  Render.colour = colour;
  Primitives.colour = colour;
  Primitives.dash_length = settings.dash_length;
  Primitives.resolution = settings.curve_level;

  Render.base_x = ToScreenX(object->Xr);
  Render.base_y = ToScreenY(object->Yr);
  const int64_t bx = Render.base_x, by = Render.base_y;

  if (settings.mark) {
    Primitives.style = STYLE_SOLID;
    Primitives.width = WIDTH_SLIM;
    EmitSegment(bx + 3, by - 3, bx - 3, by + 2);
    EmitSegment(bx + 3, by + 2, bx - 3, by - 3);
  }
  Primitives.style = settings.style ? object->STYLE : STYLE_SOLID;
  Primitives.width = settings.style ? object->WIDTH : WIDTH_SLIM;

  if (object->FILL != 0 && TypeInfo(object->type).fillable && !Render.measuring) {
    BeginOutlineCollection();
    DrawGeometry(*object);
    EndOutlineCollection();
    FillPolygon(CollectedPoints() - 1, object->FILL);
    return;
  }
  DrawGeometry(*object);
}

void EraseObject(ObjectRecord* object) {
  ScopedValue colour(Display.colour);
  ScopedValue ink(Display.memory_ink, static_cast<uint16_t>(Display.memory_ink | COLOUR_XOR));
  SetInverse();
  RenderObject(object);
}

// [SECTION] Pixel boxes

void PixelBox::Add(int64_t x, int64_t y) {
  if (Empty()) {
    x0 = x1 = x;
    y0 = y1 = y;
    return;
  }
  x0 = std::min(x0, x);
  x1 = std::max(x1, x);
  y0 = std::min(y0, y);
  y1 = std::max(y1, y);
}

void PixelBox::Add(const PixelBox& other) {
  if (other.Empty()) return;
  Add(other.x0, other.y0);
  Add(other.x1, other.y1);
}

namespace {

// How far a wide pen puts pixels beside the segment it draws.
constexpr int64_t kPenReach = 4;

PixelBox measured_box;

void MeasureSegment(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  // Only the part inside the window can be drawn.
  const int64_t width = Display.clip.width, height = Display.clip.height;
  if (std::max(x1, x2) < -kPenReach || std::min(x1, x2) > width + kPenReach ||
      std::max(y1, y2) < -kPenReach || std::min(y1, y2) > height + kPenReach) {
    return;
  }
  measured_box.Add(std::clamp<int64_t>(x1, -kPenReach, width + kPenReach),
                   std::clamp<int64_t>(y1, -kPenReach, height + kPenReach));
  measured_box.Add(std::clamp<int64_t>(x2, -kPenReach, width + kPenReach),
                   std::clamp<int64_t>(y2, -kPenReach, height + kPenReach));
}

}  // namespace

PixelBox ObjectPixelBox(ObjectRecord* object) {
  measured_box = PixelBox{};
  {
    ScopedValue<SegmentSink> sink(CurrentSegmentSink, MeasureSegment);
    ScopedValue measuring(Render.measuring, true);
    ScopedValue repainting(Render.repainting, true);
    RenderObject(object);
  }
  PixelBox box = measured_box;
  if (!box.Empty()) {
    box.x0 -= kPenReach;
    box.y0 -= kPenReach;
    box.x1 += kPenReach;
    box.y1 += kPenReach;
  }
  return box;
}

// [SECTION] Redraw

namespace {

// Milliseconds between two copies of a redraw's progress to the screen.
constexpr uint64_t kProgressCopyMs = 40;

// The start of a full redraw: both copies of the window cleared, so that whatever paints next
// (the grid) starts from an empty window.
void ClearWindowForRedraw(const RenderSettings& settings, bool to_memory, bool screen) {
  if (to_memory) ClearShadowBitmap();
  if (screen) ClearDrawingArea();
  if (ShowStatusHook) ShowStatusHook();
  if (settings.grid_shown && PaintGridHook) PaintGridHook();
}

}  // namespace

void RepaintDrawingWindow() {
  const RenderSettings settings = Render.screen_settings.value_or(ReadRenderSettings());
  const bool to_memory = settings.bw;
  {
    OutputTargetGuard guard;
    SetScreenKind(to_memory ? SCREEN_MEMORY : Display.kind);
    ScopedValue<void (*)()> status(ShowStatusHook, nullptr);
    // Drawn as a redraw draws, whatever look the command in progress set for its feedback.
    ScopedValue repainting(Render.repainting, true);
    ScopedValue colour(Display.colour, static_cast<uint16_t>(Display.colour & ~COLOUR_XOR));
    ScopedValue ink(Display.memory_ink, static_cast<uint16_t>(Display.memory_ink & ~COLOUR_XOR));
    ScopedValue pattern(Display.pattern, uint8_t{0xFF});
    ScopedValue solid(Display.solid, true);
    ClearWindowForRedraw(settings, to_memory, true);
    for (int i = 1; i <= ObjectStore.count; ++i) RenderObject(ObjectAt(i));
  }
  if (to_memory) CopyShadowToScreen();
}

bool EscPressed() {
  if (!platform::KeyHit()) return false;
  const uint16_t key = platform::ReadRawKey();
  if (key == platform::KEY_ESC) return true;
  platform::PushKey(key);
  return false;
}

bool RedrawAll(int first, int last) {
  const double started = Real48(platform::SecondsOfDay());
  if (View.ScaleX < 0.001 || View.ScaleY < 0.001) {
    View.ScaleX = 1.0;
    View.ScaleY = 1.0 / View.Aspect;
  }
  first = std::max(first, 1);
  last = std::min<int>(last, ObjectStore.count);
  const bool full = first == 1;
  const bool screen = OutputIsScreen();
  const RenderSettings settings = ReadRenderSettings();
  if (first <= last && screen) ShowPromptLine("Updating....     ", 1);
  // The crosshair is XOR: it goes before the window is cleared and comes back on the new picture.
  const bool cursor = screen && full && Display.cursor.visible;
  if (cursor) HideCursor();

  const bool to_memory = settings.bw && screen;
  bool stopped = false;
  {
    OutputTargetGuard guard;
    SetScreenKind(to_memory ? SCREEN_MEMORY : Display.kind);
    if (full) {
      if (screen) {  // the whole window is drawn again
        Render.damage = PixelBox{};
        Render.point_marks.clear();
      }
      ClearWindowForRedraw(settings, to_memory, screen);
    } else if (to_memory) {
      CopyScreenToShadow();  // a partial redraw builds on what the window shows
    }

    // Keyboard polls every RATE objects: a tenth of the drawing, at least 10.
    const int per_poll = std::max(ObjectStore.count / 10, 10);
    StoreRedrawRate(per_poll);
    // Symbol members count as objects between two polls.
    ScopedValue poll_members(Render.esc_poll_members, per_poll);
    ScopedValue walk(SymbolWalkMembersLeft, kMaxSymbolMembersPerWalk);
    Render.members_since_poll = 0;
    Render.esc_in_symbol = false;
    int since_poll = 0;
    uint64_t last_copy = platform::TicksMs();
    // The count of every 32nd object, written at most as often as the picture is copied (writing
    // it costs as much as drawing a few objects); the last one reached is always written.
    int counted = 0;
    uint64_t last_count = platform::TicksMs() - kProgressCopyMs;  // the first is written
    for (int i = first; i <= last; ++i) {
      Primitives.drawn = false;
      RenderObject(ObjectAt(i));
      if (Render.esc_in_symbol) {
        stopped = true;
        break;
      }
      if (i % 32 == 0) {
        counted = i;
        const uint64_t now = platform::TicksMs();
        if (now - last_count >= kProgressCopyMs) {
          ShowCount(i);
          counted = 0;
          last_count = now;
        }
      }
      // Only objects that put something on the output count toward the next poll.
      if (!Primitives.drawn || ++since_poll < per_poll) continue;
      since_poll = 0;
      // Let the user see the progress; copying the window costs more than drawing a few hundred
      // objects, so it is done only when the picture could have been looked at since the last time.
      if (to_memory && platform::TicksMs() - last_copy >= kProgressCopyMs) {
        CopyShadowToScreen();
        platform::Present();
        last_copy = platform::TicksMs();
      }
      if (EscPressed()) {
        stopped = true;
        break;
      }
    }
    if (counted != 0) ShowCount(counted);
    Render.esc_in_symbol = false;
  }
  if (to_memory) CopyShadowToScreen();
  if (full && ShowStatusHook) ShowStatusHook();
  if (cursor) ShowCursor(Display.cursor.x, Display.cursor.y);
  Render.redraw_stopped = stopped;
  if (full) {
    double elapsed = Real48(platform::SecondsOfDay()) - started;
    if (elapsed < 0) elapsed += 86400.0;  // past midnight
    Render.redraw_seconds = elapsed;
  }
  return !stopped;
}
