/*
 * Tests the scripted backend, which plays a parsed session script as the platform's input and
 * checks the program against it. The fixture resets the platform and the session hooks around each
 * test, and Install parses a script named "t.qks" and installs it as the backend. Steps are taken
 * only by input polls: key, type, hold, mouse and click steps feed input, while expect-, dump and
 * snap steps inspect the program through session hooks, the screen and the start directory. A
 * failed check throws ScriptFailed with a "t.qks:line: step: " message, and running out of script
 * throws ScriptEnded. FinishScript plays leftover checks and waits but rejects leftover input.
 */
#include "platform/scripted/scripted_backend.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/platform.h"
#include "platform/session_hooks.h"

namespace {

class ScriptedBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetPlatformState();
    platform::ResetSessionHooks();
  }
  void TearDown() override {
    // The backend is removed before the reset so that the scripted backend does not stay installed
    // into the next test.
    platform::InstallBackend(nullptr);
    platform::ResetPlatformState();
    platform::ResetSessionHooks();
  }
  // A fresh platform (empty key queue, no arrow handler) with the script's backend.
  static void Install(const std::string& text) {
    // Resetting again here lets a test call Install several times in a loop without keys from an
    // earlier script staying queued. Session hooks are not reset, so hooks a test sets before
    // Install stay in force.
    platform::ResetPlatformState();
    SessionScript script;
    std::string error;
    // The name "t.qks" is the prefix of every failure message the tests compare.
    ASSERT_TRUE(ParseSessionScript(text, "t.qks", &script, &error)) << error;
    InstallScriptedBackend(script);
  }
  // Runs the next input poll and returns the failure message, or "" when none.
  static std::string PollFailure() {
    // Only ScriptFailed is caught, so a script that runs out still throws ScriptEnded out of this
    // helper.
    try {
      platform::KeyWaiting();
    } catch (const ScriptFailed& failed) {
      return failed.message;
    }
    return "";
  }
  static std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("quenzel_scripted_" + std::to_string(getpid()) + "_" + name))
        .string();
  }
};

TEST_F(ScriptedBackend, KeysArriveInScriptOrderThenTheScriptEnds) {
  // The comment line is skipped, and "type" gives its words with a space between them, so seven
  // keys arrive in all.
  Install("key a {ENTER} {F10}\n  type b c\n# end\nkey {ESC}\n");
  std::vector<uint16_t> keys;
  int ended_line = -1;
  try {
    // Twenty reads is more than the script holds, so the loop can only end by ScriptEnded after
    // the seventh key.
    for (int i = 0; i < 20; ++i) keys.push_back(platform::ReadRawKey());
  } catch (const ScriptEnded& ended) {
    ended_line = ended.line;
  }
  EXPECT_EQ(keys, (std::vector<uint16_t>{'a', 13, 0x4400, 'b', ' ', 'c', 27}));
  EXPECT_EQ(ended_line, 4);
  EXPECT_TRUE(ScriptDone());
}

TEST_F(ScriptedBackend, OnlyInputPollsTakeSteps) {
  Install("key a\n");
  // KeyHit, ReadMouse and TakeButtons are not input polls here, so none of them takes the key
  // step. The count stays 0 until KeyWaiting.
  EXPECT_FALSE(platform::KeyHit());
  platform::ReadMouse();
  platform::TakeButtons(platform::BUTTON_LEFT);
  EXPECT_FALSE(platform::KeyHit());
  EXPECT_EQ(ScriptedRecording().steps_taken, 0u);
  EXPECT_TRUE(platform::KeyWaiting());
  EXPECT_EQ(platform::ReadRawKey(), 'a');
}

TEST_F(ScriptedBackend, BusyKeysGoToTheLookOfLongWork) {
  // The look of long work takes a busy-key that comes next, and nothing else.
  Install("key a\nbusy-key {ESC}\nbusy-key x\nexpect-objects 0\nbusy-key y\n");
  EXPECT_EQ(platform::ReadRawKey(), 'a');
  // KeyHit sees a busy-key that comes next and takes it without an input poll.
  EXPECT_TRUE(platform::KeyHit());
  EXPECT_EQ(platform::ReadRawKey(), platform::KEY_ESC);
  EXPECT_TRUE(platform::KeyHit());
  EXPECT_EQ(platform::ReadRawKey(), 'x');
  // The expect-objects step blocks the last busy-key, and the steps taken stay at 3: 'a', ESC and
  // 'x'.
  EXPECT_FALSE(platform::KeyHit());  // a check comes first: it waits for the program's input poll
  EXPECT_EQ(ScriptedRecording().steps_taken, 3u);
  // At an input poll a busy-key is a key like any other.
  platform::Session().object_count = [] { return 0L; };
  EXPECT_EQ(platform::ReadRawKey(), 'y');
}

