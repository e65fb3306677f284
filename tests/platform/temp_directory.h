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
