// DXF import (dxflib's reader and ours): any text leaves a consistent drawing and symbol table.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_foreign_import.h"
#include "output/dxf_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_import::Prepare();
  const int64_t baseline = FreeMemory();
  const DxfImportResult r = ImportDxfBytes(std::span(data, size), DxfImportOptions{});
  if (r.objects != ObjectStore.count) __builtin_trap();
  fuzz_import::CheckAndFree(baseline);
  return 0;
}
