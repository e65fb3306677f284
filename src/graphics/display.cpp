// Display driver: modes, geometry, colour, pixel writers, lines, spans, frames and the crosshair.
//
// Index: [SECTION] Geometry and choice of the screen, [SECTION] Screen bytes, [SECTION] Saved
// screen rectangles, [SECTION] Pixel writers, [SECTION] State and mode, [SECTION] Pixels and
// lines, [SECTION] Spans and frames, [SECTION] Cursor.
#include "graphics/display.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "database/config_block.h"
#include "database/scoped_value.h"
#include "graphics/text_mode_font.h"

// [SECTION] Geometry and choice of the screen

namespace {

// Entries follow the ScreenGeometry field order, one per kind from SCREEN_CGA to SCREEN_VGA;
// SCREEN_MEMORY and SCREEN_PRINTER_BAND have none, so FindScreenGeometry gives nullptr for them.
// text_lines is height over cell_height, e.g. 200 / 8 = 25 on CGA.
constexpr ScreenGeometry kGeometries[] = {
    {SCREEN_CGA, 640, 200, 80, 2, 0xB800, 8, 25, 80, 2.25},
    {SCREEN_HERCULES, 720, 348, 90, 4, 0xB800, 12, 29, 90, 1.5},
    {SCREEN_ATT, 640, 400, 80, 4, 0xB800, 8, 50, 80, 1.6},
    {SCREEN_EGA, 640, 350, 80, 1, 0xA000, 12, 29, 80, 1.41},
    {SCREEN_VGA, 640, 480, 80, 1, 0xA000, 12, 40, 80, 1.1},
};

// Planar modes keep the colour's four plane bits in each pixel byte, the others keep 0 or 1, and
// every byte writer below builds its pixels differently for the two.
bool IsPlanar(int mode) {
  return mode == SCREEN_EGA || mode == SCREEN_VGA;
}

}  // namespace

const ScreenGeometry* FindScreenGeometry(int kind) {
  for (const ScreenGeometry& g : kGeometries) {
    if (g.kind == kind) return &g;
  }
  return nullptr;
}

// Example CGA (640x200, cell 8): x 16..623, y 12..173, width 607, height 161; VGA (640x480, cell
// 12): y 16..441, height 425. width and height are differences, one less than the pixel counts.
DrawingArea DrawingAreaFor(const ScreenGeometry& g) {
  DrawingArea a{};
  a.xmin = 16;
  a.xmax = static_cast<int16_t>(g.width - 1 - 16);
  a.ymin = static_cast<int16_t>(g.cell_height + 4);
  a.ymax = static_cast<int16_t>(g.height - 3 * g.cell_height - 3);
  a.width = static_cast<int16_t>(a.xmax - a.xmin);
  a.height = static_cast<int16_t>(a.ymax - a.ymin);
  return a;
}

ScreenChoice ChooseScreenKind(const ScreenSwitches& switches, platform::Adapter adapter,
                              bool hercules_detected, uint16_t colour) {
  // Starts from graphics on, CGA and the caller's colour; the monochrome branch ignores the AT&T,
  // EGA and VGA switches.
  ScreenChoice choice{true, SCREEN_CGA, colour};
  if (adapter == platform::Adapter::MONO_HERCULES) {
    choice.kind = SCREEN_HERCULES;
    choice.has_graphics = hercules_detected || switches.hercules;
  } else {
    choice.kind = switches.att ? SCREEN_ATT : SCREEN_CGA;
    // A display that shows 16 colours starts in its best mode unless a switch names another.
    const bool vga_detected =
        adapter == platform::Adapter::VGA && !switches.att && !switches.ega && !switches.vga;
    // Any of the AT&T, EGA or VGA switches turns off VGA detection, so a VGA adapter with "/ATT"
    // stays AT&T with the caller's colour and with "/E" becomes EGA; VGA wins when both EGA and
    // VGA switches are given.
    if (switches.ega || switches.vga || vga_detected) {
      choice.kind = switches.vga || vga_detected ? SCREEN_VGA : SCREEN_EGA;
      choice.colour = kEgaDefaultColour;
    }
  }
  // Applied last, so "/SET=" also overrides the colour 7 of EGA/VGA and takes effect on Hercules.
  if (switches.colour >= 0) choice.colour = static_cast<uint16_t>(switches.colour);
  return choice;
}

