// The platform's file lookups and path helpers, on a private directory.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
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

// A file larger than the reader can keep is refused before anything is read: nothing is held,
// errno tells why; one of the size allowed is read whole.
TEST_F(FilesTest, AWholeReadRefusesAFileLargerThanAllowed) {
  {
    std::ofstream out(dir_ + "big", std::ios::binary);
    out << std::string(1000, 'b');
  }
  std::vector<uint8_t> bytes{1, 2, 3};
  errno = 0;
  EXPECT_FALSE(platform::ReadWholeFile(dir_ + "big", &bytes, 999));
  EXPECT_EQ(errno, EFBIG);
  EXPECT_TRUE(bytes.empty());
  EXPECT_TRUE(platform::ReadWholeFile(dir_ + "big", &bytes, 1000));
  EXPECT_EQ(bytes.size(), 1000u);
  // A sparse file far larger than memory: refused at once, never allocated.
  fs::resize_file(dir_ + "big", uintmax_t{8} << 30);
  EXPECT_FALSE(platform::ReadWholeFile(dir_ + "big", &bytes, 1 << 20));
  EXPECT_EQ(errno, EFBIG);
}

// [SECTION] The replacing write

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::perms Mode(const std::string& path) {
  return fs::status(path).permissions();
}

// The names in a directory: a write must leave no temporary file behind.
std::set<std::string> Entries(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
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
  EXPECT_EQ(Entries(dir_), (std::set<std::string>{"DANGLING.VLX", "LINK.VLX", "real"}));
  EXPECT_EQ(Entries(dir_ + "real"), (std::set<std::string>{"NEW.VLX", "PLAN.VLX"}));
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
    EXPECT_EQ(Entries(dir_), c.left ? std::set<std::string>{"PLAN.VLX"} : std::set<std::string>{});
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
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"PLAN.VLX"});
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
  EXPECT_EQ(Entries(dir_), std::set<std::string>{"DIR.VLX"});
}

// The temporary file takes a name no file of the user's has, one that fits beside any name.
TEST_F(ReplacingWrite, TheTemporaryFileHasANameOfItsOwnThatAlwaysFits) {
  // What looks like an older program's temporary file is the user's, file or directory.
  std::ofstream(dir_ + "PLAN.VLX") << "old";
  std::ofstream(dir_ + "PLAN.VLX.tmp") << "mine";
  fs::create_directories(dir_ + "OTHER.VLX.tmp");
  ASSERT_TRUE(Write("PLAN.VLX", "new", nullptr));
  ASSERT_TRUE(Write("OTHER.VLX", "other", nullptr));
  EXPECT_EQ(Contents(dir_ + "PLAN.VLX"), "new");
  EXPECT_EQ(Contents(dir_ + "PLAN.VLX.tmp"), "mine");
  EXPECT_EQ(Contents(dir_ + "OTHER.VLX"), "other");
  EXPECT_EQ(Entries(dir_),
            (std::set<std::string>{"OTHER.VLX", "OTHER.VLX.tmp", "PLAN.VLX", "PLAN.VLX.tmp"}));
  // Names up to the longest the file system takes are made and replaced.
  for (const size_t length : {252, 253, 254, 255}) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length - 4, 'N') + ".VLX";
    ASSERT_TRUE(Write(name, "first", nullptr)) << platform::LastWriteCause();
    ASSERT_TRUE(Write(name, "second", nullptr)) << platform::LastWriteCause();
    EXPECT_EQ(Contents(dir_ + name), "second");
    fs::remove(dir_ + name);
  }
}

