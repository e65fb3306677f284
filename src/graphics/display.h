// The display driver, the lowest graphics layer. It owns the screen mode and its geometry, the
// drawing window and the clip window, the one-bit off-screen copy of the screen (ShadowBitmap),
// the drawing colour, and the pixel operations every higher layer uses: pixels, pixel lines, XOR
// spans and frames, the crosshair, save/restore/clear/scroll of the drawing window, the dragged
// shadow image, and the 8x8 text of menus, prompts and status lines.
//
// The platform's framebuffer (one byte per pixel, low 4 bits the colour) is written the way the
// adapters' video memory was: on CGA, Hercules and AT&T each pixel holds 0 or 1 and palette entry
// 1 is the foreground; on EGA and VGA each pixel holds the four plane bits of its colour.
//
// Coordinates are pixels; "relative" ones are measured from (xmin, ymin) of the clip window.
// Calls only the platform door and the screen font.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

// [SECTION] Screen kinds and geometry

// ScreenKind: the current display target.
constexpr int16_t SCREEN_MEMORY = 0;        // pixels go to the ShadowBitmap
constexpr int16_t SCREEN_CGA = 1;           // 640x200, 2 colours
constexpr int16_t SCREEN_HERCULES = 2;      // 720x348, monochrome
constexpr int16_t SCREEN_ATT = 3;           // 640x400, 2 colours
constexpr int16_t SCREEN_EGA = 4;           // 640x350, 16 colours
constexpr int16_t SCREEN_VGA = 5;           // 640x480, 16 colours
constexpr int16_t SCREEN_PRINTER_BAND = 7;  // pixels go to the printer's band buffers

struct ScreenGeometry {
  int16_t kind;
  int16_t width, height;  // pixels
  int16_t bytes_per_row;
  int16_t banks;         // interleaved video-memory banks of the adapter
  uint16_t segment;      // video segment of the adapter
  int16_t cell_height;   // text cell rows: 8 or 12
  int16_t text_lines;    // height / cell_height
  int16_t text_columns;  // ((width - 17) / 8) + 3: 80 or 90
  double aspect;         // horizontal / vertical pixel density
};

// The table for SCREEN_CGA .. SCREEN_VGA; nullptr for other kinds.
const ScreenGeometry* FindScreenGeometry(int kind);

// A rectangle of absolute screen pixels, inclusive; width = xmax - xmin, height = ymax - ymin.
struct DrawingArea {
  int16_t xmin, xmax, ymin, ymax, width, height;
};

// The drawing window of a mode: x 16 .. width - 17, y cell + 4 .. height - 3 cells - 3.
DrawingArea DrawingAreaFor(const ScreenGeometry& geometry);

// What the switches and the adapter give at start-up.
struct ScreenChoice {
  bool has_graphics;  // false: a monochrome adapter without a Hercules card; the program ends
  int16_t kind;
  uint16_t colour;  // the drawing colour after the switches
};

// The switches that choose the screen, as the shell parses them from the command line.
struct ScreenSwitches {
  bool att = false;       // "/ATT": AT&T 640x400 instead of CGA on a colour adapter
  bool hercules = false;  // "/H": a monochrome adapter is taken as Hercules
  bool ega = false;       // "/E": EGA 640x350
  bool vga = false;       // "/EV": VGA 640x480
  int colour = -1;        // "/SET=" and a digit: the drawing colour; -1 without
};

// Chooses the screen from the switches and the adapter. A monochrome adapter is Hercules when the
// card was detected or the Hercules switch is given, else there is no graphics. On a colour
// adapter the AT&T switch gives AT&T, else CGA; EGA or VGA overrides it with colour 7. A VGA
// display without any of these three switches gives VGA with colour 7, as "/EV" does. A "/SET="
// colour overrides the colour.
ScreenChoice ChooseScreenKind(const ScreenSwitches& switches, platform::Adapter adapter,
                              bool hercules_detected, uint16_t colour);

// [SECTION] Shadow bitmap

// One bit per pixel, 96 bytes per absolute screen row from row 0; the screen byte at column c of
// row r is at 96 r + c + 1 (the first byte of a row is never used); a set bit is ink. Screen
// images and screen files are cut from it, so this layout is fixed.
constexpr int kShadowRowBytes = 96;
constexpr int kShadowColumns = 95;  // screen byte columns a row can hold
struct ShadowBitmap {
  std::vector<uint8_t> bytes;
};
constexpr size_t ShadowBitmapSize(int ymax) {
  return static_cast<size_t>(ymax) * 96 + 576;
}
constexpr size_t ShadowOffset(int row, int column) {
  return static_cast<size_t>(row) * kShadowRowBytes + column + 1;
}

// [SECTION] Colour

