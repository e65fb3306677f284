// The printer stream reader.
#include "output/printer_decode.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

// Every printer code in both decoders begins with this escape byte.
constexpr uint8_t ESC = 27;

// Dots placed so far, grown on demand.
struct Canvas {
  // Each row is grown only as far as its last dot, so rows may differ in length; width is the
  // widest of them, which Page pads every row to.
  std::vector<std::vector<uint8_t>> rows;
  int width = 0;
  // Negative coordinates are dropped; otherwise the canvas grows to hold (x, y) and the dot is set
  // to 1.
  void Set(int x, int y) {
    if (x < 0 || y < 0) return;
    if (static_cast<size_t>(y) >= rows.size()) rows.resize(y + 1);
    std::vector<uint8_t>& row = rows[y];
    if (static_cast<size_t>(x) >= row.size()) row.resize(x + 1, 0);
    row[x] = 1;
    width = std::max(width, x + 1);
  }
  // Widens the page to x columns, with x already one past the last column, and adds blank rows up
  // to y; a y of -1 adds no rows.
  void Extend(int x, int y) {
    width = std::max(width, x);
    if (y >= 0 && static_cast<size_t>(y) >= rows.size()) rows.resize(y + 1);
  }
  // Flattens the rows into a width-by-height array, row by row, with absent dots as 0. A decode
  // that stops with an error still returns the dots read before it.
  PrintedPage Page(std::string error) const {
    PrintedPage page;
    page.width = width;
    page.height = static_cast<int>(rows.size());
    page.dots.assign(static_cast<size_t>(page.width) * page.height, 0);
    for (int y = 0; y < page.height; ++y)
      for (size_t x = 0; x < rows[y].size(); ++x)
        page.dots[static_cast<size_t>(y) * page.width + x] = rows[y][x];
    page.error = std::move(error);
    return page;
  }
};

// Errors name the offset of the code's first byte, e.g. "byte 12: unknown code ESC 63".
std::string At(size_t offset, const std::string& what) {
  return "byte " + std::to_string(offset) + ": " + what;
}

// 9-pin and 24-pin: ESC/P line spacing, bit-image graphics, CR, LF, FF and reset.
PrintedPage DecodeDotMatrix(bool pins24, std::span<const uint8_t> s) {
  Canvas canvas;
  int x = 0, y = 0;
  // One step is 1/216 inch on the 9-pin and 1/180 inch on the 24-pin, so 36 and 30 steps are both
  // 1/6 inch.
  int spacing = pins24 ? 30 : 36;  // 1/6 inch
  size_t i = 0;
  auto need = [&](size_t n) { return i + n <= s.size(); };
  while (i < s.size()) {
    const uint8_t c = s[i];
    // CR only returns to column 0; a later graphics code overprints the same line.
    if (c == '\r') {
      x = 0;
      ++i;
    } else if (c == '\n') {
      y += spacing;
      ++i;
    } else if (c == 12) {
      ++i;
    } else if (c == ESC) {
      if (!need(2)) return canvas.Page(At(i, "the stream ends inside a code"));
      const uint8_t op = s[i + 1];
      if (op == '@') {
        spacing = pins24 ? 30 : 36;
        i += 2;
      } else if (op == '3') {
        if (!need(3)) return canvas.Page(At(i, "the stream ends inside a code"));
        // ESC 3 n sets the line feed to n steps.
        spacing = s[i + 2];
        i += 3;
      } else if (op == 'K' || op == 'L' || op == 'Y' || op == 'Z' || op == '*') {
        size_t at = i + 2;
        int bytes_per_column = 1;
        if (op == '*') {
          if (!need(3)) return canvas.Page(At(i, "the stream ends inside a code"));
          // ESC * m takes three bytes per column (24 dots) when m is 32 or more, else one.
          bytes_per_column = s[at] >= 32 ? 3 : 1;
          ++at;
        }
        if (at + 2 > s.size()) return canvas.Page(At(i, "the stream ends inside a code"));
        // The column count is little-endian: bytes 0xD0 0x02 give 720 columns.
        const int n = s[at] | (s[at + 1] << 8);
        at += 2;
        if (at + static_cast<size_t>(n) * bytes_per_column > s.size())
          return canvas.Page(At(i, "the graphics data is cut short"));
        for (int col = 0; col < n; ++col, ++x) {
          for (int part = 0; part < bytes_per_column; ++part) {
            const uint8_t bits = s[at + static_cast<size_t>(col) * bytes_per_column + part];
            for (int d = 0; d < 8; ++d) {
              if (!(bits & (0x80 >> d))) continue;
              if (pins24 || bytes_per_column == 3) {
                canvas.Set(x, y + 8 * part + d);
              } else {
                // Pins 1/72 inch apart, the paper in 1/216-inch steps: three steps hold two rows.
                const int pos = y + 3 * d;
                // A pin at step pos lands in row 2*(pos/3) + pos%3. With y = 0 the pins fill rows
                // 0, 2, 4 and so on; a pass one step lower (y = 1) fills rows 1, 3, 5.
                canvas.Set(x, 2 * (pos / 3) + pos % 3);
              }
            }
          }
        }
        // Trailing blank columns still widen the page.
        canvas.Extend(x, -1);
        i = at + static_cast<size_t>(n) * bytes_per_column;
      } else {
        return canvas.Page(At(i, "unknown code ESC " + std::to_string(op)));
      }
    } else {
      return canvas.Page(At(i, "unexpected byte " + std::to_string(c)));
    }
  }
  // The paper advanced past the last row is part of the page.
  canvas.Extend(0, (pins24 ? y : 2 * (y / 3) + y % 3) - 1);
  return canvas.Page("");
}

