// Keyboard and mouse input: key reading with the function keys that act everywhere, the pointer
// and buttons, and the arrow-key acceleration.
#include "interaction/input.h"

#include <algorithm>
#include <cstdint>

#include "database/config_block.h"
#include "interaction/key_macros.h"
#include "platform/platform.h"

uint16_t LastKey = 0;
InputState Input;

namespace {

void RedrawFunctionKeyBar() {
  if (Input.redraw_function_key_bar) Input.redraw_function_key_bar();
}

int16_t ClampTo(int value, int16_t high) {
  return static_cast<int16_t>(std::clamp(value, 0, std::max<int>(0, high)));
}

// Speeds grow by SPDUP on every repeat; a key held for minutes must not wrap them negative.
int16_t SpeedUp(int16_t speed) {
  return static_cast<int16_t>(std::clamp(speed + Config.spdup, -INT16_MAX, +INT16_MAX));
}

void ApplyArrowHandler() {
  if (!Input.handler_installed) return;
  platform::SetArrowHandler(Input.acceleration_enabled ? ArrowKeyHandler
                                                       : Input.previous_arrow_handler);
}

}  // namespace

void ResetInput() {
  RemoveKeyboardHandler();
  Input = InputState{};
  Input.CursorPosition = PixelXY{static_cast<int16_t>(Input.area_width / 2),
                                 static_cast<int16_t>(Input.area_height / 2)};
  LastKey = 0;
}

// [SECTION] Keys

bool KeyOrMacroWaiting() {
  return Macro.playing || platform::KeyWaiting();
}

uint16_t ReadKey() {
  uint16_t key = 0;
  Input.window_closed = false;
  if (Macro.playing) {
    NextPlaybackKey(&key);
    return key;
  }
  key = platform::ReadRawKey();
  switch (key) {
    case platform::KEY_CLOSE:
      Input.window_closed = true;
      return platform::KEY_ESC;
    case platform::KEY_F2:
      StartPlayback();
      if (Macro.playing) NextPlaybackKey(&key);
      return key;
    case platform::KEY_F4:
      Config.pick_window = !Config.pick_window;
      RedrawFunctionKeyBar();
      Beep();
      return key;
    case platform::KEY_F9:
      Config.snap_on = !Config.snap_on;
      RedrawFunctionKeyBar();
      return 0;
    case platform::KEY_F8:
      Config.ortho_on = !Config.ortho_on;
      RedrawFunctionKeyBar();
      return 0;
    default:
      return key;
  }
}

// [SECTION] Pointer and buttons

bool DetectMouse() {
  Input.mouse_present = platform::ResetMouse();
  return Input.mouse_present;
}

void SetPointerArea(int width, int height) {
  Input.area_width = static_cast<int16_t>(std::clamp(width, 0, +INT16_MAX));
  Input.area_height = static_cast<int16_t>(std::clamp(height, 0, +INT16_MAX));
  Input.CursorPosition.x = ClampTo(Input.CursorPosition.x, Input.area_width);
  Input.CursorPosition.y = ClampTo(Input.CursorPosition.y, Input.area_height);
}

namespace {

void MoveCursorPosition(int x, int y) {
  const PixelXY to{ClampTo(x, Input.area_width), ClampTo(y, Input.area_height)};
  if (to.x != Input.CursorPosition.x || to.y != Input.CursorPosition.y) ++Input.pointer_moves;
  Input.CursorPosition = to;
}

}  // namespace

PixelXY ReadPointer() {
  if (Input.mouse_present) {
    const platform::MouseState mouse = platform::ReadMouse();
    MoveCursorPosition(mouse.x, mouse.y);
  }
  return Input.CursorPosition;
}

void SetPointer(int x, int y) {
  // CursorPosition follows at once in both cases, so that a reader that does not ask the mouse
  // again still sees where the pointer went.
  MoveCursorPosition(x, y);
  if (Input.mouse_present) {
    platform::SetMousePosition(Input.CursorPosition.x, Input.CursorPosition.y);
  }
}

namespace {

// The buttons held or clicked since last asked; the clicks of `take` count once.
int HeldButtons(int take) {
  return Input.mouse_present ? platform::TakeButtons(take) : 0;
}

}  // namespace

bool LeftButton() {
  if (!(HeldButtons(platform::BUTTON_LEFT) & platform::BUTTON_LEFT)) return false;
  // A click acts where the pointer was when the button went down: a move that came in with the
  // click (after the caller last read the pointer) must not leave it at the old place.
  int x = 0, y = 0;
  if (Input.mouse_present && platform::TakenPressPosition(&x, &y)) MoveCursorPosition(x, y);
  LastKey = platform::KEY_ENTER;
  return true;
}