TEST_F(ScriptedBackend, MouseStepWaitsForAWholeTurnOfTheProgramsLoop) {
  platform::Session().drawing_origin_x = 8;
  platform::Session().drawing_origin_y = 14;
  // The script's pointer is shifted by the drawing origin: (10 + 8, 20 + 14) gives (18, 34).
  Install("mouse 10 20\nkey x\n");
  // The first poll takes the mouse step and reports no key; the key step waits until the pointer
  // has been read and a whole turn has passed.
  EXPECT_FALSE(platform::KeyWaiting());
  EXPECT_EQ(ScriptedRecording().steps_taken, 1u);
  // As a loop that polls, then reads the pointer and draws with what it read: the first turn
  // still draws with the old position, the second with the new one.
  EXPECT_FALSE(platform::KeyWaiting());
  const platform::MouseState mouse = platform::ReadMouse();
  EXPECT_EQ(mouse.x, 18);
  EXPECT_EQ(mouse.y, 34);
  EXPECT_FALSE(platform::KeyWaiting());
  platform::ReadMouse();
  EXPECT_TRUE(platform::KeyWaiting());
  EXPECT_EQ(platform::ReadRawKey(), 'x');
}

TEST_F(ScriptedBackend, MouseStepDoesNotStallAProgramThatNeverReadsThePointer) {
  Install("mouse 10 20\nkey x\n");
  // Without any ReadMouse the mouse step does not hold back the key, and both steps are taken.
  EXPECT_EQ(platform::ReadRawKey(), 'x');
  EXPECT_EQ(ScriptedRecording().steps_taken, 2u);
}

TEST_F(ScriptedBackend, ClickIsSeenOnceByTheNextButtonTest) {
  // As a loop that polls keys, reads the pointer, then tests the other buttons and the left one.
  Install("click left\nkey x\n");
  EXPECT_FALSE(platform::KeyWaiting());
  EXPECT_EQ(platform::ReadMouse().buttons, 0);  // a quick click: never held
  // A test for the right button alone still reports the left click but does not take it.
  EXPECT_EQ(platform::TakeButtons(platform::BUTTON_RIGHT), platform::BUTTON_LEFT);
  EXPECT_EQ(platform::TakeButtons(platform::BUTTON_LEFT), platform::BUTTON_LEFT);
  EXPECT_EQ(platform::TakeButtons(platform::BUTTON_LEFT), 0);  // once
  EXPECT_FALSE(platform::KeyWaiting());                        // the program has yet to act on it
  EXPECT_TRUE(platform::KeyWaiting());                         // the poll after goes on
  EXPECT_EQ(platform::ReadRawKey(), 'x');
}

TEST_F(ScriptedBackend, ChordClickIsSeenByEachTest) {
  Install("click left+middle\n");
  EXPECT_FALSE(platform::KeyWaiting());
  const int chord = platform::BUTTON_LEFT | platform::BUTTON_MIDDLE;
  // Each button of a chord is taken separately: this test takes the middle one, so the left one is
  // still there for the next test.
  EXPECT_EQ(platform::TakeButtons(platform::BUTTON_RIGHT | platform::BUTTON_MIDDLE), chord);
  EXPECT_EQ(platform::TakeButtons(platform::BUTTON_LEFT), platform::BUTTON_LEFT);
  EXPECT_EQ(platform::TakeButtons(chord), 0);
}

TEST_F(ScriptedBackend, ClickDoesNotStallAProgramThatOnlyReadsKeys) {
  Install("click right\nkey x\n");
  EXPECT_EQ(platform::ReadRawKey(), 'x');
  // The unread click is dropped once the program moves on to the next key step.
  EXPECT_EQ(platform::TakeButtons(platform::BUTTON_RIGHT), 0);  // forgotten, not kept for later
}

