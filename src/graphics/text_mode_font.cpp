// Builds the text-mode font: doubled 8x8 glyphs for ASCII, and procedural box-drawing pieces whose
// single and double arms join cleanly with their neighbours in every combination.
#include "graphics/text_mode_font.h"

#include <cstring>

#include "graphics/screen_font.h"
#include "platform/platform.h"

namespace {

constexpr int kRows = 16;
// Where single lines run and around which double lines sit (one pixel either side).
constexpr int kMidX = 3;
constexpr int kMidY = 7;

// Arms of a box-drawing piece: 0 none, 1 single line, 2 double line.
struct BoxPiece {
  uint8_t code;
  uint8_t up, down, left, right;
};

constexpr BoxPiece kBoxPieces[] = {
    {179, 1, 1, 0, 0}, {180, 1, 1, 1, 0}, {181, 1, 1, 2, 0}, {182, 2, 2, 1, 0}, {183, 0, 2, 1, 0},
    {184, 0, 1, 2, 0}, {185, 2, 2, 2, 0}, {186, 2, 2, 0, 0}, {187, 0, 2, 2, 0}, {188, 2, 0, 2, 0},
    {189, 2, 0, 1, 0}, {190, 1, 0, 2, 0}, {191, 0, 1, 1, 0}, {192, 1, 0, 0, 1}, {193, 1, 0, 1, 1},
    {194, 0, 1, 1, 1}, {195, 1, 1, 0, 1}, {196, 0, 0, 1, 1}, {197, 1, 1, 1, 1}, {198, 1, 1, 0, 2},
    {199, 2, 2, 0, 1}, {200, 2, 0, 0, 2}, {201, 0, 2, 0, 2}, {202, 2, 0, 2, 2}, {203, 0, 2, 2, 2},
    {204, 2, 2, 0, 2}, {205, 0, 0, 2, 2}, {206, 2, 2, 2, 2}, {207, 1, 0, 2, 2}, {208, 2, 0, 1, 1},
    {209, 0, 1, 2, 2}, {210, 0, 2, 1, 1}, {211, 2, 0, 0, 1}, {212, 1, 0, 0, 2}, {213, 0, 1, 0, 2},
    {214, 0, 2, 0, 1}, {215, 2, 2, 1, 1}, {216, 1, 1, 2, 2}, {217, 1, 0, 1, 0}, {218, 0, 1, 0, 1},
};

void Set(TextModeGlyph& g, int x, int y, bool on) {
  const uint8_t bit = static_cast<uint8_t>(0x80 >> x);
  g[y] = static_cast<uint8_t>(on ? (g[y] | bit) : (g[y] & ~bit));
}

void HRun(TextModeGlyph& g, int y, int x1, int x2, bool on) {
  for (int x = x1; x <= x2; ++x) Set(g, x, y, on);
}

void VRun(TextModeGlyph& g, int x, int y1, int y2, bool on) {
  for (int y = y1; y <= y2; ++y) Set(g, x, y, on);
}

// Double arms are drawn as three-pixel bands whose middle line is then carved out, so that the
// outer and inner walls of joining double lines meet; single arms are drawn last, stopping at the
// near wall of a double line that passes through and reaching its far wall otherwise.
void DrawBoxPiece(const BoxPiece& p, TextModeGlyph& g) {
  const bool v_double = p.up == 2 || p.down == 2;
  const bool h_double = p.left == 2 || p.right == 2;
  const bool v_through = p.up && p.down;
  const bool h_through = p.left && p.right;
  const int left_end = kMidX + (v_double ? 1 : 0);
  const int right_start = kMidX - (v_double ? 1 : 0);
  const int up_end = kMidY + (h_double ? 1 : 0);
  const int down_start = kMidY - (h_double ? 1 : 0);

  for (int d = -1; d <= 1; ++d) {
    if (p.left == 2) HRun(g, kMidY + d, 0, left_end, true);
    if (p.right == 2) HRun(g, kMidY + d, right_start, 7, true);
    if (p.up == 2) VRun(g, kMidX + d, 0, up_end, true);
    if (p.down == 2) VRun(g, kMidX + d, down_start, kRows - 1, true);
  }
  if (p.left == 2) HRun(g, kMidY, 0, kMidX, false);
  if (p.right == 2) HRun(g, kMidY, kMidX, 7, false);
  if (p.up == 2) VRun(g, kMidX, 0, kMidY, false);
  if (p.down == 2) VRun(g, kMidX, kMidY, kRows - 1, false);

  // A single line that runs straight on through the piece stays unbroken (a crossing).
  auto single_end = [](int mid, bool other_double, bool other_through, bool straight, int dir) {
    if (straight || !other_double) return mid;
    return mid + (other_through ? -dir : dir);
  };
  if (p.left == 1) HRun(g, kMidY, 0, single_end(kMidX, v_double, v_through, p.right == 1, 1), true);
  if (p.right == 1)
    HRun(g, kMidY, single_end(kMidX, v_double, v_through, p.left == 1, -1), 7, true);
  if (p.up == 1) VRun(g, kMidX, 0, single_end(kMidY, h_double, h_through, p.down == 1, 1), true);
  if (p.down == 1) {
    VRun(g, kMidX, single_end(kMidY, h_double, h_through, p.up == 1, -1), kRows - 1, true);
  }
}

struct TextFontTable {
  TextModeGlyph glyphs[256];
};

TextFontTable BuildTextFont() {
  TextFontTable font;
  std::memset(font.glyphs, 0, sizeof font.glyphs);
  for (int code = 32; code <= 126; ++code) {
    const uint8_t* rows = Glyph8x8(code);
    for (int y = 0; y < kRows; ++y) font.glyphs[code][y] = rows[y / 2];
  }
  for (const BoxPiece& p : kBoxPieces) DrawBoxPiece(p, font.glyphs[p.code]);
  for (int y = 0; y < kRows; ++y) {
    const uint8_t light = (y % 2 == 0) ? 0x88 : 0x22;  // one pixel in four
    const uint8_t medium = (y % 2 == 0) ? 0xAA : 0x55;
    font.glyphs[176][y] = light;
    font.glyphs[177][y] = medium;
    font.glyphs[178][y] = static_cast<uint8_t>(~light);
    font.glyphs[219][y] = 0xFF;
    font.glyphs[220][y] = y >= kRows / 2 ? 0xFF : 0x00;  // lower half
    font.glyphs[221][y] = 0xF0;                          // left half
    font.glyphs[222][y] = 0x0F;                          // right half
    font.glyphs[223][y] = y < kRows / 2 ? 0xFF : 0x00;   // upper half
  }
  return font;
}

}  // namespace

const TextModeGlyph* TextModeFont() {
  static const TextFontTable font = BuildTextFont();
  return font.glyphs;
}

void RegisterTextModeFont() {
  platform::SetTextFont(TextModeFont());
}