bool OtherButtons() {
  // The left button only joins the chord here: its click stays for LeftButton.
  const int buttons = HeldButtons(platform::BUTTON_RIGHT | platform::BUTTON_MIDDLE);
  if (!(buttons & (platform::BUTTON_RIGHT | platform::BUTTON_MIDDLE))) return false;
  const int chord = platform::BUTTON_LEFT | platform::BUTTON_MIDDLE;
  LastKey = (buttons & chord) == chord ? platform::KEY_F4 : platform::KEY_ESC;
  return true;
}

void WaitButtonsReleased() {
  for (;;) {
    const bool other = OtherButtons();
    const bool left = LeftButton();
    if (!other && !left) return;
  }
}

bool AnyInput() {
  // All three are tested, each leaving its code in LastKey.
  const bool key = KeyOrMacroWaiting();
  const bool other = OtherButtons();
  const bool left = LeftButton();
  return key || other || left;
}

void ShowPointer(bool on) {
  platform::ShowMousePointer(on);
  if (Input.reapply_draw_colour) Input.reapply_draw_colour();
}

void SavePointer() {
  Input.saved_pointer = ReadPointer();
}

void RestorePointer() {
  SetPointer(Input.saved_pointer.x, Input.saved_pointer.y);
}

void MouseAsArrowKeys(uint16_t* key) {
  if (Input.mouse_present) {
    constexpr int kHome = 100;
    constexpr int kThreshold = 4;
    platform::SetMousePosition(kHome, kHome);
    platform::DelayMs(25);
    const platform::MouseState mouse = platform::ReadMouse();
    const int dx = mouse.x - kHome;
    const int dy = mouse.y - kHome;
    if (dx > kThreshold) *key = platform::KEY_RIGHT;
    if (dx < -kThreshold) *key = platform::KEY_LEFT;
    if (dy > kThreshold) *key = platform::KEY_DOWN;
    if (dy < -kThreshold) *key = platform::KEY_UP;
  }
  OtherButtons();
  LeftButton();
}

void SetupMouse(int xmin, int ymin, int xmax, int ymax) {
  // Platform mouse positions are relative to the area's top-left corner, so the limits are the
  // area itself: the pointer reaches every area pixel and never leaves the area.
  SetPointerArea(xmax - xmin, ymax - ymin);
  platform::SetMouseOrigin(xmin, ymin);
  DetectMouse();
  platform::SetMouseLimits(0, 0, Input.area_width, Input.area_height);
  SetPointer(xmax / 2, ymax / 2);
  platform::SetMouseSensitivity(Config.mouse_sensitivity / 2, Config.mouse_sensitivity);
}

// [SECTION] Arrow-key acceleration

void InstallKeyboardHandler(bool nt_switch) {
  if (nt_switch || Input.handler_installed) return;
  Input.previous_arrow_handler = platform::CurrentArrowHandler();
  Input.handler_installed = true;
  ApplyArrowHandler();
}

void RemoveKeyboardHandler() {
  if (!Input.handler_installed) return;
  platform::SetArrowHandler(Input.previous_arrow_handler);
  Input.handler_installed = false;
}

void EnableAcceleration(bool on) {
  Input.acceleration_enabled = on;
  ApplyArrowHandler();
}

void ArrowKeyHandler(int scan_code) {
  using platform::SCAN_DOWN, platform::SCAN_LEFT, platform::SCAN_RIGHT, platform::SCAN_UP,
      platform::SCAN_RELEASE;
  PixelXY& speed = Input.KeySpeed;
  int x = Input.CursorPosition.x;
  int y = Input.CursorPosition.y;
  switch (scan_code) {
    case SCAN_UP:
      y -= speed.y;
      speed.y = SpeedUp(speed.y);
      break;
    case SCAN_LEFT:
      x -= speed.x;
      speed.x = SpeedUp(speed.x);
      break;
    case SCAN_RIGHT:
      x += speed.x;
      speed.x = SpeedUp(speed.x);
      break;
    case SCAN_DOWN:
      y += speed.y;
      speed.y = SpeedUp(speed.y);
      break;
    case SCAN_LEFT + SCAN_RELEASE:
    case SCAN_RIGHT + SCAN_RELEASE:
      speed.x = Input.KeyStep.x;
      break;
    case SCAN_UP + SCAN_RELEASE:
    case SCAN_DOWN + SCAN_RELEASE:
      speed.y = Input.KeyStep.y;
      break;
    default:
      return;
  }
  SetPointer(x, y);
}

// [SECTION] Sound

void Beep() {
  platform::Tone(660, 5);
}

void ErrorBeep() {
  platform::Tone(440, 20);
  platform::Tone(880, 60);
}
