// Display driver: the drawing window against the shadow bitmap (save, restore, clear, scroll) and
// the dragged image XORed from the shadow bitmap.
#include <algorithm>

#include "graphics/display.h"

#include "database/config_block.h"

namespace {

// Rows and byte columns of the drawing window that save, restore, clear and scroll cover.
struct WindowBytes {
  int first_row, last_row;  // ymin .. ymax - 1
  int first_column, columns;
};

WindowBytes DrawingWindowBytes() {
  const DrawingArea& a = Display.area;
  return WindowBytes{a.ymin, a.ymax - 1, a.xmin / 8, a.width / 8 + 1};
}

uint8_t ShadowByte(int row, int column) {
  if (row < 0 || column < 0 || column >= kShadowColumns) return 0;
  const size_t offset = ShadowOffset(row, column);
  return offset < Display.shadow.bytes.size() ? Display.shadow.bytes[offset] : 0;
}

void SetShadowByte(int row, int column, uint8_t value) {
  if (row < 0 || column < 0 || column >= kShadowColumns) return;
  const size_t offset = ShadowOffset(row, column);
  if (offset < Display.shadow.bytes.size()) Display.shadow.bytes[offset] = value;
}

}  // namespace

void CopyScreenToShadow() {
  const WindowBytes w = DrawingWindowBytes();
  for (int row = w.first_row; row <= w.last_row; ++row) {
    for (int i = 0; i < w.columns; ++i) {
      SetShadowByte(row, w.first_column + i, ReadScreenByte(row, w.first_column + i));
    }
  }
}

void CopyShadowToScreen() {
  const WindowBytes w = DrawingWindowBytes();
  const std::vector<uint8_t>& shadow = Display.shadow.bytes;
  for (int row = w.first_row; row <= w.last_row; ++row) {
    const bool whole_row = row >= 0 && w.first_column >= 0 &&
                           w.first_column + w.columns <= kShadowColumns &&
                           ShadowOffset(row, w.first_column + w.columns - 1) < shadow.size();
    if (whole_row) {
      ReplaceScreenBytes(row, w.first_column, shadow.data() + ShadowOffset(row, w.first_column),
                         w.columns);
      continue;
    }
    for (int i = 0; i < w.columns; ++i) {
      ReplaceScreenByte(row, w.first_column + i, ShadowByte(row, w.first_column + i));
    }
  }
}

void SaveDrawingArea() {
  if (Display.shadow_in_use) CopyScreenToShadow();
}

void RestoreDrawingArea() {
  if (Display.shadow_in_use) CopyShadowToScreen();
}

void ClearDrawingArea() {
  const WindowBytes w = DrawingWindowBytes();
  for (int row = w.first_row; row <= w.last_row; ++row) {
    ReplaceScreenBytes(row, w.first_column, &Config.background_byte, w.columns, true);
  }
}

void ClearShadowBitmap() {
  std::fill(Display.shadow.bytes.begin(), Display.shadow.bytes.end(), Config.background_byte);
}

void ClearOutsideDrawingArea() {
  uint8_t* frame = platform::Framebuffer();
  const int width = platform::FrameWidth();
  const DrawingArea& a = Display.area;
  const int height = platform::FrameHeight();
  // Whole rows above and below the window, and the margins left and right of it.
  const int left = std::clamp<int>(a.xmin, 0, width), right = std::clamp<int>(a.xmax + 1, 0, width);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = frame + static_cast<size_t>(y) * width;
    if (y < a.ymin || y > a.ymax || left >= right) {
      std::fill(row, row + width, 0);
      continue;
    }
    std::fill(row, row + left, 0);
    std::fill(row + right, row + width, 0);
  }
}

void ScrollDrawingArea(int dx, int dy) {
  const WindowBytes w = DrawingWindowBytes();
  for (int row = w.first_row; row <= w.last_row; ++row) {
    const int source = row + dy;
    const bool inside = source >= w.first_row && source <= w.last_row;
    for (int i = 0; i < w.columns; ++i) {
      const int from = i - dx;
      uint8_t bits = Config.background_byte;
      if (inside && from >= 0 && from < w.columns) bits = ShadowByte(source, w.first_column + from);
      ReplaceScreenByte(row, w.first_column + i, bits);
    }
  }
}

void XorShadowImage(int dx, int dy, int x1, int y1, int x2, int y2) {
  constexpr int kRowMargin = 2;
  const DrawingArea& c = Display.clip;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Absolute source columns whose displaced position stays inside the clip window.
  const int left = std::max({c.xmin + x1, c.xmin - dx, static_cast<int>(c.xmin)});
  const int right = std::min({c.xmin + x2, c.xmax - dx, static_cast<int>(c.xmax)});
  if (left > right) return;
  const int first_column = left / 8, columns = right / 8 - first_column + 1;
  if (columns >= Display.geometry.bytes_per_row) return;
  // Source rows with a small margin, limited so that source and destination stay in the window.
  const int top = std::max({c.ymin + y1 - kRowMargin, c.ymin - dy, static_cast<int>(c.ymin)});
  const int bottom = std::min({c.ymin + y2 + kRowMargin, c.ymax - dy, static_cast<int>(c.ymax)});
  const int shift = dx & 7;        // bits within a byte (dx mod 8, also for negative dx)
  const int byte_shift = dx >> 3;  // whole bytes (dx div 8, rounded down)
  for (int row = top; row <= bottom; ++row) {
    unsigned carry = 0;
    for (int i = 0; i <= columns; ++i) {
      const unsigned source = i < columns ? ShadowByte(row, first_column + i) : 0;
      const uint8_t bits = static_cast<uint8_t>((source >> shift) | carry);
      carry = (source << (8 - shift)) & 0xFF;
      const int column = first_column + i + byte_shift;
      // Only the pixels inside the clip window are touched.
      uint8_t mask = 0;
      for (int b = 0; b < 8; ++b) {
        const int x = column * 8 + b;
        if (x >= c.xmin && x <= c.xmax) mask |= static_cast<uint8_t>(0x80 >> b);
      }
      if (bits & mask) XorScreenByte(row + dy, column, bits & mask);
    }
  }
}
