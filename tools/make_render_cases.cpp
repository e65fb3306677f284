// Writes the drawings of the reference-picture cases: make_render_cases DIR writes
// DIR/<case>/drawing.vlx for every case below (tests/render/ in the source tree). The drawings
// are committed with their pictures; run this only to change or add a case, then review and
// re-bless the pictures (make bless-render). The case every_type is a copy of
// tests/fixtures/every_type.vlx and is not written here.
//
// Every drawing is laid out in drawing units within about 600 x 400, seen in a saved view at
// scale 0.85 from (-15, -15), which fits both the VGA and the CGA drawing window; clipped_view
// looks at a small part of its drawing.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "database/drawing_file.h"
#include "database/memory_budget.h"
#include "database/object_store.h"
#include "database/symbol_table.h"
#include "platform/files.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Toggle positions in DrawingSettings::toggles.
constexpr int kMark = 2, kText = 3, kBlackWhite = 5, kFill = 7, kStyle = 8;

// A record on layer 1 (a LINE has no A and B).
ObjectRecord Record(ObjectType type, double xr, double yr, double dx, double dy, double a = 0,
                    double b = 0) {
  ObjectRecord r{};
  r.type = type;
  r.LAYER = 1;
  r.Xr = xr;
  r.Yr = yr;
  r.DX = dx;
  r.DY = dy;
  if (type != OBJ_LINE) {
    r.A = a;
    r.B = b;
  }
  return r;
}

ObjectRef Add(ObjectType type, double xr, double yr, double dx, double dy, double a = 0,
              double b = 0) {
  ObjectRef r = NewObject(type);
  *r = Record(type, xr, yr, dx, dy, a, b);
  return r;
}

ObjectRef AddText(double x, double y, double width, double height, double degrees,
                  const std::string& text) {
  const double a = degrees * kPi / 180;
  ObjectRef r = Add(OBJ_STRING, x, y, width, height, std::cos(a), std::sin(a));
  SetObjectText(r, text);
  return r;
}

ObjectRef AddPolyline(ObjectType type, const std::vector<WorldPoint>& vertices, uint8_t fill = 0) {
  ObjectRef r = NewObject(type);
  r->type = type;
  r->LAYER = 1;
  SetPolylineVertices(r, vertices);
  r->FILL = fill;
  return r;
}

DrawingSettings CaseSettings(bool black_and_white) {
  DrawingSettings s;
  s.OriginX = -15;
  s.OriginY = -15;
  s.ScaleX = 0.85;
  s.toggles[kMark] = 0;
  s.toggles[kText] = 1;
  s.toggles[kFill] = 1;
  s.toggles[kStyle] = 1;
  s.toggles[kBlackWhite] = black_and_white ? 1 : 0;
  return s;
}

// The six line styles in three widths, each row on its own layer (its own colour), and a fan of
// lines in every direction.
DrawingSettings LineStyles() {
  for (int style = 0; style <= 5; ++style) {
    for (int width = 0; width <= 2; ++width) {
      ObjectRef line = Add(OBJ_LINE, 10 + 120 * width, 390 - 30 * style, 100, 0);
      line->STYLE = static_cast<uint8_t>(style);
      line->WIDTH = static_cast<uint8_t>(width);
      line->LAYER = static_cast<uint8_t>(1 << style);
    }
  }
  for (int k = 0; k < 12; ++k) {
    const double a = k * kPi / 6;
    ObjectRef ray = Add(OBJ_LINE, 480, 300, 90 * std::cos(a), 90 * std::sin(a));
    ray->STYLE = static_cast<uint8_t>(k % 3);
    ray->WIDTH = static_cast<uint8_t>(k % 3);
    ray->LAYER = static_cast<uint8_t>(1 << (k % 8));
  }
  ObjectRef box = Add(OBJ_BOX, 20, 170, 250, 150, 0);  // from its top left corner down
  box->STYLE = 1;
  box->WIDTH = 1;
  ObjectRef circle = Add(OBJ_CIRCLE, 450, 100, 80, 0, 1, 0);
  circle->STYLE = 2;
  circle->WIDTH = 2;
  circle->LAYER = 4;
  return CaseSettings(false);
}

