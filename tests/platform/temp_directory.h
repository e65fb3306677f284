// A private directory for a test's files, removed with everything in it when the test ends.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

struct TempDirectory {
  TempDirectory() {
    char pattern[] = "/tmp/quenzel-test-XXXXXX";
    if (mkdtemp(pattern)) path = std::string(pattern) + "/";
    EXPECT_FALSE(path.empty()) << "no temporary directory";
  }
  ~TempDirectory() {
    if (!path.empty()) std::filesystem::remove_all(path);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  std::string path;  // ends with "/"
};

// The temporary files of the replacing write (platform/files.h) that `directory` holds: a write
// that ended, well or badly, must leave none.
inline int TemporaryFilesIn(const std::string& directory) {
  int count = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(".quenzel-", 0) == 0) ++count;
  }
  return count;
}