// The temporary files of writes that were killed go at the next write in their directory: only
// this user's files of the temporaries' pattern whose process is gone.
TEST_F(ReplacingWrite, WhatKilledWritesLeftIsRemoved) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);  // a process that is gone
  const std::string gone = std::to_string(child);
  const std::string running = std::to_string(getppid());
  struct Case {
    std::string name;
    bool pattern;  // the temporaries' name
    bool directory, other_owner;
    bool stays;
  };
  const Case cases[] = {
      {".quenzel-" + gone + "-0123abcd.tmp", true, false, false, false},
      {".quenzel-" + gone + "-89ABCDEF.tmp", true, false, false, false},
      {".quenzel-" + running + "-0123abcd.tmp", true, false, false, true},  // a write under way
      {".quenzel-" + gone + "-fedcba98.tmp", true, true, false, true},      // a directory
      {".quenzel-" + gone + "-76543210.tmp", true, false, true, true},      // another user's
      {".quenzel-" + gone + "-0123abcd.tmp.keep", false, false, false, true},
      {".quenzel-" + gone + "-0123abc.tmp", false, false, false, true},
      {".quenzel-x" + gone + "-0123abcd.tmp", false, false, false, true},
      {".quenzel--0123abcd.tmp", false, false, false, true},
      {"quenzel-" + gone + "-0123abcd.tmp", false, false, false, true},
  };
  for (const Case& c : cases) {
    if (c.directory) {
      fs::create_directories(dir_ + c.name);
    } else {
      std::ofstream(dir_ + c.name) << "left";
    }
    if (c.other_owner) {
      ASSERT_EQ(lchown((dir_ + c.name).c_str(), 65534, 65534), 0);
    }
  }
  ASSERT_TRUE(Write("PLAN.VLX", "new", nullptr));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::IsTemporaryFileName(c.name), c.pattern);
    EXPECT_EQ(fs::exists(dir_ + c.name), c.stays);
  }
  EXPECT_EQ(platform::RemoveStaleTemporaries(dir_), 0);  // nothing more to remove
}

// In a directory that is sticky and writable by everyone, a link is followed only when it
// belongs to this user or to the directory's owner; elsewhere every link is followed.
TEST_F(ReplacingWrite, LinksAreFollowedOnlyAsTheProtectedLinksRuleAllows) {
  constexpr uid_t kOther = 65534;  // nobody
  fs::create_directories(dir_ + "private");
  struct Case {
    const char* what;
    mode_t directory_mode;
    uid_t directory_owner, link_owner;
    bool dangling, followed;
  };
  const uid_t me = geteuid();
  const Case cases[] = {
      {"another user's link, sticky shared directory", 01777, me, kOther, false, false},
      {"another user's dangling link, sticky shared directory", 01777, me, kOther, true, false},
      {"my link, sticky shared directory", 01777, me, me, false, true},
      {"my dangling link, sticky shared directory", 01777, me, me, true, true},
      {"the directory owner's link, sticky shared directory", 01777, kOther, kOther, false, true},
      {"another user's link, shared directory not sticky", 0777, me, kOther, false, true},
      {"another user's link, sticky directory not shared", 01755, me, kOther, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ + "shared");
    fs::create_directories(dir_ + "shared");
    std::ofstream(dir_ + "private/SECRET.VLX") << "secret";
    fs::remove(dir_ + "private/NEW.VLX");
    const std::string target = dir_ + (c.dangling ? "private/NEW.VLX" : "private/SECRET.VLX");
    const std::string link = dir_ + "shared/PLAN.VLX";
    fs::create_symlink(target, link);
    ASSERT_EQ(lchown(link.c_str(), c.link_owner, c.link_owner), 0);
    ASSERT_EQ(chown((dir_ + "shared").c_str(), c.directory_owner, c.directory_owner), 0);
    ASSERT_EQ(chmod((dir_ + "shared").c_str(), c.directory_mode), 0);

    const platform::WritePlace place = platform::ExamineWritePlace(link);
    EXPECT_TRUE(place.exists);
    EXPECT_EQ(place.refusal.empty(), c.followed);
    if (c.followed) {
      EXPECT_EQ(place.target, target);
    }
    bool created = true;
    EXPECT_EQ(Write("shared/PLAN.VLX", "new", &created), c.followed);
    EXPECT_EQ(created, c.followed);
    EXPECT_TRUE(fs::is_symlink(link));
    if (c.followed) {
      EXPECT_EQ(Contents(target), "new");
    } else {
      EXPECT_EQ(platform::LastWriteError, EACCES);
      EXPECT_EQ(platform::LastWriteCause(), "Permission denied (a link of another user)");
      EXPECT_EQ(Contents(dir_ + "private/SECRET.VLX"), "secret");
      EXPECT_FALSE(fs::exists(dir_ + "private/NEW.VLX"));
    }
    EXPECT_EQ(Entries(dir_ + "shared"), std::set<std::string>{"PLAN.VLX"});
  }
}

