// The platform's file lookups and path helpers, on a private directory.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

// [SECTION] The replacing write

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::perms Mode(const std::string& path) {
  return fs::status(path).permissions();
}

class ReplacingWrite : public FilesTest {
 protected:
  void TearDown() override { platform::InjectedFileFaults = {}; }
  bool Write(const std::string& name, const std::string& text, bool* created) const {
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()),
                                         text.size());
    return platform::WriteFileReplacing(dir_ + name, bytes, created);
  }
};

TEST_F(ReplacingWrite, ALinkStaysALinkAndItsTargetIsReplaced) {
  fs::create_directories(dir_ + "real");
  std::ofstream(dir_ + "real/PLAN.VLX") << "old";
  fs::create_symlink("real/PLAN.VLX", dir_ + "LINK.VLX");  // relative to the link's directory
  fs::create_symlink(dir_ + "real/NEW.VLX", dir_ + "DANGLING.VLX");
  bool created = false;
  ASSERT_TRUE(Write("LINK.VLX", "new", &created));
  EXPECT_TRUE(created);
  EXPECT_TRUE(fs::is_symlink(dir_ + "LINK.VLX"));
  EXPECT_EQ(Contents(dir_ + "real/PLAN.VLX"), "new");
  // A link to a file not there yet makes the file.
  ASSERT_TRUE(Write("DANGLING.VLX", "made", &created));
  EXPECT_TRUE(fs::is_symlink(dir_ + "DANGLING.VLX"));
  EXPECT_EQ(Contents(dir_ + "real/NEW.VLX"), "made");
  EXPECT_FALSE(fs::exists(dir_ + "LINK.VLX.tmp"));
  EXPECT_FALSE(fs::exists(dir_ + "real/PLAN.VLX.tmp"));
}

TEST_F(ReplacingWrite, AReplacedFileKeepsItsMode) {
  Make("PLAN.VLX");
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(dir_ + "PLAN.VLX", mode);
  ASSERT_TRUE(Write("PLAN.VLX", "new", nullptr));
  EXPECT_EQ(Mode(dir_ + "PLAN.VLX"), mode);
  EXPECT_EQ(Contents(dir_ + "PLAN.VLX"), "new");
  // A new file gets the mode any new file gets.
  const mode_t mask = umask(0);
  umask(mask);
  ASSERT_TRUE(Write("NEW.VLX", "new", nullptr));
  EXPECT_EQ(Mode(dir_ + "NEW.VLX"), static_cast<fs::perms>(0666 & ~mask));
  // A file left under the temporary name by a crash is no obstacle.
  Make("PLAN.VLX.tmp");
  EXPECT_TRUE(Write("PLAN.VLX", "again", nullptr));
  EXPECT_FALSE(fs::exists(dir_ + "PLAN.VLX.tmp"));
}

// The directory refuses new files, the disk is full or a write fails: only the first may fall
// back to writing the file in place, and only when there is a file.
TEST_F(ReplacingWrite, FailuresKeepTheOldFileOrWriteInPlace) {
  struct Case {
    const char* what;
    bool exists;
    int create_error, write_error;
    bool written, created;
    const char* left;  // what the file holds afterwards; nullptr: no file
  };
  const Case cases[] = {
      {"permission", true, EACCES, 0, true, true, "new"},
      {"read-only file system", true, EROFS, 0, true, true, "new"},
      {"permission, no file", false, EACCES, 0, false, false, nullptr},
      {"disk full at the creation", true, ENOSPC, 0, false, false, "old contents"},
      {"disk full while writing", true, 0, ENOSPC, false, true, "old contents"},
      {"write error", true, 0, EIO, false, true, "old contents"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir_ + "PLAN.VLX");
    if (c.exists) std::ofstream(dir_ + "PLAN.VLX") << "old contents";
    platform::InjectedFileFaults = {c.create_error, c.write_error};
    bool created = !c.created;
    EXPECT_EQ(Write("PLAN.VLX", "new", &created), c.written);
    EXPECT_EQ(created, c.created);
    platform::InjectedFileFaults = {};
    if (c.left) {
      EXPECT_EQ(Contents(dir_ + "PLAN.VLX"), c.left);
    } else {
      EXPECT_FALSE(fs::exists(dir_ + "PLAN.VLX"));
    }
    EXPECT_FALSE(fs::exists(dir_ + "PLAN.VLX.tmp"));
  }
}

