// quenzel --record end to end: a person at a window, made of synthetic events, draws and saves a
// drawing while a recording runs; the recorded script, played by the scripted backend, must save
// the same file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/object_store.h"
#include "platform/platform.h"
#include "platform/scripted/scripted_backend.h"
#include "platform/scripted/session_recorder.h"
#include "platform/scripted/session_script.h"
#include "platform/session_hooks.h"
#include "shell/program.h"

namespace {

namespace fs = std::filesystem;

// What a person does, one event per input poll of the program. Positions are drawing-area pixels.
struct PersonEvent {
  enum Kind { KEY, ARROW, POINTER } kind;
  int a = 0, b = 0, buttons = 0;
};

struct OutOfEvents {};

struct Person {
  std::vector<PersonEvent> events;
  size_t next = 0;
  int pumps = 0;      // since the last event
  bool echo = false;  // a move of the program's to report
  int echo_x = 0, echo_y = 0;
  int buttons = 0;
};

Person& ThePerson() {
  static Person person;
  return person;
}

// A window backend without a window: events reach the program through the same Pass functions
// the SDL backend uses, one every kPumpsPerEvent looks for input or at the mouse, as a person's
// keys and buttons stay down for a while.
constexpr int kPumpsPerEvent = 8;

void PersonPump(int, bool for_input) {
  Person& p = ThePerson();
  if (p.echo) {
    p.echo = false;
    PassPointer(p.echo_x, p.echo_y, p.buttons);
  }
  if (p.next == p.events.size()) {
    if (for_input) throw OutOfEvents{};
    return;
  }
  if (++p.pumps < kPumpsPerEvent) return;
  p.pumps = 0;
  const PersonEvent& e = p.events[p.next++];
  const platform::SessionHooks& hooks = platform::Session();
  switch (e.kind) {
    case PersonEvent::KEY:
      PassKey(static_cast<uint16_t>(e.a));
      break;
    case PersonEvent::ARROW:
      PassArrow(e.a);
      break;
    case PersonEvent::POINTER:
      p.buttons = e.buttons;
      PassPointer(e.a + hooks.drawing_origin_x, e.b + hooks.drawing_origin_y, e.buttons);
      break;
  }
}
void Nothing() {}
void NoPointer(bool) {}
void NoTone(int, int) {}
void NoDelay(int) {}
uint64_t Ticks() {
  return kScriptStartTicks;
}
platform::TimeOfDay Time() {
  return platform::TimeOfDay{10, 0, 0, 0};
}
int NoShell(const std::string&) {
  return 0;
}

// The program moved the pointer: a window reports that back as a move, at the next look.
void PointerSet(int x, int y) {
  NotePointerSet(x, y);
  Person& p = ThePerson();
  p.echo = true;
  p.echo_x = x;
  p.echo_y = y;
}

const platform::Backend kPersonBackend = {
    "person", PersonPump, Nothing, Nothing, PointerSet, NoPointer,
    NoTone,   NoDelay,    Ticks,   Time,    NoShell,
};

std::vector<PersonEvent> Keys(const std::string& text) {
  std::vector<PersonEvent> keys;
  for (char c : text) keys.push_back({PersonEvent::KEY, static_cast<unsigned char>(c)});
  return keys;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class RecordReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::current_path();
    char pattern[] = "/tmp/quenzel-record-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directory(root_ / "live");
    fs::create_directory(root_ / "replay");
  }
  void TearDown() override {
    StopRecording();
    fs::current_path(home_);
    fs::remove_all(root_);
    platform::InstallBackend(nullptr);
    platform::ResetPlatformState();
    platform::ResetSessionHooks();
  }
  static void Fresh(const fs::path& dir) {
    fs::current_path(dir);
    platform::ResetPlatformState();
    platform::ResetSessionHooks();
  }
  fs::path home_, root_;
};

TEST_F(RecordReplayTest, TheRecordedScriptReplaysToTheSameDrawing) {
  using E = PersonEvent;
  const int kRight = platform::SCAN_RIGHT, kRelease = platform::SCAN_RELEASE;
  std::vector<E> events = Keys("DL");
  // The start of a chain where the pointer stops; the moves on the way do not count.
  events.insert(events.end(), {{E::POINTER, 50, 50},
                               {E::POINTER, 180, 300},
                               {E::POINTER, 200, 300},
                               {E::KEY, platform::KEY_ENTER}});
  for (const E& e : Keys("R10,0")) events.push_back(e);
  events.push_back({E::KEY, platform::KEY_ENTER});
  // The crosshair moved by a held arrow, a point by a click elsewhere, one where the pointer
  // goes next.
  for (int i = 0; i < 6; ++i) events.push_back({E::ARROW, kRight});
  events.insert(events.end(), {{E::ARROW, kRight + kRelease},
                               {E::KEY, platform::KEY_ENTER},
                               {E::POINTER, 300, 120},
                               {E::POINTER, 300, 120, platform::BUTTON_LEFT},
                               {E::POINTER, 302, 121, platform::BUTTON_LEFT},
                               {E::POINTER, 302, 121},
                               {E::POINTER, 400, 200},
                               {E::KEY, platform::KEY_ENTER},
                               {E::KEY, platform::KEY_ESC},
                               {E::KEY, platform::KEY_ESC}});
  for (const E& e : Keys("FSNREC")) events.push_back(e);
  events.push_back({E::KEY, platform::KEY_ENTER});
  for (const E& e : Keys("Sqy")) events.push_back(e);
  ThePerson() = Person{events};

  Fresh(root_ / "live");
  std::string error;
  ASSERT_TRUE(StartRecording("rec.qks", {"/EV"}, &error)) << error;
  platform::InstallBackend(&kPersonBackend);
  int status = -1;
  ASSERT_NO_THROW(status = RunQuenzel({"/EV"}));
  StopRecording();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ThePerson().next, events.size());
  EXPECT_GE(ObjectStore.count, 4);
  const std::string recorded = ReadText(root_ / "live" / "rec.qks");
  const std::string saved = ReadText(root_ / "live" / "REC.VLX");
  ASSERT_FALSE(saved.empty());
  // The D is pressed while the start-up picture is held, a wait that only looks for a key.
  for (const char* step :
       {"\n# switches: /EV\n", "\nbusy-key D\nkey L\n", "\nmouse 200 300\nkey {ENTER}\n",
        "\ntype R10,0\n", "\nhold {RT} 6\n", "\nmouse 300 120\nclick left\n"}) {
    EXPECT_NE(recorded.find(step), std::string::npos) << step << " missing in\n" << recorded;
  }

  Fresh(root_ / "replay");
  SessionScript script;
  ASSERT_TRUE(ParseSessionScript(recorded, "rec.qks", &script, &error)) << error;
  InstallScriptedBackend(script);
  try {
    EXPECT_EQ(RunQuenzel({"/EV"}), 0);
    FinishScript();
  } catch (const ScriptEnded& ended) {
    ADD_FAILURE() << "the replay waited for input after line " << ended.line << " of\n" << recorded;
  } catch (const ScriptFailed& failed) {
    ADD_FAILURE() << failed.message;
  }
  EXPECT_TRUE(ReadText(root_ / "replay" / "REC.VLX") == saved)
      << "the replay saved another drawing; the recorded script:\n"
      << recorded;
}

}  // namespace
