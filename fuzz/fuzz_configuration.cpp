// The configuration reader: any quenzel.cfg is taken whole, or ignored, never half-applied.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "database/config_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetConfig();
  const ConfigBytes before = EncodeConfigBlock(Config);
  const ConfigFileKind kind = TakeConfigFile(std::span(data, size), &Config);
  const ConfigBytes after = EncodeConfigBlock(Config);
  if (kind == CONFIG_FILE_TAKEN) {
    // A block that was taken is the file's block byte for byte.
    if (size < kConfigBlockSize) __builtin_trap();
    if (std::memcmp(after.data(), data, kConfigBlockSize) != 0) __builtin_trap();
  } else if (after != before) {
    __builtin_trap();  // an ignored file leaves the built-in block
  }
  return 0;
}