// [SECTION] Screen bytes

namespace {

// The 8 framebuffer pixels of a byte column, or nullptr outside the frame.
uint8_t* FramePixels(int row, int column) {
  // Rows and byte columns, not pixels; a column counts only if all 8 of its pixels fit.
  if (row < 0 || column < 0 || row >= platform::FrameHeight()) return nullptr;
  // With width 640, columns 0..79 pass and column 80 (pixels 640..647) fails; at 720 pixels, 90
  // columns fit.
  if ((column + 1) * 8 > platform::FrameWidth()) return nullptr;
  // One byte per pixel, row-major, so byte column c starts at pixel 8c and its 8 pixel bytes are
  // contiguous, which the 64-bit loads and stores below depend on.
  return platform::Framebuffer() + static_cast<size_t>(row) * platform::FrameWidth() + column * 8;
}

// The plane the shadow bitmap holds on EGA/VGA: the lowest set bit of bits 0..2, else plane 3.
int ShadowPlane() {
  // Example: shadow colour 2 or 6 gives plane 1; colour 8 or 0 gives plane 3.
  for (int plane = 0; plane < 3; ++plane) {
    if (Display.shadow_plane_colour & (1 << plane)) return plane;
  }
  return 3;
}

}  // namespace

uint8_t ReadScreenByte(int row, int column) {
  const uint8_t* p = FramePixels(row, column);
  if (!p) return 0;
  // On CGA, Hercules and AT&T each pixel is 0 or 1, so bit 0 is the whole pixel.
  const int plane = IsPlanar(Display.mode) ? ShadowPlane() : 0;
  uint8_t bits = 0;
  // The leftmost pixel goes to bit 7, the layout of the shadow bitmap and of kExpandedBits; pixels
  // 1,0,0,0,0,0,0,1 read as 0x81.
  for (int i = 0; i < 8; ++i) {
    if ((p[i] >> plane) & 1) bits |= static_cast<uint8_t>(0x80 >> i);
  }
  return bits;
}

void WriteScreenByte(int row, int column, uint8_t bits, uint8_t mask) {
  uint8_t* p = FramePixels(row, column);
  if (!p) return;
  const uint16_t colour = Display.colour;
  const uint8_t planes = colour & COLOUR_MASK;
  const bool planar = IsPlanar(Display.mode);
  // Rotating right by one moves bit 0 to bit 7: 0x01 becomes 0x80, 0x81 becomes 0xC0.
  if (planar && (colour & COLOUR_OR_ROTATE)) bits = static_cast<uint8_t>((bits >> 1) | (bits << 7));
  // The eight pixels as one word: each write function is a mask and an or over them.
  uint64_t pixels;
  std::memcpy(&pixels, p, 8);
  // Each masked pixel byte of under is 0xFF; on holds 1 in each masked pixel whose bit is set.
  // Pixel bytes stay within 0..15 and on is 0 or 1 per byte, so multiplying by planes never
  // carries into the next pixel.
  const uint64_t under = kExpandedBits[mask] * 0xFF, on = kExpandedBits[bits & mask];
  if (!planar) {
    pixels = (pixels & ~under) | on;
  } else if (colour & (COLOUR_OR | COLOUR_OR_ROTATE)) {
    pixels |= on * planes;
  } else {
    // Only the colour's plane bits of masked pixels change: for colour 5, a pixel holding 2
    // becomes 7 when its bit is set and stays 2 when clear.
    pixels = (pixels & ~(kExpandedBits[mask] * planes)) | on * planes;
  }
  std::memcpy(p, &pixels, 8);
}

