/*
 * Exercises the display layer through its public calls and the platform framebuffer. It covers
 * mode setup and geometry, the choice of screen kind, pixel writers, the shadow bitmap, lines,
 * spans and frames, the cursor, save/restore/scroll, planar byte writes, text output and both
 * fonts. The fixture resets platform, config and display state before each test, so every test
 * begins with no mode set; Use then sets up and initializes a mode before anything is drawn. Most
 * checks read the framebuffer back at one byte per pixel, where window-relative coordinates land
 * offset by area.xmin (16) and area.ymin. Writes aimed at SCREEN_MEMORY or SCREEN_PRINTER_BAND sit
 * inside an OutputTargetGuard scope, so the earlier target returns when the scope closes.
 */
#include "graphics/display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/config_block.h"
#include "graphics/output_target.h"
#include "graphics/screen_font.h"
#include "graphics/text_mode_font.h"
#include "platform/platform.h"

namespace {

class DisplayTest : public ::testing::Test {
 protected:
  // Resetting all three layers keeps a mode, colour or hook set by one test from leaking into the
  // next.
  void SetUp() override {
    platform::ResetPlatformState();
    ResetConfig();
    ResetDisplay();
  }
  // Display state is reset again on exit, so hooks and modes set inside a test do not outlive it.
  void TearDown() override { ResetDisplay(); }

