// Backend-neutral part of the platform door: video memory, palette, text screen, the key queue, the
// mouse state, and the dispatch to the installed backend.
//
// Index: [SECTION] State, [SECTION] Video, [SECTION] Keyboard, [SECTION] Mouse, [SECTION] Sound
// and time, [SECTION] Environment, [SECTION] Adapter, [SECTION] Child process, [SECTION] Backend.
#include "platform/platform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

namespace platform {

// [SECTION] State

const Rgb kEgaPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

namespace {

// The single record behind every function here, reached only through State(); it has no backend
// until InstallBackend, and its video and mouse defaults match the 640 x 480 mode that
// ResetPlatformState sets up.
struct PlatformState {
  const Backend* backend = nullptr;
  // Video
  int width = 640;
  int height = 480;
  // Sized to match the default width and height, so Framebuffer() can be written before any
  // SetGraphicsMode call.
  std::vector<uint8_t> framebuffer = std::vector<uint8_t>(640 * 480, 0);
  Rgb palette[16];
  bool text_mode = false;
  TextCell text[kTextColumns * kTextRows] = {};
  const uint8_t (*text_font)[16] = nullptr;
  int text_cursor_column = 0;
  int text_cursor_row = 0;
  bool text_cursor_visible = false;
  std::string window_title;
  // Keyboard
  std::deque<uint16_t> keys;
  ArrowHandler arrow_handler = nullptr;
  PumpReason pump_reason = PumpReason::INPUT;
  // Mouse
  bool mouse_present = true;
  MouseState mouse = {320, 240, 0};
  int pressed = 0;      // presses no button test has taken yet
  int pressed_old = 0;  // of those, the ones pending already at the previous wait for input
  int press_x = 0, press_y = 0;  // the pointer when the first of the untaken presses went down
  bool press_taken = false;      // the last TakeButtons took a press, from (taken_x, taken_y)
  int taken_x = 0, taken_y = 0;
  int wheel = 0;  // notches turned since the last wait for input, not taken yet
  int wheel_x = 0, wheel_y = 0;
  // Inclusive bounds: 639 and 479 are the last pixels of the default mode.
  int limit_xmin = 0, limit_ymin = 0, limit_xmax = 639, limit_ymax = 479;
  int origin_x = 0, origin_y = 0;
  bool pointer_shown = false;
};

// Creates the state on first use; the palette array cannot be initialised from kEgaPalette in the
// struct, so the first call copies it in once.
PlatformState& State() {
  static PlatformState state;
  static bool palette_set = false;
  if (!palette_set) {
    std::memcpy(state.palette, kEgaPalette, sizeof state.palette);
    palette_set = true;
  }
  return state;
}

// Pumps the backend's events; without a backend (pure unit tests) there are none.
void Pump(int timeout_ms, PumpReason why) {
  PlatformState& s = State();
  if (!s.backend) return;
  // Recorded only for the length of the backend's pump, so that code called while pumping can read
  // CurrentPumpReason(); afterwards it reads INPUT again.
  s.pump_reason = why;
  s.backend->pump(timeout_ms, why == PumpReason::INPUT);
  s.pump_reason = PumpReason::INPUT;
}

// Called at every wait for input: a press still untaken at the previous one has lived through a
// whole turn of the program's loop without a button test, so nobody there asks for it.
void ForgetOldPresses() {
  // Example: a left press arrives with pressed = 0 and pressed_old = 0. At the next wait it stays
  // (pressed = 1) and is marked old (pressed_old = 1). At the wait after that, pressed &= ~1 drops
  // it. A press is therefore lost at the second wait unless TakeButtons clears it first.
  PlatformState& s = State();
  s.pressed &= ~s.pressed_old;
  s.pressed_old = s.pressed;
  // Only the loop that turns to look for the wheel right after a wait takes its notches.
  s.wheel = 0;
}

// std::clamp needs lo <= hi, and SetGraphicsMode(0, 0) would set xmax = -1 below xmin = 0; the
// std::max keeps the upper bound at least the lower one.
void ClampMouse() {
  PlatformState& s = State();
  s.mouse.x = std::clamp(s.mouse.x, s.limit_xmin, std::max(s.limit_xmin, s.limit_xmax));
  s.mouse.y = std::clamp(s.mouse.y, s.limit_ymin, std::max(s.limit_ymin, s.limit_ymax));
}

}  // namespace

// [SECTION] Video

void SetGraphicsMode(int width, int height) {
  PlatformState& s = State();
  s.width = width;
  s.height = height;
  // The product is taken in size_t so that a large mode does not overflow int; every pixel starts
  // at colour 0.
  s.framebuffer.assign(static_cast<size_t>(width) * height, 0);
  std::memcpy(s.palette, kEgaPalette, sizeof s.palette);
  s.text_mode = false;
  s.limit_xmin = 0;
  s.limit_ymin = 0;
  s.limit_xmax = width - 1;
  s.limit_ymax = height - 1;
  // Pulls the pointer into the new mode: at x = 600, a switch to a 320-wide mode moves it to 319.
  ClampMouse();
  // Called last, so the backend sees the new size, palette and limits.
  if (s.backend) s.backend->mode_changed();
}

uint8_t* Framebuffer() {
  return State().framebuffer.data();
}
int FrameWidth() {
  return State().width;
}
int FrameHeight() {
  return State().height;
}

void SetPalette(const Rgb palette[16]) {
  std::memcpy(State().palette, palette, 16 * sizeof(Rgb));
}
const Rgb* Palette() {
  return State().palette;
}

void SetTextMode() {
  PlatformState& s = State();
  s.text_mode = true;
  // Each cell becomes a space with attribute 0x07 (foreground colour 7 on background 0); the
  // cursor position is kept but hidden.
  for (TextCell& c : s.text) c = TextCell{' ', 0x07};
  s.text_cursor_visible = false;
  if (s.backend) s.backend->mode_changed();
}

bool InTextMode() {
  return State().text_mode;
}
TextCell* TextScreen() {
  return State().text;
}
void SetTextFont(const uint8_t (*glyphs)[16]) {
  State().text_font = glyphs;
}

void SetTextCursor(int column, int row, bool visible) {
  PlatformState& s = State();
  s.text_cursor_column = column;
  s.text_cursor_row = row;
  s.text_cursor_visible = visible;
}

void GetTextCursor(int* column, int* row, bool* visible) {
  const PlatformState& s = State();
  *column = s.text_cursor_column;
  *row = s.text_cursor_row;
  *visible = s.text_cursor_visible;
}

const uint8_t (*TextFont())[16] {
  return State().text_font;
}

// Builds a compact palette holding only the colours in use. Example: a frame with only colours 0
// and 15 gives colours = {palette[0], palette[15]} and index_of[15] = 1, so each byte 15 becomes
// 1. Only the low 4 bits of each byte count.
bool RenderIndexed(std::vector<uint8_t>* pixels, std::vector<Rgb>* colours, int* width,
                   int* height) {
  const PlatformState& s = State();
  if (s.text_mode) return false;
  bool used[16] = {};
  for (uint8_t pixel : s.framebuffer) used[pixel & 15] = true;
  uint8_t index_of[16] = {};
  colours->clear();
  for (int i = 0; i < 16; ++i) {
    if (!used[i]) continue;
    index_of[i] = static_cast<uint8_t>(colours->size());
    colours->push_back(s.palette[i]);
  }
  // Only a frame with no pixels leaves the list empty; one colour is added so a palette writer
  // always gets at least one entry.
  if (colours->empty()) colours->push_back(s.palette[0]);  // an empty frame
  *width = s.width;
  *height = s.height;
  pixels->resize(s.framebuffer.size());
  uint8_t* out = pixels->data();
  for (uint8_t pixel : s.framebuffer) *out++ = index_of[pixel & 15];
  return true;
}

// Graphics pixels go through the current palette. Text cells always use kEgaPalette and fill a
// fixed 640 x 400 picture, whatever the graphics mode is.
void RenderRgb(std::string* rgb, int* width, int* height) {
  const PlatformState& s = State();
  if (!s.text_mode) {
    *width = s.width;
    *height = s.height;
    rgb->resize(static_cast<size_t>(s.width) * s.height * 3);
    char* out = rgb->data();
    for (uint8_t pixel : s.framebuffer) {
      const Rgb& c = s.palette[pixel & 15];
      *out++ = static_cast<char>(c.r);
      *out++ = static_cast<char>(c.g);
      *out++ = static_cast<char>(c.b);
    }
    return;
  }
  constexpr int kCellW = 8, kCellH = 16;
  *width = kTextColumns * kCellW;
  *height = kTextRows * kCellH;
  rgb->assign(static_cast<size_t>(*width) * *height * 3, 0);
  for (int row = 0; row < kTextRows; ++row) {
    for (int col = 0; col < kTextColumns; ++col) {
      const TextCell& cell = s.text[row * kTextColumns + col];
      const Rgb& fg = kEgaPalette[cell.attr & 15];
      // Only bits 4 to 6 choose the background, so backgrounds come from the first eight colours
      // and bit 7 has no effect here.
      const Rgb& bg = kEgaPalette[(cell.attr >> 4) & 7];
      const bool cursor_here =
          s.text_cursor_visible && row == s.text_cursor_row && col == s.text_cursor_column;
      for (int y = 0; y < kCellH; ++y) {
        // With no font registered, every row is blank, so each cell shows only its background.
        uint8_t bits = s.text_font ? s.text_font[cell.ch][y] : 0;
        // The cursor fills the cell's bottom two scanlines (y = 14 and 15) with foreground,
        // drawing an underline.
        if (cursor_here && y >= kCellH - 2) bits = 0xFF;
        char* out =
            rgb->data() + ((static_cast<size_t>(row) * kCellH + y) * *width + col * kCellW) * 3;
        for (int x = 0; x < kCellW; ++x) {
          // 0x80 >> x reads the glyph from its most significant bit, so bit 7 is the leftmost
          // pixel.
          const Rgb& c = (bits & (0x80 >> x)) ? fg : bg;
          *out++ = static_cast<char>(c.r);
          *out++ = static_cast<char>(c.g);
          *out++ = static_cast<char>(c.b);
        }
      }
    }
  }
}

void Present() {
  if (State().backend) State().backend->present();
}

void SetWindowTitle(const std::string& title) {
  State().window_title = title;
}

const std::string& WindowTitle() {
  return State().window_title;
}

// [SECTION] Keyboard

bool KeyWaiting() {
  PlatformState& s = State();
  // Counts as a wait for input even when a key is already queued, so untaken presses and notches
  // age here.
  ForgetOldPresses();
  if (!s.keys.empty()) return true;
  Pump(10, PumpReason::INPUT);
  return !s.keys.empty();
}

bool KeyHit() {
  PlatformState& s = State();
  if (!s.keys.empty()) return true;
  // A zero timeout never waits. It also does not age presses, so a button test after long work
  // still sees its click.
  Pump(0, PumpReason::WORK);
  return !s.keys.empty();
}

uint16_t ReadRawKey() {
  PlatformState& s = State();
  while (s.keys.empty()) {
    // Re-checked on every pass. With no backend the queue can never fill, so the loop returns
    // KEY_ESC instead of spinning.
    if (!s.backend) return KEY_ESC;  // no input source at all: cancel rather than hang
    ForgetOldPresses();
    Pump(100, PumpReason::INPUT);
  }
  const uint16_t code = s.keys.front();
  s.keys.pop_front();
  return code;
}

void PushKey(uint16_t code) {
  // Goes in front of keys the backend queued earlier, so the next ReadRawKey returns it.
  State().keys.push_front(code);
}

void SetArrowHandler(ArrowHandler handler) {
  State().arrow_handler = handler;
}
ArrowHandler CurrentArrowHandler() {
  return State().arrow_handler;
}

void QueueKey(uint16_t code) {
  State().keys.push_back(code);
}

void QueueArrow(int scan_code) {
  PlatformState& s = State();
  if (s.arrow_handler) {
    s.arrow_handler(scan_code);
    return;
  }
  if (scan_code & SCAN_RELEASE) return;  // releases produce no key code
  // The scan code goes into the high byte: SCAN_UP (72) becomes 0x4800, which is KEY_UP.
  QueueKey(static_cast<uint16_t>(scan_code << 8));
}

// [SECTION] Mouse

bool ResetMouse() {
  PlatformState& s = State();
  s.mouse.buttons = 0;
  // Clears presses, wheel and pointer visibility but keeps the position, origin and limits.
  s.pressed = s.pressed_old = 0;
  s.wheel = 0;
  s.press_taken = false;
  s.pointer_shown = false;
  return s.mouse_present;
}

bool MousePresent() {
  return State().mouse_present;
}

MouseState ReadMouse() {
  Pump(1, PumpReason::POINTER);
  return State().mouse;
}

int TakeButtons(int take) {
  Pump(1, PumpReason::BUTTONS);
  PlatformState& s = State();
  // ORing in the latched presses lets a click released before this look still show as held.
  const int buttons = s.mouse.buttons | s.pressed;
  // The position is taken from press_x and press_y, the spot of the first untaken press. Any call
  // that takes no press clears the flag.
  s.press_taken = (s.pressed & take) != 0;
  if (s.press_taken) {
    s.taken_x = s.press_x;
    s.taken_y = s.press_y;
  }
  // Only the bits in `take` are cleared; other presses wait for the test that asks for them.
  s.pressed &= ~take;
  s.pressed_old &= ~take;
  return buttons;
}

bool TakenPressPosition(int* x, int* y) {
  const PlatformState& s = State();
  if (!s.press_taken) return false;
  *x = s.taken_x;
  *y = s.taken_y;
  return true;
}

MouseState PeekMouse() {
  return State().mouse;
}

void SetMousePosition(int x, int y) {
  PlatformState& s = State();
  s.mouse.x = x;
  s.mouse.y = y;
  ClampMouse();
  // The backend is given the clamped position converted back to screen pixels.
  if (s.backend) s.backend->set_mouse_position(s.mouse.x + s.origin_x, s.mouse.y + s.origin_y);
}

void MouseScreenPosition(int* x, int* y) {
  const PlatformState& s = State();
  *x = s.mouse.x + s.origin_x;
  *y = s.mouse.y + s.origin_y;
}

void SetMouseOrigin(int x, int y) {
  PlatformState& s = State();
  // Shifts the reported position so the screen position stays the same. Example: origin 0 to 100
  // turns x = 150 into x = 50.
  s.mouse.x += s.origin_x - x;
  s.mouse.y += s.origin_y - y;
  s.origin_x = x;
  s.origin_y = y;
  ClampMouse();
}

void SetMouseLimits(int xmin, int ymin, int xmax, int ymax) {
  PlatformState& s = State();
  // Each pair is ordered, so swapped arguments still give a valid range.
  s.limit_xmin = std::min(xmin, xmax);
  s.limit_xmax = std::max(xmin, xmax);
  s.limit_ymin = std::min(ymin, ymax);
  s.limit_ymax = std::max(ymin, ymax);
  ClampMouse();
}

// Has no effect; the pointer follows the positions the backend reports.
void SetMouseSensitivity(int, int) {}

void ShowMousePointer(bool on) {
  PlatformState& s = State();
  s.pointer_shown = on;
  if (s.backend) s.backend->show_pointer(on);
}

bool MousePointerShown() {
  return State().pointer_shown;
}

void SetMouseFromBackend(int x, int y, int buttons) {
  PlatformState& s = State();
  // The position is updated before the buttons, so a press records the new pointer position.
  s.mouse.x = x - s.origin_x;
  s.mouse.y = y - s.origin_y;
  SetMouseButtons(buttons);
  ClampMouse();
}

void SetMouseButtons(int buttons, bool latch) {
  PlatformState& s = State();
  if (latch) {
    // Only buttons that go from up to down count. Example: held 1, new state 3 gives presses = 2.
    const int presses = buttons & ~s.mouse.buttons;
    // The position is recorded only when no press is pending, so it stays that of the first
    // untaken press.
    if (presses && !s.pressed) {
      s.press_x = s.mouse.x;
      s.press_y = s.mouse.y;
    }
    s.pressed |= presses;
  } else {
    // Without latching, only the held state counts and any pending press is dropped.
    s.pressed = s.pressed_old = 0;
    s.press_taken = false;
  }
  s.mouse.buttons = buttons;
}

int UntakenPresses() {
  return State().pressed;
}

void QueueWheel(int notches) {
  PlatformState& s = State();
  // Notches add up between looks, but the position is that of the last turn.
  s.wheel += notches;
  s.wheel_x = s.mouse.x;
  s.wheel_y = s.mouse.y;
}

// [SECTION] Mouse wheel

int TakeWheel(int* x, int* y) {
  PlatformState& s = State();
  // Reads and clears in one step, so a second call before new turns returns 0.
  const int notches = s.wheel;
  if (x) *x = s.wheel_x;
  if (y) *y = s.wheel_y;
  s.wheel = 0;
  return notches;
}

// [SECTION] Sound and time

void Tone(int hz, int ms) {
  if (State().backend) State().backend->tone(hz, ms);
}

void DelayMs(int ms) {
  if (State().backend) State().backend->delay(ms);
}

TimeOfDay ReadTimeOfDay() {
  if (State().backend) return State().backend->time_of_day();
  return TimeOfDay{0, 0, 0, 0};
}

double SecondsOfDay() {
  const TimeOfDay t = ReadTimeOfDay();
  // Example: 1:02:03.50 gives 3600 + 120 + 3 + 0.5 = 3723.5.
  return t.hours * 3600.0 + t.minutes * 60.0 + t.seconds + t.hundredths / 100.0;
}

uint64_t TicksMs() {
  // Returns 0 with no backend, so timing code sees time stand still.
  return State().backend ? State().backend->ticks_ms() : 0;
}

// [SECTION] Environment

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// [SECTION] Adapter

Adapter DetectAdapter() {
  // Any other value, including an unset variable, gives VGA.
  const std::string asked = EnvironmentValue("QUENZEL_ADAPTER");
  if (asked == "mono") return Adapter::MONO_HERCULES;
  if (asked == "cga") return Adapter::COLOUR;
  return Adapter::VGA;
}

// [SECTION] Child process

int RunShell(const std::string& command) {
  // Returns -1 with no backend, the same result as a shell that could not be started.
  if (!State().backend) return -1;
  return State().backend->run_shell(command);
}

// [SECTION] Backend

PumpReason CurrentPumpReason() {
  return State().pump_reason;
}

void InstallBackend(const Backend* backend) {
  State().backend = backend;
}
const Backend* InstalledBackend() {
  return State().backend;
}

// Leaves the backend, mouse_present, the text cells, font and cursor as they are. SetGraphicsMode
// rebuilds the frame, palette and limits, and notifies an installed backend.
void ResetPlatformState() {
  PlatformState& s = State();
  s.keys.clear();
  s.arrow_handler = nullptr;
  // Set to 0, 0 so that the clamp inside SetGraphicsMode has nothing to move; the pointer is
  // centred only after the mode is set.
  s.mouse = MouseState{0, 0, 0};
  s.pressed = s.pressed_old = 0;
  s.wheel = 0;
  s.press_taken = false;
  s.pointer_shown = false;
  s.pump_reason = PumpReason::INPUT;
  s.origin_x = 0;
  s.origin_y = 0;
  s.window_title.clear();
  SetGraphicsMode(640, 480);
  s.mouse.x = 320;
  s.mouse.y = 240;
}

}  // namespace platform