// The arrow handler is given a plain function, so its scan codes are gathered in this global,
// cleared at the start of the test that uses it.
std::vector<int> g_scans;
void RecordScan(int scan) {
  g_scans.push_back(scan);
}

TEST_F(ScriptedBackend, HoldGoesThroughTheArrowHandler) {
  g_scans.clear();
  Install("hold {RT} 4\nkey x\n");
  platform::SetArrowHandler(RecordScan);
  EXPECT_FALSE(platform::KeyWaiting());  // the handler took them: no key codes
  // Four presses of scan code 77 are followed by one release, reported as 77 + 128 = 205.
  EXPECT_EQ(g_scans, (std::vector<int>{77, 77, 77, 77, 77 + 128}));
  EXPECT_EQ(platform::ReadRawKey(), 'x');
}

TEST_F(ScriptedBackend, HoldWithoutHandlerGivesArrowKeyCodes) {
  Install("hold {UP} 3\n");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(platform::ReadRawKey(), platform::KEY_UP);
  // Each of the three held repeats becomes one KEY_UP, and the next read runs off the end of the
  // script.
  EXPECT_THROW(platform::ReadRawKey(), ScriptEnded);
}

TEST_F(ScriptedBackend, OnlyWaitMovesTheClock) {
  Install("wait 61234\nkey x\n");
  // The clock starts at kScriptStartTicks, which the time of day shows as 10:00:00.00.
  EXPECT_EQ(platform::TicksMs(), kScriptStartTicks);
  const platform::TimeOfDay start = platform::ReadTimeOfDay();
  EXPECT_EQ(start.hours * 100 + start.minutes, 1000);
  EXPECT_EQ(start.seconds * 100 + start.hundredths, 0);
  // DelayMs and Tone are recorded but do not move the clock; only the wait step does.
  platform::DelayMs(5000);
  platform::Tone(660, 5);
  EXPECT_EQ(platform::TicksMs(), kScriptStartTicks);
  EXPECT_EQ(ScriptedRecording().delays, std::vector<int>{5000});

  // The wait applies at this poll: 61234 ms is 1 min 1.234 s, so 10:00:00.00 becomes 10:01:01.23,
  // with the thousandths dropped.
  EXPECT_TRUE(platform::KeyWaiting());
  EXPECT_EQ(platform::TicksMs(), kScriptStartTicks + 61234);
  const platform::TimeOfDay later = platform::ReadTimeOfDay();
  EXPECT_EQ(later.hours, 10);
  EXPECT_EQ(later.minutes, 1);
  EXPECT_EQ(later.seconds, 1);
  EXPECT_EQ(later.hundredths, 23);
}

TEST(CountBeeps, TheTwoTonesOfTheErrorBeepCountAsOne) {
  const struct {
    std::vector<ToneRecord> tones;
    size_t from;
    int beeps;
  } cases[] = {
      {{}, 0, 0},
      {{{660, 5}}, 0, 1},
      {{{440, 20}, {880, 60}}, 0, 1},
      {{{660, 5}, {440, 20}, {880, 60}, {660, 5}}, 0, 3},
      {{{880, 60}}, 0, 1},
      {{{880, 60}, {440, 20}}, 0, 2},
      {{{440, 20}, {440, 20}, {880, 60}}, 0, 2},
      {{{660, 5}, {440, 20}, {880, 60}}, 1, 1},
      {{{440, 20}, {880, 60}}, 1, 0},  // the tail of a beep already counted
  };
  // A 440/20 tone directly followed by 880/60 counts as one beep. Any other tone counts alone, and
  // an 880/60 at `from` right after a 440/20 counts as the tail of a beep already counted.
  for (const auto& c : cases) {
    EXPECT_EQ(CountBeeps(c.tones, c.from), c.beeps) << c.tones.size() << " tones from " << c.from;
  }
}

TEST_F(ScriptedBackend, ExpectBeepsCountsSinceThePreviousOne) {
  Install("expect-beeps 2\nkey x\nexpect-beeps 1\nkey y\nexpect-beeps 0\nkey z\nexpect-beeps 1\n");
  platform::Tone(440, 20);  // the error beep
  platform::Tone(880, 60);
  platform::Tone(660, 5);
  EXPECT_EQ(platform::ReadRawKey(), 'x');
  platform::Tone(660, 5);
  EXPECT_EQ(platform::ReadRawKey(), 'y');
  EXPECT_EQ(platform::ReadRawKey(), 'z');
  EXPECT_EQ(PollFailure(), "t.qks:7: expect-beeps: 0 beeps, expected 1");
}

