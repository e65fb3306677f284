// The damaged region of the drawing window and its repair.
#include "graphics/screen_damage.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/display.h"
#include "graphics/output_target.h"
#include "platform/platform.h"

namespace {

// A box already holding the whole window takes nothing more: measuring the objects of a large
// edit or selection stops there.
bool CoversWindow(const PixelBox& box) {
  // The window spans 0..width and 0..height inclusive, the same box DamageWholeWindow adds, so
  // once that box is added, every later object measurement is skipped.
  return !box.Empty() && box.x0 <= 0 && box.y0 <= 0 && box.x1 >= Display.area.width &&
         box.y1 >= Display.area.height;
}

}  // namespace

void DamageObject(ObjectRecord* object) {
  // Measuring renders the whole object through MeasureSegment, so it is skipped once nothing can
  // grow the box; off the screen no damage is gathered at all.
  if (!object || !OutputIsScreen() || CoversWindow(Render.damage)) return;
  Render.damage.Add(ObjectPixelBox(object));
}

void DamageObjectAt(int index) {
  DamageObject(ObjectAt(index));
}

// A first below 1 starts at 1; a first past the store count adds nothing.
void DamageObjectsFrom(int first) {
  for (int i = std::max(first, 1); i <= ObjectStore.count; ++i) DamageObject(ObjectAt(i));
}

void DamagePixels(const PixelBox& box) {
  Render.damage.Add(box);
}

void DamageWholeWindow() {
  Render.damage.Add(PixelBox{0, 0, Display.area.width, Display.area.height});
}

// Kept apart from Render.damage, so repairs while the command runs leave the selection's marking
// alone; RepairScreenAfterCommand merges it in.
void DamageObjectAtCommandEnd(ObjectRecord* object) {
  if (!object || !OutputIsScreen() || CoversWindow(Render.damage_at_end)) return;
  Render.damage_at_end.Add(ObjectPixelBox(object));
}

namespace {

// The screen's pixels and the shadow bitmap, to be put back around a repaint.
struct ScreenCopy {
  std::vector<uint8_t> frame;
  std::vector<uint8_t> shadow;
};

// A snapshot of both pixel stores: the framebuffer (FrameWidth times FrameHeight bytes) and the
// shadow bitmap's bytes.
ScreenCopy CopyScreen() {
  const uint8_t* frame = platform::Framebuffer();
  const size_t size = static_cast<size_t>(platform::FrameWidth()) * platform::FrameHeight();
  return {std::vector<uint8_t>(frame, frame + size), Display.shadow.bytes};
}

// The box in absolute screen pixels, within the drawing window; false when nothing is left.
bool AbsoluteBox(const PixelBox& box, int* x0, int* y0, int* x1, int* y1) {
  // Each edge is clamped into the window and shifted to screen pixels; with width 639 and xmin 10,
  // x0 = -4 and x1 = 50 give 10 and 60. False for an empty box or one wholly outside, such as x1 =
  // -2.
  const DrawingArea& a = Display.area;
  *x0 = static_cast<int>(std::clamp<int64_t>(box.x0, 0, a.width)) + a.xmin;
  *y0 = static_cast<int>(std::clamp<int64_t>(box.y0, 0, a.height)) + a.ymin;
  *x1 = static_cast<int>(std::clamp<int64_t>(box.x1, 0, a.width)) + a.xmin;
  *y1 = static_cast<int>(std::clamp<int64_t>(box.y1, 0, a.height)) + a.ymin;
  return !box.Empty() && box.x1 >= 0 && box.y1 >= 0 && box.x0 <= a.width && box.y0 <= a.height;
}

}  // namespace