  // ASSERT_TRUE needs a void function. A failed setup returns from this helper only, and InitMode
  // is then skipped rather than run on a mode that does not exist.
  static void Use(int kind) {
    ASSERT_TRUE(SetupDisplay(kind));
    InitMode();
  }
  // Takes absolute framebuffer coordinates, row-major with a stride of FrameWidth. The row is
  // widened to size_t before the multiply.
  static uint8_t Pixel(int x, int y) {
    return platform::Framebuffer()[static_cast<size_t>(y) * platform::FrameWidth() + x];
  }
  static void SetPixel(int x, int y, uint8_t value) {
    platform::Framebuffer()[static_cast<size_t>(y) * platform::FrameWidth() + x] = value;
  }
  // A full copy of the frame, so tests can compare snapshots taken before and after drawing.
  static std::vector<uint8_t> Frame() {
    const uint8_t* fb = platform::Framebuffer();
    return std::vector<uint8_t>(fb, fb + platform::FrameWidth() * platform::FrameHeight());
  }
  // Counts pixels of any nonzero colour, so it measures how many dots a call touched, whatever
  // their colour.
  static int InkCount() {
    int n = 0;
    for (uint8_t p : Frame()) n += p != 0;
    return n;
  }
  // The 8 pixels of a byte column as bits (pixel != 0).
  static uint8_t FrameByte(int row, int column) {
    // The leftmost pixel of the column maps to bit 7. For example, only pixel column*8+2 lit gives
    // 0x20.
    uint8_t bits = 0;
    for (int i = 0; i < 8; ++i) {
      if (Pixel(column * 8 + i, row)) bits |= static_cast<uint8_t>(0x80 >> i);
    }
    return bits;
  }
  // Returns a reference, so tests can both read shadow bits and seed them directly before a copy,
  // scroll or drag.
  static uint8_t& Shadow(int row, int column) {
    return Display.shadow.bytes[ShadowOffset(row, column)];
  }
};

// [SECTION] Geometry and choice

TEST_F(DisplayTest, GeometryAndDrawingWindowPerMode) {
  // xmin is 16 in every mode, and width and height are the spans between the window edges. For CGA
  // that is 623-16 = 607 by 173-12 = 161.
  struct Case {
    int kind;
    int width, height, xmax, ymin, ymax, lines, columns;
  };
  const Case cases[] = {
      {SCREEN_CGA, 640, 200, 623, 12, 173, 25, 80},
      {SCREEN_HERCULES, 720, 348, 703, 16, 309, 29, 90},
      {SCREEN_ATT, 640, 400, 623, 12, 373, 50, 80},
      {SCREEN_EGA, 640, 350, 623, 16, 311, 29, 80},
      {SCREEN_VGA, 640, 480, 623, 16, 441, 40, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Use(c.kind);
    EXPECT_EQ(platform::FrameWidth(), c.width);
    EXPECT_EQ(platform::FrameHeight(), c.height);
    EXPECT_EQ(Display.area.xmin, 16);
    EXPECT_EQ(Display.area.xmax, c.xmax);
    EXPECT_EQ(Display.area.ymin, c.ymin);
    EXPECT_EQ(Display.area.ymax, c.ymax);
    EXPECT_EQ(Display.area.width, c.xmax - 16);
    EXPECT_EQ(Display.area.height, c.ymax - c.ymin);
    EXPECT_EQ(Display.clip.xmax, c.xmax);
    EXPECT_EQ(Display.geometry.text_lines, c.lines);
    EXPECT_EQ(Display.geometry.text_columns, c.columns);
    EXPECT_EQ(Display.geometry.bytes_per_row, c.columns);
    // The shadow is sized from ymax. For CGA, 173*96 + 576 = 17184 bytes. Bytes per row equal the
    // text column count in every listed mode.
    EXPECT_EQ(Display.shadow.bytes.size(), static_cast<size_t>(c.ymax) * 96 + 576);
  }
  // SCREEN_MEMORY is a redirect target, not a displayable mode, so setup refuses it, as it refuses
  // the out-of-range kind 6.
  EXPECT_FALSE(SetupDisplay(SCREEN_MEMORY));
  EXPECT_FALSE(SetupDisplay(6));
}

TEST_F(DisplayTest, DefaultColourPerMode) {
  // Use is called twice without a reset in between, so the EGA setup must overwrite what the
  // Hercules setup left.
  Use(SCREEN_HERCULES);
  EXPECT_EQ(Display.colour, 1);
  Use(SCREEN_EGA);
  EXPECT_EQ(Display.colour, 7);
  EXPECT_EQ(Config.cursor_colour, 7);
  EXPECT_EQ(Display.shadow_plane_colour, 2);
}

TEST_F(DisplayTest, ChooseScreenKindFromSwitchesAndAdapter) {
  using platform::Adapter;
  // A colour of -1 in the switches means no colour switch: such cases keep the starting 5 or take
  // the mode's default of 7.
  struct Case {
    const char* what;
    ScreenSwitches switches;  // att, hercules, ega, vga, colour
    Adapter adapter;
    bool hercules_detected;
    bool has_graphics;
    int kind;
    int colour;  // from a starting colour of 5
  };
  // On a colour adapter, EGA beats AT&T, the VGA switch alone is enough, and EGA/VGA bring colour
  // 7 unless a colour switch (even 0) is given. The Hercules switch is ignored there. A mono
  // adapter always gives Hercules, with has_graphics false only when no card is detected and no
  // Hercules switch is set. A VGA adapter defaults to VGA with colour 7 but still obeys the AT&T
  // and EGA switches.
  const Case cases[] = {
      {"none", {}, Adapter::COLOUR, false, true, SCREEN_CGA, 5},
      {"AT&T", {true, false, false, false, -1}, Adapter::COLOUR, false, true, SCREEN_ATT, 5},
      {"EGA", {false, false, true, false, -1}, Adapter::COLOUR, false, true, SCREEN_EGA, 7},
      {"VGA", {false, false, true, true, -1}, Adapter::COLOUR, false, true, SCREEN_VGA, 7},
      {"VGA alone", {false, false, false, true, -1}, Adapter::COLOUR, false, true, SCREEN_VGA, 7},
      {"EGA over AT&T",
       {true, false, true, false, -1},
       Adapter::COLOUR,
       false,
       true,
       SCREEN_EGA,
       7},
      {"colour", {false, false, false, false, 1}, Adapter::COLOUR, false, true, SCREEN_CGA, 1},
      {"colour 0", {false, false, false, false, 0}, Adapter::COLOUR, false, true, SCREEN_CGA, 0},
      {"colour over EGA's",
       {false, false, true, false, 3},
       Adapter::COLOUR,
       false,
       true,
       SCREEN_EGA,
       3},
      {"Hercules detected", {}, Adapter::MONO_HERCULES, true, true, SCREEN_HERCULES, 5},
      {"mono without card", {}, Adapter::MONO_HERCULES, false, false, SCREEN_HERCULES, 5},
      {"Hercules switch",
       {false, true, false, false, -1},
       Adapter::MONO_HERCULES,
       false,
       true,
       SCREEN_HERCULES,
       5},
      {"VGA on mono",
       {false, false, true, true, -1},
       Adapter::MONO_HERCULES,
       true,
       true,
       SCREEN_HERCULES,
       5},
      {"VGA display", {}, Adapter::VGA, false, true, SCREEN_VGA, 7},
      {"VGA display, colour",
       {false, false, false, false, 3},
       Adapter::VGA,
       false,
       true,
       SCREEN_VGA,
       3},
      {"VGA display, AT&T",
       {true, false, false, false, -1},
       Adapter::VGA,
       false,
       true,
       SCREEN_ATT,
       5},
      {"VGA display, EGA",
       {false, false, true, false, -1},
       Adapter::VGA,
       false,
       true,
       SCREEN_EGA,
       7},
      {"VGA display, VGA",
       {false, false, true, true, -1},
       Adapter::VGA,
       false,
       true,
       SCREEN_VGA,
       7},
      {"VGA display, Hercules switch",
       {false, true, false, false, -1},
       Adapter::VGA,
       false,
       true,
       SCREEN_VGA,
       7},
      {"Hercules switch on colour",
       {false, true, false, false, -1},
       Adapter::COLOUR,
       false,
       true,
       SCREEN_CGA,
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The final 5 is the starting colour that each case's colour field is measured against.
    const ScreenChoice choice = ChooseScreenKind(c.switches, c.adapter, c.hercules_detected, 5);
    EXPECT_EQ(choice.has_graphics, c.has_graphics);
    EXPECT_EQ(choice.kind, c.kind);
    EXPECT_EQ(choice.colour, c.colour);
  }
}

TEST_F(DisplayTest, SavedScreenRectComesBackExactly) {
  Use(SCREEN_VGA);
  for (int x = 0; x < 640; ++x) SetPixel(x, 10, static_cast<uint8_t>(x % 16));
  const std::vector<uint8_t> before = Frame();
  // Clamped to the screen: from (-5, 8) to (700, 12) covers columns 0..639 of rows 8..12.
  const ScreenPatch patch = SaveScreenRect(-5, 8, 700, 12);
  EXPECT_EQ(patch.x0, 0);
  EXPECT_EQ(patch.x1, 639);
  EXPECT_EQ(patch.pixels.size(), 640u * 5);
  for (int x = 0; x < 640; ++x) SetPixel(x, 10, 0);
  // Restore writes back only the saved rectangle, so a pixel outside it keeps the value set after
  // the save.
  SetPixel(0, 13, 9);  // below the rectangle: stays
  RestoreScreenRect(patch);
  EXPECT_EQ(Pixel(0, 13), 9);
  SetPixel(0, 13, 0);
  EXPECT_EQ(Frame(), before);

  EXPECT_TRUE(SaveScreenRect(700, 0, 800, 10).pixels.empty());  // wholly off the screen
  // After a change to a smaller mode a rectangle reaching below it is not put back.
  Use(SCREEN_CGA);
  const std::vector<uint8_t> cga = Frame();
  // The patch spans 11 columns by 21 rows, 190..210. Rows past CGA's 200 cause the whole patch to
  // be skipped, so even rows 190..199 inside the screen keep their old values.
  RestoreScreenRect(ScreenPatch{0, 190, 10, 210, std::vector<uint8_t>(11 * 21, 1)});
  EXPECT_EQ(Frame(), cga);
}

TEST_F(DisplayTest, InitModeSetsPalette) {
  // After SetColour(3), InitMode loads CGA palette entry 1 from EGA palette entry 3. Only green
  // and blue are compared.
  Use(SCREEN_CGA);
  SetColour(3);
  InitMode();
  EXPECT_EQ(platform::Palette()[1].g, platform::kEgaPalette[3].g);
  EXPECT_EQ(platform::Palette()[1].b, platform::kEgaPalette[3].b);
  Use(SCREEN_HERCULES);
  EXPECT_EQ(platform::Palette()[0].r, 0);
  EXPECT_GT(platform::Palette()[1].r, 0x80);  // light on dark
}

// [SECTION] Shadow bitmap and pixel writers

TEST_F(DisplayTest, ShadowBitmapLayout) {
  // A shadow row is 96 bytes and offsets start at 1. For example, (12, 2) gives 12*96 + 2 + 1 =
  // 1155.
  EXPECT_EQ(ShadowOffset(0, 0), 1u);
  EXPECT_EQ(ShadowOffset(1, 0), 97u);
  EXPECT_EQ(ShadowOffset(12, 2), 12u * 96 + 3);
  Use(SCREEN_CGA);
  {
    OutputTargetGuard memory;
    SetScreenKind(SCREEN_MEMORY);
    // Absolute x 19 falls in byte column 2 (pixels 16..23) at bit 0x80>>3 = 0x10. Colour 1 ORs the
    // bit in, and 0x81, with its high bit, toggles it.
    PutPixel(3, 0, 1);  // absolute (19, 12)
    EXPECT_EQ(Display.shadow.bytes[12 * 96 + 3], 0x10);
    PutPixel(3, 0, 1);  // OR: stays set
    EXPECT_EQ(Display.shadow.bytes[12 * 96 + 3], 0x10);
    PutPixel(3, 0, 0x81);  // XOR: cleared
    EXPECT_EQ(Display.shadow.bytes[12 * 96 + 3], 0x00);
  }
  // Writes aimed at memory go to the shadow only; the framebuffer stays blank.
  EXPECT_EQ(InkCount(), 0);
}

TEST_F(DisplayTest, PixelWritersFollowEachModesMemory) {
  struct Step {
    uint16_t colour;
    uint8_t expected;
  };
  struct Case {
    int kind;
    std::vector<Step> steps;
  };
  // Traced from blank: CGA writes any nonzero colour as 1, and 0x85 toggles that bit. VGA writes
  // 12, then 0x8F XORs it to 12^15 = 3, and 0x88 gives 3^8 = 11. EGA's 0x83 turns 5 into 6, and
  // 0x101 turns 6 into 7.
  const std::vector<Case> cases = {
      {SCREEN_CGA, {{5, 1}, {5, 1}, {0x85, 0}, {0x85, 1}}},
      {SCREEN_HERCULES, {{1, 1}, {0x81, 0}, {0x81, 1}}},
      {SCREEN_ATT, {{0x80, 1}, {2, 1}, {0x80, 0}}},
      {SCREEN_EGA, {{5, 5}, {0x83, 6}, {0x101, 7}, {2, 2}, {0x204, 6}}},
      {SCREEN_VGA, {{12, 12}, {0x8F, 3}, {0x88, 11}, {1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Use(c.kind);
    for (const Step& s : c.steps) {
      PutPixel(10, 20, s.colour);
      // Relative (10, 20) lands at absolute x 26 and row ymin+20.
      EXPECT_EQ(Pixel(26, Display.area.ymin + 20), s.expected) << "colour " << s.colour;
    }
  }
}

TEST_F(DisplayTest, PutPixelKeepsToTheClipWindow) {
  Use(SCREEN_CGA);
  const int w = Display.area.width, h = Display.area.height;
  // Each of these is one past the window on some side, so none may draw.
  PutPixel(-1, 0, 1);
  PutPixel(0, -1, 1);
  PutPixel(w + 1, 0, 1);
  PutPixel(0, h + 1, 1);
  EXPECT_EQ(InkCount(), 0);
  // The window is inclusive, so (width, height) is still drawn, at xmax 623 and ymax 173.
  PutPixel(w, h, 1);
  EXPECT_EQ(Pixel(623, 173), 1);
  EXPECT_EQ(InkCount(), 1);
}

std::vector<std::pair<int, int>> band_pixels;
void RecordBandPixel(int x, int y, uint16_t) {
  band_pixels.push_back({x, y});
}
// No-op sink and plotter with matching signatures, assigned inside a guard only to check that the
// guard undoes them.
void NoSegments(int64_t, int64_t, int64_t, int64_t) {}
void NoPlotter(int, int, int, int) {}

TEST_F(DisplayTest, OutputTargetGuardRedirectsAndRestoresEverything) {
  Use(SCREEN_VGA);
  const OutputTarget before = CurrentOutputTarget();
  {
    OutputTargetGuard memory;
    SetScreenKind(SCREEN_MEMORY);
    EXPECT_EQ(Display.kind, SCREEN_MEMORY);
    PutPixel(0, 0, 7);
    // What plotting and printing change for a while.
    CurrentSegmentSink = NoSegments;
    Primitives.plotter = NoPlotter;
    Display.band_writer = RecordBandPixel;
    Display.clip.xmin = 100;
    View.ScaleX = 3.0;
    Config.display_layers = 4;
  }
  // Sink, band writer, pixel writer, clip, view scale and screen kind come back as before the
  // guard. The plotter comes back null and display_layers 255.
  const OutputTarget after = CurrentOutputTarget();
  EXPECT_EQ(after.sink, before.sink);
  EXPECT_EQ(after.plotter, nullptr);
  EXPECT_EQ(after.band_writer, before.band_writer);
  EXPECT_EQ(after.pixel_writer, before.pixel_writer);
  EXPECT_EQ(after.clip.xmin, before.clip.xmin);
  EXPECT_EQ(after.view.ScaleX.value, before.view.ScaleX.value);
  EXPECT_EQ(after.display_layers, 255);
  EXPECT_EQ(Display.kind, SCREEN_VGA);
  EXPECT_EQ(InkCount(), 0);
  // The memory-mode dot at relative (0,0) reached the shadow at VGA row 16, byte column 2, bit
  // 0x80, while the framebuffer stayed blank.
  EXPECT_EQ(Shadow(16, 2), 0x80);
  PutPixel(0, 0, 7);
  EXPECT_EQ(Pixel(16, 16), 7);
}

TEST_F(DisplayTest, PrinterBandGoesThroughItsHook) {
  Use(SCREEN_CGA);
  band_pixels.clear();
  // The hook is set before the guard, because PutPixel in SCREEN_PRINTER_BAND routes through it.
  Display.band_writer = RecordBandPixel;
  {
    OutputTargetGuard band;
    SetScreenKind(SCREEN_PRINTER_BAND);
    PutPixel(4, 5, 1);
  }
  // Relative (4, 5) reaches the hook as absolute (20, 17), that is (4+16, 5+12), and nothing
  // reaches the framebuffer.
  EXPECT_EQ(band_pixels, (std::vector<std::pair<int, int>>{{20, 17}}));
  EXPECT_EQ(InkCount(), 0);
}

// [SECTION] Lines

TEST_F(DisplayTest, LineStepsAsDescribed) {
  struct Case {
    int x1, y1, x2, y2;
    std::vector<std::pair<int, int>> points;
  };
  // Each line takes one dot per step along its longer axis and advances the other axis where
  // expected. For 0,0→5,2, y steps at x=2 and x=4. Reversed endpoints give the same dots, and
  // equal endpoints give one dot.
  const std::vector<Case> cases = {
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {5, 2, 0, 0, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
      {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
      {3, 3, 0, 0, {{3, 3}, {2, 2}, {1, 1}, {0, 0}}},
      {2, 2, 2, 2, {{2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    Use(SCREEN_CGA);
    DrawScreenLine(c.x1, c.y1, c.x2, c.y2, 1);
    for (auto [x, y] : c.points) EXPECT_EQ(Pixel(16 + x, 12 + y), 1) << x << "," << y;
    // Ink equal to the point count proves no extra dots were drawn.
    EXPECT_EQ(InkCount(), static_cast<int>(c.points.size()));
  }
}

TEST_F(DisplayTest, LineIsClippedAtTheLeftEdge) {
  Use(SCREEN_CGA);
  // The part left of the window is clipped, leaving relative x 0..10, which is 11 dots at absolute
  // 16..26 on row 22.
  DrawScreenLine(-5, 10, 10, 10, 1);
  for (int x = 16; x <= 26; ++x) EXPECT_EQ(Pixel(x, 22), 1);
  EXPECT_EQ(InkCount(), 11);
  EXPECT_EQ(Pixel(15, 22), 0);
}

TEST_F(DisplayTest, ThinningDropsEveryFourthDotAcrossLines) {
  Use(SCREEN_CGA);
  Display.solid = false;
  // With solid off, the 12-dot line drops three dots to leave 9. The dot counter carries over into
  // the next lines instead of restarting.
  DrawScreenLine(0, 0, 11, 0, 1);
  EXPECT_EQ(InkCount(), 9);
  // Two 5-dot lines: dots 13..17 lose 13 and 17, dots 18..22 lose 21.
  DrawScreenLine(0, 2, 4, 2, 1);
  DrawScreenLine(0, 4, 4, 4, 1);
  EXPECT_EQ(InkCount(), 9 + 3 + 4);
  Display.solid = true;
  // Solid again: all 12 dots are drawn, for 16 + 12.
  DrawScreenLine(0, 6, 11, 6, 1);
  EXPECT_EQ(InkCount(), 16 + 12);
}

TEST_F(DisplayTest, PatternByteFiltersLineDots) {
  Use(SCREEN_CGA);
  Display.pattern = 0xAA;
  // The 16 dots fill byte columns 2 and 3 exactly, and only the dots at the pattern's set bits are
  // drawn, so each byte reads back 0xAA.
  DrawScreenLine(0, 0, 15, 0, 1);
  EXPECT_EQ(FrameByte(12, 2), 0xAA);
  EXPECT_EQ(FrameByte(12, 3), 0xAA);
}

TEST_F(DisplayTest, MemoryLineSetsAndClearsShadowBits) {
  Use(SCREEN_CGA);
  // Columns 16..23 fill byte 2, and 24..25 give the top two bits of byte 3, 0xC0.
  DrawMemoryLine(0, 0, 9, 0);  // absolute columns 16..25 of row 12
  EXPECT_EQ(Shadow(12, 2), 0xFF);
  EXPECT_EQ(Shadow(12, 3), 0xC0);
  Display.memory_ink = 0x80;
  // An ink of 0x80 clears bits. Relative 2..5 is absolute 18..21, which is mask 0x3C, so 0xFF &
  // ~0x3C = 0xC3.
  DrawMemoryLine(2, 0, 5, 0);
  EXPECT_EQ(Shadow(12, 2), 0xC3);
  Display.memory_ink = 1;
  const std::vector<uint8_t> before = Display.shadow.bytes;
  DrawMemoryLine(-9, 3, -1, 3);  // wholly left of the window
  // A row one past the window height is rejected just as a line left of the window is, leaving the
  // shadow byte-for-byte unchanged.
  DrawMemoryLine(0, Display.area.height + 1, 5, Display.area.height + 1);
  EXPECT_EQ(Display.shadow.bytes, before);
  EXPECT_EQ(InkCount(), 0);
}

TEST_F(DisplayTest, MemoryLineReachesTheWholeVgaWindow) {
  Use(SCREEN_VGA);
  // The VGA height is 441-16 = 425, so the line lands on row ymin + 425 = 441, and the shadow must
  // reach that far.
  const int y = Display.area.height;  // absolute row 441, beyond 320 rows
  DrawMemoryLine(0, y, 7, y);
  EXPECT_EQ(Shadow(441, 2), 0xFF);
}

// [SECTION] Spans and frames

TEST_F(DisplayTest, HorizontalSpanIsOrderedClampedAndMasked) {
  Use(SCREEN_CGA);
  // The row is window-relative (0 → 12) but x is absolute. The ends are swapped to 13..20, then
  // clamped to 16..20: 5 dots, bits 0x80..0x08 of byte 2, which is 0xF8.
  XorHSpan(0, 20, 13);  // reversed and starting left of the window: columns 16..20
  EXPECT_EQ(FrameByte(12, 2), 0xF8);
  EXPECT_EQ(InkCount(), 5);
  // XOR again erases, so spans can be drawn and undrawn without a saved background.
  XorHSpan(0, 20, 13);
  EXPECT_EQ(InkCount(), 0);
  XorHSpan(0, 0, 10);  // wholly left of the window
  XorHSpan(-1, 20, 30);
  XorHSpan(Display.area.height + 1, 20, 30);
  EXPECT_EQ(InkCount(), 0);
  // x 600..700 is clamped to 600..623, giving 24 dots on the last window row.
  XorHSpan(Display.area.height, 600, 700);  // clamped at xmax 623
  EXPECT_EQ(InkCount(), 24);
  EXPECT_EQ(Pixel(623, 173), 1);
  EXPECT_EQ(Pixel(624, 173), 0);
}

TEST_F(DisplayTest, VerticalLineSkipsMaskedRows) {
  Use(SCREEN_CGA);
  // Row mask 1 skips odd rows: of rows 20..29, only the 5 even rows are lit.
  Display.row_mask = 1;
  XorVLine(4, 20, 29);
  EXPECT_EQ(InkCount(), 5);
  // x 4 is window-relative and lands at absolute column 20; the rows are read at 20..29 as given.
  for (int row = 20; row <= 29; ++row) EXPECT_EQ(Pixel(20, row), row % 2 == 0 ? 1 : 0);
  Display.row_mask = 0;
  XorVLine(-1, 20, 29);
  XorVLine(Display.area.width + 1, 20, 29);
  // Out-of-window x and a top row below the bottom row all draw nothing; unlike XorHSpan, the
  // reversed rows are not swapped.
  XorVLine(4, 30, 29);
  EXPECT_EQ(InkCount(), 5);
}

TEST_F(DisplayTest, FrameKinds) {
  struct Case {
    int kind, x1, y1, x2, y2;
    int pixels;
  };
  // Frame over relative x 10..20, y 5..15: absolute columns 26..36, rows 17..27.
  const Case cases[] = {
      {0, 10, 5, 20, 15, 11 + 11 + 9 + 9},
      {2, 10, 5, 20, 15, 11 + 11 + 9 + 9},
      {1, 10, 5, 20, 15, 6 + 5},  // top dotted by 0xAA, left on even rows only
      {3, 10, 5, 20, 15, 6 + 6 + 9 + 9},
      {0, 20, 15, 10, 5, 11 + 11 + 9 + 9},
      {0, 10, 5, 20, 5, 11},  // flat: one span, no vertical edges
      {0, 10, 5, 10, 15, 2 + 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " " << c.x1 << "," << c.y1);
    Use(SCREEN_CGA);
    XorFrame(c.kind, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(InkCount(), c.pixels);
    // Frames that dot edges set pattern and row_mask internally and must put them back to 0xFF and
    // 0.
    EXPECT_EQ(Display.pattern, 0xFF);
    EXPECT_EQ(Display.row_mask, 0);
    XorFrame(c.kind, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(InkCount(), 0);
  }
}

TEST_F(DisplayTest, FrameKindOneDrawsOnlyTopAndLeft) {
  Use(SCREEN_CGA);
  XorFrame(1, 10, 5, 20, 15);
  for (int row = 0; row < 200; ++row) {
    for (int x = 0; x < 640; ++x) {
      if (Pixel(x, row)) {
        // Only the top row 17 and the left column 26 may hold ink for kind 1.
        EXPECT_TRUE(row == 17 || x == 26) << x << "," << row;
      }
    }
  }
  // Column 26 is even and lit, 27 is not: the 0xAA pattern is visible along the top edge.
  EXPECT_EQ(Pixel(26, 17), 1);  // 0xAA: even columns of the top edge
  EXPECT_EQ(Pixel(27, 17), 0);
}

// [SECTION] Cursor

TEST_F(DisplayTest, CursorShownTwiceStaysAndHideRestoresExactly) {
  Use(SCREEN_CGA);
  DrawScreenLine(0, 0, 300, 100, 1);  // something under the cursor
  const std::vector<uint8_t> before = Frame();
  ShowCursor(100, 50);
  const std::vector<uint8_t> shown = Frame();
  EXPECT_NE(shown, before);
  EXPECT_TRUE(Display.cursor.visible);
  // The cursor is XOR-drawn, so a second show at the same place must be ignored; otherwise it
  // would erase itself.
  ShowCursor(100, 50);
  EXPECT_EQ(Frame(), shown);
  EXPECT_TRUE(Display.cursor.visible);
  HideCursor();
  EXPECT_EQ(Frame(), before);
  EXPECT_FALSE(Display.cursor.visible);
  // Hiding an already hidden cursor must not XOR again.
  HideCursor();
  EXPECT_EQ(Frame(), before);
}

TEST_F(DisplayTest, FullScreenCursorIsDotted) {
  Use(SCREEN_CGA);
  ShowCursor(100, 50);  // absolute (116, 62)
  // Row 62: 76 bytes of 0xEE; column 116: even rows 12..172 except the crossing row.
  EXPECT_EQ(FrameByte(62, 2), 0xEE);
  EXPECT_EQ(FrameByte(62, 77), 0xEE);
  EXPECT_EQ(Pixel(116, 14), 1);
  EXPECT_EQ(Pixel(116, 15), 0);
  EXPECT_EQ(InkCount(), 76 * 6 + 80);
  // Drawing the cursor changes colour, pattern and row mask internally, and all three must be
  // restored.
  EXPECT_EQ(Display.colour, 1);
  EXPECT_EQ(Display.pattern, 0xFF);
  EXPECT_EQ(Display.row_mask, 0);
}

TEST_F(DisplayTest, SmallCursorAndMoves) {
  Use(SCREEN_CGA);
  Display.cursor.full_screen = false;
  // Moving while hidden draws nothing, so a later show is not cancelled by stale XOR.
  MoveCursor(10, 10);  // hidden: nothing
  EXPECT_EQ(InkCount(), 0);
  ShowCursor(100, 50);
  // The small cursor is a 33-dot span (x±16) plus 8 dots above and 8 below the centre, which is
  // shared with the span.
  EXPECT_EQ(InkCount(), 33 + 2 * 8);
  EXPECT_EQ(Pixel(116 - 16, 62), 1);
  EXPECT_EQ(Pixel(116, 62 - 8), 1);
  MoveCursor(120, 60);
  const std::vector<uint8_t> moved = Frame();
  HideCursor();
  EXPECT_EQ(InkCount(), 0);
  // Showing afresh at the moved place reproduces the moved frame, so a move equals a hide followed
  // by a show.
  ShowCursor(120, 60);
  EXPECT_EQ(Frame(), moved);
  // A change of the setting while shown still erases the shape that was drawn.
  Display.cursor.full_screen = true;
  HideCursor();
  EXPECT_EQ(InkCount(), 0);
  // Relative xmax+1 lies past the window, so the cursor is not drawn at all.
  ShowCursor(Display.area.xmax + 1, 10);  // beyond xmax: nothing drawn
  EXPECT_EQ(InkCount(), 0);
}

TEST_F(DisplayTest, CursorXorsTheCursorColourOnVga) {
  Use(SCREEN_VGA);
  SetColour(2);
  Display.cursor.full_screen = false;
  PutPixel(100, 50, 2);
  ShowCursor(100, 50);
  // The centre held colour 2 and is XORed once with cursor colour 7 (the VGA default), giving 5.
  // Being crossed only once is why it does not cancel back to 2.
  EXPECT_EQ(Pixel(116, 66), 2 ^ 7);  // the centre is crossed by the span only
  EXPECT_EQ(Pixel(117, 66), 7);
  HideCursor();
  EXPECT_EQ(Pixel(116, 66), 2);
  EXPECT_EQ(Pixel(117, 66), 0);
  // The drawing colour survives cursor drawing.
  EXPECT_EQ(Display.colour, 2);
}

// [SECTION] Save, restore, clear, scroll, dragged image

TEST_F(DisplayTest, SaveAndRestoreRoundTripOnVga) {
  Use(SCREEN_VGA);
  DrawScreenLine(0, 0, 200, 120, 7);
  DrawScreenLine(0, 120, 200, 0, 7);
  // Colour 1 has only plane 0 set, while the shadow keeps one plane, so this dot is lost by the
  // round trip and is zeroed in the expected frame at (316, 46).
  PutPixel(300, 30, 1);  // plane 0 only: not held by the shadow's plane 1
  SaveDrawingArea();
  EXPECT_EQ(Shadow(16, 2), 0x80);
  std::vector<uint8_t> expected = Frame();
  // 46*640 + 316 is the index of absolute (300+16, 30+16).
  expected[static_cast<size_t>(46) * 640 + 316] = 0;
  ClearDrawingArea();
  EXPECT_EQ(InkCount(), 0);
  RestoreDrawingArea();
  EXPECT_EQ(Frame(), expected);
}

TEST_F(DisplayTest, RestoreDrawsInTheCurrentColourOverBackground) {
  Use(SCREEN_EGA);
  // Colour 3 sets plane 1, so this dot enters the shadow. Colour 5 does not, so the dot at
  // relative x 1 is not saved.
  PutPixel(0, 0, 3);
  SaveDrawingArea();
  PutPixel(1, 0, 5);
  SetColour(10);
  // Restore paints saved bits in the current colour (10) and clears the rest of the window to
  // background.
  RestoreDrawingArea();
  EXPECT_EQ(Pixel(16, 16), 10);
  EXPECT_EQ(Pixel(17, 16), 0);
}

TEST_F(DisplayTest, ShadowNotInUseSkipsSaveAndRestore) {
  Use(SCREEN_CGA);
  PutPixel(0, 0, 1);
  // With the shadow off, save and restore are no-ops, so the seeded byte survives and the screen
  // keeps its single dot.
  Display.shadow_in_use = false;
  SaveDrawingArea();
  EXPECT_EQ(Shadow(12, 2), 0);
  Shadow(12, 3) = 0xFF;
  RestoreDrawingArea();
  EXPECT_EQ(InkCount(), 1);
  // CopyShadowToScreen ignores shadow_in_use. It writes zero bits too, clearing the dot at (16,12)
  // in byte column 2.
  CopyShadowToScreen();
  EXPECT_EQ(FrameByte(12, 3), 0xFF);
  EXPECT_EQ(FrameByte(12, 2), 0x00);
}

TEST_F(DisplayTest, SaveCoversRowsYminToYmaxLessOne) {
  Use(SCREEN_CGA);
  // Spans on the first, second-to-last and last window rows, with x 16..623, fill byte columns
  // 2..77.
  XorHSpan(0, 16, 623);
  XorHSpan(Display.area.height - 1, 16, 623);
  XorHSpan(Display.area.height, 16, 623);
  SetPixel(8, 12, 1);    // byte column 1, left of the window
  SetPixel(624, 12, 1);  // byte column 78, right of it
  SaveDrawingArea();
  // Only byte columns 2..77 and rows ymin..ymax-1 are saved, so the dots at columns 8 and 624 and
  // the span on row 173 stay out of the shadow.
  EXPECT_EQ(Shadow(12, 1), 0x00);
  EXPECT_EQ(Shadow(12, 2), 0xFF);
  EXPECT_EQ(Shadow(12, 77), 0xFF);
  EXPECT_EQ(Shadow(12, 78), 0x00);
  EXPECT_EQ(Shadow(172, 40), 0xFF);
  EXPECT_EQ(Shadow(173, 40), 0x00);
}

TEST_F(DisplayTest, ScrollShiftsTheShadowImage) {
  Use(SCREEN_CGA);
  const int first = 2, last = 77, top = 12, bottom = 172;
  // Each seeded shadow byte holds its row number, so any byte read back shows which source row it
  // came from.
  for (int row = top; row <= bottom; ++row) {
    for (int c = first; c <= last; ++c) Shadow(row, c) = static_cast<uint8_t>(row);
  }
  // Positive dx shifts right in bytes and positive dy shifts up in rows, and the vacated bytes
  // read 0. Screen row top therefore shows shadow row top+3.
  ScrollDrawingArea(2, 3);  // right by 2 bytes, up by 3 rows
  EXPECT_EQ(FrameByte(top, first), 0);
  EXPECT_EQ(FrameByte(top, first + 1), 0);
  EXPECT_EQ(FrameByte(top, first + 2), top + 3);
  EXPECT_EQ(FrameByte(100, last), 103);
  EXPECT_EQ(FrameByte(bottom - 3, 40), bottom);
  for (int row = bottom - 2; row <= bottom; ++row) EXPECT_EQ(FrameByte(row, 40), 0);
  // The second scroll reads the seeded shadow, not the first result: row top+2 shows top, and row
  // 50 shows 48. So scrolling leaves the shadow itself unchanged.
  ScrollDrawingArea(-1, -2);  // left by 1 byte, down by 2 rows
  EXPECT_EQ(FrameByte(top, 40), 0);
  EXPECT_EQ(FrameByte(top + 1, 40), 0);
  EXPECT_EQ(FrameByte(top + 2, 40), top);
  EXPECT_EQ(FrameByte(50, first), 48);
  EXPECT_EQ(FrameByte(50, last), 0);
}

TEST_F(DisplayTest, DraggedShadowImage) {
  struct Case {
    int from_x;  // the dot in the shadow bitmap, absolute, on row 30
    int dx, dy;
    int x, y;  // where it lands on the screen
  };
  const Case cases[] = {
      {40, 5, 3, 45, 33},  {40, -3, 3, 37, 33}, {40, 16, -2, 56, 28},
      {40, 0, 0, 40, 30},  {46, 5, 0, 51, 30},  // carried into the next byte
      {41, -3, 1, 38, 31},                      // carried back into the byte before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from_x << " by " << c.dx << "," << c.dy);
    Use(SCREEN_CGA);
    {
      OutputTargetGuard memory;
      SetScreenKind(SCREEN_MEMORY);
      // Relative (from_x-16, 18) puts the dot at absolute (from_x, 30) in the shadow only.
      PutPixel(c.from_x - 16, 18, 1);
    }
    // The image is XORed onto the screen offset by (dx, dy). Dots moved across a byte boundary,
    // such as 46+5 = 51 and 41-3 = 38, must carry into the neighbouring byte.
    XorShadowImage(c.dx, c.dy, 30, 25, 20, 15);  // absolute x 36..46, y 27..37
    EXPECT_EQ(Pixel(c.x, c.y), 1);
    EXPECT_EQ(InkCount(), 1);
    // A second identical call must erase the first exactly, which is how a dragged image is
    // removed.
    XorShadowImage(c.dx, c.dy, 30, 25, 20, 15);
    EXPECT_EQ(InkCount(), 0);
  }
}

TEST_F(DisplayTest, DraggedShadowImageStaysInTheWindow) {
  Use(SCREEN_CGA);
  // Starting from an empty shadow means only the seeded block can produce ink.
  ClearShadowBitmap();
  for (int row = 12; row <= 40; ++row) {
    for (int c = 2; c <= 6; ++c) Shadow(row, c) = 0xFF;
  }
  // The block is dragged up and left past the window; nothing may appear left of column 16 or
  // above row 12.
  XorShadowImage(-20, -10, 0, 0, 30, 20);
  for (int row = 0; row < 200; ++row) {
    for (int x = 0; x < 16; ++x) ASSERT_EQ(Pixel(x, row), 0);
    if (row < 12) {
      for (int x = 0; x < 640; ++x) ASSERT_EQ(Pixel(x, row), 0);
    }
  }
  EXPECT_GT(InkCount(), 0);
  XorShadowImage(-20, -10, 0, 0, 30, 20);
  EXPECT_EQ(InkCount(), 0);
}

// [SECTION] Screen bytes

TEST_F(DisplayTest, PlanarByteWritesUseTheColoursPlanesAndFunction) {
  Use(SCREEN_EGA);
  // Pixels 0..7 of row 20 start at colour 1, so plane 0 is already set.
  for (int i = 0; i < 8; ++i) SetPixel(i, 20, 1);
  SetColour(2);
  // Colour 2 writes plane 1 only: pixels 0..3 become 1|2 = 3, and pixel 7 keeps 1 because plane 0
  // is untouched.
  WriteScreenByte(20, 0, 0xF0);
  EXPECT_EQ(Pixel(0, 20), 3);
  EXPECT_EQ(Pixel(7, 20), 1);
  SetColour(1);
  // Mask 0x03 limits the write to pixels 6 and 7, clearing their plane 0. Pixel 5 keeps 1 and
  // pixel 0 keeps 3.
  WriteScreenByte(20, 0, 0x00, 0x03);  // only the two rightmost pixels, plane 0 cleared
  EXPECT_EQ(Pixel(5, 20), 1);
  EXPECT_EQ(Pixel(6, 20), 0);
  EXPECT_EQ(Pixel(7, 20), 0);
  EXPECT_EQ(Pixel(0, 20), 3);
  SetColour(COLOUR_OR | 4);
  // OR mode adds plane 2 where data is set (pixel 0: 3|4 = 7) and leaves unset pixels alone.
  WriteScreenByte(20, 0, 0x80);
  EXPECT_EQ(Pixel(0, 20), 7);
  EXPECT_EQ(Pixel(1, 20), 3);
  SetColour(COLOUR_OR_ROTATE | 8);
  // The rotate moves the 0x80 bit to pixel 1: 3|8 = 11, while pixel 0 keeps 7.
  WriteScreenByte(20, 0, 0x80);  // rotated one pixel to the right
  EXPECT_EQ(Pixel(0, 20), 7);
  EXPECT_EQ(Pixel(1, 20), 11);
}

// [SECTION] Text

TEST_F(DisplayTest, TextOnEightRowCellsWithInverse) {
  Use(SCREEN_CGA);
  WriteTextAt(3, 2, "A");
  const uint8_t* a = Glyph8x8('A');
  for (int i = 0; i < 8; ++i) EXPECT_EQ(FrameByte(9 + i, 2), a[i]) << i;
  EXPECT_EQ(Display.text_column, 4);
  SetInverse();
  WriteTextAt(3, 2, "A");
  for (int i = 0; i < 8; ++i) EXPECT_EQ(FrameByte(9 + i, 2), static_cast<uint8_t>(~a[i])) << i;
  SetNormal();
  WriteTextAt(3, 2, "\x96");  // code 150: a space
  for (int i = 0; i < 8; ++i) EXPECT_EQ(FrameByte(9 + i, 2), 0);
}

TEST_F(DisplayTest, TextOnTwelveRowCellsDoublesOddRows) {
  Use(SCREEN_EGA);
  WriteTextAt(1, 2, "E", 2);  // line 2 starts at row 13; raised by 2 rows
  const uint8_t* e = Glyph8x8('E');
  // Twelve rows come from eight by repeating glyph rows 1, 3, 5 and 7.
  const int order[12] = {0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(FrameByte(11 + i, 0), e[order[i]]) << i;
  EXPECT_EQ(Pixel(1, 12), 7);  // colour 7 on EGA
}

TEST_F(DisplayTest, TextColumnWrapsAtTheRow) {
  Use(SCREEN_HERCULES);
  // Hercules has 90 columns: 'I' fills the last one, and 'B' wraps to column 1 of the same line,
  // leaving the text column at 2.
  WriteTextAt(90, 1, "IB");
  EXPECT_EQ(FrameByte(1, 89), Glyph8x8('I')[0]);
  EXPECT_EQ(FrameByte(1, 0), Glyph8x8('B')[0]);
  EXPECT_EQ(Display.text_column, 2);
}

TEST_F(DisplayTest, PromptIsCutAndShownInverseOrNormal) {
  Use(SCREEN_CGA);
  std::string text;
  for (int i = 0; i < 130; ++i) text += static_cast<char>('A' + i % 26);
  ShowPromptLine(text, 1);
  // The prompt keeps only its first 120 characters.
  EXPECT_EQ(LastPrompt(), text.substr(0, 120));
  EXPECT_EQ(Display.text_line, 1);
  EXPECT_EQ(Display.text_column, 123);
  // Inverse: the leading space is a solid byte, column 79 holds text[78], row 0 is untouched.
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(FrameByte(i, 0), 0xFF);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(FrameByte(1 + i, 79), static_cast<uint8_t>(~Glyph8x8(text[78])[i]));
  }
  EXPECT_EQ(FrameByte(0, 0), 0);
  EXPECT_EQ(Display.colour, 1);

  // A negative mode writes in normal video over the previous prompt, and the rest of the line is
  // padded with blanks up to column 80.
  ShowPromptLine("ZOOM", -1);
  EXPECT_EQ(LastPrompt(), "ZOOM");
  EXPECT_EQ(Display.text_column, 7);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(FrameByte(1 + i, 0), 0);
    EXPECT_EQ(FrameByte(1 + i, 1), Glyph8x8('Z')[i]);
    EXPECT_EQ(FrameByte(1 + i, 79), 0);  // padded with spaces
  }
}

TEST_F(DisplayTest, PromptOnEgaIsABarInColourOne) {
  Use(SCREEN_EGA);
  SetColour(3);
  ShowPromptLine("W", 1);
  const uint8_t* w = Glyph8x8('W');
  for (int x = 8; x < 16; ++x) {
    // On EGA the bar is painted in colour 1 and glyph ink takes the current colour 3, with row 1
    // holding the glyph's first row at x 8..15.
    EXPECT_EQ(Pixel(x, 1), (w[0] & (0x80 >> (x - 8))) ? 3 : 1);
  }
  // The bar covers rows 0..12, one 12-row cell plus row 0; row 13 is untouched.
  EXPECT_EQ(Pixel(639, 12), 1);
  EXPECT_EQ(Pixel(639, 13), 0);
  EXPECT_EQ(Display.colour, 3);  // the drawing colour is kept
}

TEST_F(DisplayTest, CountIsRightAlignedInNormalVideo) {
  Use(SCREEN_CGA);
  SetInverse();
  SetTextPosition(5, 1);
  // The count goes to the second-to-last line, right-aligned and in normal video, even though
  // inverse was set.
  ShowCount(42);
  const int top = (24 - 1) * 8 + 1;  // second-to-last of 25 lines
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(FrameByte(top + i, 73), 0);  // column 74: a blank
    EXPECT_EQ(FrameByte(top + i, 76), Glyph8x8('4')[i]);
    EXPECT_EQ(FrameByte(top + i, 77), Glyph8x8('2')[i]);
  }
  EXPECT_EQ(Display.colour, 1 | COLOUR_XOR);
  // The text position set before the count is restored afterwards.
  EXPECT_EQ(Display.text_column, 5);
  EXPECT_EQ(Display.text_line, 1);
}

// [SECTION] Screen font and text-mode font

int Bits(uint8_t b) {
  int n = 0;
  // Each step clears the lowest set bit. For example, 0x28 → 0x20 → 0, so it counts 2.
  for (; b; b &= static_cast<uint8_t>(b - 1)) ++n;
  return n;
}

TEST(ScreenFont, PrintableGlyphsAreDrawnAndDistinct) {
  // Unprintable codes return the very same glyph pointer as space, which is blank.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Glyph8x8(' ')[i], 0);
  EXPECT_EQ(Glyph8x8(150), Glyph8x8(' '));
  EXPECT_EQ(Glyph8x8(31), Glyph8x8(' '));
  EXPECT_EQ(Glyph8x8(255), Glyph8x8(' '));
  for (int a = 33; a <= kLastGlyphCode; ++a) {
    const uint8_t* ga = Glyph8x8(a);
    int ink = 0;
    for (int i = 0; i < 8; ++i) ink += Bits(ga[i]);
    EXPECT_GT(ink, 0) << a;
    for (int b = a + 1; b <= kLastGlyphCode; ++b) {
      // Every printable glyph must differ from every later one, so no two characters render alike.
      EXPECT_FALSE(std::equal(ga, ga + 8, Glyph8x8(b))) << a << " and " << b << " look alike";
    }
  }
}

TEST(ScreenFont, LineAndBlockGlyphs) {
  const uint8_t* cursor = Glyph8x8(GLYPH_FIELD_CURSOR);
  // The field cursor is a bar on the bottom two rows, and the checker alternates 0xAA and 0x55 by
  // row.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(cursor[i], i >= 6 ? 0xFF : 0x00) << i;
  const uint8_t* checker = Glyph8x8(GLYPH_CHECKER);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(checker[i], i % 2 ? 0x55 : 0xAA) << i;
  // The two halves of each arrow meet in the middle and widen towards the arrow's base.
  const uint8_t* up_l = Glyph8x8(GLYPH_UP_ARROW_LEFT);
  const uint8_t* up_r = Glyph8x8(GLYPH_UP_ARROW_RIGHT);
  const uint8_t* dn_l = Glyph8x8(GLYPH_DOWN_ARROW_LEFT);
  const uint8_t* dn_r = Glyph8x8(GLYPH_DOWN_ARROW_RIGHT);
  for (int i = 0; i < 7; ++i) {
    // In rows 0..6 the left half touches its right edge (bit 0) and the right half its left edge
    // (bit 7), and the two halves have equal widths.
    EXPECT_TRUE(up_l[i] & 0x01) << i;
    EXPECT_TRUE(up_r[i] & 0x80) << i;
    EXPECT_EQ(Bits(up_l[i]), Bits(up_r[i])) << i;
    EXPECT_EQ(Bits(dn_l[i]), Bits(dn_r[i])) << i;
  }
  // The up arrow widens downward, and the down arrow narrows downward.
  EXPECT_LT(Bits(up_l[0]), Bits(up_l[3]));
  EXPECT_GT(Bits(dn_l[3]), Bits(dn_l[6]));
  // Small digits: four rows high.
  for (int d = 0; d < 10; ++d) {
    int rows = 0;
    for (int i = 0; i < 8; ++i) rows += Glyph8x8(GLYPH_SMALL_DIGIT_0 + d)[i] != 0;
    EXPECT_EQ(rows, 4) << d;
  }
}

TEST(TextModeFont, LettersAreTheScreenFontDoubled) {
  const TextModeGlyph* font = TextModeFont();
  for (int code : {'A', 'g', '0', '~'}) {
    for (int y = 0; y < 16; ++y)
      EXPECT_EQ(font[code][y], Glyph8x8(code)[y / 2]) << code << " " << y;
  }
  for (int y = 0; y < 16; ++y) {
    EXPECT_EQ(font[0][y], 0);
    // Full, lower, upper, left and right blocks fill their halves, and shade 177 has 4 bits per
    // row. Shades 176 and 178 are complements in count, summing to 8.
    EXPECT_EQ(font[219][y], 0xFF);
    EXPECT_EQ(font[220][y], y >= 8 ? 0xFF : 0);
    EXPECT_EQ(font[223][y], y < 8 ? 0xFF : 0);
    EXPECT_EQ(font[221][y], 0xF0);
    EXPECT_EQ(font[222][y], 0x0F);
    EXPECT_EQ(Bits(font[177][y]), 4);
    EXPECT_EQ(Bits(font[176][y]) + Bits(font[178][y]), 8);
  }
}

TEST(TextModeFont, BoxPiecesHaveTheirShapes) {
  struct Case {
    int code;
    uint8_t rows[16];
  };
  // Single lines run through column 3 / row 7; double lines sit one pixel either side of them.
  const Case cases[] = {
      {196, {0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}},  // horizontal
      {179,
       {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,
        0x10}},  // vertical
      {218,
       {0, 0, 0, 0, 0, 0, 0, 0x1F, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10}},  // top left
      {197,
       {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0xFF, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,
        0x10}},  // crossing
      {201,
       {0, 0, 0, 0, 0, 0, 0x3F, 0x20, 0x2F, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28,
        0x28}},  // double top left
      {188,
       {0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0xE8, 0x08, 0xF8, 0, 0, 0, 0, 0, 0,
        0}},  // double bottom right
      {206,
       {0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0xEF, 0x00, 0xEF, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28,
        0x28}},  // double crossing
      {216,
       {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0xFF, 0x10, 0xFF, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,
        0x10}},  // single vertical through double horizontal
      {183,
       {0, 0, 0, 0, 0, 0, 0, 0xF8, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28,
        0x28}},  // single left, double down
  };
  const TextModeGlyph* font = TextModeFont();
  for (const Case& c : cases) {
    for (int y = 0; y < 16; ++y) EXPECT_EQ(font[c.code][y], c.rows[y]) << c.code << " row " << y;
  }
}

TEST(TextModeFont, EveryBoxPieceMeetsItsNeighboursAtTheEdges) {
  // Arms up, down, left, right of 179..218: 0 none, 1 single, 2 double.
  const char* arms[40] = {"1100", "1110", "1120", "2210", "0210", "0120", "2220", "2200",
                          "0220", "2020", "2010", "1020", "0110", "1001", "1011", "0111",
                          "1101", "0011", "1111", "1102", "2201", "2002", "0202", "2022",
                          "0222", "2202", "0022", "2222", "1022", "2011", "0122", "0211",
                          "2001", "1002", "0102", "0201", "2211", "1122", "1010", "0101"};
  const TextModeGlyph* font = TextModeFont();
  for (int i = 0; i < 40; ++i) {
    const int code = 179 + i;
    SCOPED_TRACE(code);
    const TextModeGlyph& g = font[code];
    // What a neighbour expects to meet on each edge.
    const uint8_t vertical_end[3] = {0x00, 0x10, 0x28};
    EXPECT_EQ(g[0], vertical_end[arms[i][0] - '0']);
    EXPECT_EQ(g[15], vertical_end[arms[i][1] - '0']);
    uint16_t left_edge = 0, right_edge = 0;
    for (int y = 0; y < 16; ++y) {
      // Bit y records whether row y touches the left or the right edge.
      if (g[y] & 0x80) left_edge |= static_cast<uint16_t>(1 << y);
      if (g[y] & 0x01) right_edge |= static_cast<uint16_t>(1 << y);
    }
    // A single horizontal arm meets the edge at row 7, and a double one at rows 6 and 8. For
    // example, 179 ("1100") has empty side edges.
    const uint16_t horizontal_end[3] = {0, 1 << 7, (1 << 6) | (1 << 8)};
    EXPECT_EQ(left_edge, horizontal_end[arms[i][2] - '0']);
    EXPECT_EQ(right_edge, horizontal_end[arms[i][3] - '0']);
  }
}

}  // namespace
