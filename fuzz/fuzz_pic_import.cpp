// FILE/IMPORT PIC reader (what follows the 17 header bytes, whatever they hold).
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_foreign_import.h"
#include "output/foreign_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_import::Prepare();
  const int64_t baseline = FreeMemory();
  const ImportResult r = ImportPicBytes(std::span(data, size));
  if (r.objects != ObjectStore.count) __builtin_trap();
  fuzz_import::CheckAndFree(baseline);
  return 0;
}
