#include "interaction/selection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <numbers>
#include <string>
#include <vector>

#include "database/scoped_value.h"
#include "graphics/raster_fixture.h"
#include "graphics/stroke_text.h"
#include "input_fixture.h"
#include "interaction/input.h"
#include "interaction/menu_bar.h"

namespace {

constexpr uint16_t kEnter = 13, kEsc = 27, kF4 = 0x3E00;

// [SECTION] Stub point input

// One answer of the stub GetWindow / GetPoint. Corners and points are pixels of the drawing
// window; `toggle` flips the selection mode as the key reader does for F4.
struct Request {
  char kind;  // 'W' window, 'P' point
  uint16_t key;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool toggle = false;
};

std::deque<Request> requests;
std::string taken;                 // kinds of the requests answered, in order
std::vector<std::string> prompts;  // the prompt line at each request
bool full_screen_seen = true;      // the cursor setting during the last window request
bool snap_seen = true, fill_seen = true, mark_seen = true;

Request NextRequest(char kind) {
  prompts.push_back(LastPrompt());
  snap_seen = Config.snap_on;
  fill_seen = Config.toggles[TOGGLE_FILL] != 0;
  mark_seen = Config.toggles[TOGGLE_MARK] != 0;
  if (requests.empty()) {
    ADD_FAILURE() << "selection asked for more input than given";
    return Request{kind, kEsc};
  }
  Request r = requests.front();
  requests.pop_front();
  EXPECT_EQ(r.kind, kind) << "request " << taken.size() + 1;
  taken += kind;
  if (r.toggle) Config.pick_window = !Config.pick_window;
  return r;
}

void StubWindow(Real48* x1, Real48* y1, Real48* dx, Real48* dy) {
  full_screen_seen = Display.cursor.full_screen;
  const Request r = NextRequest('W');
  *x1 = ToWorldX(r.x1);
  *y1 = ToWorldY(r.y1);
  *dx = ToWorldX(r.x2) - *x1;
  *dy = ToWorldY(r.y2) - *y1;
  LastKey = r.key;
}

void StubPoint(Real48* x, Real48* y) {
  const Request r = NextRequest('P');
  *x = ToWorldX(r.x1);
  *y = ToWorldY(r.y1);
  LastKey = r.key;
}

Request Window(int x1, int y1, int x2, int y2) {
  return Request{'W', kEnter, x1, y1, x2, y2};
}
Request Point(int x, int y) {
  return Request{'P', kEnter, x, y};
}
Request Cancel(char kind) {
  return Request{kind, kEsc};
}
// F4 during the request: the mode toggles and the request ends without a point.
Request SwitchMode(char kind, uint16_t key) {
  Request r{kind, key};
  r.toggle = true;
  return r;
}

// [SECTION] Fixture

class SelectionTest : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    input_test::recorder = input_test::Recorder{};
    platform::InstallBackend(&input_test::kRecordingBackend);
    ResetInput();
    ResetMenuBar();
    ResetSelection();
    Selection.get_window = StubWindow;
    Selection.get_point = StubPoint;
    requests.clear();
    taken.clear();
    prompts.clear();
    LastKey = 0;
  }
  void TearDown() override {
    EXPECT_TRUE(requests.empty()) << requests.size() << " requests were not asked for";
    ResetSelection();
    ResetInput();
    platform::InstallBackend(nullptr);
    RasterTest::TearDown();
  }

  // A LINE between two pixel points of the drawing window.
  static ObjectRecord* LineAt(int x1, int y1, int x2, int y2) {
    return Add(OBJ_LINE, x1, RowY(y1), x2 - x1, RowY(y2) - RowY(y1));
  }

  // The store's objects 1..count in order.
  static std::vector<ObjectRecord*> StoreOrder() {
    std::vector<ObjectRecord*> order;
    for (int i = 1; i <= ObjectStore.count; ++i) order.push_back(ObjectAt(i));
    return order;
  }

  // The drawing window's pixels on the screen.
  static std::vector<uint8_t> WindowFrame() {
    std::vector<uint8_t> pixels;
    for (int y = 0; y <= Height(); ++y) {
      for (int x = 0; x <= Width(); ++x) pixels.push_back(FramePixel(x, y));
    }
    return pixels;
  }

  static int Beeps() {
    int n = 0;
    for (auto [hz, ms] : input_test::recorder.tones) n += hz == 660 && ms == 5;
    return n;
  }

  static int16_t Select(const std::string& prompt = "EDIT/COPY") {
    int16_t count = -1;
    SelectObjects(prompt, &count);
    return count;
  }
};