void RepairScreenDamage() {
  if (Render.damage.Empty() || !OutputIsScreen()) return;
  const PixelBox box = Render.damage;
  // Forgotten before the outside test, so a box wholly off the window is dropped rather than kept.
  Render.damage = PixelBox{};
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!AbsoluteBox(box, &x0, &y0, &x1, &y1)) return;
  const bool cursor = Display.cursor.visible;
  // Hidden before the copy so the XOR crosshair is neither saved nor put back with the old pixels;
  // ShowCursor draws it afresh at the end.
  HideCursor();
  const ScreenCopy before = CopyScreen();
  // The repaint redraws the entire window; the loop below then restores the old pixels everywhere
  // outside the box.
  RepaintDrawingWindow();
  // Everything outside the box as it was; inside it, the redraw.
  uint8_t* frame = platform::Framebuffer();
  const int width = platform::FrameWidth(), height = platform::FrameHeight();
  for (int y = 0; y < height; ++y) {
    uint8_t* row = frame + static_cast<size_t>(y) * width;
    const uint8_t* old = before.frame.data() + static_cast<size_t>(y) * width;
    // The box is inclusive: rows outside y0..y1 are restored whole, other rows only left of x0 and
    // right of x1.
    if (y < y0 || y > y1) {
      std::copy(old, old + width, row);
      continue;
    }
    std::copy(old, old + x0, row);
    std::copy(old + x1 + 1, old + width, row + x1 + 1);
  }
  Display.shadow.bytes = before.shadow;
  if (cursor) ShowCursor(Display.cursor.x, Display.cursor.y);
}

std::string ScreenRedrawDifference() {
  const bool cursor = Display.cursor.visible;
  HideCursor();
  const ScreenCopy shown = CopyScreen();
  RepaintDrawingWindow();
  const uint8_t* frame = platform::Framebuffer();
  const int width = platform::FrameWidth();
  const DrawingArea& a = Display.area;
  // The point marks MARK left may show beyond the redraw.
  const int columns = a.width + 1;
  // One flag per window pixel, width+1 by height+1 since both ends are inclusive; mark boxes are
  // clamped to the window first.
  std::vector<uint8_t> feedback(static_cast<size_t>(columns) * (a.height + 1), 0);
  for (const PixelBox& mark : Render.point_marks) {
    for (int64_t y = std::max<int64_t>(mark.y0, 0); y <= std::min<int64_t>(mark.y1, a.height);
         ++y) {
      for (int64_t x = std::max<int64_t>(mark.x0, 0); x <= std::min<int64_t>(mark.x1, a.width);
           ++x) {
        feedback[static_cast<size_t>(y * columns + x)] = 1;
      }
    }
  }
  long differing = 0;
  PixelBox where;
  for (int y = a.ymin; y <= a.ymax; ++y) {
    for (int x = a.xmin; x <= a.xmax; ++x) {
      const size_t at = static_cast<size_t>(y) * width + x;
      // Only the low four bits of each pixel byte are compared, and pixels under a point mark are
      // skipped.
      if ((frame[at] & 0x0F) == (shown.frame[at] & 0x0F)) continue;
      if (feedback[static_cast<size_t>((y - a.ymin) * columns + (x - a.xmin))]) continue;
      ++differing;
      where.Add(x - a.xmin, y - a.ymin);
    }
  }
  // The whole saved frame goes back, so the check leaves the screen unchanged.
  std::copy(shown.frame.begin(), shown.frame.end(), platform::Framebuffer());
  Display.shadow.bytes = shown.shadow;
  if (cursor) ShowCursor(Display.cursor.x, Display.cursor.y);
  if (differing == 0) return "";
  return std::to_string(differing) + " pixels differ from a redraw, within (" +
         std::to_string(where.x0) + "," + std::to_string(where.y0) + ")-(" +
         std::to_string(where.x1) + "," + std::to_string(where.y1) + ")";
}

void RepairScreenAfterCommand() {
  // Merged and then cleared, so this one repair covers both regions.
  Render.damage.Add(Render.damage_at_end);
  Render.damage_at_end = PixelBox{};
  RepairScreenDamage();
}