TEST_F(ScriptedBackend, ExpectDelaysComparesTheWaitsSinceThePreviousOne) {
  // Each check lists the DelayMs values since the previous check in order, and an empty list means
  // no delay at all.
  Install("expect-delays 40 80\nkey x\nexpect-delays\nkey y\nexpect-delays 10\n");
  platform::DelayMs(40);
  platform::DelayMs(80);
  EXPECT_EQ(platform::ReadRawKey(), 'x');
  EXPECT_EQ(platform::ReadRawKey(), 'y');  // no wait since the first check
  platform::DelayMs(20);
  EXPECT_EQ(PollFailure(), "t.qks:5: expect-delays: the waits were 20, expected 10");
}

TEST_F(ScriptedBackend, ExpectTextLooksAtARowOfTheTextScreen) {
  Install("expect-text 3 HELLO\nkey x\nexpect-text 3 WORLD\n");
  platform::SetTextMode();
  platform::TextCell* screen = platform::TextScreen();
  const std::string text = "  HELLO";
  for (size_t i = 0; i < text.size(); ++i) {
    // Row 3 holds two blanks before HELLO, and the first check passes on that row.
    screen[3 * platform::kTextColumns + i] = {static_cast<uint8_t>(text[i]), 7};
  }
  EXPECT_EQ(platform::ReadRawKey(), 'x');
  // Only the start of the message is compared.
  EXPECT_EQ(PollFailure().substr(0, 29), "t.qks:3: expect-text: row 3 i");
}

TEST_F(ScriptedBackend, ExpectPromptIgnoresBlanksAtBothEnds) {
  const struct {
    std::string shown, line;
    bool holds;
  } cases[] = {
      {"DRAW/LINE: Press ENTER", "expect-prompt DRAW/LINE: Press ENTER", true},
      {"  DRAW/LINE: Press ENTER     ", "expect-prompt DRAW/LINE: Press ENTER", true},
      {"DRAW/LINE: Press ENTER", "expect-prompt    DRAW/LINE: Press ENTER  \t", true},
      {"                ", "expect-prompt", true},
      {"DRAW/LINE:  Press ENTER", "expect-prompt DRAW/LINE: Press ENTER", false},
      {"DRAW/LINE: Press ENTER", "expect-prompt DRAW/LINE", false},
      {"draw/line: press enter", "expect-prompt DRAW/LINE: Press ENTER", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown + " | " + c.line);
    const std::string shown = c.shown;
    // The lambda captures its own copy of the text, so the hook stays valid after this loop pass
    // ends.
    platform::Session().prompt_text = [shown] { return shown; };
    Install("\n" + c.line + "\nkey x\n");
    const std::string failure = PollFailure();
    if (c.holds) {
      EXPECT_EQ(failure, "");
    } else {
      EXPECT_EQ(failure.rfind("t.qks:2: expect-prompt: the prompt is \"", 0), 0u) << failure;
    }
  }
}

TEST_F(ScriptedBackend, StepsNeedingTheProgramFailUntilItsHooksAreSet) {
  for (const char* line : {"expect-prompt X", "expect-objects 0", "dump /tmp/never.txt"}) {
    Install(std::string("key a\n") + line + "\n");
    EXPECT_EQ(platform::ReadRawKey(), 'a');
    const std::string failure = PollFailure();
    EXPECT_EQ(failure.rfind("t.qks:2: ", 0), 0u) << failure;
    EXPECT_NE(failure.find("not available yet"), std::string::npos) << failure;
  }
}

TEST_F(ScriptedBackend, ExpectObjectsComparesTheCount) {
  platform::Session().object_count = [] { return 3L; };
  Install("expect-objects 3\nkey a\nexpect-objects 4\n");
  EXPECT_EQ(platform::ReadRawKey(), 'a');
  EXPECT_EQ(PollFailure(), "t.qks:3: expect-objects: the store holds 3 objects, expected 4");
}

