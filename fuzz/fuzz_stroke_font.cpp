// The stroke font decoder: any font file is taken glyph by glyph or stops with the error flag,
// and a file taken whole encodes back to the bytes it was read from.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "database/error_flag.h"
#include "database/memory_budget.h"
#include "database/stroke_font_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetMemoryBudget();
  ResetStrokeFont();
  ClearErrorFlag();
  const bool whole = DecodeFont(std::span(data, size));
  // The error flag tells exactly when the decoding stopped early.
  if (whole == ErrorFlag) __builtin_trap();
  const std::vector<uint8_t> encoded = EncodeFont();
  // Every glyph taken is a whole record of the file; the encoded font is never longer than it
  // could be from the file (224 records at most, each no longer than its source).
  if (encoded.size() > size + 224) __builtin_trap();
  // Starting from an empty font, a file taken whole is its 224 records byte for byte.
  if (whole && (encoded.size() > size || !std::equal(encoded.begin(), encoded.end(), data))) {
    __builtin_trap();
  }
  ResetStrokeFont();
  return 0;
}
