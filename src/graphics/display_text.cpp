// Display driver: 8x8 text on the graphics screen, the prompt line and the progress count.
#include <cstdio>
#include <cstdlib>

#include "graphics/display.h"
#include "graphics/screen_font.h"

namespace {

constexpr size_t kMaxPrompt = 120;

bool IsPlanarMode() {
  return Display.mode == SCREEN_EGA || Display.mode == SCREEN_VGA;
}

// First pixel row of a text line; row 0 of the screen stays free.
int LineTop(int line) {
  return (line - 1) * Display.geometry.cell_height + 1;
}

}  // namespace

void SetTextPosition(int column, int line) {
  Display.text_column = static_cast<int16_t>(column);
  Display.text_line = static_cast<int16_t>(line);
}

void WriteText(std::string_view text, int raise) {
  const int cell = Display.geometry.cell_height;
  const int bytes_per_row = Display.geometry.bytes_per_row;
  const bool inverse = Display.colour & COLOUR_XOR;
  for (char ch : text) {
    const uint8_t* glyph = Glyph8x8(static_cast<uint8_t>(ch));
    const int column = Display.text_column - 1;
    int row = LineTop(Display.text_line) - raise;
    for (int i = 0; i < 8; ++i) {
      const uint8_t bits = inverse ? static_cast<uint8_t>(~glyph[i]) : glyph[i];
      WriteScreenByte(row++, column, bits);
      // A 12-row cell repeats the odd glyph rows.
      if (cell == 12 && (i & 1)) WriteScreenByte(row++, column, bits);
    }
    Display.text_column = static_cast<int16_t>(Display.text_column % bytes_per_row + 1);
  }
}

void WriteTextAt(int column, int line, std::string_view text, int raise) {
  SetTextPosition(column, line);
  WriteText(text, raise);
}

void ShowPromptLine(std::string_view text, int line) {
  Display.last_prompt = std::string(text.substr(0, kMaxPrompt));
  const int bytes_per_row = Display.geometry.bytes_per_row;
  const int n = std::abs(line);
  std::string shown = " " + Display.last_prompt;
  shown.resize(static_cast<size_t>(bytes_per_row), ' ');
  const uint16_t saved = Display.colour;
  if (IsPlanarMode()) {
    // A bar in colour 1 under text in colour 2: light text on a dark bar.
    SetColour(1);
    const int top = LineTop(n);
    for (int row = top; row < top + Display.geometry.cell_height; ++row) {
      for (int column = 0; column < bytes_per_row; ++column) ReplaceScreenByte(row, column, 0xFF);
    }
    SetColour(2);
    WriteTextAt(1, n, shown);
  } else {
    if (line > 0) {
      SetInverse();
    } else {
      SetNormal();
    }
    WriteTextAt(1, n, shown);
  }
  // The drawing colour (a /SET= colour among them) stays what it was.
  SetColour(saved);
  SetTextPosition(static_cast<int>(Display.last_prompt.size()) + 3, n);
}

const std::string& LastPrompt() {
  return Display.last_prompt;
}

void ShowCount(int n) {
  char field[16];
  std::snprintf(field, sizeof field, "%5d", n);
  const uint16_t saved_colour = Display.colour;
  const int16_t saved_column = Display.text_column, saved_line = Display.text_line;
  SetNormal();
  WriteTextAt(Display.geometry.text_columns - 6, Display.geometry.text_lines - 1, field);
  SetColour(saved_colour);
  SetTextPosition(saved_column, saved_line);
}