TEST_F(ScriptedBackend, DumpWritesTheHooksText) {
  const std::string path = TempPath("dump.txt");
  platform::Session().dump_text = [] { return std::string("LINE 1 0 0 1\nCIRCLE 2 0 0 1\n"); };
  // The dump step writes whatever dump_text returns, unchanged, to the path given in the script.
  Install("dump " + path + "\nkey a\n");
  EXPECT_EQ(platform::ReadRawKey(), 'a');
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "LINE 1 0 0 1\nCIRCLE 2 0 0 1\n");
  std::filesystem::remove(path);
}

TEST_F(ScriptedBackend, SnapWritesTheScreenInPaletteColours) {
  const std::string path = TempPath("snap.png");
  Install("snap " + path + "\nkey a\nsnap /nonexistent/dir/s.png\n");
  platform::SetGraphicsMode(640, 350);
  platform::Framebuffer()[0] = 15;                  // white, top left
  // 0x14 keeps its low four bits, 4, which shows as red (AA, 00, 00). The pixel after the white
  // one stays 0, which shows as black.
  platform::Framebuffer()[640 * 349 + 639] = 0x14;  // only the low 4 bits count: red
  EXPECT_EQ(platform::ReadRawKey(), 'a');

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 350u);
  EXPECT_EQ(std::vector<uint8_t>(rgb.begin(), rgb.begin() + 6),
            (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(rgb.end() - 3, rgb.end()), (std::vector<uint8_t>{0xAA, 0, 0}));
  std::filesystem::remove(path);

  const std::string failure = PollFailure();
  // A snap that cannot be written fails with its path as the message's prefix.
  EXPECT_EQ(failure.rfind("t.qks:3: snap: /nonexistent/dir/s.png: ", 0), 0u) << failure;
}

// Fields are compared as numbers, so a dumped 3.047999902 matches 3.048 while 3 and 3.1 differ.
// Objects are counted from 1 along the dumped lines.
TEST_F(ScriptedBackend, ExpectObjectComparesTheDumpedLine) {
  platform::Session().dump_text = [] {
    return std::string("LINE 1 0 0 0 0 0 0 3.047999902 0\nCIRCLE 1 0 0 0 0 1 2 3 0 1 0\n");
  };
  const struct {
    std::string line, failure;
  } cases[] = {
      {"expect-object 1 LINE 1 0 0 0 0 0 0 3.048 0", ""},
      {"expect-object 2 CIRCLE 1 0 0 0 0 1 2 3 0 1 0", ""},
      {"expect-object 2 CIRCLE 1 0 0 0 0 1 2 3.1 0 1 0",
       "t.qks:2: expect-object: object 2 is \"CIRCLE 1 0 0 0 0 1 2 3 0 1 0\", expected "
       "\"CIRCLE 1 0 0 0 0 1 2 3.1 0 1 0\""},
      {"expect-object 3 LINE 1 0 0 0 0 0 0 1 0", "t.qks:2: expect-object: there is no object 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Install("\n" + c.line + "\nkey x\n");
    EXPECT_EQ(PollFailure(), c.failure);
  }
}

// Runs the expect- steps in a fresh start directory holding two files.
class ScriptedFileChecks : public ScriptedBackend {
 protected:
  // Each file check resolves names against this directory, the one current when the script is
  // installed. a.cfg and A2.VLX share the same four bytes, .VLX is hidden and b.png differs.
  void SetUp() override {
    ScriptedBackend::SetUp();
    saved_ = std::filesystem::current_path();
    dir_ = TempPath("files");
    std::filesystem::create_directory(dir_);
    std::filesystem::current_path(dir_);
    std::ofstream("a.cfg", std::ios::binary) << std::string("\x94\x00\x01\x02", 4);
    std::ofstream("A2.VLX", std::ios::binary) << std::string("\x94\x00\x01\x02", 4);
    std::ofstream(".VLX", std::ios::binary) << "x";
    std::ofstream("b.png", std::ios::binary) << "PNG";
  }
  void TearDown() override {
    // The old directory is restored before the temporary one is removed, and the base teardown
    // runs last.
    std::filesystem::current_path(saved_);
    std::filesystem::remove_all(dir_);
    ScriptedBackend::TearDown();
  }
  std::filesystem::path saved_, dir_;
};

TEST_F(ScriptedFileChecks, FileStepsLookInTheStartDirectory) {
  const struct {
    std::string line, failure;
  } cases[] = {
      {"expect-file a.cfg", ""},
      {"expect-file a.cfg 4", ""},
      {"expect-file a.cfg 5", "t.qks:1: expect-file: a.cfg holds 4 bytes, expected 5"},
      {"expect-file none", "t.qks:1: expect-file: no file none"},
      {"expect-file .", "t.qks:1: expect-file: no file ."},  // a directory is no file
      {"expect-no-file none", ""},
      {"expect-no-file b.png", "t.qks:1: expect-no-file: b.png exists"},
      {"expect-files *.vlx 1", ""},  // A2.VLX, not the hidden .VLX
      {"expect-files ?.PNG 1", ""},
      {"expect-files *.vlx 2", "t.qks:1: expect-files: 1 files match *.vlx, expected 2"},
      {"expect-files .* 1", ""},
      {"expect-file-bytes a.cfg 0 94 00", ""},
      {"expect-file-bytes a.cfg 2 01 02", ""},
      {"expect-file-bytes a.cfg 1 00 01 03",
       "t.qks:1: expect-file-bytes: byte 3 of a.cfg is 02, expected 03"},
      {"expect-file-bytes a.cfg 3 02 00",
       "t.qks:1: expect-file-bytes: a.cfg ends at byte 4, before byte 4"},
      {"expect-file-bytes none 0 00", "t.qks:1: expect-file-bytes: no file none"},
      {"expect-same-file a.cfg A2.VLX", ""},
      {"expect-same-file a.cfg b.png", "t.qks:1: expect-same-file: a.cfg and b.png differ"},
      {"expect-same-file a.cfg none", "t.qks:1: expect-same-file: no file none"},
      {"expect-different-file a.cfg b.png", ""},
      {"expect-different-file a.cfg A2.VLX",
       "t.qks:1: expect-different-file: a.cfg and A2.VLX are the same"},
  };
  // Patterns ignore case, so *.vlx matches A2.VLX and ?.PNG matches b.png, but * skips the hidden
  // .VLX that .* matches. Byte positions in messages count from the start of the file: offset 1
  // plus two bytes reaches byte 3, and offset 3 asks for byte 4 of a 4-byte file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Install(c.line + "\nkey x\n");
    EXPECT_EQ(PollFailure(), c.failure);
  }
}