// DrawColour bits: the low 4 bits are the colour (the EGA/VGA plane mask); XOR inverts instead of
// setting; OR and OR_ROTATE are the EGA/VGA OR write functions (the latter rotates text bytes
// right by one first). Outside EGA and VGA only the XOR bit matters.
constexpr uint16_t COLOUR_MASK = 0x0F;
constexpr uint16_t COLOUR_XOR = 0x80;
constexpr uint16_t COLOUR_OR = 0x100;
constexpr uint16_t COLOUR_OR_ROTATE = 0x200;
constexpr uint16_t kDefaultColour = 1;
constexpr uint16_t kEgaDefaultColour = 7;
constexpr uint16_t kShadowPlaneColour = 2;

// [SECTION] State

// Plots one pixel at absolute (x, y) in a DrawColour.
using PixelWriter = void (*)(int x, int y, uint16_t colour);

struct CursorState {
  bool visible = false;
  bool full_screen = true;        // dotted lines across the whole window, else a small cross
  bool drawn_full_screen = true;  // the shape last drawn, so that erasing matches it
  int16_t x = 0, y = 0;           // relative position last drawn
};

struct DisplayState {
  int16_t kind = SCREEN_CGA;  // current target (ScreenKind)
  int16_t mode = SCREEN_CGA;  // the screen's own mode, whatever the target
  ScreenGeometry geometry = {};
  DrawingArea area = {};  // the drawing window on the screen
  DrawingArea clip = {};  // the clip window: the drawing window, or a printer band
  // Charged to the memory budget with the other start-up work areas once start-up owns the budget.
  ShadowBitmap shadow;
  bool shadow_in_use = true;  // off while transient pictures must not be captured by save/restore
  uint16_t colour = kDefaultColour;
  uint16_t shadow_plane_colour = kShadowPlaneColour;  // EGA/VGA: which plane the shadow holds
  uint16_t memory_ink = 1;  // memory line: set pixels, or clear them when bit 7 is set
  uint8_t pattern = 0xFF;   // pixel lines and spans plot only where its bit (x mod 8) is set
  uint8_t row_mask = 0;     // vertical lines skip rows r with r & row_mask
  bool solid = true;        // false: pixel lines drop every fourth dot
  uint16_t dot_counter = 0;
  PixelWriter pixel_writer = nullptr;
  PixelWriter band_writer = nullptr;  // SCREEN_PRINTER_BAND: set by printing
  CursorState cursor;
  int16_t text_column = 1;  // text cursor: column in bytes from 1
  int16_t text_line = 1;    // text line from 1
  std::string last_prompt;
};

inline DisplayState Display;

// Back to the defaults: CGA geometry, no shadow bitmap, colour 1, cursor hidden.
void ResetDisplay();

// Makes `kind` (SCREEN_CGA .. SCREEN_VGA) the screen mode and the target: geometry, drawing and
// clip window, a cleared shadow bitmap, the mode's default colour (1, or 7 on EGA and VGA), the
// pixel writer. False, and nothing changed, for another kind.
bool SetupDisplay(int kind);

// Enters the mode of the current kind: the platform graphics mode of its pixel size and the
// palette (CGA: foreground = current colour; Hercules and AT&T: light on dark), and registers the
// text-mode font. For SCREEN_MEMORY it clears the shadow bitmap instead.
void InitMode();

// Installs the pixel writer of the current kind; call after every change of Display.kind.
void SelectPixelWriter();

// The clip window back to the drawing window.
void ResetClipWindow();

void SetColour(uint16_t colour);
void SetNormal();   // current colour without the XOR bit
void SetInverse();  // current colour with the XOR bit

// [SECTION] Pixels and lines

// Plots through the pixel writer when (x, y) lies in the clip window.
void PutPixel(int x, int y, uint16_t colour);
// Bresenham line of PutPixel, filtered by the pattern byte and, unless `solid`, the dot counter.
void DrawScreenLine(int x1, int y1, int x2, int y2, uint16_t colour);
// The same line written into the ShadowBitmap with the memory ink word (no pattern, no thinning).
void DrawMemoryLine(int x1, int y1, int x2, int y2);

// XORs the pattern byte across absolute columns xa..xb (either order, clamped to the clip window)
// of row ymin + y; nothing when y is outside 0..height or the span misses the window.
void XorHSpan(int y, int xa, int xb);
// XORs column xmin + x over absolute rows ya..yb (clamped), skipping rows r with r & row_mask;
// nothing when x is outside 0..width or ya > yb.
void XorVLine(int x, int ya, int yb);
// XOR rectangle outline: kind 0 (and 2) solid, 1 top and left edges dotted, 3 all edges with
// dotted horizontals. Drawing it twice removes it.
void XorFrame(int kind, int x1, int y1, int x2, int y2);

// [SECTION] Cursor