void ReplaceScreenByte(int row, int column, uint8_t bits) {
  uint8_t* p = FramePixels(row, column);
  if (!p) return;
  // Only the colour's low 4 bits count; XOR and OR bits do not affect a replace, and pixels under
  // clear bits lose every plane.
  const uint8_t ink = IsPlanar(Display.mode) ? (Display.colour & COLOUR_MASK) : 1;
  for (int i = 0; i < 8; ++i) p[i] = (bits & (0x80 >> i)) ? ink : 0;
}

void ReplaceScreenBytes(int row, int column, const uint8_t* bits, int count, bool repeat) {
  // The fast path needs both end columns on screen; otherwise each byte is clipped on its own. A
  // count of zero or less writes nothing either way.
  if (count <= 0 || !FramePixels(row, column) || !FramePixels(row, column + count - 1)) {
    for (int i = 0; i < count; ++i) ReplaceScreenByte(row, column + i, bits[repeat ? 0 : i]);
    return;
  }
  uint8_t* p = FramePixels(row, column);
  // Every pixel byte is 0 or 1, so the product puts the ink in each set pixel without carries.
  const uint64_t ink = IsPlanar(Display.mode) ? (Display.colour & COLOUR_MASK) : 1;
  // Consecutive byte columns of a row are consecutive 8-byte groups of the framebuffer.
  for (int i = 0; i < count; ++i, p += 8) {
    const uint64_t word = kExpandedBits[bits[repeat ? 0 : i]] * ink;
    std::memcpy(p, &word, 8);
  }
}

void XorScreenByte(int row, int column, uint8_t bits) {
  uint8_t* p = FramePixels(row, column);
  if (!p) return;
  // XORing the same bits twice in the same colour puts the pixels back, which frames and the
  // crosshair rely on to erase themselves.
  const uint8_t ink = IsPlanar(Display.mode) ? (Display.colour & COLOUR_MASK) : 1;
  for (int i = 0; i < 8; ++i) {
    if (bits & (0x80 >> i)) p[i] ^= ink;
  }
}

// [SECTION] Saved screen rectangles

ScreenPatch SaveScreenRect(int x0, int y0, int x1, int y1) {
  ScreenPatch patch;
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, platform::FrameWidth() - 1);
  y1 = std::min(y1, platform::FrameHeight() - 1);
  // The default x1 = y1 = -1 and the empty pixel vector mark a patch that missed the screen.
  if (x0 > x1 || y0 > y1) return patch;
  patch.x0 = x0;
  patch.y0 = y0;
  patch.x1 = x1;
  patch.y1 = y1;
  const int width = x1 - x0 + 1;
  // Rows are stored one after another, width bytes each; (10,5)-(19,6) gives 10 x 2 = 20 bytes.
  patch.pixels.resize(static_cast<size_t>(width) * (y1 - y0 + 1));
  for (int y = y0; y <= y1; ++y) {
    const uint8_t* row = platform::Framebuffer() + static_cast<size_t>(y) * platform::FrameWidth();
    std::memcpy(&patch.pixels[static_cast<size_t>(y - y0) * width], row + x0, width);
  }
  return patch;
}

void RestoreScreenRect(const ScreenPatch& patch) {
  if (patch.pixels.empty()) return;
  // A mode change since the save (a shell excursion) leaves nothing to put back.
  if (patch.x1 >= platform::FrameWidth() || patch.y1 >= platform::FrameHeight()) return;
  const int width = patch.x1 - patch.x0 + 1;
  for (int y = patch.y0; y <= patch.y1; ++y) {
    uint8_t* row = platform::Framebuffer() + static_cast<size_t>(y) * platform::FrameWidth();
    std::memcpy(row + patch.x0, &patch.pixels[static_cast<size_t>(y - patch.y0) * width], width);
  }
}