TEST_F(ScriptedFileChecks, TheStartDirectoryIsWhereThePlayBegan) {
  Install("key x\nexpect-file a.cfg 4\nkey y\n");
  EXPECT_EQ(platform::ReadRawKey(), 'x');
  // Moving the program's current directory after Install changes nothing, and the check still
  // finds a.cfg in the start directory.
  std::filesystem::current_path(saved_);  // the program moving elsewhere changes nothing
  EXPECT_EQ(PollFailure(), "");
}

TEST_F(ScriptedBackend, ShellRequestsAreRecordedNotRun) {
  Install("");
  // RunShell returns 0 and only records the command.
  EXPECT_EQ(platform::RunShell("C:\\COMMAND.COM"), 0);
  EXPECT_EQ(ScriptedRecording().shell_commands, std::vector<std::string>{"C:\\COMMAND.COM"});
}

TEST_F(ScriptedBackend, FinishRunsLeftoverChecksButNotLeftoverInput) {
  platform::Session().object_count = [] { return 0L; };
  Install("key {ESC}\nwait 10\nexpect-objects 0\nexpect-beeps 0\n");
  EXPECT_EQ(platform::ReadRawKey(), platform::KEY_ESC);
  // Finishing plays the wait and both checks after the last key, so the clock ends 10 ms later and
  // no failure is raised.
  EXPECT_NO_THROW(FinishScript());
  EXPECT_TRUE(ScriptDone());
  EXPECT_EQ(platform::TicksMs(), kScriptStartTicks + 10);

  Install("key {ESC}\nexpect-objects 0\nclick left\n");
  EXPECT_EQ(platform::ReadRawKey(), platform::KEY_ESC);
  try {
    FinishScript();
    ADD_FAILURE() << "leftover input accepted";
  } catch (const ScriptFailed& failed) {
    EXPECT_EQ(failed.message, "t.qks:3: click: the program ended before this step");
  }
}

}  // namespace
