/*
 * Fills the object store with generated drawings for the benchmarks, and prepares a headless
 * display and memory budget for them. Scatter draws positions, sizes and angles from a seeded
 * generator, so a given count always gives the same drawing. Scatter reads the display area when
 * it is built, so SetUpBenchDisplay must run before any Build function. Each Build function first
 * empties the store with FreeDrawing, then creates objects one by one with NewObject and fills in
 * their fields.
 */
#include "bench/bench_drawing.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "database/config_block.h"
#include "database/drawing.h"
#include "database/memory_budget.h"
#include "database/object_store.h"
#include "graphics/display.h"
#include "graphics/fill.h"
#include "graphics/primitives.h"
#include "graphics/render.h"
#include "graphics/view.h"
#include "shell/setup.h"

// The empty second argument goes to StartHeadless as given. The budget is set before the store is
// reset and sized.
void SetUpBenchDisplay() {
  StartHeadless(SCREEN_VGA, "");
  // Room for the largest drawings measured.
  SetMemoryBudget(64 * 1024 * 1024);
  ResetObjectStore();
  SizeObjectStore();
}

namespace {

// Sets only the reference point; the shape fields are filled in by the caller.
void Place(ObjectRecord* r, double x, double y) {
  r->Xr = x;
  r->Yr = y;
}

// Positions, sizes and directions drawn at random over the window, the same for a seed.
struct Scatter {
  explicit Scatter(unsigned seed) : random(seed) {}
  std::mt19937 random;
  // Keeps a 20-unit margin: for a 640-wide area x falls in [20, 620). The height is stretched by
  // 1.1, so for 480 rows y runs up to 484. Members are initialised in declaration order, so width
  // and height are ready before the distributions below use them.
  double width = Display.area.width - 40, height = (Display.area.height - 40) * 1.1;
  std::uniform_real_distribution<double> x_of{20, width}, y_of{20, height}, size{5, 40},
      angle{0, 2 * M_PI};
};

}  // namespace

void BuildMixedDrawing(int count) {
  FreeDrawing();
  // Fixed seed: every call with the same count gives the same objects.
  Scatter at(1234);
  const char* const texts[] = {"Quenzel 10", "WALL 2.40m", "DOOR D-101", "scale 1:50"};
  for (int i = 0; i < count; ++i) {
    const double x = at.x_of(at.random), y = at.y_of(at.random), s = at.size(at.random);
    ObjectRecord* r = nullptr;
    // Cycles through seven kinds, so lines (cases 0 and 6) make up two of every seven objects.
    switch (i % 7) {
      case 0:
      case 6:  // line, and a dashed one
        r = NewObject(OBJ_LINE);
        r->type = OBJ_LINE;
        // DX and DY each take their own angle draw.
        r->DX = s * std::cos(at.angle(at.random));
        r->DY = s * std::sin(at.angle(at.random));
        if (i % 7 == 6) r->STYLE = STYLE_DASH;
        break;
      case 1:  // circle
        r = NewObject(OBJ_CIRCLE);
        r->type = OBJ_CIRCLE;
        r->DX = s / 2;
        r->A = 1.0;
        break;
      case 2: {  // arc
        r = NewObject(OBJ_ARC);
        r->type = OBJ_ARC;
        r->DX = s / 2;
        r->DY = 1.0;
        // The arc covers a quarter turn from a random start, e.g. from 1.0 to about 2.571 radians.
        const double start = at.angle(at.random);
        r->A = start;
        r->B = start + M_PI / 2;
        break;
      }
      case 3: {  // 20-vertex polyline
        r = NewObject(OBJ_COMPLX);
        r->type = OBJ_COMPLX;
        std::vector<WorldPoint> vertices;
        // Zigzag in absolute coordinates: x steps by s/10 and y alternates between y and y+s/4.
        // For s = 20 that gives (x, y), (x+2, y+5), (x+4, y), and so on.
        for (int k = 0; k < 20; ++k) {
          vertices.push_back({Real48(x + k * s / 10), Real48(y + ((k % 2) ? s / 4 : 0))});
        }
        SetPolylineVertices(r, vertices);
        break;
      }
      case 4:  // 10-character string
        r = NewObject(OBJ_STRING);
        r->type = OBJ_STRING;
        r->DX = 15.0;
        r->DY = 20.0;
        r->A = 1.0;
        r->B = 0.0;
        // Only every seventh i reaches here, and i % 4 still cycles through all four texts (i = 4,
        // 11, 18, 25 → 0, 3, 2, 1).
        SetObjectText(r, texts[i % 4]);
        break;
      case 5: {  // filled box: a closed COMPLX
        r = NewObject(OBJ_COMPLX);
        r->type = OBJ_COMPLX;
        // The fifth vertex repeats the first so the outline is closed.
        const std::vector<WorldPoint> box = {{Real48(x), Real48(y)},
                                             {Real48(x + s), Real48(y)},
                                             {Real48(x + s), Real48(y + s)},
                                             {Real48(x), Real48(y + s)},
                                             {Real48(x), Real48(y)}};
        SetPolylineVertices(r, box);
        // Chooses one of the eight pattern values starting at FILL_HORIZ.
        r->FILL = static_cast<uint8_t>(FILL_HORIZ + i % 8);
        break;
      }
    }
    if (!r) break;
    // Polyline vertices are already absolute, so only the other kinds get a reference point.
    if (r->type != OBJ_COMPLX) Place(r, x, y);
  }
}

void BuildFillDrawing() {
  FreeDrawing();
  ObjectRecord* r = NewObject(OBJ_COMPLX);
  r->type = OBJ_COMPLX;
  // The vertical centre uses the same 1.1 stretch as Scatter's height.
  const double cx = Display.area.width / 2.0, cy = Display.area.height * 1.1 / 2;
  std::vector<WorldPoint> vertices;
  for (int k = 0; k < 200; ++k) {
    // A star of 100 points whose outer ring reaches past the window: the fill covers the area.
    const double a = 2 * M_PI * k / 200, radius = (k % 2) ? cx * 1.6 : cx * 1.2;
    vertices.push_back({Real48(cx + radius * std::cos(a)), Real48(cy + radius * std::sin(a))});
  }
  vertices.push_back(vertices.front());
  vertices.resize(200);
  SetPolylineVertices(r, vertices);
  r->FILL = FILL_SOLID;
}

void BuildLineDrawing(int count) {
  FreeDrawing();
  Scatter at(4321);
  for (int i = 0; i < count; ++i) {
    ObjectRecord* r = NewObject(OBJ_LINE);
    // Stops early if the store can hold no more objects.
    if (!r) break;
    r->type = OBJ_LINE;
    Place(r, at.x_of(at.random), at.y_of(at.random));
    const double s = at.size(at.random), a = at.angle(at.random);
    r->DX = s * std::cos(a);
    r->DY = s * std::sin(a);
  }
}