// [SECTION] Pick test of one segment

struct SegmentCase {
  const char* what;
  int64_t x1, y1, x2, y2;
  int64_t px, py;
  bool hit;
};

TEST(PickTest, SegmentAgainstTheBoxOfPickEight) {
  // PICK 8: half width 4, half height 3, so the box is 9 by 7 pixels.
  const SegmentCase cases[] = {
      {"horizontal, on it", 10, 50, 30, 50, 20, 50, true},
      {"horizontal, 3 rows below", 10, 50, 30, 50, 20, 53, true},
      {"horizontal, 4 rows below", 10, 50, 30, 50, 20, 54, false},
      {"horizontal, 3 rows above", 10, 50, 30, 50, 20, 47, true},
      {"horizontal, 4 past its right end", 10, 50, 30, 50, 34, 50, true},
      {"horizontal, 5 past its right end", 10, 50, 30, 50, 35, 50, false},
      {"horizontal, 4 before its left end", 30, 50, 10, 50, 6, 50, true},
      {"horizontal, 5 before its left end", 30, 50, 10, 50, 5, 50, false},
      {"vertical, 4 columns right", 50, 10, 50, 30, 54, 20, true},
      {"vertical, 5 columns right", 50, 10, 50, 30, 55, 20, false},
      {"vertical, 4 columns left", 50, 30, 50, 10, 46, 20, true},
      {"vertical, 3 past its lower end", 50, 10, 50, 30, 50, 33, true},
      {"vertical, 4 past its lower end", 50, 10, 50, 30, 50, 34, false},
      {"vertical, at a corner of the widened range", 50, 10, 50, 30, 46, 7, true},
      {"diagonal, on it", 0, 0, 40, 40, 20, 20, true},
      {"diagonal, 4 columns beside it", 0, 0, 40, 40, 24, 20, true},
      {"diagonal, 5 columns beside it", 0, 0, 40, 40, 25, 20, false},
      {"diagonal, 4 rows beside it (measured across)", 0, 0, 40, 40, 20, 24, true},
      {"diagonal, 5 rows beside it", 0, 0, 40, 40, 20, 25, false},
      {"shallow, 3 rows off its y at px", 0, 0, 40, 10, 20, 8, true},
      {"shallow, 4 rows off its y at px", 0, 0, 40, 10, 20, 9, false},
      // y at px = 3 is 3 * -10 / 40 = -0.75, truncated toward zero to 0: 3 rows off.
      {"the division truncates toward zero", 0, 0, 40, -10, 3, 3, true},
      {"steep, 4 columns off its x at py", 0, 0, 10, 40, 9, 20, true},
      {"steep, 5 columns off its x at py", 0, 0, 10, 40, 10, 20, false},
      {"zero length, on it", 10, 10, 10, 10, 10, 10, false},
      {"zero length, beside it", 10, 10, 10, 10, 11, 10, false},
      {"far away", 100000, 100000, 100100, 100000, 10, 10, false},
      {"far away, on its extension", 100000, 10, 100100, 10, 10, 10, false},
      {"crossing the window from far outside", -2000000000, 50, 2000000000, 60, 0, 55, true},
      {"beside a line from far outside", -2000000000, 50, 2000000000, 60, 0, 60, false},
      // Products beyond 64 bits are taken in floating point: the box at the segment's end hits.
      {"a product beyond 64 bits", -2147483646, -2147483646, 2147483646, 2147483646, 2147483646,
       2147483646, true},
      {"crossing from billions of pixels away", -3000000000000, 50, 3000000000000, 60, 0, 55, true},
      {"beside a line from billions of pixels away", -3000000000000, 50, 3000000000000, 60, 0, 60,
       false},
  };
  for (const SegmentCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SegmentHitsPickBox(c.x1, c.y1, c.x2, c.y2, c.px, c.py, 4, 3), c.hit);
  }
}