// A disk that fills up part way, a read-only file system, a directory of that name: the old
// file stays whole, even where it had to be overwritten in place, and the cause is told.
TEST_F(ReplacingWrite, PartWayFailuresKeepTheOldFileAndTellTheCause) {
  struct Case {
    const char* what;
    platform::FileFaults faults;
    bool directory;  // a directory stands where the file goes
    const char* cause;
  };
  const Case cases[] = {
      {"disk full after 3 bytes", {0, ENOSPC, 3, 0}, false, "No space left on device"},
      {"disk full after 3 bytes, in place",
       {EACCES, ENOSPC, 3, 0},
       false,
       "No space left on device"},
      {"read-only file system", {EROFS, 0, 0, EROFS}, false, "Read-only file system"},
      {"a directory of that name", {}, true, "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ + "PLAN.VLX");
    if (c.directory) {
      fs::create_directories(dir_ + "PLAN.VLX");
    } else {
      std::ofstream(dir_ + "PLAN.VLX") << "old contents";
    }
    platform::InjectedFileFaults = c.faults;
    EXPECT_FALSE(Write("PLAN.VLX", "new contents, longer", nullptr));
    platform::InjectedFileFaults = {};
    EXPECT_EQ(platform::LastWriteCause(), c.cause);
    if (!c.directory) {
      EXPECT_EQ(Contents(dir_ + "PLAN.VLX"), "old contents");
    }
    EXPECT_FALSE(fs::exists(dir_ + "PLAN.VLX.tmp"));
  }
  // Without a fault the file is written whole, and the failure text is forgotten.
  fs::remove_all(dir_ + "PLAN.VLX");
  EXPECT_TRUE(Write("PLAN.VLX", "new", nullptr));
  EXPECT_EQ(platform::LastWriteError, 0);
}

// A run confined to one directory writes and deletes nothing outside it.
TEST_F(ReplacingWrite, AConfinedRunWritesOnlyInItsDirectory) {
  fs::create_directories(dir_ + "inside/sub");
  Make("outside.txt");
  platform::WriteConfinement = dir_ + "inside";
  EXPECT_TRUE(Write("inside/sub/A.VLX", "a", nullptr));
  EXPECT_FALSE(Write("inside/../B.VLX", "b", nullptr));
  EXPECT_FALSE(Write("B.VLX", "b", nullptr));
  EXPECT_FALSE(platform::DeleteFile(dir_ + "outside.txt"));
  EXPECT_TRUE(platform::DeleteFile(dir_ + "inside/sub/A.VLX"));
  platform::WriteConfinement.clear();
  EXPECT_FALSE(fs::exists(dir_ + "B.VLX"));
  EXPECT_TRUE(fs::exists(dir_ + "outside.txt"));
}

TEST_F(ReplacingWrite, ADirectoryOfThatNameIsNotOpened) {
  fs::create_directories(dir_ + "DIR.VLX");
  bool created = true;
  EXPECT_FALSE(Write("DIR.VLX", "new", &created));
  EXPECT_FALSE(created);
  EXPECT_TRUE(fs::is_directory(dir_ + "DIR.VLX"));
  EXPECT_FALSE(fs::exists(dir_ + "DIR.VLX.tmp"));
  // A directory under the temporary name stays, and the old file with it.
  Make("PLAN.VLX");
  fs::create_directories(dir_ + "PLAN.VLX.tmp");
  EXPECT_FALSE(Write("PLAN.VLX", "new", &created));
  EXPECT_FALSE(created);
  EXPECT_EQ(Contents(dir_ + "PLAN.VLX"), "PLAN.VLX");
  EXPECT_TRUE(fs::is_directory(dir_ + "PLAN.VLX.tmp"));
}

TEST_F(ReplacingWrite, AReadOnlyDirectoryTakesTheFileInPlace) {
  // Permissions bind only a process without privileges.
  if (geteuid() == 0) GTEST_SKIP() << "run as root: directory permissions do not apply";
  fs::create_directories(dir_ + "locked");
  std::ofstream(dir_ + "locked/PLAN.VLX") << "old contents";
  fs::permissions(dir_ + "locked", fs::perms::owner_read | fs::perms::owner_exec);
  bool created = false;
  EXPECT_TRUE(Write("locked/PLAN.VLX", "new", &created));
  EXPECT_FALSE(Write("locked/NEW.VLX", "new", &created));
  EXPECT_FALSE(created);
  fs::permissions(dir_ + "locked", fs::perms::owner_all);
  EXPECT_EQ(Contents(dir_ + "locked/PLAN.VLX"), "new");
}

TEST_F(FilesTest, SameFileSeesThroughLinks) {
  Make("PLAN.VLX");
  Make("OTHER.VLX");
  fs::create_symlink(dir_ + "PLAN.VLX", dir_ + "LINK.VLX");
  EXPECT_TRUE(platform::SameFile(dir_ + "PLAN.VLX", dir_ + "LINK.VLX"));
  EXPECT_TRUE(platform::SameFile(dir_ + "PLAN.VLX", dir_ + "./PLAN.VLX"));
  EXPECT_FALSE(platform::SameFile(dir_ + "PLAN.VLX", dir_ + "OTHER.VLX"));
  EXPECT_FALSE(platform::SameFile(dir_ + "NONE.VLX", dir_ + "NONE.VLX"));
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
