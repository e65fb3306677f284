// Unpacking of packed screen images: any bytes are unpacked or refused, never read or written
// outside the block.
#include <cstddef>
#include <cstdint>

#include "graphics/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ImageBuffer image(data, data + size);
  if (UnpackImage(&image)) {
    // An unpacked image holds its header and every pixel byte it announces.
    if (static_cast<int64_t>(image.size()) < ImageBlockSize(image)) __builtin_trap();
  }
  return 0;
}