// The ten fill patterns in boxes, and a filled circle, ellipse, polygon, arc, closed COMPLX,
// SPLINE and BEZIER.
DrawingSettings Fills() {
  // Boxes hang down from their top left corner.
  for (int pattern = 1; pattern <= 10; ++pattern) {
    const int column = (pattern - 1) % 5, row = (pattern - 1) / 5;
    Add(OBJ_BOX, 10 + 115 * column, 395 - 95 * row, 95, 75, 0)->FILL =
        static_cast<uint8_t>(pattern);
  }
  Add(OBJ_CIRCLE, 50, 140, 45, 0, 1, 0)->FILL = 2;
  Add(OBJ_CIRCLE, 160, 140, 50, 0, 2, 0)->FILL = 3;
  Add(OBJ_POLY, 270, 140, 50, 1, 0.3, 5)->FILL = 6;
  Add(OBJ_ARC, 385, 100, 55, 1, 3.4, 6.0)->FILL = 4;  // the upper half, clockwise
  AddPolyline(OBJ_COMPLX, {{455, 100}, {515, 190}, {550, 120}, {600, 180}, {600, 100}, {455, 100}},
              8);
  AddPolyline(OBJ_SPLINE, {{20, 10}, {150, 80}, {300, 10}, {150, 40}, {20, 10}}, 2);
  Add(OBJ_BEZIER, 330, 10, 120, 0, 60, 70)->FILL = 9;
  return CaseSettings(true);
}

// Stroke text at angles and sizes; one text with the text toggle off is in every_type.
DrawingSettings Texts() {
  AddText(10, 360, 20, 30, 0, "Quenzel ABC xyz 0123");
  AddText(10, 300, 10, 14, 0, "small: ,.;:!?()+-*/=<>");
  for (int k = 0; k < 8; ++k) {  // a star of words, each starting 25 units out from its centre
    const double a = k * kPi / 4;
    AddText(460 + 25 * std::cos(a), 170 + 25 * std::sin(a), 12, 16, 45 * k, "ANGLE");
  }
  AddText(20, 40, 15, 20, 30, "thirty degrees");
  AddText(330, 20, 30, 14, 90, "WIDE");
  AddText(10, 240, 8, 40, 0, "TALL thin");
  return CaseSettings(true);
}

// Circles and arcs with aspect ratios, arcs across angle 0, polygons stretched by their aspect.
DrawingSettings ArcsAndCircles() {
  const double aspects[] = {0.6, 1, 2};
  for (int k = 0; k < 3; ++k) {
    Add(OBJ_CIRCLE, 70 + 130 * k, 320, 40, 0, aspects[k], 0);
    Add(OBJ_ARC, 70 + 130 * k, 200, 45, aspects[k], 0.3, 2.2 + k);
    Add(OBJ_POLY, 70 + 130 * k, 45, 35, aspects[k], 0.5, 3 + 2 * k);
  }
  Add(OBJ_ARC, 500, 330, 60, 1, 5.5, 2 * kPi + 1.0);  // across angle 0
  Add(OBJ_ARC, 500, 180, 40, 1, 0, 2 * kPi);
  Add(OBJ_ARC, 500, 180, 60, 1, kPi, 1.5 * kPi);
  Add(OBJ_CIRCLE, 500, 50, 3, 0, 1, 0);  // a tiny one
  Add(OBJ_CIRCLE, 500, 50, 30, 0, 1, 0);
  return CaseSettings(true);
}

// A door symbol (a leaf, its swing and a frame) placed plain, scaled, turned, mirrored and
// stretched.
DrawingSettings Symbols() {
  SymbolEntry& door = SymbolTable.entries[1];
  door.name = "DOOR";
  door.members.push_back(CloneRecord(Record(OBJ_LINE, 0, 0, 40, 0)));
  door.members.push_back(CloneRecord(Record(OBJ_ARC, 0, 0, 40, 1, 1.5 * kPi, 2 * kPi)));
  ObjectRecord frame = Record(OBJ_BOX, -6, 0, 6, 40);  // hangs down from its top left corner
  frame.FILL = 5;
  door.members.push_back(CloneRecord(frame));
  SymbolTable.count = 1;

  struct Placement {
    double x, y, sx, sy, degrees;
  };
  const Placement placements[] = {
      {30, 300, 1, 1, 0},       {150, 300, 2, 2, 0}, {350, 300, 0.5, 0.5, 0},
      {480, 300, 1.5, 1.5, 45}, {60, 100, 1, 1, 90}, {200, 80, 1, 1, 180},
      {300, 80, -1, 1, 0},      {400, 60, 2, 1, 0},  {560, 130, 1, 1, 300},
  };
  for (const Placement& p : placements) {
    Add(OBJ_SYMBOL, p.x, p.y, p.sx, p.sy, p.degrees * kPi / 180)->PTS = 1;
  }
  return CaseSettings(true);
}

// Open and closed COMPLX lines in styles, and SPLINE curves through 3 to 8 points.
DrawingSettings ComplxAndSpline() {
  AddPolyline(OBJ_COMPLX, {{10, 380}, {100, 300}, {150, 380}, {250, 320}});
  AddPolyline(OBJ_COMPLX, {{290, 300}, {360, 380}, {440, 300}, {290, 300}})->STYLE = 1;
  ObjectRef zigzag = AddPolyline(
      OBJ_COMPLX, {{10, 200}, {60, 260}, {110, 200}, {160, 260}, {210, 200}, {260, 260}});
  zigzag->WIDTH = 2;
  AddPolyline(OBJ_SPLINE, {{300, 200}, {400, 270}, {500, 200}});
  AddPolyline(OBJ_SPLINE, {{10, 20}, {60, 150}, {120, 40}, {180, 140}, {240, 20}});
  AddPolyline(
      OBJ_SPLINE,
      {{300, 20}, {330, 150}, {380, 60}, {420, 160}, {470, 30}, {520, 120}, {560, 40}, {590, 150}});
  AddPolyline(OBJ_SPLINE, {{540, 250}, {600, 310}, {540, 370}, {480, 310}, {540, 250}})->STYLE = 2;
  return CaseSettings(true);
}