// [SECTION] Pixel writers

namespace {

uint8_t* FramePixel(int x, int y) {
  if (x < 0 || y < 0 || x >= platform::FrameWidth() || y >= platform::FrameHeight()) return nullptr;
  return platform::Framebuffer() + static_cast<size_t>(y) * platform::FrameWidth() + x;
}

// CGA, Hercules and AT&T: one bit per pixel, set or inverted.
void MonoPixel(int x, int y, uint16_t colour) {
  // With XOR the pixel flips between 0 and 1, otherwise it is set to 1; no colour clears a pixel
  // through this writer.
  uint8_t* p = FramePixel(x, y);
  if (!p) return;
  *p = (colour & COLOUR_XOR) ? static_cast<uint8_t>((*p ^ 1) & 1) : 1;
}

// EGA and VGA: the pixel becomes the colour, or has it XORed or ORed in.
void PlanarPixel(int x, int y, uint16_t colour) {
  uint8_t* p = FramePixel(x, y);
  if (!p) return;
  const uint8_t c = colour & COLOUR_MASK;
  // XOR is tested first, so a colour carrying both XOR and OR bits XORs.
  if (colour & COLOUR_XOR) {
    *p ^= c;
  } else if (colour & (COLOUR_OR | COLOUR_OR_ROTATE)) {
    *p |= c;
  } else {
    *p = c;
  }
}

void MemoryPixel(int x, int y, uint16_t colour) {
  // x is bounded by the 95 byte columns a shadow row holds (760 pixels), y only by the bitmap's
  // size, so an empty bitmap drops every pixel.
  if (x < 0 || y < 0 || x >= kShadowColumns * 8) return;
  const size_t offset = ShadowOffset(y, x / 8);
  if (offset >= Display.shadow.bytes.size()) return;
  const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
  // Without XOR this writer only sets bits and never clears them.
  if (colour & COLOUR_XOR) {
    Display.shadow.bytes[offset] ^= bit;
  } else {
    Display.shadow.bytes[offset] |= bit;
  }
}

void BandPixel(int x, int y, uint16_t colour) {
  // Pixels are dropped while no band writer is installed.
  if (Display.band_writer) Display.band_writer(x, y, colour);
}

void NoPixel(int, int, uint16_t) {}

}  // namespace

void SelectPixelWriter() {
  // Chosen from the target kind, not the screen mode: SCREEN_MEMORY sends PutPixel into the shadow
  // bitmap while the screen stays in its mode. Any other kind, such as 6, gets a writer that draws
  // nothing.
  switch (Display.kind) {
    case SCREEN_MEMORY:
      Display.pixel_writer = MemoryPixel;
      break;
    case SCREEN_CGA:
    case SCREEN_HERCULES:
    case SCREEN_ATT:
      Display.pixel_writer = MonoPixel;
      break;
    case SCREEN_EGA:
    case SCREEN_VGA:
      Display.pixel_writer = PlanarPixel;
      break;
    case SCREEN_PRINTER_BAND:
      Display.pixel_writer = BandPixel;
      break;
    default:
      Display.pixel_writer = NoPixel;
      break;
  }
}

// [SECTION] State and mode

void ResetDisplay() {
  // The fresh state has an empty shadow bitmap, so shadow reads give 0 and shadow writes are
  // dropped until SetupDisplay sizes it.
  Display = DisplayState{};
  Display.geometry = *FindScreenGeometry(SCREEN_CGA);
  Display.area = DrawingAreaFor(Display.geometry);
  Display.clip = Display.area;
  SelectPixelWriter();
}

