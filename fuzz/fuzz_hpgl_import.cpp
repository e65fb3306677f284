// FILE/IMPORT HPGL reader.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_foreign_import.h"
#include "output/foreign_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_import::Prepare();
  // Taken after Prepare, so the store's one-time sizing is not counted; CheckAndFree traps unless
  // freeing the drawing returns memory to exactly this value.
  const int64_t baseline = FreeMemory();
  const ImportResult r = ImportHpglBytes(std::span(data, size), WorldPoint{});
  // The reader's reported object count must equal what the store actually holds.
  if (r.objects != ObjectStore.count) __builtin_trap();
  fuzz_import::CheckAndFree(baseline);
  return 0;
}