// A saved view on a small part of a larger drawing: lines, a circle, a box, a text and a
// polyline that cross the window's edges are cut there; objects outside draw nothing.
DrawingSettings ClippedView() {
  for (int k = -5; k <= 5; ++k) Add(OBJ_LINE, -400, 100 * k, 1600, 300);
  Add(OBJ_CIRCLE, 100, 120, 150, 0, 1, 0);
  Add(OBJ_BOX, 250, 350, 200, 400, 0)->FILL = 3;  // down to -50, out at the right and bottom
  AddText(-60, 60, 30, 40, 10, "CLIPPED TEXT RUNS OUT");
  AddPolyline(OBJ_COMPLX, {{-100, 250}, {150, 400}, {380, 200}, {700, 280}})->WIDTH = 1;
  Add(OBJ_CIRCLE, 3000, 3000, 50, 0, 1, 0);  // far outside
  DrawingSettings s = CaseSettings(true);
  s.OriginX = 0;
  s.OriginY = 0;
  s.ScaleX = 1.5;
  return s;
}

// Objects billions of units outside the view and curves too large for 16-bit radii: a line to
// x = 3e9 runs to the window's right edge, lines from far away cross the window where they
// cross it, far circles, boxes and texts show nothing, a huge circle, a huge filled circle and a
// huge arc show their arcs across the window, and the sides of a huge triangle meet at its
// vertex in view.
DrawingSettings FarObjects() {
  constexpr double kFar = 3e9, kHuge = 4e4;
  Add(OBJ_LINE, 40, 380, kFar, 0);
  Add(OBJ_LINE, -kFar, 330 - 0.05 * (kFar + 300), 2 * kFar, 0.1 * kFar)->STYLE = 1;
  Add(OBJ_LINE, 300, 200, 0.02 * kFar, -kFar)->WIDTH = 2;  // steeply down, off the bottom
  Add(OBJ_CIRCLE, kFar, 200, 40, 0, 1, 0);
  Add(OBJ_CIRCLE, 200, -kFar, 40, 0, 1, 0)->FILL = 2;
  Add(OBJ_CIRCLE, -kFar, kFar, 40, 0, 1, 0);
  Add(OBJ_BOX, -kFar, 300, 60, 60, 0);
  AddText(kFar, 150, 20, 30, 0, "FAR RIGHT");
  AddText(100, -kFar, 20, 30, 0, "FAR BELOW");
  AddText(-kFar, 250, 20, 30, 0, "FAR LEFT");
  // The huge circles touch y = 150 and y = 60 with their tops; the arc runs over the top of its
  // circle (clockwise angle 3 pi / 2), reaching y = 260.
  Add(OBJ_CIRCLE, 300, 150 - kHuge, kHuge, 0, 1, 0);
  Add(OBJ_CIRCLE, 300, 60 - kHuge, kHuge, 0, 1, 0)->FILL = 7;
  Add(OBJ_ARC, 100, 260 - kHuge, kHuge, 1, 1.5 * kPi - 0.004, 1.5 * kPi + 0.012)->STYLE = 2;
  // A triangle with its lowest vertex at (450, 180): vertices at clockwise angles pi / 2 + k 2pi
  // / 3.
  Add(OBJ_POLY, 450, 180 + kHuge, kHuge, 1, kPi / 2, 3);
  return CaseSettings(true);
}

struct Case {
  const char* name;
  DrawingSettings (*build)();
};

constexpr Case kCases[] = {
    {"line_styles", LineStyles},
    {"fills", Fills},
    {"text", Texts},
    {"arcs_circles", ArcsAndCircles},
    {"symbol", Symbols},
    {"complx_spline", ComplxAndSpline},
    {"clipped_view", ClippedView},
    {"far_objects", FarObjects},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_render_cases DIR\n");
    return 2;
  }
  for (const Case& c : kCases) {
    ResetMemoryBudget();
    ResetObjectStore();
    ResetSymbolTable();
    SizeObjectStore();
    const DrawingSettings settings = c.build();
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / c.name;
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "drawing.vlx").string();
    if (!platform::WriteFileReplacing(path, EncodeDrawing(settings, {}))) {
      std::fprintf(stderr, "make_render_cases: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  ResetSymbolTable();
  ResetObjectStore();
  return 0;
}