// Shows the crosshair at relative (x, y); when already shown there nothing happens, when shown
// elsewhere it moves.
void ShowCursor(int x, int y);
void HideCursor();
// Moves a shown crosshair; nothing while hidden or when the position is unchanged.
void MoveCursor(int x, int y);

// [SECTION] Drawing window and shadow bitmap

// Screen rows ymin..ymax-1 of the drawing window's byte columns into / out of the shadow bitmap;
// skipped while shadow_in_use is off. On EGA/VGA the shadow holds one plane and is restored in
// the current colour.
void SaveDrawingArea();
void RestoreDrawingArea();
// The same copies whatever shadow_in_use says.
void CopyScreenToShadow();
void CopyShadowToScreen();
// The drawing window's bytes on the screen, and the whole shadow bitmap, to the background byte.
void ClearDrawingArea();
void ClearShadowBitmap();
// Every screen pixel outside the drawing window (xmin..xmax, ymin..ymax) to 0: a picture of the
// drawing without the menus, prompts and status lines around it.
void ClearOutsideDrawingArea();
// Redraws the window from the shadow bitmap shifted by dx bytes (positive: right) and dy rows
// (positive: up); the uncovered parts become background.
void ScrollDrawingArea(int dx, int dy);
// XORs the shadow bitmap's rectangle (x1, y1)-(x2, y2), relative, onto the screen displaced by
// (dx, dy) pixels; drawing it twice removes it.
void XorShadowImage(int dx, int dy, int x1, int y1, int x2, int y2);

// [SECTION] Screen bytes

// Eight pixels of 0 or 1 for each byte of bits, the first pixel from the top bit, as the word
// that the eight pixel bytes make in memory.
static_assert(std::endian::native == std::endian::little, "pixel words are little-endian");
inline constexpr std::array<uint64_t, 256> kExpandedBits = [] {
  std::array<uint64_t, 256> table{};
  for (int bits = 0; bits < 256; ++bits) {
    uint8_t pixels[8];
    for (int i = 0; i < 8; ++i) pixels[i] = (bits & (0x80 >> i)) ? 1 : 0;
    uint64_t word = 0;
    for (int i = 7; i >= 0; --i) word = (word << 8) | pixels[i];
    table[bits] = word;
  }
  return table;
}();

// The eight pixels at byte column `column` of absolute row `row` as one bit each (EGA/VGA: the
// shadow's plane); 0 outside the screen.
uint8_t ReadScreenByte(int row, int column);
// Writes the bits under `mask` in the current colour's write function: replaced on CGA,
// Hercules and AT&T; on EGA/VGA in the colour's planes only (replaced, or ORed for the OR bits).
void WriteScreenByte(int row, int column, uint8_t bits, uint8_t mask = 0xFF);
// Pixels of set bits become the current colour, the others background 0 (the restore write).
void ReplaceScreenByte(int row, int column, uint8_t bits);
// ReplaceScreenByte over `count` byte columns of one row from `column` on, the bits of column
// `column + i` in bits[i] (or all in bits[0] when `repeat`). Whole windows are copied this way.
void ReplaceScreenBytes(int row, int column, const uint8_t* bits, int count, bool repeat = false);
// Inverts the pixels of the set bits (EGA/VGA: XORs the current colour into them).
void XorScreenByte(int row, int column, uint8_t bits);

// [SECTION] Saved screen rectangles

// A rectangle of screen pixels (inclusive) with the framebuffer bytes it covered: what a popup
// puts back when it closes.
struct ScreenPatch {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  std::vector<uint8_t> pixels;
};
// Copies the rectangle (absolute pixels), clamped to the screen; an empty patch when nothing of it
// is on screen.
ScreenPatch SaveScreenRect(int x0, int y0, int x1, int y1);
// Puts the pixels back exactly (every colour plane); an empty patch does nothing, and so does one
// that a mode change since the save left outside the screen.
void RestoreScreenRect(const ScreenPatch& patch);

// [SECTION] Text

// Where the next character goes: column in bytes from 1, text line from 1.
void SetTextPosition(int column, int line);
// Writes characters at the text cursor (codes outside 32..149 as a space), inverted when the
// colour has the XOR bit, `raise` pixel rows higher than the line's own rows; the column advances
// modulo the bytes per row.
void WriteText(std::string_view text, int raise = 0);
void WriteTextAt(int column, int line, std::string_view text, int raise = 0);

// Shows a message on text line |line| (positive: inverse, negative: normal; on EGA/VGA a colour
// bar) as one space and the text, padded or cut to the row; keeps it (up to 120 characters) as
// the last prompt and leaves the text cursor at column length + 3 of that line. The current colour
// is the same afterwards.
void ShowPromptLine(std::string_view text, int line);
const std::string& LastPrompt();
// n right-aligned in 5 characters at column (text columns - 6) of the second-to-last line.
void ShowCount(int n);
