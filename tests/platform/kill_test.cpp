// The program killed (SIGKILL) at random points of its writes: SAVE renamed over the file, SAVE
// in place (a directory that takes no new file, a sticky shared one), XTRACT DXF, FILE CONFIG and
// the recovery copy of a write in place. After the next start the file holds its old or its new
// bytes exactly, and nothing is left: no temporary file, no recovery copy.
//
// Each write is killed QUENZEL_KILL_ROUNDS times (default 25; 200 for a long run), at a delay
// drawn with a fixed seed over the time the write took in an uninterrupted run (from the first
// file it makes to the rename into place, or to the recovery copy's removal).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "database/drawing_file.h"
#include "platform/files.h"
#include "platform/temp_directory.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uid_t kNobody = 65534;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The bytes as compared: in a DXF the handle that the DXF library writes for the dimension
// style's text style (group 340) differs from run to run, so it is left out.
std::string Comparable(std::string bytes, const std::string& target) {
  if (target.size() < 4 || target.compare(target.size() - 4, 4, ".DXF") != 0) return bytes;
  for (size_t at = bytes.find("\n340\n"); at != std::string::npos;
       at = bytes.find("\n340\n", at + 1)) {
    const size_t from = at + 5, to = bytes.find('\n', from);
    if (to != std::string::npos) bytes.replace(from, to - from, "*");
  }
  return bytes;
}

int Rounds() {
  const char* value = std::getenv("QUENZEL_KILL_ROUNDS");
  return value && std::atoi(value) > 0 ? std::atoi(value) : 25;
}

// A DXF of `count` lines or circles on a grid, for drawings large enough that writing them
// takes a while.
std::string GridDxf(int count, bool circles) {
  std::string dxf = "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < count; ++i) {
    const std::string x = std::to_string(i % 80), y = std::to_string(i / 80);
    dxf += circles
               ? "0\nCIRCLE\n8\n0\n10\n" + x + "\n20\n" + y + "\n40\n0.4\n"
               : "0\nLINE\n8\n0\n10\n" + x + "\n20\n" + y + "\n11\n" + x + ".5\n21\n" + y + ".5\n";
  }
  return dxf + "0\nENDSEC\n0\nEOF\n";
}

struct Scenario {
  const char* what;
  const char* script;      // the session that writes
  const char* target;      // the file written, in the start directory
  bool in_place = false;   // the start directory takes no new file from the program's user
  bool sticky = false;     // a sticky shared directory; the file belongs to another user
  bool copy_only = false;  // the kill falls into the writing of the recovery copy
};

class KillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::permissions(temp_.root, fs::perms::all);
    template_ = temp_.root + "/template/";
    fs::create_directories(template_);
    // Drawings of the program's own writing: the old PLAN.VLX and the OTHER.VLX saved over it.
    WriteText(template_ + "lines.dxf", GridDxf(6000, false));
    WriteText(template_ + "circles.dxf", GridDxf(5000, true));
    ASSERT_EQ(Run({"import", template_ + "lines.dxf", "-o", template_ + "OTHER.VLX"}), 0);
    ASSERT_EQ(Run({"import", template_ + "circles.dxf", "-o", template_ + "PLAN.VLX"}), 0);
    WriteText(template_ + "PART.DXF", "an older extract\n");
    fs::remove(template_ + "lines.dxf");
    fs::remove(template_ + "circles.dxf");
    WriteText(temp_.root + "/quit.qks", "key q\nkey y\n");
    WriteText(temp_.root + "/restore.qks", "key R\nkey q\nkey y\n");
    WriteText(temp_.root + "/config.qks", "key F\nkey C\nkey S\nkey q\nkey y\n");
  }

  // quenzel-cli with the arguments, as `user` (0: this process's), in `directory`; its exit
  // status, or the child's number when `wait` is false.
  int Run(const std::vector<std::string>& args, uid_t user = 0, const std::string& directory = "",
          bool wait = true) {
    const pid_t child = fork();
    if (child == 0) {
      // The program's messages go to a file of the test's own.
      const int log =
          open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
      if (log >= 0) {
        dup2(log, 1);
        dup2(log, 2);
      }
      if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
      if (user != 0 && (setgid(user) != 0 || setuid(user) != 0)) _exit(126);
      std::vector<char*> argv{const_cast<char*>(QUENZEL_CLI)};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(QUENZEL_CLI, argv.data());
      _exit(127);
    }
    if (!wait) return child;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // The start directory open to its owner again, to be emptied.
  void Unlock() {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
  }
  void TearDown() override { Unlock(); }

  // A fresh start directory from the template, set up for the scenario; the user that runs the
  // program there.
  uid_t Prepare(const Scenario& s) {
    Unlock();
    fs::remove_all(dir_);
    fs::remove_all(state_);
    fs::copy(template_, dir_);
    fs::create_directories(state_ + "/quenzel");
    fs::permissions(state_ + "/quenzel", fs::perms::owner_all);
    if (std::string(s.target) == "quenzel.cfg") {
      EXPECT_EQ(
          Run({"play", temp_.root + "/config.qks", "--dir", dir_, "--switches", "/EV"}, 0, dir_),
          0);
    }
    const bool root = geteuid() == 0;
    const uid_t user = root && (s.in_place || s.sticky) ? kNobody : 0;
    if (user != 0) {
      for (const std::string& state : {state_, state_ + "/quenzel"}) {
        EXPECT_EQ(chown(state.c_str(), user, user), 0);
      }
    }
    const std::string target = dir_ + s.target;
    if (s.sticky) {
      // Everyone may make files here; the file is this (privileged) user's, open to writing.
      fs::permissions(dir_, fs::perms::all | fs::perms::sticky_bit);
      fs::permissions(target, static_cast<fs::perms>(0666));
    } else if (s.in_place) {
      if (user != 0) {
        EXPECT_EQ(chown(target.c_str(), user, user), 0);
        fs::permissions(dir_, static_cast<fs::perms>(0755));
      } else {
        fs::permissions(dir_, static_cast<fs::perms>(0555));
      }
    }
    return user;
  }

  // Starts the session; returns when the write makes its first file or changes a file of the
  // directory, with the time then (or the end of the session when neither happened). `copy_done`, when given, is set to the
  // time the recovery copy got its name, waiting for it.
  struct Started {
    pid_t child = 0;
    bool exited = false;
    Clock::time_point first_file, copy_named, written;
  };
  Started Start(uid_t user, bool wait_for_copy) {
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    const int files = inotify_add_watch(watch, dir_.c_str(), IN_CREATE | IN_MODIFY | IN_MOVED_TO);
    const int copies = inotify_add_watch(watch, (state_ + "/quenzel").c_str(),
                                         IN_CREATE | IN_MOVED_TO | IN_DELETE);
    Started started;
    started.child = Run({"play", script_, "--dir", dir_, "--switches", "/EV"}, user, dir_, false);
    bool seen = false;
    for (;;) {
      int status = 0;
      const bool exited = waitpid(started.child, &status, WNOHANG) == started.child;
      alignas(inotify_event) char buffer[4096];
      for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < n;) {
          const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
          if (!seen && (event->mask & (IN_CREATE | IN_MODIFY))) {
            seen = true;
            started.first_file = Clock::now();
          }
          if (event->wd == copies && (event->mask & IN_MOVED_TO)) started.copy_named = Clock::now();
          // The file renamed into place, or the recovery copy dropped after a write in place.
          if ((event->wd == files && (event->mask & IN_MOVED_TO)) ||
              (event->wd == copies && (event->mask & IN_DELETE))) {
            started.written = Clock::now();
          }
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
      }
      if (exited) {
        started.exited = true;
        if (!seen) started.first_file = Clock::now();
        break;
      }
      if (seen && (!wait_for_copy || started.copy_named != Clock::time_point{})) break;
      pollfd p{watch, POLLIN, 0};
      poll(&p, 1, 2);
    }
    close(watch);
    return started;
  }

  // What is left that should not be: temporary files beside the target, recovery copies.
  std::string Leftovers() const {
    std::string left;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(".quenzel-", 0) == 0) left += name + " ";
    }
    for (const auto& entry : fs::directory_iterator(state_ + "/quenzel")) {
      left += "recovery/" + entry.path().filename().string() + " ";
    }
    return left;
  }

  void RunScenario(const Scenario& s) {
    script_ = temp_.root + "/session.qks";
    WriteText(script_, s.script);
    // The write uninterrupted: the new bytes, and how long it takes.
    uid_t user = Prepare(s);
    const std::string old_bytes = Read(dir_ + s.target);
    Started calm = Start(user, s.copy_only);
    int status = 0;
    if (!calm.exited) waitpid(calm.child, &status, 0);
    const auto end = s.copy_only                           ? calm.copy_named
                     : calm.written != Clock::time_point{} ? calm.written
                                                           : Clock::now();
    const double span_us = std::chrono::duration<double, std::micro>(end - calm.first_file).count();
    const std::string new_bytes = Comparable(Read(dir_ + s.target), s.target);
    ASSERT_NE(new_bytes, old_bytes) << "the session wrote nothing";
    ASSERT_EQ(Leftovers(), "");

    std::mt19937 random(20261213);
    std::uniform_real_distribution<double> delay(0.0, span_us * 1.1);
    int old_kept = 0, new_kept = 0, restored = 0;
    for (int round = 0; round < Rounds(); ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      user = Prepare(s);
      const double wait_us = delay(random);
      Started started = Start(user, false);
      if (!started.exited) {
        std::this_thread::sleep_until(started.first_file +
                                      std::chrono::microseconds(static_cast<long>(wait_us)));
        kill(started.child, SIGKILL);
        waitpid(started.child, &status, 0);
      }
      // The next start: a copy of a write left unfinished is offered back, unless the file
      // holds its old bytes or a whole drawing; the question is answered RESTORE.
      const std::string now = Read(dir_ + s.target);
      const std::vector<uint8_t> now_bytes(now.begin(), now.end());
      bool pending = false;
      for (const auto& entry : fs::directory_iterator(state_ + "/quenzel")) {
        pending = pending || entry.path().extension() == ".copy";
      }
      const bool asked = pending && now != old_bytes &&
                         !(IsDrawingFile(now_bytes) && EndsWithSoundCheck(now_bytes));
      restored += asked;
      ASSERT_EQ(Run({"play", temp_.root + (asked ? "/restore.qks" : "/quit.qks"), "--dir", dir_,
                     "--switches", "/EV"},
                    user, dir_),
                0);
      const std::string after = Comparable(Read(dir_ + s.target), s.target);
      ASSERT_TRUE(after == old_bytes || after == new_bytes)
          << s.target << " holds " << after.size() << " bytes, neither the old " << old_bytes.size()
          << " nor the new " << new_bytes.size();
      (after == old_bytes ? old_kept : new_kept)++;
      ASSERT_EQ(Leftovers(), "");
    }
    std::printf("%s: %d rounds over %.0f us: %d old, %d new, %d restored\n", s.what, Rounds(),
                span_us, old_kept, new_kept, restored);
  }

  TempDirectory temp_;
  std::string template_, script_;
  const std::string log_ = temp_.root + "/output.txt";
  const std::string dir_ = temp_.root + "/run/";
  const std::string state_ = temp_.StateDirectory();
};

