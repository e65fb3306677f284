// Screen images: capture from the shadow bitmap and put back onto the screen.
#include "graphics/image.h"

#include <algorithm>
#include <iterator>

#include "database/memory_budget.h"
#include "graphics/display.h"

void ResetImages() {
  Images = ImageState{};
}

// [SECTION] Capture and put back

namespace {

// The shadow bitmap's byte at screen byte column `column` of `row`, or nullptr outside it.
uint8_t* ShadowByte(int row, int column) {
  if (row < 0 || column < -1 || column >= kShadowColumns) return nullptr;
  const size_t offset = ShadowOffset(row, column);
  if (offset >= Display.shadow.bytes.size()) return nullptr;
  return &Display.shadow.bytes[offset];
}

}  // namespace

ImageBuffer GetImage(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int64_t w = int64_t{x2 / 8} - x1 / 8 + 2;
  const int64_t h = int64_t{y2} - y1 + 1;
  const int64_t size = kImageHeaderBytes + w * h;
  // What no header or drawing file could describe is refused like a memory shortage.
  if (w * h > kMaxImageBytes || !ChargeMemory(size)) return {};
  ImageBuffer image(static_cast<size_t>(size));
  SetImageHeader(&image, static_cast<int>(w), static_cast<int>(h));
  const int first_column = x1 / 8 - 1;
  size_t at = kImageHeaderBytes;
  for (int row = y1; row <= y2; ++row) {
    for (int i = 0; i < w; ++i, ++at) {
      uint8_t* byte = ShadowByte(row, first_column + i);
      if (!byte) continue;
      if (Images.invert_on_capture) *byte = static_cast<uint8_t>(~*byte);
      image[at] = *byte;
    }
  }
  return image;
}

void PutImage(const ImageBuffer& image, int x, int y) {
  const int w = ImageWidth(image), h = ImageHeight(image);
  if (w <= 0 || h <= 0) return;
  const int first_column = x / 8 - 1;
  const int last_row = std::min(y + h - 1, static_cast<int>(Display.area.ymax));
  for (int row = y, k = 0; row <= last_row; ++row, ++k) {
    const size_t start = kImageHeaderBytes + static_cast<size_t>(k) * w;
    if (start + w > image.size()) return;  // a block shorter than its header says
    for (int i = 0; i < w; ++i) WriteScreenByte(row, first_column + i, image[start + i]);
  }
}
