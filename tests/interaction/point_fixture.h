// A fixture for the point-input, typed-coordinate and calculator tests: the dialog fixture's VGA
// display and scripted input, with point input, the renderer and the calculator reset, a sized
// object store and a view of one pixel per drawing unit with the drawing origin at the window's
// bottom-left corner.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "calc/formula.h"
#include "database/undo_buffer.h"
#include "dialog_fixture.h"
#include "graphics/primitives.h"
#include "graphics/render.h"
#include "graphics/view.h"
#include "interaction/calculator_popup.h"
#include "interaction/point_input.h"
#include "interaction/selection.h"
#include "interaction/typed_coordinates.h"

namespace dialog_test {

class PointTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // New objects show and erased ones go through the renderer.
    DrawObjectByIndex = DrawObjectAt;
    EraseObjectHook = EraseObjectAt;
    SizeObjectStore();
    View.ScaleX = 1.0;
    View.ScaleY = 1.0;
    Config.unit_code = UNIT_METER;
  }
  void TearDown() override { DialogTest::TearDown(); }

  // The window's height in pixels: drawing Y of pixel row py is Height() - py.
  static int Height() { return Display.area.height; }
  // Puts an object into the store.
  static ObjectRecord* Add(ObjectType type, double xr, double yr, double dx, double dy,
                           double a = 0, double b = 0) {
    ObjectRecord* r = NewObject(type);
    EXPECT_NE(r, nullptr);
    if (!r) return nullptr;
    r->Xr = xr;
    r->Yr = yr;
    r->DX = dx;
    r->DY = dy;
    r->A = a;
    r->B = b;
    return r;
  }
};

// The number of pixels of the drawing window (its frame included) in which two frames differ:
// prompts and readouts outside it do not count, and a failure reads better than a frame dump.
inline int Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                       const std::vector<std::pair<double, double>>& except_near = {}) {
  if (a.size() != b.size()) return -1;
  const DrawingArea& w = Display.area;
  const int width = platform::FrameWidth();
  // Pixels within 4 of a point in except_near (where a point mark stands) are left out; the view
  // gives positions relative to the drawing area.
  const auto excepted = [&](int x, int y) {
    for (const auto& [px, py] : except_near) {
      if (std::abs(x - w.xmin - ToScreenX(px)) <= 4 && std::abs(y - w.ymin - ToScreenY(py)) <= 4) {
        return true;
      }
    }
    return false;
  };
  int n = 0;
  for (int y = w.ymin; y <= w.ymax; ++y) {
    for (int x = w.xmin; x <= w.xmax; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      n += a[i] != b[i] && !excepted(x, y);
    }
  }
  return n;
}

// The editing commands' setting: a fresh selection and undo record, window selection with the
// corners (or picks) read by the real point input, no VERIFY question.
inline void UseEditSelection() {
  ResetSelection();
  ResetUndoBuffer();
  Selection.get_window = GetWindow;
  Selection.get_point = GetPickPoint;
  Config.pick_window = 1;
  Config.toggles[TOGGLE_VERIFY] = 0;
}

// A pointer move to drawing-area pixel (px, py).
inline void MoveTo(int px, int py) {
  MoveMouse(Display.area.xmin + px, Display.area.ymin + py);
}
inline void ClickAt(int px, int py, int buttons) {
  Click(Display.area.xmin + px, Display.area.ymin + py, buttons);
}

// A freehand stroke: pen down at pixel (100, 100), four steps of 10 pixels to the right, pen up.
inline void FreehandStroke() {
  MoveTo(100, 100);
  Keys({platform::KEY_ENTER});
  for (int x = 110; x <= 140; x += 10) MoveTo(x, 100);  // read before the poll that moves it
  Keys({platform::KEY_ENTER});
}

}  // namespace dialog_test
