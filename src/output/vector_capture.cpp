// Vector capture of objects through the renderer.
#include "output/vector_capture.h"

#include <algorithm>
#include <cmath>

#include "database/config_block.h"
#include "database/object_geometry.h"
#include "database/scoped_value.h"
#include "graphics/display.h"
#include "graphics/output_target.h"
#include "graphics/primitives.h"
#include "graphics/render.h"
#include "graphics/view.h"

namespace {

// The larger side of the capture box maps to this many pixels, which stays under the 32767 limit
// of the clip window set in CaptureObject.
constexpr double kCapturePixels = 30000.0;  // within the clip window below

// Shared state: SetCaptureBox sets the scale and origin, CaptureObject sets out only while it
// renders, and CaptureSegment reads both.
struct CaptureState {
  double scale = 1.0;
  double origin_x = 0.0, origin_y = 0.0;
  VectorCapture* out = nullptr;
};
CaptureState capture;

// Segments that arrive while no capture is in progress are dropped; only the low four bits of the
// render colour are kept.
void CaptureSegment(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (!capture.out) return;
  const CapturedStroke stroke{ToWorldX(x1),
                              ToWorldY(y1),
                              ToWorldX(x2),
                              ToWorldY(y2),
                              Primitives.style,
                              Primitives.width,
                              static_cast<uint16_t>(Render.colour & 0x0F)};
  // A set on_stroke callback takes every stroke, and the strokes vector then stays empty.
  if (capture.out->on_stroke) {
    capture.out->on_stroke(stroke);
  } else {
    capture.out->strokes.push_back(stroke);
  }
}

void CaptureText(std::string_view text, double x, double y, double width, double height, double c,
                 double s) {
  if (capture.out) capture.out->texts.push_back({std::string(text), x, y, width, height, c, s});
}

}  // namespace

// Example: a box from (0,0) to (10,4) has size 10, so the scale is 3000 pixels per drawing unit.
// The 1e-9 floor keeps a single point from dividing by zero.
void SetCaptureBox(double min_x, double min_y, double max_x, double max_y) {
  const double size = std::max({max_x - min_x, max_y - min_y, 1e-9});
  capture.scale = kCapturePixels / size;
  capture.origin_x = min_x;
  capture.origin_y = min_y;
}

void CaptureObject(const ObjectRecord& object, const VectorCaptureOptions& options,
                   VectorCapture* out) {
  // Each guard puts its setting back when the function returns, so the view, text hook, toggles
  // and layers are restored.
  OutputTargetGuard target;
  ScopedValue text_hook(DrawTextHook);
  if (options.texts_as_text) DrawTextHook = CaptureText;
  ScopedValue toggles(Config.toggles);
  Config.toggles[TOGGLE_MARK] = 0;
  Config.toggles[TOGGLE_TEXT] = 1;
  Config.toggles[TOGGLE_STYLE] = options.styled ? 1 : 0;
  Config.toggles[TOGGLE_BW] = 0;
  ScopedValue layers(Config.display_layers, int16_t{255});
  // A clip window as large as pixel coordinates go, so that nothing is left out as off screen.
  Display.clip = DrawingArea{0, 32767, 0, 32767, 32767, 32767};
  View.Aspect = 1.0;
  View.ScaleX = capture.scale;
  View.ScaleY = capture.scale;
  View.OriginX = capture.origin_x;
  View.OriginY = capture.origin_y;
  CurrentSegmentSink = CaptureSegment;
  capture.out = out;
  // The copy lets the fill be cleared and a layer of 0 be moved without touching the caller's
  // object. Layer 0 shares no bit with the 255 mask set above.
  ObjectRecord copy = object;
  copy.FILL = 0;
  if (copy.LAYER == 0) copy.LAYER = 1;
  RenderObject(&copy);
  capture.out = nullptr;
}

std::vector<WorldPoint> CapturedOutline(const VectorCapture& c) {
  std::vector<WorldPoint> points;
  const auto add = [&points](double x, double y) {
    // Points are compared after conversion to Real48, so strokes (0,0)-(1,0) and (1,0)-(1,1) give
    // three points.
    if (points.empty() || points.back().X != Real48(x) || points.back().Y != Real48(y)) {
      points.push_back({Real48(x), Real48(y)});
    }
  };
  for (const CapturedStroke& s : c.strokes) {
    add(s.x1, s.y1);
    add(s.x2, s.y2);
  }
  return points;
}

double SetCaptureBoxFor(const ObjectRecord& r) {
  Extents box;
  ExtendByObject(r, box);
  // The reach keeps the box from being empty even when the object has no other extents.
  const double reach = std::max({std::abs(r.DX.value), std::abs(r.DY.value), 1e-6});
  box.Add(r.Xr - reach, r.Yr - reach);
  box.Add(r.Xr + reach, r.Yr + reach);
  // The texts first, where they are in drawing units whatever the scale.
  SetCaptureBox(box.min_x, box.min_y, box.max_x, box.max_y);
  VectorCapture texts;
  VectorCaptureOptions options;
  options.texts_as_text = true;
  CaptureObject(r, options, &texts);
  for (const CapturedText& t : texts.texts) {
    // The length is the character count times the advance. Four corners are taken along the
    // direction (c, s), at plus and minus the height across it.
    const double length = static_cast<double>(t.text.size()) * t.width;
    for (const double along : {0.0, length}) {
      for (const double up : {-t.height, t.height}) {
        box.Add(t.x + along * t.c - up * t.s, t.y + along * t.s + up * t.c);
      }
    }
  }
  // A second call is needed because the texts were captured at the scale of the first box, which
  // they may extend.
  SetCaptureBox(box.min_x, box.min_y, box.max_x, box.max_y);
  return std::max(box.max_x - box.min_x, box.max_y - box.min_y);
}