// Raster: PCL escape sequences; "ESC *b n W" followed by n bytes is one row of dots.
PrintedPage DecodeRaster(std::span<const uint8_t> s) {
  Canvas canvas;
  int y = 0;
  size_t i = 0;
  while (i < s.size()) {
    const uint8_t c = s[i];
    if (c == 12 || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != ESC) return canvas.Page(At(i, "unexpected byte " + std::to_string(c)));
    // ESC E (reset) takes no parameters and is skipped.
    if (i + 1 < s.size() && s[i + 1] == 'E') {
      i += 2;
      continue;
    }
    if (i + 2 >= s.size()) return canvas.Page(At(i, "the stream ends inside a code"));
    const uint8_t family = s[i + 1], group = s[i + 2];
    // Only parameterised codes with a family byte from '!' to '/' are read.
    if (family < '!' || family > '/') return canvas.Page(At(i, "unknown code"));
    size_t at = i + 3;
    // Values with parameter letters; a lower-case letter goes on, an upper-case one ends.
    for (;;) {
      long value = 0;
      bool negative = false;
      if (at < s.size() && (s[at] == '-' || s[at] == '+')) negative = s[at++] == '-';
      while (at < s.size() && (std::isdigit(s[at]) || s[at] == '.')) {
        if (s[at] != '.') value = value * 10 + (s[at] - '0');
        ++at;
      }
      if (at >= s.size()) return canvas.Page(At(i, "the stream ends inside a code"));
      const uint8_t letter = s[at++];
      if (negative) value = -value;
      // ESC *b n W is followed by n data bytes that form one row, the high bit leftmost. Data
      // bytes 0x80 0x01 set x = 0 and x = 15. A row of n = 0 still adds a blank row.
      if (family == '*' && group == 'b' && (letter == 'W' || letter == 'w')) {
        if (value < 0 || at + value > s.size())
          return canvas.Page(At(i, "the raster data is cut short"));
        for (long b = 0; b < value; ++b)
          for (int d = 0; d < 8; ++d)
            if (s[at + b] & (0x80 >> d)) canvas.Set(static_cast<int>(8 * b + d), y);
        canvas.Extend(0, y);
        ++y;
        at += value;
      }
      // An upper-case letter ends the code; a lower-case one is followed by another value of the
      // same family and group.
      if (!std::islower(letter)) break;
    }
    i = at;
  }
  return canvas.Page("");
}

}  // namespace

PrintedPage DecodePrinterStream(int device, std::span<const uint8_t> bytes) {
  // Device 3 is the raster printer and 4 the 24-pin; any other number is read as the 9-pin stream.
  if (device == 3) return DecodeRaster(bytes);
  return DecodeDotMatrix(device == 4, bytes);
}