// What is not a file, and a file nobody may write, is refused before anything is written, with
// its cause; so is a file that this user may not write through a link.
TEST_F(ReplacingWrite, OnlyAWritableFileIsReplaced) {
  fs::create_directories(dir_ + "real");
  ASSERT_EQ(mkfifo((dir_ + "PIPE.VLX").c_str(), 0600), 0);
  std::ofstream(dir_ + "real/LOCKED.VLX") << "locked";
  ASSERT_EQ(chmod((dir_ + "real/LOCKED.VLX").c_str(), 0444), 0);
  fs::create_symlink("real/LOCKED.VLX", dir_ + "LINK.VLX");
  // A device of the test's own (never one of the system's: a fault would replace it), where
  // this user may make one; a socket anyway.
  const bool device = mknod((dir_ + "real/NULL").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
  if (device) fs::create_symlink("real/NULL", dir_ + "DEVICE.VLX");
  const int socket_fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = dir_ + "SOCKET.VLX";
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socket_path.c_str());
  ASSERT_EQ(bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(socket_fd);
  struct Case {
    const char* name;
    int error;
    const char* cause;
  };
  const Case cases[] = {
      {"PIPE.VLX", EINVAL, "Not a file: a pipe"},
      {"DEVICE.VLX", EINVAL, "Not a file: a device"},
      {"SOCKET.VLX", EINVAL, "Not a file: a socket"},
      {"real/LOCKED.VLX", EACCES, "Permission denied (write-protected)"},
      {"LINK.VLX", EACCES, "Permission denied (write-protected)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!device && std::string(c.name) == "DEVICE.VLX") continue;
    const platform::WritePlace place = platform::ExamineWritePlace(dir_ + c.name);
    EXPECT_TRUE(place.exists);
    EXPECT_EQ(place.refusal, c.cause);
    bool created = true;
    EXPECT_FALSE(Write(c.name, "new", &created));
    EXPECT_FALSE(created);
    EXPECT_EQ(platform::LastWriteError, c.error);
    EXPECT_EQ(platform::LastWriteCause(), c.cause);
  }
  EXPECT_EQ(Contents(dir_ + "real/LOCKED.VLX"), "locked");
  EXPECT_EQ(Mode(dir_ + "real/LOCKED.VLX"), static_cast<fs::perms>(0444));
  EXPECT_TRUE(fs::is_fifo(dir_ + "PIPE.VLX"));
  std::set<std::string> in_real = {"LOCKED.VLX"};
  if (device) {
    EXPECT_TRUE(fs::is_character_file(dir_ + "real/NULL"));
    in_real.insert("NULL");
  }
  EXPECT_TRUE(fs::is_socket(socket_path));
  EXPECT_EQ(Entries(dir_ + "real"), in_real);
  // Given write permission again, it is replaced.
  ASSERT_EQ(chmod((dir_ + "real/LOCKED.VLX").c_str(), 0644), 0);
  EXPECT_TRUE(Write("LINK.VLX", "new", nullptr));
  EXPECT_EQ(Contents(dir_ + "real/LOCKED.VLX"), "new");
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

// The names of the recovery directory's entries.
std::set<std::string> RecoveryEntries() {
  const std::string directory = platform::RecoveryDirectory();
  return fs::exists(directory) ? Entries(directory) : std::set<std::string>{};
}

// Runs `write` in a child process whose files may not grow past `limit` bytes: the system kills
// it (SIGXFSZ) in the middle of a longer write, as a kill at that point would. Its signal.
int RunKilledAt(size_t limit, const std::function<void()>& write) {
  const pid_t child = fork();
  if (child == 0) {
    const rlimit size{limit, limit};
    setrlimit(RLIMIT_FSIZE, &size);
    write();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// Before a file is overwritten in place its old bytes go to the recovery directory, and go
// again once the new ones are written: a write killed part way leaves the copy, which puts the
// file back as it was, or is dropped when the user keeps the file as it is. Without a place for
// the copy, nothing is overwritten.
TEST_F(ReplacingWrite, AnOverwriteInPlaceKeepsACopyUntilItIsDone) {
  const std::string plan = dir_ + "PLAN.VLX";
  const std::string longer(20000, 'n');
  std::ofstream(plan) << "old contents";
  platform::InjectedFileFaults.create = EACCES;  // the directory takes no new file
  ASSERT_TRUE(Write("PLAN.VLX", "new", nullptr));
  EXPECT_EQ(Contents(plan), "new");
  EXPECT_EQ(Mode(platform::RecoveryDirectory()), fs::perms::owner_all);
  EXPECT_EQ(RecoveryEntries(), std::set<std::string>{});
  EXPECT_TRUE(platform::PendingRecoveries().empty());

  for (const bool restore : {true, false}) {
    SCOPED_TRACE(restore ? "restored" : "kept as it is");
    std::ofstream(plan) << "old contents";
    // Killed after 4096 bytes of the new file: the copy of 12 bytes was made before.
    EXPECT_EQ(RunKilledAt(4096, [&] { Write("PLAN.VLX", longer, nullptr); }), SIGXFSZ);
    EXPECT_EQ(Contents(plan), longer.substr(0, 4096));
    const std::vector<platform::RecoveryCopy> copies = platform::PendingRecoveries();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].target, fs::canonical(plan).string());
    EXPECT_EQ(std::string(copies[0].old.begin(), copies[0].old.end()), "old contents");
    if (restore) {
      EXPECT_TRUE(platform::RestoreRecovery(copies[0]));
      EXPECT_EQ(Contents(plan), "old contents");
    } else {
      platform::DiscardRecovery(copies[0]);
      EXPECT_EQ(Contents(plan), longer.substr(0, 4096));
    }
    EXPECT_EQ(RecoveryEntries(), std::set<std::string>{});
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"PLAN.VLX"});
  }

  // Killed while the copy itself was written: the file is untouched, and what the copy left
  // goes at the next look.
  std::ofstream(plan) << longer;
  EXPECT_EQ(RunKilledAt(4096, [&] { Write("PLAN.VLX", "new", nullptr); }), SIGXFSZ);
  EXPECT_EQ(Contents(plan), longer);
  EXPECT_TRUE(platform::PendingRecoveries().empty());
  EXPECT_EQ(RecoveryEntries(), std::set<std::string>{});

  // No directory for the copy: refused, and said so.
  const std::string state = getenv("XDG_STATE_HOME");
  const char* home = getenv("HOME");
  const std::string saved_home = home ? home : "";
  unsetenv("XDG_STATE_HOME");
  unsetenv("HOME");
  std::ofstream(plan) << "old contents";
  EXPECT_FALSE(Write("PLAN.VLX", "new", nullptr));
  const std::string cause = platform::LastWriteCause();
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  if (home) setenv("HOME", saved_home.c_str(), 1);
  EXPECT_NE(cause.find("no recovery copy"), std::string::npos) << cause;
  EXPECT_EQ(Contents(plan), "old contents");
}

// In a sticky directory open to everyone, a file of another user that this user may write
// cannot be renamed over: it is written in place, with its recovery copy.
TEST_F(ReplacingWrite, ARenameRefusedInAStickyDirectoryWritesInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a second user: run as root";
  const std::string shared = dir_ + "shared/";
  fs::create_directories(shared);
  fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
  fs::permissions(dir_, fs::perms::all);
  fs::permissions(temp_.root, fs::perms::all);
  std::ofstream(shared + "PLAN.VLX") << "old contents";
  fs::permissions(shared + "PLAN.VLX", static_cast<fs::perms>(0666));
  const std::string state = temp_.StateDirectory();
  fs::create_directories(state);
  ASSERT_EQ(chown(state.c_str(), 65534, 65534), 0);
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    _exit(Write("shared/PLAN.VLX", "new", nullptr) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Contents(shared + "PLAN.VLX"), "new");
  EXPECT_EQ(Entries(shared), std::set<std::string>{"PLAN.VLX"});
  EXPECT_EQ(RecoveryEntries(), std::set<std::string>{});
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