constexpr char kSave[] =
    "key F\nkey L\nkey N\ntype OTHER\nkey {ENTER}\nkey L\n"
    "key F\nkey S\nkey N\ntype PLAN\nkey {ENTER}\nkey S\nkey R\nkey q\nkey y\n";
constexpr char kExtractDxf[] =
    "key F\nkey L\nkey N\ntype OTHER\nkey {ENTER}\nkey L\n"
    "key F\nkey X\nkey {UP}\nkey {ENTER}\nkey N\ntype PART\nkey {ENTER}\nkey X\n"
    "mouse 1 20\nkey {ENTER}\nmouse 638 460\nkey {ENTER}\nkey {ESC}\nkey R\nkey q\nkey y\n";
constexpr char kConfig[] = "key {F8}\nkey F\nkey C\nkey S\nkey q\nkey y\n";

TEST_F(KillTest, SaveRenamedOverTheFile) {
  RunScenario({"SAVE", kSave, "PLAN.VLX"});
}

TEST_F(KillTest, SaveInPlace) {
  RunScenario({"SAVE in place", kSave, "PLAN.VLX", true});
}

TEST_F(KillTest, SaveInPlaceInAStickySharedDirectory) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a second user: run as root";
  RunScenario({"SAVE in a sticky directory", kSave, "PLAN.VLX", false, true});
}

TEST_F(KillTest, TheRecoveryCopy) {
  RunScenario({"the recovery copy", kSave, "PLAN.VLX", true, false, true});
}

TEST_F(KillTest, ExtractDxf) {
  RunScenario({"XTRACT DXF", kExtractDxf, "PART.DXF"});
}

TEST_F(KillTest, FileConfig) {
  RunScenario({"FILE CONFIG", kConfig, "quenzel.cfg"});
}

}  // namespace