bool SetupDisplay(int kind) {
  const ScreenGeometry* g = FindScreenGeometry(kind);
  if (!g) return false;
  Display.kind = static_cast<int16_t>(kind);
  Display.mode = static_cast<int16_t>(kind);
  Display.geometry = *g;
  Display.area = DrawingAreaFor(*g);
  Display.clip = Display.area;
  // Example: CGA ymax 173 gives 173 x 96 + 576 = 17184 bytes, each set to the configured
  // background byte.
  Display.shadow.bytes.assign(ShadowBitmapSize(Display.area.ymax), Config.background_byte);
  // A colour chosen before this call is replaced by the mode default.
  Display.colour = IsPlanar(kind) ? kEgaDefaultColour : kDefaultColour;
  Display.cursor = CursorState{};
  Display.text_column = 1;
  Display.text_line = 1;
  SelectPixelWriter();
  return true;
}

void InitMode() {
  if (Display.kind == SCREEN_MEMORY) {
    ClearShadowBitmap();
    return;
  }
  // Printer bands leave the screen mode and palette alone.
  if (Display.kind == SCREEN_PRINTER_BAND) return;
  platform::SetGraphicsMode(Display.geometry.width, Display.geometry.height);
  platform::Rgb palette[16];
  std::copy(platform::kEgaPalette, platform::kEgaPalette + 16, palette);
  // Mono-format pixels hold 0 or 1, so palette entry 1 alone decides the ink: the current colour's
  // entry on CGA, entry 15 on Hercules and AT&T; planar modes keep the full palette.
  if (Display.mode == SCREEN_CGA) {
    palette[1] = platform::kEgaPalette[Display.colour & COLOUR_MASK];  // the colour-select colour
  } else if (Display.mode == SCREEN_HERCULES || Display.mode == SCREEN_ATT) {
    palette[1] = platform::kEgaPalette[15];
  }
  platform::SetPalette(palette);
  RegisterTextModeFont();
}

void ResetClipWindow() {
  Display.clip = Display.area;
}

void SetColour(uint16_t colour) {
  Display.colour = colour;
}
void SetNormal() {
  // Only the XOR bit changes; plane and OR bits stay.
  Display.colour = static_cast<uint16_t>(Display.colour & ~COLOUR_XOR);
}
void SetInverse() {
  Display.colour = static_cast<uint16_t>(Display.colour | COLOUR_XOR);
}

// [SECTION] Pixels and lines

void PutPixel(int x, int y, uint16_t colour) {
  const DrawingArea& c = Display.clip;
  // x and y are relative to the clip window; negatives and points past xmax/ymax are dropped. With
  // a CGA clip (xmin 16, xmax 623), x = 607 plots at 623 and x = 608 is dropped.
  if (x < 0 || y < 0 || c.xmin + x > c.xmax || c.ymin + y > c.ymax) return;
  Display.pixel_writer(c.xmin + x, c.ymin + y, colour);
}

namespace {

// Steps from (x1, y1) to (x2, y2) along the major axis (x on ties), calling plot at every point.
template <typename Plot>
void Bresenham(int x1, int y1, int x2, int y2, Plot plot) {
  // The error grows by the minor length per step, and the minor coordinate moves once it passes
  // half the major length. Trace (0,0)-(4,2): points (0,0), (1,0), (2,1), (3,1), (4,2); always
  // major + 1 points, so a zero-length line plots one.
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  const bool x_major = dx >= dy;
  const int major = x_major ? dx : dy, minor = x_major ? dy : dx;
  const int threshold = major / 2;
  int error = 0, x = x1, y = y1;
  for (int step = 0; step <= major; ++step) {
    plot(x, y);
    if (x_major) {
      x += sx;
    } else {
      y += sy;
    }
    error += minor;
    if (error > threshold) {
      if (x_major) {
        y += sy;
      } else {
        x += sx;
      }
      error -= major;
    }
  }
}

}  // namespace

