/*
 * Tests the input layer through the recording fixture. It covers how ReadKey handles the ortho,
 * snap and pick-mode function keys and F2 macro playback, arrow-key acceleration through the
 * installed keyboard handler, pointer clamping and mouse mapping, and the button predicates that
 * write LastKey. Each test queues keys, arrows or mouse states on the platform and reads them back
 * through the input functions. Tests that loop over cases repeat the fixture's resets of config
 * and input so one case cannot leak into the next. The recorder's pump and delay hooks let a test
 * change the mouse while an input call is waiting.
 */
#include "interaction/input.h"

#include <gtest/gtest.h>

#include <vector>

#include "database/config_block.h"
#include "input_fixture.h"
#include "interaction/key_macros.h"
#include "platform/platform.h"

namespace input_test {
namespace {

using platform::BUTTON_LEFT;
using platform::BUTTON_MIDDLE;
using platform::BUTTON_RIGHT;

// [SECTION] ReadKey and the function keys

struct FunctionKeyCase {
  uint16_t key;
  // What ReadKey returns: 0 for F8 and F9, which it acts on itself, and the key itself for
  // everything else, F4 included.
  uint16_t returned;
  bool ortho, snap, pick_mode;  // after one press, from false, false, true
  // Expected calls of the bar-redraw hook: one for each toggle that F8, F9 or F4 makes.
  int bar_redraws;
  std::vector<std::pair<int, int>> tones;
};

TEST_F(InputTest, FunctionKeysActInsideReadKey) {
  // F4 differs from F8 and F9: it clears pick mode, sounds 660 Hz for 5 ms and is still handed
  // back; plain and arrow keys pass through with no side effect.
  const FunctionKeyCase cases[] = {
      {platform::KEY_F8, 0, true, false, true, 1, {}},
      {platform::KEY_F9, 0, false, true, true, 1, {}},
      {platform::KEY_F4, platform::KEY_F4, false, false, false, 1, {{660, 5}}},
      {'a', 'a', false, false, true, 0, {}},
      {platform::KEY_RIGHT, platform::KEY_RIGHT, false, false, true, 0, {}},
  };
  for (const FunctionKeyCase& c : cases) {
    SCOPED_TRACE(c.key);
    ResetConfig();
    ResetInput();
    // Set again after ResetInput so the redraw count of this case can be checked.
    Input.redraw_function_key_bar = [] { ++recorder.bar_redraws; };
    recorder = Recorder{};
    platform::QueueKey(c.key);
    EXPECT_TRUE(KeyOrMacroWaiting());
    EXPECT_EQ(ReadKey(), c.returned);
    EXPECT_EQ(Config.ortho_on, c.ortho);
    EXPECT_EQ(Config.snap_on, c.snap);
    EXPECT_EQ(Config.pick_window, c.pick_mode);
    EXPECT_EQ(recorder.bar_redraws, c.bar_redraws);
    EXPECT_EQ(recorder.tones, c.tones);
  }
}

// A second F8 toggles ortho back, so each press returns 0 and redraws the bar once, two redraws in
// all.
TEST_F(InputTest, F8TwiceGivesZeroTwiceAndRestoresOrtho) {
  platform::QueueKey(platform::KEY_F8);
  platform::QueueKey(platform::KEY_F8);
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_TRUE(Config.ortho_on);
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_FALSE(Config.ortho_on);
  EXPECT_EQ(recorder.bar_redraws, 2);
}

// With no macro text F2 cannot start playback: ReadKey sounds the error beep (440 Hz then 880 Hz),
// hands F2 back and leaves nothing waiting.
TEST_F(InputTest, F2WithoutMacroGivesErrorBeepAndF2) {
  platform::QueueKey(platform::KEY_F2);
  EXPECT_EQ(ReadKey(), platform::KEY_F2);
  EXPECT_EQ(recorder.tones, kErrorBeep);
  EXPECT_FALSE(Macro.playing);
  EXPECT_FALSE(KeyOrMacroWaiting());
}

TEST_F(InputTest, MacroPlaysThroughReadKeyThenKeyboardResumes) {
  SetMacroText("L{cr}{RT}");
  platform::QueueKey(platform::KEY_F2);
  platform::QueueKey('x');
  EXPECT_EQ(ReadKey(), 'L');
  // {cr} gives Enter and {RT} gives the right arrow; a final 0 marks the end of playback, and only
  // after it does the queued 'x' come through.
  const uint16_t rest[] = {platform::KEY_ENTER, platform::KEY_RIGHT, 0};
  for (uint16_t expected : rest) {
    EXPECT_TRUE(KeyOrMacroWaiting());
    EXPECT_EQ(ReadKey(), expected);
  }
  EXPECT_FALSE(Macro.playing);
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_TRUE(recorder.tones.empty());
}

// QueueKeys feeds raw macro bytes, an extended key being a 0 byte followed by its code.
TEST_F(InputTest, KeysFromAMacroSkipTheFunctionKeyHandling) {
  QueueKeys(std::string("\x00\x42\x00\x3E", 4));  // F8, F4
  EXPECT_EQ(ReadKey(), platform::KEY_F8);
  EXPECT_EQ(ReadKey(), platform::KEY_F4);
  // Keys from playback are returned as they are: F8 does not switch ortho, F4 does not clear pick
  // mode, and neither redraws the bar or beeps.
  EXPECT_FALSE(Config.ortho_on);
  EXPECT_TRUE(Config.pick_window);
  EXPECT_EQ(recorder.bar_redraws, 0);
  EXPECT_TRUE(recorder.tones.empty());
}

// [SECTION] Arrow-key acceleration

struct ArrowCase {
  int scan;
  int dx, dy;  // direction of movement
};

const ArrowCase kArrows[] = {
    {platform::SCAN_RIGHT, 1, 0},
    {platform::SCAN_LEFT, -1, 0},
    {platform::SCAN_DOWN, 0, 1},
    {platform::SCAN_UP, 0, -1},
};

// The speed starts at the step of 1 and rises by 2 with each press of a held key, so four presses
// move 1, 3, 5 and 7 pixels and leave 9 for the next one. The arrows are consumed and not queued
// as keys. Both pointer modes are run, with and without a mouse.
TEST_F(InputTest, HeldArrowAcceleratesAndReleaseReturnsToStep) {
  for (bool mouse : {true, false}) {
    for (const ArrowCase& a : kArrows) {
      SCOPED_TRACE(testing::Message() << "scan " << a.scan << " mouse " << mouse);
      ResetConfig();
      ResetInput();
      Input.mouse_present = mouse;
      InstallKeyboardHandler(false);
      SetPointer(200, 100);
      for (int i = 0; i < 4; ++i) platform::QueueArrow(a.scan);
      // 1 + 3 + 5 + 7 pixels, and no key codes.
      EXPECT_EQ(ReadPointer().x, 200 + 16 * a.dx);
      EXPECT_EQ(ReadPointer().y, 100 + 16 * a.dy);
      EXPECT_FALSE(platform::KeyWaiting());
      // Only the moved axis accelerates; the other keeps its step of 1.
      const int16_t held = a.dx ? Input.KeySpeed.x : Input.KeySpeed.y;
      EXPECT_EQ(held, 9);
      // The release puts the moved axis back to the step of 1 and does not move the pointer
      // itself.
      platform::QueueArrow(a.scan + platform::SCAN_RELEASE);
      EXPECT_EQ(Input.KeySpeed.x, 1);
      EXPECT_EQ(Input.KeySpeed.y, 1);
      EXPECT_EQ(ReadPointer().x, 200 + 16 * a.dx);
    }
  }
}

// Speeds are kept per axis. Both start at 1 because KeyStep is changed only after the reset, and
// one press each raises them to 3. Releasing right sets x to KeyStep.x, 5, while y stays 3 until
// down is released and takes KeyStep.y, 7.
TEST_F(InputTest, ReleaseSetsOnlyItsAxisToKeyStep) {
  InstallKeyboardHandler(false);
  Input.KeyStep = PixelXY{5, 7};
  platform::QueueArrow(platform::SCAN_RIGHT);
  platform::QueueArrow(platform::SCAN_DOWN);
  platform::QueueArrow(platform::SCAN_RIGHT + platform::SCAN_RELEASE);
  EXPECT_EQ(Input.KeySpeed.x, 5);
  EXPECT_EQ(Input.KeySpeed.y, 3);
  platform::QueueArrow(platform::SCAN_DOWN + platform::SCAN_RELEASE);
  EXPECT_EQ(Input.KeySpeed.y, 7);
}

// Three presses of left and down would move 1 + 3 + 5 = 9 pixels from 2 pixels off the edges, but
// x stops at 0 and y at area_height, the largest y the area allows.
TEST_F(InputTest, AcceleratedPointerStopsAtTheAreaEdges) {
  InstallKeyboardHandler(false);
  SetPointer(2, Input.area_height - 2);
  for (int i = 0; i < 3; ++i) {
    platform::QueueArrow(platform::SCAN_LEFT);
    platform::QueueArrow(platform::SCAN_DOWN);
  }
  EXPECT_EQ(ReadPointer().x, 0);
  EXPECT_EQ(ReadPointer().y, Input.area_height);
}

// With acceleration off, the press is queued as a key code, the release adds nothing and the
// pointer stays put. Once acceleration is back on, the next press moves the pointer up by the step
// of 1.
TEST_F(InputTest, ArrowsArriveAsKeyCodesWhileAccelerationIsOff) {
  InstallKeyboardHandler(false);
  const PixelXY start = ReadPointer();
  EnableAcceleration(false);
  platform::QueueArrow(platform::SCAN_UP);
  platform::QueueArrow(platform::SCAN_UP + platform::SCAN_RELEASE);
  EXPECT_EQ(ReadKey(), platform::KEY_UP);
  EXPECT_FALSE(platform::KeyWaiting());
  EXPECT_EQ(ReadPointer().y, start.y);

  EnableAcceleration(true);
  platform::QueueArrow(platform::SCAN_UP);
  EXPECT_FALSE(platform::KeyWaiting());
  EXPECT_EQ(ReadPointer().y, start.y - 1);
}

// Installed with true, the handler keeps acceleration off even after EnableAcceleration(true), so
// an arrow still arrives as a key code and the pointer does not move.
TEST_F(InputTest, NtSwitchKeepsAccelerationOffForTheRun) {
  InstallKeyboardHandler(true);
  EnableAcceleration(false);
  EnableAcceleration(true);
  const PixelXY start = ReadPointer();
  platform::QueueArrow(platform::SCAN_RIGHT);
  EXPECT_EQ(ReadKey(), platform::KEY_RIGHT);
  EXPECT_EQ(ReadPointer().x, start.x);
}

TEST_F(InputTest, RemovingTheHandlerPutsThePreviousOneBack) {
  // Static so the captureless lambda, which becomes a plain handler, can reach it; reset because a
  // static keeps its value between runs.
  static int previous_calls = 0;
  previous_calls = 0;
  // While acceleration is on, this earlier handler receives nothing. It receives the arrows passed
  // on while acceleration is off, and after RemoveKeyboardHandler it is the handler again.
  platform::SetArrowHandler([](int) { ++previous_calls; });
  InstallKeyboardHandler(false);
  platform::QueueArrow(platform::SCAN_RIGHT);
  EXPECT_EQ(previous_calls, 0);
  EnableAcceleration(false);  // passed on to the previous handler
  platform::QueueArrow(platform::SCAN_RIGHT);
  EXPECT_EQ(previous_calls, 1);
  EnableAcceleration(true);
  RemoveKeyboardHandler();
  platform::QueueArrow(platform::SCAN_RIGHT);
  EXPECT_EQ(previous_calls, 2);
}

// [SECTION] Pointer

TEST_F(InputTest, SetPointerClampsToTheArea) {
  // SetPointer(-5, 30000) is clamped to (0, 150), the inclusive corners of a 300 by 150 area, with
  // or without a mouse, and ReadPointer agrees.
  for (bool mouse : {true, false}) {
    SCOPED_TRACE(mouse);
    ResetConfig();
    ResetInput();
    Input.mouse_present = mouse;
    SetPointerArea(300, 150);
    SetPointer(-5, 30000);
    EXPECT_EQ(Input.CursorPosition.x, 0);
    EXPECT_EQ(Input.CursorPosition.y, 150);
    const PixelXY read = ReadPointer();
    EXPECT_EQ(read.x, 0);
    EXPECT_EQ(read.y, 150);
  }
}

// With mouse_present false, ReadPointer keeps the last position and ignores the backend mouse.
TEST_F(InputTest, ReadPointerFollowsTheMouseOnlyWhenPresent) {
  platform::SetMouseFromBackend(40, 50, 0);
  EXPECT_EQ(ReadPointer().x, 40);
  EXPECT_EQ(ReadPointer().y, 50);
  Input.mouse_present = false;
  platform::SetMouseFromBackend(60, 70, 0);
  EXPECT_EQ(ReadPointer().x, 40);
  EXPECT_EQ(ReadPointer().y, 50);
}

TEST_F(InputTest, SaveAndRestorePointer) {
  SetPointer(10, 20);
  SavePointer();
  platform::SetMouseFromBackend(300, 200, 0);
  // The position saved by SavePointer comes back even though the mouse has moved since.
  RestorePointer();
  EXPECT_EQ(ReadPointer().x, 10);
  EXPECT_EQ(ReadPointer().y, 20);
}

TEST_F(InputTest, SetupMouseMakesTheAreaThePointerRange) {
  // The CGA drawing area: x 16..623, y 12..173 on the screen.
  SetupMouse(16, 12, 623, 173);
  // Width and height are the differences of the corners, 623 - 16 = 607 and 173 - 12 = 161, so the
  // pointer's range is 0..607 by 0..161.
  EXPECT_EQ(Input.area_width, 607);
  EXPECT_EQ(Input.area_height, 161);
  EXPECT_EQ(ReadPointer().x, 311);
  EXPECT_EQ(ReadPointer().y, 86);
  struct {
    int screen_x, screen_y, x, y;
  } const moves[] = {{16, 12, 0, 0}, {623, 173, 607, 161}, {0, 0, 0, 0}, {639, 199, 607, 161}};
  // Screen positions are shifted by the area's corner (16, 12) and clamped, so (0, 0) and (639,
  // 199), outside the area, land on its edges.
  for (const auto& m : moves) {
    platform::SetMouseFromBackend(m.screen_x, m.screen_y, 0);
    const PixelXY p = ReadPointer();
    EXPECT_EQ(p.x, m.x) << m.screen_x;
    EXPECT_EQ(p.y, m.y) << m.screen_y;
  }
}

TEST_F(InputTest, ShowMousePointerReappliesTheColour) {
  ShowPointer(true);
  EXPECT_TRUE(platform::MousePointerShown());
  ShowPointer(false);
  EXPECT_FALSE(platform::MousePointerShown());
  // Each ShowPointer call, whether it shows or hides the pointer, calls the reapply_draw_colour
  // hook once.
  EXPECT_EQ(recorder.colour_reapplied, 2);
}

// [SECTION] Buttons

struct ButtonCase {
  int buttons;
  bool other;
  uint16_t after_other;  // LastKey after OtherButtons alone
  bool left;
  uint16_t after_any;  // LastKey after AnyInput
};

// Right or middle alone count as other buttons and give Esc. With the left button also down,
// middle gives F4 while right still gives Esc. AnyInput reports any button and writes Enter
// whenever left is down; with no button down, LastKey is left as it was.
TEST_F(InputTest, ButtonsGiveKeys) {
  // A value no button produces, so an unwritten LastKey shows.
  constexpr uint16_t kUntouched = 0x7777;
  const ButtonCase cases[] = {
      {0, false, kUntouched, false, kUntouched},
      {BUTTON_LEFT, false, kUntouched, true, platform::KEY_ENTER},
      {BUTTON_RIGHT, true, platform::KEY_ESC, false, platform::KEY_ESC},
      {BUTTON_MIDDLE, true, platform::KEY_ESC, false, platform::KEY_ESC},
      {BUTTON_LEFT | BUTTON_MIDDLE, true, platform::KEY_F4, true, platform::KEY_ENTER},
      {BUTTON_LEFT | BUTTON_RIGHT, true, platform::KEY_ESC, true, platform::KEY_ENTER},
      {BUTTON_LEFT | BUTTON_MIDDLE | BUTTON_RIGHT, true, platform::KEY_F4, true,
       platform::KEY_ENTER},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.buttons);
    platform::SetMouseButtons(c.buttons);
    // Reset before each call because each predicate may write LastKey.
    LastKey = kUntouched;
    EXPECT_EQ(OtherButtons(), c.other);
    EXPECT_EQ(LastKey, c.after_other);
    EXPECT_TRUE(Config.pick_window);  // the chord gives F4 but toggles nothing
    LastKey = kUntouched;
    EXPECT_EQ(LeftButton(), c.left);
    LastKey = kUntouched;
    EXPECT_EQ(AnyInput(), c.buttons != 0);
    EXPECT_EQ(LastKey, c.after_any);
  }
}

TEST_F(InputTest, NoMouseMeansNoButtons) {
  // Without a mouse, held buttons are ignored by all three predicates and LastKey is not written.
  Input.mouse_present = false;
  platform::SetMouseButtons(BUTTON_LEFT | BUTTON_RIGHT);
  LastKey = 0;
  EXPECT_FALSE(OtherButtons());
  EXPECT_FALSE(LeftButton());
  EXPECT_FALSE(AnyInput());
  EXPECT_EQ(LastKey, 0);
}

// AnyInput also reports a key waiting on the platform, without reading it, and keys queued by
// QueueKeys.
TEST_F(InputTest, AnyInputSeesKeysAndPlayingMacros) {
  LastKey = 0;
  EXPECT_FALSE(AnyInput());
  platform::QueueKey('q');
  EXPECT_TRUE(AnyInput());
  EXPECT_EQ(LastKey, 0);  // a waiting key is not read
  EXPECT_EQ(ReadKey(), 'q');
  QueueKeys("z");
  EXPECT_TRUE(AnyInput());
}

TEST_F(InputTest, WaitButtonsReleasedWaitsForTheLastButton) {
  platform::SetMouseButtons(BUTTON_LEFT | BUTTON_RIGHT);
  // The right button goes up on the third pump and the left on the sixth, so WaitButtonsReleased
  // must keep pumping until no button is down; it then leaves Enter in LastKey.
  recorder.on_pump = [] {
    if (recorder.pumps == 3) platform::SetMouseButtons(BUTTON_LEFT);
    if (recorder.pumps == 6) platform::SetMouseButtons(0);
  };
  LastKey = 0;
  WaitButtonsReleased();
  EXPECT_EQ(platform::ReadMouse().buttons, 0);
  EXPECT_GE(recorder.pumps, 6);
  EXPECT_EQ(LastKey, platform::KEY_ENTER);
}

struct MouseMoveCase {
  int dx, dy;
  uint16_t key;
};

TEST_F(InputTest, MouseAsArrowKeys) {
  // Static so the captureless delay hook can read the current case.
  static MouseMoveCase current;
  // An offset of more than 4 on an axis counts, so (4, -4) gives nothing and the key stays 'k'.
  // When both axes count, the vertical one wins, as with (6, 6) and (-9, -5).
  const MouseMoveCase cases[] = {
      {5, 0, platform::KEY_RIGHT},
      {-5, 0, platform::KEY_LEFT},
      {0, 5, platform::KEY_DOWN},
      {0, -5, platform::KEY_UP},
      {4, -4, 'k'},
      {6, 6, platform::KEY_DOWN},
      {-9, -5, platform::KEY_UP},
  };
  recorder.on_delay = [](int ms) {
    EXPECT_EQ(ms, 25);
    int x = 0, y = 0;
    // Before each 25 ms delay, MouseAsArrowKeys must have put the pointer at screen (100, 100);
    // the hook then moves it by the case's offset with the right button down, which afterwards
    // gives Esc.
    platform::MouseScreenPosition(&x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
    platform::SetMouseFromBackend(100 + current.dx, 100 + current.dy, BUTTON_RIGHT);
  };
  for (const MouseMoveCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    current = c;
    uint16_t key = 'k';
    LastKey = 0;
    MouseAsArrowKeys(&key);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(LastKey, platform::KEY_ESC);  // the right button, tested afterwards
  }
}

// The pointer moves and clicks between the program's read of the pointer and its button test
// (the window delivers a move and a click together): the click acts where the button went down,
// not where the pointer was read before, nor where it went after.
TEST_F(InputTest, ClickActsWhereTheButtonWentDown) {
  platform::SetMouseFromBackend(10, 20, 0);
  EXPECT_EQ(ReadPointer().x, 10);
  // On the first pump of LeftButton the backend delivers a move, a press at (50, 60) and a move to
  // (70, 80) with the button already up.
  recorder.on_pump = [] {
    if (recorder.pumps != 1) return;
    platform::SetMouseFromBackend(50, 60, 0);
    platform::SetMouseFromBackend(50, 60, BUTTON_LEFT);
    platform::SetMouseFromBackend(70, 80, 0);
  };
  // Counted from zero so the hook's first-pump test fires inside LeftButton.
  recorder.pumps = 0;
  EXPECT_TRUE(LeftButton());
  EXPECT_EQ(LastKey, platform::KEY_ENTER);
  EXPECT_EQ(Input.CursorPosition.x, 50);
  EXPECT_EQ(Input.CursorPosition.y, 60);
  // No click taken: the button test leaves the pointer where it was read.
  recorder.on_pump = nullptr;
  // Now the last move, (70, 80), is read, and LeftButton finds no button down.
  EXPECT_EQ(ReadPointer().x, 70);
  EXPECT_FALSE(LeftButton());
  EXPECT_EQ(Input.CursorPosition.x, 70);
}

}  // namespace
}  // namespace input_test
