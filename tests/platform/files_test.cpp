// The platform's file lookups and path helpers, on a private directory.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/platform.h"
#include "platform/temp_directory.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void Make(const std::string& name) const { std::ofstream(dir_ + name) << name; }

  TempDirectory temp_;
  const std::string dir_ = temp_.path;
};

TEST(PathHelpers, SplitAndJoin) {
  struct Case {
    const char* path;
    const char* directory;
    const char* name;
  };
  const Case cases[] = {
      {"a/b.fnt", "a/", "b.fnt"},   {"/x/y/plan.vlx", "/x/y/", "plan.vlx"},
      {"plan.vlx", "", "plan.vlx"}, {"/plan.vlx", "/", "plan.vlx"},
      {"dir/", "dir/", ""},         {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(platform::DirectoryOf(c.path), c.directory);
    EXPECT_EQ(platform::FileNameOf(c.path), c.name);
    if (*c.name) {
      EXPECT_EQ(platform::JoinPath(c.directory, c.name), c.path);
    }
  }
  EXPECT_EQ(platform::JoinPath("a", "b"), "a/b");
  EXPECT_EQ(platform::JoinPath("a/", "b"), "a/b");
}

TEST_F(FilesTest, FindFileIgnoringCase) {
  Make("nfont.fnt");
  Make("Plan.VLX");
  Make("PLAN.vlx");
  Make("plan.VLX");
  Make("other.fnt");
  fs::create_directories(dir_ + "sub.fnt");
  struct Case {
    const char* name;
    const char* found;  // in the directory; "" for none
  };
  const Case cases[] = {
      {"NFONT.FNT", "nfont.fnt"},
      {"NFont.Fnt", "nfont.fnt"},
      {"nfont.fnt", "nfont.fnt"},
      {"plan.VLX", "plan.VLX"},  // an exact match wins
      {"plan.vlx", "PLAN.vlx"},  // else the first in byte order
      {"PLAN", ""},              // the whole name must match
      {"SUB.FNT", ""},           // directories are no files
      {"none.fnt", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string want = *c.found ? dir_ + c.found : "";
    EXPECT_EQ(platform::FindFileIgnoringCase(dir_, c.name), want);
  }
  // The directory given without its final "/".
  EXPECT_EQ(platform::FindFileIgnoringCase(dir_.substr(0, dir_.size() - 1), "OTHER.FNT"),
            dir_ + "other.fnt");
}

TEST_F(FilesTest, DataDirectoriesAreFoundFromTheProgramsPlace) {
  // The test program lives in the build directory, like quenzel and quenzel-cli.
  const std::string program = platform::ProgramDirectory();
  ASSERT_FALSE(program.empty());
  EXPECT_TRUE(fs::equivalent(program, QUENZEL_BINARY_DIR)) << program;
  // An installed tree first (PROGRAM/../share/quenzel), wherever it was moved, then the build
  // tree's layout (PROGRAM/share/quenzel), then the install directory.
  const std::vector<std::string> data = platform::DataDirectories();
  ASSERT_GE(data.size(), 2u);
  EXPECT_EQ(data[0], (fs::path(program).parent_path() / "share/quenzel").string());
  EXPECT_EQ(data[1], program + "/share/quenzel");
  EXPECT_TRUE(fs::equivalent(data[1], QUENZEL_BUILD_DATA_DIR));
}

TEST_F(FilesTest, DataFilesAreLookedUpInTheStartDirectoryFirst) {
  const std::vector<std::string> data = platform::DataDirectories();
  ASSERT_FALSE(data.empty());

  // Not in the start directory: from a data directory (the build tree has the font).
  const std::string from_data = platform::DataFilePath("NFONT.FNT", dir_);
  ASSERT_FALSE(from_data.empty());
  EXPECT_TRUE(std::any_of(data.begin(), data.end(), [&](const std::string& directory) {
    return from_data == platform::JoinPath(directory, "nfont.fnt");
  })) << from_data;

  Make("NFont.fnt");
  EXPECT_EQ(platform::DataFilePath("nfont.fnt", dir_), dir_ + "NFont.fnt");
  EXPECT_EQ(platform::DataFilePath("no-such-data.file", dir_), "");
}

TEST_F(FilesTest, KindsOfEntries) {
  Make("file");
  fs::create_directories(dir_ + "sub");
  EXPECT_TRUE(platform::FileExists(dir_ + "file"));
  EXPECT_TRUE(platform::FileExists(dir_ + "sub"));
  EXPECT_FALSE(platform::FileExists(dir_ + "none"));
  EXPECT_TRUE(platform::IsDirectory(dir_ + "sub"));
  EXPECT_FALSE(platform::IsDirectory(dir_ + "file"));
  EXPECT_FALSE(platform::IsDirectory(dir_ + "none"));

  EXPECT_TRUE(platform::IsRootDirectory("/"));
  EXPECT_TRUE(platform::IsRootDirectory("/tmp/.."));
  EXPECT_FALSE(platform::IsRootDirectory(dir_));
  EXPECT_FALSE(platform::IsRootDirectory(""));  // the current directory is not the root here

  EXPECT_EQ(platform::CurrentDirectory(), fs::current_path().string());
}

TEST(Environment, ValueOrEmpty) {
  setenv("QUENZEL_TEST_VALUE", "mono", 1);
  EXPECT_EQ(platform::EnvironmentValue("QUENZEL_TEST_VALUE"), "mono");
  setenv("QUENZEL_TEST_VALUE", "", 1);
  EXPECT_EQ(platform::EnvironmentValue("QUENZEL_TEST_VALUE"), "");
  unsetenv("QUENZEL_TEST_VALUE");
  EXPECT_EQ(platform::EnvironmentValue("QUENZEL_TEST_VALUE"), "");
}

}  // namespace
