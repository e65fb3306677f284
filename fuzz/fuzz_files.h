// For fuzz targets whose reader takes a file: the input written to a private directory.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Writes the input as DIR/name and returns DIR (with a trailing "/"), or "" when it cannot.
inline std::string WriteFuzzFile(const char* name, const uint8_t* data, size_t size) {
  static std::string dir;
  if (dir.empty()) {
    char pattern[] = "/tmp/quenzel-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) return "";
    dir = std::string(pattern) + "/";
  }
  FILE* file = std::fopen((dir + name).c_str(), "wb");
  if (!file) return "";
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  return dir;
}
