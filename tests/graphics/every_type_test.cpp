// A drawing holding every object type, with styles, widths, fills, text and a symbol, drawn in
// every screen mode. Set QUENZEL_FIXTURE_OUT=FILE.VLX to also write the drawing as a file (that is
// how tests/fixtures/every_type.vlx was made).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands/file/drawing_file_commands.h"
#include "commands/symbol/font_commands.h"
#include "database/config_block.h"
#include "database/drawing.h"
#include "database/drawing_file.h"
#include "database/memory_budget.h"
#include "database/object_geometry.h"
#include "database/object_store.h"
#include "database/symbol_table.h"
#include "graphics/display.h"
#include "graphics/output_target.h"
#include "graphics/render.h"
#include "graphics/stroke_text.h"
#include "graphics/view.h"
#include "platform/files.h"
#include "shell/setup.h"

namespace {

// Creates an object of the given type and sets its reference point Xr, Yr and its extents DX, DY.
// A and B are written for every type but OBJ_LINE, so a line keeps them as NewObject left them.
ObjectRef Add(ObjectType type, double xr, double yr, double dx, double dy, double a = 0,
              double b = 0) {
  ObjectRef r = NewObject(type);
  r->type = type;
  r->Xr = xr;
  r->Yr = yr;
  r->DX = dx;
  r->DY = dy;
  if (type != OBJ_LINE) {
    r->A = a;
    r->B = b;
  }
  return r;
}

// The vertex list goes through SetPolylineVertices. A refusal is recorded as a failed expectation,
// but the object is still returned and filled, so the drawing keeps its shape count.
ObjectRef AddPolyline(ObjectType type, const std::vector<WorldPoint>& vertices, uint8_t fill = 0) {
  ObjectRef r = NewObject(type);
  r->type = type;
  EXPECT_TRUE(SetPolylineVertices(r, vertices));
  r->FILL = fill;
  return r;
}

// The drawing, laid out in drawing units for a window about 600 x 440 units (VGA at scale 1).
void BuildEveryType() {
  // Styles 0 to 5 are stacked 12 units apart downward from y = 420, so style 5 sits at y = 360.
  for (int style = 0; style <= 5; ++style) {
    ObjectRef line = Add(OBJ_LINE, 20, 420 - 12 * style, 150, 0);
    line->STYLE = static_cast<uint8_t>(style);
  }
  // Three diagonal lines, 25 units apart from x = 190, one for each width 0 to 2.
  for (int width = 0; width <= 2; ++width) {
    Add(OBJ_LINE, 190 + 25 * width, 350, 60, 70)->WIDTH = static_cast<uint8_t>(width);
  }
  Add(OBJ_ARROW, 300, 400, 15, 3, 3.5, 0);
  Add(OBJ_CIRCLE, 360, 380, 30, 0, 1, 0)->FILL = 2;
  Add(OBJ_CIRCLE, 440, 380, 40, 0, 2, 0.3);
  ObjectRef text = Add(OBJ_STRING, 20, 320, 15, 20, 1, 0);
  SetObjectText(text, "Quenzel 1:50");
  ObjectRef turned = Add(OBJ_STRING, 560, 250, 15, 20, 0, 1);
  SetObjectText(turned, "UP");
  Add(OBJ_BOX, 20, 220, 80, 50, 0.2)->FILL = 5;
  Add(OBJ_BEZIER, 130, 220, 100, 0, 50, 80);
  Add(OBJ_ARC, 300, 250, 40, 1, 0.5, 2.5);
  Add(OBJ_POLY, 400, 250, 40, 1, 0.2, 6)->FILL = 8;
  ObjectRef dim = Add(OBJ_DIM, 20, 160, 200, 0, 20, 15);
  dim->STYLE = 2;  // MM
  dim->WIDTH = 0x02;
  AddPolyline(OBJ_COMPLX, {{250, 140}, {330, 190}, {380, 140}, {330, 100}, {250, 140}}, 3);
  Add(OBJ_MARK, 420, 150, 5, 5, 1, 0);
  AddPolyline(OBJ_SPLINE, {{430, 100}, {470, 180}, {510, 110}, {560, 170}, {590, 120}});
  Add(OBJ_COORD, 20, 60, 15, 20, 1, 0);
  Add(OBJ_ANGLE, 200, 40, 50, 1, 0.3, 1.2);
  Add(OBJ_LEADER, 300, 40, 60, 30, 1.0471975512, 20);

  // Symbol entry 1 is filled and the table count set to 1 before the symbol object is added. The
  // object's PTS is then set to 1, the same index as this entry. Its two members, a line and an
  // arc, are both on layer 1.
  SymbolEntry& door = SymbolTable.entries[1];
  door.name = "DOOR";
  ObjectRecord leaf{};
  leaf.type = OBJ_LINE;
  leaf.LAYER = 1;
  leaf.DX = 30;
  door.members.push_back(CloneRecord(leaf));
  ObjectRecord swing{};
  swing.type = OBJ_ARC;
  swing.LAYER = 1;
  swing.DX = 30;
  swing.DY = 1;
  swing.A = 4.712;
  swing.B = 6.283;
  door.members.push_back(CloneRecord(swing));
  SymbolTable.count = 1;
  Add(OBJ_SYMBOL, 480, 40, 1.5, 1.5, 0.4)->PTS = 1;
}

// Pixels set in the drawing window of the shadow bitmap.
int ShadowInk() {
  // Counts whole bytes from column xmin / 8 to xmax / 8. Pixels that share an edge byte with the
  // area are counted too: with xmin = 5, column 0 also brings in pixels 0 to 4.
  int ink = 0;
  for (int row = Display.area.ymin; row <= Display.area.ymax; ++row) {
    for (int column = Display.area.xmin / 8; column <= Display.area.xmax / 8; ++column) {
      ink += __builtin_popcount(Display.shadow.bytes[ShadowOffset(row, column)]);
    }
  }
  return ink;
}

class EveryTypeTest : public ::testing::TestWithParam<int> {
 protected:
  // The order matters. State is reset and the store sized before the font is read, and the drawing
  // is built last. A failed font read stops the test before any object is made.
  void SetUp() override {
    ResetAllState();
    SizeObjectStore();
    ASSERT_TRUE(ReadStartupFont("", kDefaultFontFile));
    BuildEveryType();
  }
  void TearDown() override {
    FreeDrawing();
    ResetAllState();
  }
};

TEST_P(EveryTypeTest, EveryObjectDrawsInsideTheWindowInEveryMode) {
  const int kind = GetParam();
  ASSERT_TRUE(SetupDisplay(kind));
  InitMode();
  InitView(FindScreenGeometry(kind)->aspect);
  // Text objects are drawn through the stroke text routine, so strings leave ink in every mode.
  DrawTextHook = StrokeText;
  // Fit the drawing to the window as IMAGE ALL would.
  double x0, y0, x1, y1;
  ASSERT_TRUE(ObjectExtents(1, ObjectStore.count, x0, y0, x1, y1));
  // The scale is the smaller of the horizontal and aspect-corrected vertical ratios, with a 5%
  // margin. For example, extents of 600 x 440 in a 600 x 440 window with aspect 1 give min(1, 1) *
  // 0.95 = 0.95.
  SetScale(std::min(Display.area.width / (x1 - x0), Display.area.height * View.Aspect / (y1 - y0)) *
           0.95);
  View.OriginX = x0;
  View.OriginY = y0;

  // Each object is drawn alone into a freshly cleared memory target, so any ink found belongs to
  // that object. The guard puts the previous output target back at the end of every pass.
  for (int i = 1; i <= ObjectStore.count; ++i) {
    OutputTargetGuard memory;
    SetScreenKind(SCREEN_MEMORY);
    ClearShadowBitmap();
    RenderObject(ObjectAt(i));
    EXPECT_GT(ShadowInk(), 0) << ObjectTypeName(ObjectAt(i)->type) << " (object " << i
                              << ") drew nothing in mode " << kind;
  }

  // The full redraw goes to the framebuffer. Only non-zero pixels inside the drawing area are
  // counted against the threshold of 2000.
  ASSERT_TRUE(RedrawAll(1, ObjectStore.count));
  const uint8_t* frame = platform::Framebuffer();
  int inside = 0;
  for (int y = Display.area.ymin; y <= Display.area.ymax; ++y) {
    for (int x = Display.area.xmin; x <= Display.area.xmax; ++x) {
      inside += frame[y * platform::FrameWidth() + x] != 0;
    }
  }
  EXPECT_GT(inside, 2000) << "the redraw left the window nearly empty in mode " << kind;

  // The drawing is written only in VGA mode and only when the variable is set, so the fixture is
  // produced once per run.
  if (const char* out = std::getenv("QUENZEL_FIXTURE_OUT"); out && kind == SCREEN_VGA) {
    const std::vector<uint8_t> bytes = EncodeDrawing(CaptureDrawingSettings(), {});
    ASSERT_TRUE(platform::WriteFileReplacing(out, bytes));
  }
}

// Runs the test in each of the five screen modes.
INSTANTIATE_TEST_SUITE_P(AllModes, EveryTypeTest,
                         ::testing::Values(SCREEN_CGA, SCREEN_HERCULES, SCREEN_ATT, SCREEN_EGA,
                                           SCREEN_VGA));

}  // namespace