void DrawScreenLine(int x1, int y1, int x2, int y2, uint16_t colour) {
  Bresenham(x1, y1, x2, y2, [colour](int x, int y) {
    // The counter advances for every point, including those the pattern drops, and carries over
    // between calls, so the thinning phase continues from line to line.
    ++Display.dot_counter;
    const int column = Display.clip.xmin + x;
    // The pattern is tested at the absolute column, so dotted lines share the phase of spans at
    // the same columns.
    if (!(Display.pattern & (0x80 >> (column & 7)))) return;
    // Dots whose count is 1 mod 4 are dropped: one dot in four.
    if (!Display.solid && Display.dot_counter % 4 == 1) return;  // thinned rubber bands
    PutPixel(x, y, colour);
  });
}

void DrawMemoryLine(int x1, int y1, int x2, int y2) {
  const DrawingArea c = Display.clip;
  // Bit 7 of memory_ink is COLOUR_XOR, which here clears bits rather than inverting them.
  const bool clear = Display.memory_ink & COLOUR_XOR;
  // Points outside the clip window, or the bitmap, are dropped rather than wrapped into
  // neighbouring rows.
  Bresenham(x1, y1, x2, y2, [&](int x, int y) {
    if (x < 0 || y < 0 || c.xmin + x > c.xmax || c.ymin + y > c.ymax) return;
    const int column = c.xmin + x;
    if (column >= kShadowColumns * 8) return;
    // Row 20, column 5 lies at offset 20 x 96 + 5 + 1 = 1926.
    const size_t offset = ShadowOffset(c.ymin + y, column / 8);
    if (offset >= Display.shadow.bytes.size()) return;
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (column % 8));
    uint8_t& byte = Display.shadow.bytes[offset];
    byte = static_cast<uint8_t>(clear ? (byte & ~bit) : (byte | bit));
  });
}

// [SECTION] Spans and frames

void XorHSpan(int y, int xa, int xb) {
  const DrawingArea& c = Display.clip;
  // y is relative and may equal height, the clip's last row; xa and xb are absolute.
  if (y < 0 || y > c.height) return;
  if (xa > xb) std::swap(xa, xb);
  if (xb < c.xmin || xa > c.xmax) return;  // a span wholly outside draws nothing
  xa = std::max<int>(xa, c.xmin);
  xb = std::min<int>(xb, c.xmax);
  const int row = c.ymin + y;
  // Example xa = 19, xb = 30: column 2 takes 0xFF >> 3 = 0x1F (pixels 19..23), column 3 takes 0xFF
  // << 1 = 0xFE (pixels 24..30).
  for (int column = xa / 8; column <= xb / 8; ++column) {
    uint8_t mask = 0xFF;
    if (column == xa / 8) mask &= static_cast<uint8_t>(0xFF >> (xa % 8));
    if (column == xb / 8) mask &= static_cast<uint8_t>(0xFF << (7 - xb % 8));
    XorScreenByte(row, column, mask & Display.pattern);
  }
}

void XorVLine(int x, int ya, int yb) {
  const DrawingArea& c = Display.clip;
  // x is relative; ya and yb are absolute and clamped to the clip rows, and ya > yb draws nothing.
  if (x < 0 || x > c.width) return;
  ya = std::max<int>(ya, c.ymin);
  yb = std::min<int>(yb, c.ymax);
  const int column = c.xmin + x;
  const uint8_t bit = static_cast<uint8_t>(0x80 >> (column % 8));
  for (int row = ya; row <= yb; ++row) {
    // With row_mask 1 odd absolute rows are skipped, giving a dotted vertical.
    if (row & Display.row_mask) continue;
    XorScreenByte(row, column / 8, bit);
  }
}

