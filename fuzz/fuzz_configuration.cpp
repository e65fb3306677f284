// The configuration reader: any quenzel.cfg is taken whole, or ignored, never half-applied.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "database/error_flag.h"
#include "shell/configuration.h"

namespace {

std::string FuzzDirectory() {
  static std::string dir;
  if (dir.empty()) {
    char pattern[] = "/tmp/quenzel-fuzz-cfg-XXXXXX";
    dir = std::string(mkdtemp(pattern)) + "/";
  }
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = FuzzDirectory();
  FILE* file = std::fopen((dir + kConfigFileName).c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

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