TEST(PickTest, TheBoxFollowsItsHalfSizes) {
  // A box of half sizes 0 and -1 (PICK 1) hits nothing; half sizes 10 and 9 reach that far.
  EXPECT_FALSE(SegmentHitsPickBox(10, 50, 30, 50, 20, 50, 0, -1));
  EXPECT_TRUE(SegmentHitsPickBox(10, 50, 30, 50, 20, 59, 10, 9));
  EXPECT_FALSE(SegmentHitsPickBox(10, 50, 30, 50, 20, 60, 10, 9));
  EXPECT_TRUE(SegmentHitsPickBox(50, 10, 50, 30, 60, 20, 10, 9));
  EXPECT_FALSE(SegmentHitsPickBox(50, 10, 50, 30, 61, 20, 10, 9));
}

// [SECTION] PickSearch

TEST_F(SelectionTest, PickSelectsTheHighestCandidateThroughTheBox) {
  ObjectRecord* low = LineAt(100, 200, 300, 200);
  ObjectRecord* high = LineAt(200, 100, 200, 300);
  ObjectRecord* other = LineAt(400, 50, 500, 50);
  int16_t count = 0;
  BeginSelection(&count);

  // Both lines pass through the box at their crossing: the later one wins.
  PickSearch(202, 201, &count);
  EXPECT_TRUE(Selection.hit);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(ObjectStore.boundary, 2);
  EXPECT_EQ(StoreOrder(), (std::vector<ObjectRecord*>{low, other, high}));
  EXPECT_EQ(Beeps(), 1);

  // The selected one is no longer a candidate: the same pick now finds the other line.
  PickSearch(202, 201, &count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(StoreOrder(), (std::vector<ObjectRecord*>{other, low, high}));

  // A miss selects nothing, stays silent and clears the hit flag.
  PickSearch(300, 400, &count);
  EXPECT_FALSE(Selection.hit);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(ObjectStore.boundary, 1);
  EXPECT_EQ(Beeps(), 2);
  EXPECT_EQ(LastPrompt(), "SEARCHING....");
  EXPECT_EQ(CurrentSegmentSink, DrawStyledSegment);
}

TEST_F(SelectionTest, PickReadsTheBoxSizeFromTheConfiguration) {
  LineAt(100, 200, 300, 200);
  int16_t count = 0;
  BeginSelection(&count);
  PickSearch(150, 204, &count);
  EXPECT_EQ(count, 0);
  Config.pick_aperture = 10;
  Config.pick_half = 5;
  Config.pick_half_less_one = 4;
  PickSearch(150, 204, &count);
  EXPECT_EQ(count, 1);
}

TEST_F(SelectionTest, PickTestsEveryTypeThroughItsDrawing) {
  Config.toggles[TOGGLE_MARK] = 0;
  ObjectRecord* circle = Add(OBJ_CIRCLE, 200, RowY(200), 50, 0, 1.0);
  ObjectRecord* filled = Add(OBJ_BOX, 400, RowY(300), 60, 40);
  filled->FILL = 2;  // SOLID
  int16_t count = 0;
  BeginSelection(&count);
  const std::vector<uint8_t> before = WindowFrame();

  // The circle's centre is far from its outline, and inside the filled box nothing is hit. The
  // search draws nothing, not even the fill.
  PickSearch(200, 200, &count);
  PickSearch(430, 280, &count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(WindowFrame(), before);
  EXPECT_EQ(Config.toggles[TOGGLE_FILL], 1);

  // The circle's outline 50 pixels right of its centre; the box's lower edge.
  PickSearch(250, 201, &count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(ObjectAt(2), circle);
  PickSearch(430, 299, &count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(ObjectAt(1), filled);
}

struct TextCase {
  const char* what;
  double degrees;
  double scale;
  bool unscaled;  // the AUTO toggle
};

// Strings far from the pick box are not stroked during the search; wherever the box is, the
// search must still find exactly what the string's strokes reach.
TEST_F(SelectionTest, PickFindsTextExactlyWhereItsStrokesAre) {
  Config.toggles[TOGGLE_MARK] = 0;
  // Glyphs that reach every corner of their cell, where the bound is tightest.
  ASSERT_TRUE(SetGlyph('X', Glyph{2, 0, 0, 255, 255, 255, 0, 0, 255}));
  ASSERT_TRUE(SetGlyph('I', Glyph{1, 128, 0, 128, 255}));
  DrawTextHook = StrokeText;
  const TextCase cases[] = {
      {"horizontal", 0, 1.0, false},
      {"vertical", 90, 1.0, false},
      {"slanted", 30, 1.0, false},
      {"upside down", 200, 1.0, false},
      {"nearly horizontal", 0.03, 1.0, false},
      {"zoomed in", 120, 2.5, false},
      {"unscaled view", 45, 2.5, true},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetObjectStore();
    SizeObjectStore();
    InitView(1.0);
    View.ScaleX = c.scale;
    View.ScaleY = c.scale;
    Config.toggles[TOGGLE_AUTO] = c.unscaled;
    const double angle = c.degrees * std::numbers::pi / 180;
    // With AUTO on the base point maps unscaled, so place it where it stays in the window.
    ObjectRecord* text =
        Add(OBJ_STRING, 150 / (c.unscaled ? 1.0 : c.scale),
            RowY(200) / (c.unscaled ? 1.0 : c.scale), 12, 18, std::cos(angle), std::sin(angle));
    ASSERT_TRUE(SetObjectText(text, "XIX"));

    recorded.clear();
    {
      ScopedValue<SegmentSink> guard(CurrentSegmentSink, RecordSink);
      RenderObject(text);
    }
    ASSERT_FALSE(recorded.empty());
    // Pick points around every stroke end (the cell corners, where the bound is tightest) and
    // a coarse grid over the whole neighbourhood.
    std::vector<std::pair<int, int>> points;
    for (const Segment& g : recorded) {
      for (int dy = -6; dy <= 6; ++dy) {
        for (int dx = -6; dx <= 6; ++dx) {
          points.emplace_back(g.x1 + dx, g.y1 + dy);
          points.emplace_back(g.x2 + dx, g.y2 + dy);
        }
      }
    }
    for (int py = 100; py <= 300; py += 8) {
      for (int px = 50; px <= 250; px += 8) points.emplace_back(px, py);
    }
    int hits = 0, mismatches = 0;
    for (auto [px, py] : points) {
      bool expected = false;
      for (const Segment& g : recorded) {
        expected = expected || SegmentHitsPickBox(g.x1, g.y1, g.x2, g.y2, px, py, 4, 3);
      }
      int16_t count = 0;
      BeginSelection(&count);
      PickSearch(px, py, &count);
      hits += count;
      if (count != (expected ? 1 : 0) && ++mismatches <= 5) {
        ADD_FAILURE() << "pick at " << px << "," << py << " found " << count;
      }
    }
    EXPECT_GT(hits, 100);
    EXPECT_EQ(DrawTextHook, StrokeText);
  }
  Config.toggles[TOGGLE_AUTO] = 0;
  ResetStrokeFont();
}

TEST_F(SelectionTest, ProtectedObjectsAreNeverFound) {
  ObjectRecord* open = LineAt(100, 200, 300, 200);
  ObjectRecord* locked = LineAt(100, 200, 300, 200);
  locked->LAYER = 4;  // layer 3
  Config.protect_layers = 0x04;
  int16_t count = 0;

  // By pick: the protected line lies on top, the one below it is found.
  BeginSelection(&count);
  PickSearch(200, 200, &count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(ObjectAt(2), open);
  PickSearch(200, 200, &count);
  EXPECT_EQ(count, 1);

  // By window.
  BeginSelection(&count);
  WindowSearch(0, 0, 1000, 1000, &count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(ObjectAt(1), locked);
}

// [SECTION] Marking

TEST_F(SelectionTest, MarkingThinsTheObjectAndMarkingAgainRestoresIt) {
  Config.toggles[TOGGLE_MARK] = 0;
  ObjectRecord* line = LineAt(100, 200, 300, 200);
  RenderObject(line);
  const std::vector<uint8_t> drawn = WindowFrame();
  const int ink = FrameInk();
  ASSERT_EQ(ink, 201);

  MarkObject(line);
  // Three of every four dots are taken out.
  EXPECT_EQ(FrameInk(), 51);
  EXPECT_TRUE(Display.solid);
  EXPECT_EQ(Display.colour & COLOUR_XOR, 0);

  MarkObject(line);
  EXPECT_EQ(WindowFrame(), drawn);
}

TEST_F(SelectionTest, AFoundObjectIsMarkedOnTheScreen) {
  ObjectRecord* line = LineAt(100, 200, 300, 200);
  RenderObject(line);
  const size_t ink = ScreenPixels().size();
  int16_t count = 0;
  BeginSelection(&count);
  PickSearch(200, 200, &count);
  ASSERT_EQ(count, 1);
  EXPECT_LT(ScreenPixels().size(), ink / 2);
}

// [SECTION] WindowSearch

struct WindowCase {
  const char* what;
  ObjectType type;
  double xr, yr, dx, dy;
  bool found;
};

TEST_F(SelectionTest, WindowFindsByTheReferencePointAndTheFarPoint) {
  // The window (100, 100) .. (200, 200) in drawing units.
  const WindowCase cases[] = {
      {"LINE with both points inside", OBJ_LINE, 120, 120, 30, 30, true},
      {"LINE starting outside, ending inside", OBJ_LINE, 50, 150, 100, 0, true},
      {"LINE starting inside, ending outside", OBJ_LINE, 150, 150, 100, 0, true},
      {"LINE crossing the window with both points outside", OBJ_LINE, 50, 150, 200, 0, false},
      {"BOX with its corner outside, its far corner inside", OBJ_BOX, 50, 150, 100, 0, false},
      {"BEZIER ending inside", OBJ_BEZIER, 50, 50, 100, 100, true},
      {"DIM ending inside", OBJ_DIM, 250, 250, -100, -100, true},
      {"LEADER ending inside", OBJ_LEADER, 150, 300, 0, -150, true},
      {"ARC with its centre outside", OBJ_ARC, 50, 150, 100, 1.0, false},
      {"CIRCLE with its centre inside", OBJ_CIRCLE, 150, 150, 500, 0, true},
      {"reference point on the lower left edge", OBJ_MARK, 100, 100, 0, 0, true},
      {"reference point on the upper right edge", OBJ_MARK, 200, 200, 0, 0, true},
      {"reference point just outside", OBJ_MARK, 200.5, 150, 0, 0, false},
      {"far point just outside", OBJ_LINE, 50, 150, 150.5, 0, false},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetObjectStore();
    SizeObjectStore();
    Add(c.type, c.xr, c.yr, c.dx, c.dy);
    int16_t count = 0;
    BeginSelection(&count);
    // Corners in any order.
    WindowSearch(200, 100, 100, 200, &count);
    EXPECT_EQ(count, c.found ? 1 : 0);
    EXPECT_EQ(ObjectStore.boundary, c.found ? 0 : 1);
  }
}

TEST_F(SelectionTest, WindowGathersTheFoundObjectsAtTheEndOfTheStore) {
  ObjectRecord* a = Add(OBJ_MARK, 150, 150);
  ObjectRecord* b = Add(OBJ_MARK, 500, 150);
  ObjectRecord* c = Add(OBJ_MARK, 160, 160);
  ObjectRecord* d = Add(OBJ_MARK, 500, 500);
  ObjectRecord* e = Add(OBJ_MARK, 170, 170);
  ObjectRecord* hidden = Add(OBJ_MARK, 180, 180);
  hidden->LAYER = 2;
  Config.display_layers = 1;  // layer 2 is not shown, but searched
  int16_t count = 0;
  BeginSelection(&count);
  WindowSearch(100, 100, 200, 200, &count);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(ObjectStore.boundary, 2);
  // Each found object goes to the boundary; the one swapped in is tested next.
  EXPECT_EQ(StoreOrder(), (std::vector<ObjectRecord*>{d, b, c, e, hidden, a}));
  EXPECT_EQ(LastPrompt(), "SEARCHING....");

  // Objects already selected are not candidates any more.
  WindowSearch(0, 0, 1000, 1000, &count);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(StoreOrder(), (std::vector<ObjectRecord*>{b, d, c, e, hidden, a}));
}

// [SECTION] SelectObjects

TEST_F(SelectionTest, WindowModeSelectsUntilEsc) {
  LineAt(100, 100, 150, 100);
  LineAt(110, 120, 160, 120);
  LineAt(400, 300, 450, 300);
  Config.snap_on = true;
  requests = {Window(90, 90, 200, 130), Window(390, 290, 460, 310), Cancel('W')};
  EXPECT_EQ(Select(), 3);
  EXPECT_EQ(Selection.count, 3);
  EXPECT_EQ(ObjectStore.boundary, 0);
  EXPECT_EQ(taken, "WWW");
  EXPECT_EQ(prompts, (std::vector<std::string>{
                         "EDIT/COPY: WINDOW, ENTER for Corner .. ESC to exit",
                         "EDIT/COPY: WINDOW, ENTER for Corner .. ESC to exit.. Found 2 object(s)",
                         "EDIT/COPY: WINDOW, ENTER for Corner .. ESC to exit.. Found 3 object(s)",
                     }));
  // Esc ended it, yet LastKey is 0.
  EXPECT_EQ(LastKey, 0);
  // While selecting: the small crosshair for the corners, no snap, no fill.
  EXPECT_FALSE(full_screen_seen);
  EXPECT_FALSE(snap_seen);
  EXPECT_FALSE(fill_seen);
  EXPECT_TRUE(Display.cursor.full_screen);
  EXPECT_TRUE(Config.snap_on);
  EXPECT_EQ(Config.toggles[TOGGLE_FILL], 1);
  EXPECT_FALSE(Display.cursor.visible);
}

TEST_F(SelectionTest, PickModeSelectsOneObjectPerEnter) {
  Config.pick_window = false;
  ObjectRecord* first = LineAt(100, 100, 200, 100);
  ObjectRecord* second = LineAt(300, 100, 400, 100);
  LineAt(100, 300, 200, 300);
  requests = {Point(350, 101), Point(250, 250), Point(150, 99), Cancel('P')};
  EXPECT_EQ(Select("ALTER/LAYER"), 2);
  EXPECT_EQ(prompts,
            (std::vector<std::string>{
                "ALTER/LAYER: PICK, Touch Object, Press ENTER .. ESC to exit",
                "ALTER/LAYER: PICK, Touch Object, Press ENTER .. ESC to exit.. Found 1 object(s)",
                "ALTER/LAYER: PICK, Touch Object, Press ENTER .. ESC to exit.. Found 1 object(s)",
                "ALTER/LAYER: PICK, Touch Object, Press ENTER .. ESC to exit.. Found 2 object(s)",
            }));
  // The first chosen is last in the store.
  EXPECT_EQ(ObjectAt(3), second);
  EXPECT_EQ(ObjectAt(2), first);
  EXPECT_EQ(LastKey, 0);
  EXPECT_FALSE(mark_seen);
}

TEST_F(SelectionTest, PickLeavesReferenceMarksOut) {
  Config.pick_window = false;
  Add(OBJ_MARK, 200, RowY(200));  // draws nothing but its reference mark
  requests = {Point(200, 200), Cancel('P')};
  EXPECT_EQ(Select(), 0);
  EXPECT_EQ(Config.toggles[TOGGLE_MARK], 1);
}

TEST_F(SelectionTest, F4DuringAWindowCornerSwitchesToPickAndKeepsTheCount) {
  // The key reader hands F4 back as itself, or as Esc once the point input turned it into one.
  for (uint16_t key : {kF4, kEsc}) {
    SCOPED_TRACE(key);
    ResetObjectStore();
    SizeObjectStore();
    Config.pick_window = true;
    taken.clear();
    prompts.clear();
    LineAt(100, 100, 150, 100);
    LineAt(300, 200, 400, 200);
    requests = {Window(90, 90, 160, 110), SwitchMode('W', key), Point(350, 200),
                SwitchMode('P', key), Cancel('W')};
    EXPECT_EQ(Select(), 2);
    EXPECT_EQ(taken, "WWPPW");
    EXPECT_EQ(prompts[2],
              "EDIT/COPY: PICK, Touch Object, Press ENTER .. ESC to exit.. Found 1 object(s)");
    EXPECT_EQ(prompts[4], "EDIT/COPY: WINDOW, ENTER for Corner .. ESC to exit.. Found 2 object(s)");
    EXPECT_TRUE(Config.pick_window);
    EXPECT_EQ(LastKey, 0);
  }
}

TEST_F(SelectionTest, SingleSelectEndsAfterOneRequest) {
  LineAt(100, 100, 150, 100);
  LineAt(110, 120, 160, 120);

  // One window, whatever it found; LastKey keeps the key that ended it.
  Selection.SingleSelect = true;
  requests = {Window(300, 300, 400, 400)};
  EXPECT_EQ(Select("ATTACH"), 0);
  EXPECT_EQ(LastKey, kEnter);
  EXPECT_FALSE(Selection.SingleSelect);

  Selection.SingleSelect = true;
  requests = {Window(90, 90, 200, 130)};
  EXPECT_EQ(Select("ATTACH"), 2);
  EXPECT_EQ(LastKey, kEnter);

  Selection.SingleSelect = true;
  requests = {Cancel('W')};
  EXPECT_EQ(Select("ATTACH"), 0);
  EXPECT_EQ(LastKey, kEsc);

  // F4 does not count as the one request.
  Selection.SingleSelect = true;
  requests = {SwitchMode('W', kF4), Point(125, 100)};
  EXPECT_EQ(Select("ATTACH"), 1);
  EXPECT_EQ(LastKey, kEnter);
  EXPECT_FALSE(Selection.SingleSelect);
}

TEST_F(SelectionTest, AnEmptyWindowKeepsWhatWasSelected) {
  ObjectRecord* line = LineAt(100, 100, 150, 100);
  LineAt(300, 300, 350, 300);
  requests = {Window(90, 90, 160, 110), Window(500, 10, 600, 50), Cancel('W')};
  EXPECT_EQ(Select(), 1);
  EXPECT_EQ(ObjectAt(ObjectStore.count), line);
  EXPECT_EQ(prompts[2], "EDIT/COPY: WINDOW, ENTER for Corner .. ESC to exit.. Found 1 object(s)");
}

TEST_F(SelectionTest, ASelectionAsideLeavesTheStoreAndTheRunningSelectionAsTheyWere) {
  ObjectRecord* a = LineAt(100, 100, 150, 100);
  ObjectRecord* draft = LineAt(200, 200, 200, 200);  // under construction
  ObjectRecord* b = LineAt(300, 300, 350, 300);
  // A selection is running (an attach inside its window corner): b is selected.
  Selection.prompt = "XTRACT BLOCK";
  BeginSelection(&Selection.count);
  WindowSearch(ToWorldX(290), ToWorldY(290), ToWorldX(360), ToWorldY(310), &Selection.count);
  ASSERT_EQ(Selection.count, 1);
  const std::vector<ObjectRecord*> order = StoreOrder();
  const int16_t boundary = ObjectStore.boundary;
  const std::vector<uint8_t> frame = WindowFrame();

  // A window around everything finds a and b, never the record under construction.
  requests = {Window(90, 90, 400, 400)};
  EXPECT_EQ(SelectOneAside("ATTACH", draft), a);
  EXPECT_EQ(LastKey, kEnter);
  EXPECT_EQ(prompts[0], "ATTACH: WINDOW, ENTER for Corner .. ESC to exit");
  // A window around the record under construction alone finds nothing.
  requests = {Window(190, 190, 210, 210)};
  EXPECT_EQ(SelectOneAside("ATTACH", draft), nullptr);

  EXPECT_EQ(StoreOrder(), order);
  EXPECT_EQ(ObjectStore.boundary, boundary);
  EXPECT_EQ(Selection.count, 1);
  EXPECT_EQ(Selection.prompt, "XTRACT BLOCK");
  EXPECT_FALSE(Selection.SingleSelect);
  EXPECT_EQ(Selection.excluded, nullptr);
  EXPECT_EQ(ObjectAt(ObjectStore.count), b);
  // b is still marked as the running selection left it, a not marked at all.
  EXPECT_EQ(WindowFrame(), frame);
}

TEST_F(SelectionTest, WithoutPointInputSelectionEndsAtOnce) {
  LineAt(100, 100, 150, 100);
  Selection.get_window = nullptr;
  Selection.get_point = nullptr;
  EXPECT_EQ(Select(), 0);
  Config.pick_window = false;
  EXPECT_EQ(Select(), 0);
  EXPECT_EQ(LastKey, 0);
}

}  // namespace
