// Keyboard and mouse input: one 16-bit key code and one pointer position in drawing-area pixels.
//
// Owns the input state (pointer position, arrow-key speeds and steps, pick mode, ortho, snap, the
// mouse settings) and the arrow-key acceleration, which runs as the platform's arrow handler.
// Keys come from the platform queue or from a playing key macro (key_macros.h). F2, F4, F8 and F9
// act inside ReadKey wherever a key is read.
//
// Calls only the platform door and the key macros. What lies above (the function-key bar, the
// display colour) is reached through the hooks in InputState, which do nothing while unset.
#pragma once

#include <cstdint>

// The code of the key or event most recently read by any loop: 0 nothing, 1 a typed coordinate is
// ready, a character by its code, an extended key as its scan code times 256. It belongs to the
// shell's state; it lives here because every input routine below writes it.
extern uint16_t LastKey;
// LastKey after the typed-coordinate box or attach delivered a point for the request waiting.
constexpr uint16_t KEY_TYPED_COORDINATE = 1;

struct PixelXY {
  int16_t x = 0;
  int16_t y = 0;
};

struct InputState {
  bool mouse_present = true;
  PixelXY CursorPosition;      // drawing-area pixels, 0..area_width and 0..area_height
  uint32_t pointer_moves = 0;  // counts every change of CursorPosition: "has it moved since?"
  PixelXY saved_pointer;       // SavePointer / RestorePointer
  PixelXY KeySpeed{1, 1};      // pixels moved by the next arrow make code
  PixelXY KeyStep{1, 1};       // what KeySpeed returns to when the arrow key is released
  bool acceleration_enabled = true;
  // The last ReadKey read the window's close button (and returned Esc for it).
  bool window_closed = false;

  // The drawing area's size in pixels: the pointer's range. Start-up sets it (SetupMouse or
  // SetPointerArea); until then it is the VGA drawing area.
  int16_t area_width = 607;
  int16_t area_height = 425;

  // The accelerating arrow handler: installed for the run unless "/NT" was given, and active in
  // the platform only while acceleration is enabled.
  bool handler_installed = false;
  void (*previous_arrow_handler)(int scan_code) = nullptr;

  // Hooks to the layers above; nullptr does nothing.
  void (*redraw_function_key_bar)() = nullptr;  // after F4, F8, F9
  void (*reapply_draw_colour)() = nullptr;      // after ShowPointer
  void (*help)() = nullptr;                     // F1, in the main loop and in point input
};

extern InputState Input;

// Back to the start-up values (removes an installed arrow handler; clears the hooks too, so set
// them after the reset).
void ResetInput();

// [SECTION] Keys

// A key is in the keyboard queue, or a key macro is playing.
bool KeyOrMacroWaiting();
// The next key: a macro key while a macro plays (returned as it is), else a key from the
// keyboard, with F2 (play the macro), F4 (pick mode, short beep, returned), F8 (ortho, gives 0)
// and F9 (snap, gives 0) handled here. The window's close button gives Esc and sets
// Input.window_closed, which the main menu reads. Does not set LastKey; the caller does.
uint16_t ReadKey();

// [SECTION] Pointer and buttons

// Records whether a mouse answers the reset (start-up, before the display exists).
bool DetectMouse();
// The pointer's range: 0..width and 0..height.
void SetPointerArea(int width, int height);
// With a mouse, the driver's position (clamped to the area) becomes CursorPosition; without
// one, CursorPosition as the arrow keys left it.
PixelXY ReadPointer();
// Moves the pointer (and CursorPosition) to (x, y), clamped to the area.
void SetPointer(int x, int y);
// True while the left button is held, and once for a click over before this look; sets LastKey
// to Enter. A click taken here puts CursorPosition where the pointer was when it went down.
bool LeftButton();
// True while the right or middle button is held, and once for a click of one; sets LastKey to Esc,
// or to F4 when the left and middle buttons are held together (pick mode is not toggled). A click
// of the left button stays for LeftButton.
bool OtherButtons();
// Polls OtherButtons and LeftButton until no button is held.
void WaitButtonsReleased();
// A key is waiting or a button is held. Tests all three (keyboard, OtherButtons, LeftButton), so
// with the left and another button held LastKey ends as Enter.
bool AnyInput();
// Shows or hides the mouse driver's own pointer, then re-applies the drawing colour.
void ShowPointer(bool on);
void SavePointer();
void RestorePointer();
// Pages with the mouse: moves it to (100, 100), waits 25 ms and reads it; a movement of more
// than 4 pixels sets *key to Right/Left or Down/Up (vertical wins); then tests the buttons as
// AnyInput does.
void MouseAsArrowKeys(uint16_t* key);
// Mouse set-up from the drawing area's edges in screen pixels (xmin, ymin, xmax, ymax): pointer
// area, mouse origin at the area's top-left corner, reset, limits 0..width and 0..height (every
// area pixel and nothing outside), pointer at (xmax / 2, ymax / 2), sensitivity MOUSE / 2
// horizontally and MOUSE vertically.
void SetupMouse(int xmin, int ymin, int xmax, int ymax);

// [SECTION] Arrow-key acceleration

// Start-up: installs the accelerating arrow handler for the run, unless "/NT" was given
// (nt_switch), in which case the arrows always arrive as key codes.
void InstallKeyboardHandler(bool nt_switch);
// Exit action: puts the previous arrow handler back.
void RemoveKeyboardHandler();
// Off in the menu-bar mode and in dialogs, where the arrows must arrive as key codes.
void EnableAcceleration(bool on);
// The handler itself: make codes 72/75/77/80 move by KeySpeed and speed up by SPDUP; break codes
// 200/203/205/208 return KeySpeed to KeyStep.
void ArrowKeyHandler(int scan_code);

// [SECTION] Sound

void Beep();       // 660 Hz for 5 ms
void ErrorBeep();  // 440 Hz for 20 ms, then 880 Hz for 60 ms
