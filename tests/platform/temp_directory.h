// A private directory for a test's files, removed with everything in it when the test ends.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

// While it lives, the recovery copies of writes in place (platform/files.h) go to its "state"
// directory too, never to the user's own.
struct TempDirectory {
  TempDirectory() {
    char pattern[] = "/tmp/quenzel-test-XXXXXX";
    if (mkdtemp(pattern)) {
      root = pattern;
      path = root + "/files/";
      std::filesystem::create_directory(path);
    }
    EXPECT_FALSE(path.empty()) << "no temporary directory";
    if (const char* state = getenv("XDG_STATE_HOME")) saved_state = state;
    had_state = getenv("XDG_STATE_HOME") != nullptr;
    if (!root.empty()) setenv("XDG_STATE_HOME", StateDirectory().c_str(), 1);
  }
  // Beside `path`, so that a test sees only its own files there.
  std::string StateDirectory() const { return root + "/state"; }
  ~TempDirectory() {
    if (had_state) {
      setenv("XDG_STATE_HOME", saved_state.c_str(), 1);
    } else {
      unsetenv("XDG_STATE_HOME");
    }
    if (!root.empty()) std::filesystem::remove_all(root);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  std::string root;  // holds path and the state directory
  std::string path;  // ends with "/"
  std::string saved_state;
  bool had_state = false;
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
