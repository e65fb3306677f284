// The configuration reader: any quenzel.cfg is taken whole, or ignored, never half-applied.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "database/error_flag.h"
#include "fuzz/fuzz_files.h"
#include "shell/configuration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = WriteFuzzFile(kConfigFileName, data, size);
  if (dir.empty()) return 0;

  ResetConfig();
  ClearErrorFlag();
  const ConfigBytes before = EncodeConfigBlock(Config);
  const bool taken = ReadConfiguration(dir);
  const ConfigBytes after = EncodeConfigBlock(Config);
  if (taken) {
    // A block that was taken is the file's block, but for the rotate angle reset at every read.
    if (size < kConfigBlockSize) __builtin_trap();
    if (std::memcmp(after.data(), data, 30) != 0) __builtin_trap();
    if (std::memcmp(after.data() + 36, data + 36, kConfigBlockSize - 36) != 0) __builtin_trap();
  } else if (std::memcmp(after.data() + 36, before.data() + 36, kConfigBlockSize - 36) != 0 ||
             std::memcmp(after.data(), before.data(), 30) != 0) {
    __builtin_trap();  // an ignored file leaves the built-in block
  }
  return 0;
}
