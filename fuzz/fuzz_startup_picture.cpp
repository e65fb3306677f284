// The start-up picture decoder: any picture file is placed or refused, never written outside
// the off-screen image, for every screen kind.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "database/error_flag.h"
#include "graphics/display.h"
#include "shell/startup_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte chooses the screen kind, the rest is the file.
  const int16_t kinds[] = {SCREEN_CGA, SCREEN_HERCULES, SCREEN_ATT, SCREEN_EGA, SCREEN_VGA};
  const int16_t kind = kinds[data[0] % 5];
  const ScreenGeometry* geometry = FindScreenGeometry(kind);
  // The image exactly as large as the display driver makes it for the mode, so that
  // AddressSanitizer sees any write beyond it.
  std::vector<uint8_t> bitmap(ShadowBitmapSize(DrawingAreaFor(*geometry).ymax));
  ClearErrorFlag();
  PlaceStartupPicture(std::span(data + 1, size - 1), bitmap, kind);
  // Byte 0 of every row is never written.
  for (size_t row = 0; row < bitmap.size(); row += kShadowRowBytes) {
    if (bitmap[row] != 0) __builtin_trap();
  }
  return 0;
}
