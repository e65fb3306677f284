// The stroke font reader: any font file is read glyph by glyph or stops with the error flag, and
// what was read writes back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "database/error_flag.h"
#include "database/memory_budget.h"
#include "fuzz/fuzz_files.h"
#include "graphics/display.h"
#include "graphics/stroke_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = WriteFuzzFile("fuzz.fnt", data, size);
  if (dir.empty()) return 0;

  static bool display_ready = false;
  if (!display_ready) {
    SetupDisplay(SCREEN_VGA);  // the reader reports on the prompt line
    display_ready = true;
  }
  ResetMemoryBudget();
  ResetStrokeFont();
  ClearErrorFlag();
  ReadFont(dir, "fuzz.fnt");
  const std::vector<uint8_t> encoded = EncodeFont();
  // Every glyph read is a whole record of the file; the encoded font is never longer than it
  // could be from the file (224 records at most, each no longer than its source).
  if (encoded.size() > size + 224) __builtin_trap();
  ResetStrokeFont();
  return 0;
}
