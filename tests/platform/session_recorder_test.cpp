/*
 * Checks that the session recorder turns input into script lines, and that the session-script
 * parser reads those lines back to the same input. The pure line builders are compared with exact
 * text and then parsed with ParseSessionScript. A small event model drives RecordKey, RecordArrow,
 * RecordPointer and RecordPointerSetByProgram on a fresh SessionRecorder, and FlushRecorder
 * completes its lines. Two tests go through the platform layer instead: a stub backend hands out
 * keys between StartRecording and StopRecording, and the written file is read back. Platform
 * state, session hooks and the installed backend are reset or restored around that.
 */
#include "platform/scripted/session_recorder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/scripted/session_script.h"
#include "platform/session_hooks.h"

namespace {

using platform::BUTTON_LEFT, platform::BUTTON_MIDDLE, platform::BUTTON_RIGHT;
using platform::SCAN_RELEASE, platform::SCAN_RIGHT, platform::SCAN_UP, platform::SCAN_DOWN;
using Lines = std::vector<std::string>;

// Printable characters stand for themselves, while space and named keys get brace names. Any other
// code gets {#n} in decimal, e.g. 0xE9 is 233, so "key {#233}". Button masks are joined with '+'
// in the order left, right, middle, whatever order the bits were set in.
TEST(SessionRecorder, StepLinesAreWrittenAsTheScriptLanguageReadsThem) {
  const struct {
    std::string line, expected;
  } cases[] = {
      {KeyStepLine('D'), "key D"},
      {KeyStepLine('#'), "key #"},
      {KeyStepLine(' '), "key {SPACE}"},
      {KeyStepLine(platform::KEY_ENTER), "key {ENTER}"},
      {KeyStepLine(platform::KEY_F10), "key {F10}"},
      {KeyStepLine(platform::KEY_DOWN), "key {DN}"},
      {KeyStepLine(3), "key {#3}"},
      {KeyStepLine(0xE9), "key {#233}"},
      {KeyStepLine(platform::KEY_CLOSE), "key {CLOSE}"},
      {BusyKeyStepLine(platform::KEY_ESC), "busy-key {ESC}"},
      {BusyKeyStepLine('x'), "busy-key x"},
      {HoldStepLine(SCAN_UP, 1), "hold {UP} 1"},
      {HoldStepLine(platform::SCAN_LEFT, 12), "hold {LT} 12"},
      {MouseStepLine(20, -3), "mouse 20 -3"},
      {ClickStepLine(BUTTON_LEFT), "click left"},
      {ClickStepLine(BUTTON_RIGHT), "click right"},
      {ClickStepLine(BUTTON_LEFT | BUTTON_MIDDLE), "click left+middle"},
      {ClickStepLine(BUTTON_LEFT | BUTTON_RIGHT | BUTTON_MIDDLE), "click left+right+middle"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.line, c.expected);

  // TextStepLines writes a single character as a key step and a longer run as one type step,
  // keeping a leading space inside it. Trailing spaces are split off into one key step of {SPACE}
  // tokens: "a  " gives "key a" and "key {SPACE} {SPACE}".
  const struct {
    std::string text;
    Lines lines;
  } texts[] = {
      {"a", {"key a"}},
      {"100,100", {"type 100,100"}},
      {" R10", {"type  R10"}},
      {"#1 x", {"type #1 x"}},
      {"a  ", {"key a", "key {SPACE} {SPACE}"}},
      {"ab ", {"type ab", "key {SPACE}"}},
      {" ", {"key {SPACE}"}},
  };
  for (const auto& t : texts) EXPECT_EQ(TextStepLines(t.text), t.lines) << t.text;
}

// Every line a recorder writes parses back to the keys, positions and buttons it was made of.
TEST(SessionRecorder, StepLinesParseBackToTheirInput) {
  std::string script_text;
  // The text with a leading space becomes one type line, "type  a,b #c", so the whole script holds
  // 1 + 3 key lines + hold + mouse + click = 7 steps.
  for (const std::string& line : TextStepLines(" a,b #c")) script_text += line + "\n";
  script_text += KeyStepLine(3) + "\n" + KeyStepLine(' ') + "\n" + KeyStepLine('x') + "\n";
  script_text += HoldStepLine(SCAN_RIGHT, 7) + "\n" + MouseStepLine(5, 6) + "\n";
  script_text += ClickStepLine(BUTTON_LEFT | BUTTON_MIDDLE) + "\n";
  SessionScript script;
  std::string error;
  ASSERT_TRUE(ParseSessionScript(script_text, "r.qks", &script, &error)) << error;
  ASSERT_EQ(script.steps.size(), 7u);
  // The type step keeps the leading space and treats '#' as an ordinary character rather than a
  // comment.
  EXPECT_EQ(script.steps[0].keys, (std::vector<uint16_t>{' ', 'a', ',', 'b', ' ', '#', 'c'}));
  EXPECT_EQ(script.steps[1].keys, std::vector<uint16_t>{3});
  // KeyStepLine(' ') wrote {SPACE}, which must parse back to the space code.
  EXPECT_EQ(script.steps[2].keys, std::vector<uint16_t>{' '});
  EXPECT_EQ(script.steps[4].scan_code, SCAN_RIGHT);
  EXPECT_EQ(script.steps[4].count, 7);
  EXPECT_EQ(script.steps[5].x, 5);
  EXPECT_EQ(script.steps[5].y, 6);
  EXPECT_EQ(script.steps[6].buttons, BUTTON_LEFT | BUTTON_MIDDLE);
}

// One input event, as a window backend reports it.
struct Event {
  enum Kind { KEY, BUSY_KEY, ARROW, POINTER, PROGRAM_POINTER } kind;
  int a = 0, b = 0, c = 0;  // KEY, BUSY_KEY: code; ARROW: scan code; POINTER: x, y, buttons
};

Event Key(int code) {
  return {Event::KEY, code};
}
Event BusyKey(int code) {
  return {Event::BUSY_KEY, code};
}
Event Arrow(int scan) {
  return {Event::ARROW, scan};
}
// The default of zero buttons means all buttons are up, which is how these cases report a release.
Event Pointer(int x, int y, int buttons = 0) {
  return {Event::POINTER, x, y, buttons};
}
Event ProgramPointer(int x, int y) {
  return {Event::PROGRAM_POINTER, x, y};
}

// Replays the events into a fresh recorder; a BUSY_KEY event is recorded through RecordKey with
// its third argument set to true.
Lines Record(const std::vector<Event>& events) {
  SessionRecorder r;
  for (const Event& e : events) {
    switch (e.kind) {
      case Event::KEY:
        RecordKey(r, static_cast<uint16_t>(e.a));
        break;
      case Event::BUSY_KEY:
        RecordKey(r, static_cast<uint16_t>(e.a), true);
        break;
      case Event::ARROW:
        RecordArrow(r, e.a);
        break;
      case Event::POINTER:
        RecordPointer(r, e.a, e.b, e.c);
        break;
      case Event::PROGRAM_POINTER:
        RecordPointerSetByProgram(r, e.a, e.b);
        break;
    }
  }
  // Pending text, a pending position and an unfinished hold are written only here; the "written at
  // the end" case depends on it.
  FlushRecorder(r);
  return r.lines;
}

TEST(SessionRecorder, EventsBecomeSteps) {
  // Short names keep the button masks in the table readable.
  const int L = BUTTON_LEFT, M = BUTTON_MIDDLE;
  const struct {
    const char* what;
    std::vector<Event> events;
    Lines lines;
  } cases[] = {
      {"printable keys join into one type step; others are keys of their own",
       {Key('D'), Key('L'), Key('1'), Key(','), Key('2'), Key(13), Key('x'), Key(27)},
       {"type DL1,2", "key {ENTER}", "key x", "key {ESC}"}},
      {"only the last position before a key counts",
       {Pointer(1, 2), Pointer(30, 40), Pointer(20, 370), Key(13), Key(13)},
       {"mouse 20 370", "key {ENTER}", "key {ENTER}"}},
      {"a move between printable keys splits the text",
       {Key('a'), Pointer(5, 5), Key('b'), Key('c')},
       {"key a", "mouse 5 5", "type bc"}},
      {"a click at the place of its press, written at the release",
       {Pointer(10, 10), Pointer(50, 60, L), Pointer(55, 65, L), Pointer(55, 65), Key('y')},
       {"mouse 50 60", "click left", "mouse 55 65", "key y"}},
      {"a chord is every button held before all were let go",
       {Pointer(7, 8, L), Pointer(7, 8, L | M), Pointer(7, 8, M), Pointer(7, 8, 0)},
       {"mouse 7 8", "click left+middle"}},
      {"two clicks at one place need one mouse step",
       {Pointer(7, 8, L), Pointer(7, 8), Pointer(7, 8, L), Pointer(7, 8)},
       {"mouse 7 8", "click left", "click left"}},
      {"a key while a button is held comes after the click",
       {Pointer(3, 4, L), Key(13), Pointer(3, 4)},
       {"mouse 3 4", "click left", "key {ENTER}"}},
      {"text typed before a click is written before it",
       {Key('a'), Key('b'), Pointer(3, 4, L), Pointer(3, 4)},
       {"type ab", "mouse 3 4", "click left"}},
      {"an arrow's presses and repeats up to its release are one hold",
       {Arrow(SCAN_RIGHT), Arrow(SCAN_RIGHT), Arrow(SCAN_RIGHT), Arrow(SCAN_RIGHT + SCAN_RELEASE),
        Arrow(SCAN_UP), Arrow(SCAN_UP + SCAN_RELEASE)},
       {"hold {RT} 3", "hold {UP} 1"}},
      {"input while an arrow is held ends its hold; the late release is dropped",
       {Arrow(SCAN_DOWN), Arrow(SCAN_DOWN), Key('a'), Arrow(SCAN_DOWN),
        Arrow(SCAN_DOWN + SCAN_RELEASE)},
       {"hold {DN} 2", "key a", "hold {DN} 1"}},
      {"an arrow is a key: the pointer is placed first",
       {Pointer(9, 9), Arrow(SCAN_UP), Arrow(SCAN_UP + SCAN_RELEASE)},
       {"mouse 9 9", "hold {UP} 1"}},
      {"where the program alone moved the pointer, a replay has it too",
       {Pointer(20, 370), Key(13), ProgramPointer(100, 200), Key(13)},
       {"mouse 20 370", "key {ENTER}", "key {ENTER}"}},
      {"after the program moved the pointer, the person's next place is written even when old",
       {Pointer(20, 370), Key(13), ProgramPointer(100, 200), Pointer(20, 370), Key(13)},
       {"mouse 20 370", "key {ENTER}", "mouse 20 370", "key {ENTER}"}},
      {"the person's place, not where the program took the pointer after it",
       {Pointer(50, 50), ProgramPointer(60, 60), Key('a')},
       {"mouse 50 50", "key a"}},
      {"a move to where the last step put the pointer needs no step",
       {Pointer(20, 370), Key(13), Pointer(21, 370), Pointer(20, 370), Key(13)},
       {"mouse 20 370", "key {ENTER}", "key {ENTER}"}},
      {"the window reporting the program's move back is no move of the person's",
       {Pointer(20, 370), Key(13), ProgramPointer(100, 200), Pointer(100, 200), Key(13)},
       {"mouse 20 370", "key {ENTER}", "key {ENTER}"}},
      {"only the next pointer event can be that report",
       {Pointer(20, 370), Key(13), ProgramPointer(100, 200), Pointer(101, 200), Pointer(100, 200),
        Key(13)},
       {"mouse 20 370", "key {ENTER}", "mouse 100 200", "key {ENTER}"}},
      {"a press where the program put the pointer is a click there",
       {Pointer(20, 370), Key(13), ProgramPointer(100, 200), Pointer(100, 200, L),
        Pointer(100, 200)},
       {"mouse 20 370", "key {ENTER}", "mouse 100 200", "click left"}},
      {"a click after the program moved the pointer is placed again",
       {Pointer(7, 8, L), Pointer(7, 8), ProgramPointer(9, 9), Pointer(7, 8, L), Pointer(7, 8)},
       {"mouse 7 8", "click left", "mouse 7 8", "click left"}},
      {"pending text and holds are written at the end",
       {Key('a'), Key('b'), Key(' '), Arrow(SCAN_UP)},
       {"type ab", "key {SPACE}", "hold {UP} 1"}},
      {"no pointer event: no mouse step", {Key(13), Key('q')}, {"key {ENTER}", "key q"}},
      {"a key that came while the program worked is a busy-key of its own",
       {Key('a'), Key('b'), BusyKey(27), BusyKey('x'), Key('c')},
       {"type ab", "busy-key {ESC}", "busy-key x", "key c"}},
  };
  // Each case prints its description on failure so the broken rule is named.
  for (const auto& c : cases) EXPECT_EQ(Record(c.events), c.lines) << c.what;
}

// A window backend hands each look a key: the one the look of long work (a redraw) gets is
// written as a busy-key, the one a wait for input gets as a key.
uint16_t g_next_key = 0;
// Only the first callback does anything: it passes g_next_key once and clears it, so each call
// yields at most one key. Every other callback does nothing or returns zero.
const platform::Backend kKeyPerLook = {
    "key-per-look",
    [](int, bool) {
      if (g_next_key) PassKey(g_next_key);
      g_next_key = 0;
    },
    [] {},
    [] {},
    [](int, int) {},
    [](bool) {},
    [](int, int) {},
    [](int) {},
    []() -> uint64_t { return 0; },
    []() {
      return platform::TimeOfDay{0, 0, 0, 0};
    },
    [](const std::string&) { return 0; },
};

TEST(SessionRecorder, KeysPressedWhileTheProgramWorksAreRecordedAsBusyKeys) {
  // The process id in the name keeps concurrent test runs from sharing a file.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("quenzel_busy_" + std::to_string(getpid()) + ".qks"))
                               .string();
  // State and hooks are cleared before the stub is installed, so keys from earlier tests cannot
  // reach this recording.
  platform::ResetPlatformState();
  platform::ResetSessionHooks();
  const platform::Backend* saved = platform::InstalledBackend();
  platform::InstallBackend(&kKeyPerLook);
  std::string error;
  // The file is opened with one switch; the switches play no part in what this test checks.
  ASSERT_TRUE(StartRecording(path, {"/EV"}, &error)) << error;
  g_next_key = platform::KEY_ESC;
  // KeyHit's look is the long-work kind, so the ESC it takes is written as a busy-key.
  EXPECT_TRUE(platform::KeyHit());
  EXPECT_EQ(platform::ReadRawKey(), platform::KEY_ESC);
  g_next_key = 'q';
  // KeyWaiting is the wait for input, so 'q' is written as a plain key.
  EXPECT_TRUE(platform::KeyWaiting());
  EXPECT_EQ(platform::ReadRawKey(), 'q');
  StopRecording();
  // The saved backend is restored and the state reset before the file is checked, so later tests
  // start without the stub.
  platform::InstallBackend(saved);
  platform::ResetPlatformState();
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::filesystem::remove(path);
  // The leading and trailing newlines make both steps match as whole lines, one right after the
  // other.
  EXPECT_NE(text.str().find("\nbusy-key {ESC}\nkey q\n"), std::string::npos) << text.str();
}

// The recording's header names the command that replays it, switches included (play reads
// none from the script), and the switches line the e2e runner reads.
TEST(SessionRecorder, HeaderNamesTheReplayCommandWithItsSwitches) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("quenzel_header_" + std::to_string(getpid()) + ".qks"))
                               .string();
  std::string error;
  // Recording stops at once, so the file holds only its header.
  ASSERT_TRUE(StartRecording(path, {"/EV", "/NT"}, &error)) << error;
  StopRecording();
  std::ifstream in(path);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  std::filesystem::remove(path);
  // The replay command repeats the path exactly as given and joins the switches with spaces inside
  // quotes.
  EXPECT_EQ(first, "# Recorded by quenzel --record; replay with: quenzel-cli play " + path +
                       " --switches \"/EV /NT\"");
  EXPECT_EQ(second, "# switches: /EV /NT");
}

}  // namespace