void XorFrame(int kind, int x1, int y1, int x2, int y2) {
  struct Style {
    uint8_t pattern, row_mask;
  };
  // Pattern and row mask per kind: 0 and 2 solid, 1 dotted both ways, 3 dotted horizontals with
  // solid verticals; an out-of-range kind uses 0.
  static constexpr Style kStyles[] = {{0xFF, 0}, {0xAA, 1}, {0xFF, 0}, {0xAA, 0}};
  if (kind < 0 || kind > 3) kind = 0;
  ScopedValue pattern(Display.pattern, kStyles[kind].pattern);
  ScopedValue row_mask(Display.row_mask, kStyles[kind].row_mask);
  const DrawingArea& c = Display.clip;
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  // Coordinates are relative; spans get absolute columns and vertical lines absolute rows, as
  // those functions expect.
  XorHSpan(y1, c.xmin + x1, c.xmin + x2);
  // Equal rows or columns draw their edge once, since a second XOR would erase it; kind 1 draws
  // only the edges at y1 and x1.
  if (kind != 1 && y1 != y2) XorHSpan(y2, c.xmin + x1, c.xmin + x2);
  // Verticals stop one row short of each span so each corner is XORed once.
  XorVLine(x1, c.ymin + top + 1, c.ymin + bottom - 1);
  if (kind != 1 && x1 != x2) XorVLine(x2, c.ymin + top + 1, c.ymin + bottom - 1);
}

// [SECTION] Cursor

namespace {

// XORs the crosshair at relative (x, y); the same call erases it. The centre pixel belongs to the
// horizontal line only, so that the crossing is not cancelled.
void XorCrosshair(int x, int y, bool full_screen) {
  const DrawingArea& c = Display.clip;
  if (x > Display.area.xmax) return;
  // Drawn in the configured cursor colour, whose planes XorScreenByte flips on EGA/VGA.
  ScopedValue colour(Display.colour, static_cast<uint16_t>(Config.cursor_colour));
  ScopedValue pattern(Display.pattern);
  ScopedValue row_mask(Display.row_mask);
  const int row = c.ymin + y;
  if (full_screen) {
    // 0xEE leaves out every fourth pixel and row_mask 1 every other row, so the full crosshair is
    // dotted.
    Display.pattern = 0xEE;
    Display.row_mask = 1;
    XorHSpan(y, c.xmin, c.xmax);
    XorVLine(x, c.ymin, row - 1);
    XorVLine(x, row + 1, c.ymax);
  } else {
    const int cell = Display.geometry.cell_height;
    Display.pattern = 0xFF;
    Display.row_mask = 0;
    // Small cross: 33 pixels across and cell_height rows above and below, 8 each way on CGA.
    XorHSpan(y, c.xmin + x - 16, c.xmin + x + 16);
    XorVLine(x, row - cell, row - 1);
    XorVLine(x, row + 1, row + cell);
  }
}

}  // namespace

void ShowCursor(int x, int y) {
  CursorState& cursor = Display.cursor;
  if (cursor.visible) {
    MoveCursor(x, y);
    return;
  }
  cursor.x = static_cast<int16_t>(x);
  cursor.y = static_cast<int16_t>(y);
  // The shape is recorded so that erasing matches it even if full_screen changes while shown.
  cursor.drawn_full_screen = cursor.full_screen;
  XorCrosshair(x, y, cursor.drawn_full_screen);
  cursor.visible = true;
}

void HideCursor() {
  CursorState& cursor = Display.cursor;
  if (!cursor.visible) return;
  // The same XOR at the same place removes it.
  XorCrosshair(cursor.x, cursor.y, cursor.drawn_full_screen);
  cursor.visible = false;
}

void MoveCursor(int x, int y) {
  CursorState& cursor = Display.cursor;
  // An unchanged position also leaves a new full_screen unapplied until the next move, or the next
  // ShowCursor after hiding.
  if (!cursor.visible || (x == cursor.x && y == cursor.y)) return;
  XorCrosshair(cursor.x, cursor.y, cursor.drawn_full_screen);
  cursor.x = static_cast<int16_t>(x);
  cursor.y = static_cast<int16_t>(y);
  cursor.drawn_full_screen = cursor.full_screen;
  XorCrosshair(x, y, cursor.drawn_full_screen);
}
