// FILE/IMPORT ASCII and VALUE readers: the first byte chooses the mode, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_foreign_import.h"
#include "output/foreign_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz_import::Prepare();
  const int64_t baseline = FreeMemory();
  TextImportOptions options;
  options.mode = (data[0] & 1) ? IMPORT_VALUE : IMPORT_ASCII;
  options.text_height = 20;
  const ImportResult r = ImportTextLines(std::span(data + 1, size - 1), options);
  if (r.objects != ObjectStore.count) __builtin_trap();
  fuzz_import::CheckAndFree(baseline);
  return 0;
}
