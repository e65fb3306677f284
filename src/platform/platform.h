// The platform door: the only unit that touches the outside world (window, keys, mouse, sound,
// time, the environment, child processes; files in files.h, ports in ports.h). Everything above
// calls these functions, never SDL or POSIX directly.
//
// The video memory, palette and text screen are held here, backend-neutral; a backend (SDL2 window
// or the scripted, headless one) is installed once at start and supplies events and presentation.
//
// Owns the installed backend, the video memory, the palette, the text screen and the window title.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// [SECTION] Video

struct Rgb {
  uint8_t r, g, b;
};

// The 16 colours of the EGA/VGA palette; the default after every mode change.
extern const Rgb kEgaPalette[16];

// Sets a graphics mode of the given pixel size: one byte per pixel, low 4 bits the colour number,
// all cleared to 0. The picture is shown as 4:3 whatever the pixel size (CGA pixels are tall).
void SetGraphicsMode(int width, int height);
uint8_t* Framebuffer();  // FrameWidth() * FrameHeight() bytes, row-major
int FrameWidth();
int FrameHeight();
void SetPalette(const Rgb palette[16]);
const Rgb* Palette();

// The 80 x 25 text mode (help viewer, shell excursion): character + attribute cells, attribute
// low nibble foreground, high nibble background, as on a colour text adapter.
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
struct TextCell {
  uint8_t ch;
  uint8_t attr;
};
void SetTextMode();
bool InTextMode();
TextCell* TextScreen();  // kTextColumns * kTextRows cells, row-major
// Glyphs for the text mode: 256 characters of 8 x 16 bits, top row first, MSB leftmost. The
// graphics layer registers them; until then text cells show only their background.
void SetTextFont(const uint8_t (*glyphs)[16]);
// Text cursor (column and row from 0); drawn as an underline when visible.
void SetTextCursor(int column, int row, bool visible);
// For backends, to tell whether the picture changed: the text cursor and font as last set.
void GetTextCursor(int* column, int* row, bool* visible);
const uint8_t (*TextFont())[16];

// Renders what the user sees (the text screen or the graphics frame in the palette colours) as
// RGB, 3 bytes a pixel. Graphics: FrameWidth() x FrameHeight(); text: 640 x 400.
void RenderRgb(std::string* rgb, int* width, int* height);
// The graphics frame as a picture of few colours: one byte a pixel indexing *colours, which holds
// only the colours that appear, in palette order. False (nothing filled in) in text mode.
bool RenderIndexed(std::vector<uint8_t>* pixels, std::vector<Rgb>* colours, int* width,
                   int* height);

// Shows the current frame now. Backends also refresh by themselves whenever input is awaited
// (at most about 60 times a second, and only when the picture changed).
void Present();

// The title of the program's window. A window backend takes it over when it next looks for
// events; empty (the start) leaves the backend's own title.
void SetWindowTitle(const std::string& title);
const std::string& WindowTitle();

// [SECTION] Keyboard

// Key codes: a character by its code, an extended key as its scan code times 256.
constexpr uint16_t KEY_ENTER = 0x000D;
constexpr uint16_t KEY_ESC = 0x001B;
constexpr uint16_t KEY_BACKSPACE = 0x0008;
constexpr uint16_t KEY_TAB = 0x0009;
constexpr uint16_t KEY_F1 = 0x3B00;  // F1..F10: 0x3B00..0x4400
constexpr uint16_t KEY_F2 = 0x3C00;
constexpr uint16_t KEY_F3 = 0x3D00;
constexpr uint16_t KEY_F4 = 0x3E00;
constexpr uint16_t KEY_F5 = 0x3F00;
constexpr uint16_t KEY_F6 = 0x4000;
constexpr uint16_t KEY_F7 = 0x4100;
constexpr uint16_t KEY_F8 = 0x4200;
constexpr uint16_t KEY_F9 = 0x4300;
constexpr uint16_t KEY_F10 = 0x4400;
constexpr uint16_t KEY_HOME = 0x4700;
constexpr uint16_t KEY_UP = 0x4800;
constexpr uint16_t KEY_PGUP = 0x4900;
constexpr uint16_t KEY_LEFT = 0x4B00;
constexpr uint16_t KEY_RIGHT = 0x4D00;
constexpr uint16_t KEY_END = 0x4F00;
constexpr uint16_t KEY_DOWN = 0x5000;
constexpr uint16_t KEY_PGDN = 0x5100;
constexpr uint16_t KEY_DEL = 0x5300;
// The window's close button. No key of the keyboard gives it; the input layer reads it as Esc,
// except at the main menu, where it asks whether to quit.
constexpr uint16_t KEY_CLOSE = 0xFF00;

// Arrow-key scan codes as the keyboard sends them: make codes, and break codes (make + 128).
constexpr int SCAN_UP = 72, SCAN_LEFT = 75, SCAN_RIGHT = 77, SCAN_DOWN = 80;
constexpr int SCAN_RELEASE = 128;

// True when a key is waiting. This is the call of loops that wait for the user: when nothing is
// pending it may block for a few milliseconds (so an idle program burns no CPU), and the scripted
// backend takes its next script step here.
bool KeyWaiting();
// True when a key is waiting; never blocks. For long work (a redraw) that only wants to notice
// Esc. The scripted backend takes only a `busy-key` step here, the keys pressed during the work.
bool KeyHit();
// The next key code; blocks until there is one.
uint16_t ReadRawKey();
// Puts a key code back at the front of the queue (used by key macros and tests).
void PushKey(uint16_t code);

// While a handler is installed, arrow presses, repeats and releases go to it as scan codes
// (SCAN_* and SCAN_* + SCAN_RELEASE) instead of producing key codes: the arrow-key acceleration.
using ArrowHandler = void (*)(int scan_code);
void SetArrowHandler(ArrowHandler handler);
ArrowHandler CurrentArrowHandler();

// [SECTION] Mouse

constexpr int BUTTON_LEFT = 1;
constexpr int BUTTON_RIGHT = 2;
constexpr int BUTTON_MIDDLE = 4;

struct MouseState {
  int x, y;     // pixels relative to the mouse origin, within the limits
  int buttons;  // BUTTON_* bits
};

// Mouse coordinates are reported relative to this screen pixel (default 0, 0): the program sets
// the drawing area's top-left corner, so that the pointer position is a drawing-area position.
void SetMouseOrigin(int x, int y);
// The pointer in screen pixels of the mode (where a backend draws its own pointer).
void MouseScreenPosition(int* x, int* y);

// Resets the mouse; true when one is present.
bool ResetMouse();
bool MousePresent();
// The pointer position and the buttons held now. Never takes a script step; in a window it may
// wait a millisecond when nothing happened. Reading the position never takes a click.
MouseState ReadMouse();
// The buttons held now, and those pressed since a button test last took them: a quick click,
// pressed and released between two looks, shows as held once. The presses among `take` are
// taken; the others stay for the test that asks for them. Like ReadMouse, it may wait a
// millisecond, so loops that only watch the buttons stay cheap.
// A press no test takes is forgotten once the program has waited for input twice since it came
// (a click where nothing looks at the buttons does not act later somewhere else).
int TakeButtons(int take);
// Where the pointer was when the first of the presses the last TakeButtons took went down; false
// when that call took no press. A click acts there, even when the pointer has moved since.
bool TakenPressPosition(int* x, int* y);
// The state as it stands, without looking for events and without taking a click (backends
// drawing the pointer).
MouseState PeekMouse();
void SetMousePosition(int x, int y);
void SetMouseLimits(int xmin, int ymin, int xmax, int ymax);
// Motion per 8 pixels, as a mouse driver takes it; a window's pointer moves with the system
// pointer, so backends may ignore it.
void SetMouseSensitivity(int horizontal, int vertical);
// The backend's own pointer (an arrow), shown over the frame without touching video memory.
void ShowMousePointer(bool on);
bool MousePointerShown();

// [SECTION] Mouse wheel

// The wheel's notches turned since the last look (positive: away from the person), taken; *x, *y
// (when given) the pointer where the last of them was turned, as ReadMouse reports positions.
// Notches are forgotten at the next wait for input: only a loop that looks for them between its
// waits (the main loop) takes them, and a turn on a menu or dialog acts nowhere later.
int TakeWheel(int* x = nullptr, int* y = nullptr);

// [SECTION] Sound and time

void Tone(int hz, int ms);
void DelayMs(int ms);
struct TimeOfDay {
  int hours, minutes, seconds, hundredths;
};
TimeOfDay ReadTimeOfDay();
// Hours * 3600 + minutes * 60 + seconds + hundredths / 100.
double SecondsOfDay();
uint64_t TicksMs();  // monotonic milliseconds (virtual under the scripted backend)

// [SECTION] Environment

// The value of the environment variable `name`; empty when it is not set.
std::string EnvironmentValue(const char* name);

// [SECTION] Adapter

// COLOUR: a two-colour graphics adapter (CGA, or AT&T with its switch); VGA: a colour display that
// shows the 16-colour modes, as every window does; MONO_HERCULES: monochrome with a Hercules card.
enum class Adapter { COLOUR, MONO_HERCULES, VGA };
// A window is a VGA colour display, unless QUENZEL_ADAPTER asks for a two-colour adapter ("cga")
// or a monochrome one with a Hercules card ("mono").
Adapter DetectAdapter();

// [SECTION] Child process

// Runs the user's shell ($SHELL, else /bin/sh) on the terminal the program was started from, or
// the given command through it; the text "C:\COMMAND.COM" means the user's shell. Returns its
// exit status, or -1 when it could not be started.
int RunShell(const std::string& command);

// [SECTION] Backend

// Why the common code pumps the backend's events.
enum class PumpReason {
  INPUT,    // a loop waits for the user (KeyWaiting, ReadRawKey)
  POINTER,  // the pointer's position is read (ReadMouse)
  BUTTONS,  // the buttons are tested (TakeButtons)
  WORK,     // long work looks for Esc (KeyHit)
};
// The reason of the pump under way; INPUT outside a pump. For backends (and what they call while
// pumping) that treat them differently.
PumpReason CurrentPumpReason();

// What a backend supplies. The common code above calls these; every pointer must be set.
struct Backend {
  const char* name;
  // Delivers pending events to the queues below; waits up to timeout_ms when there are none.
  // `for_input` is true when called by a loop that waits for the user (KeyWaiting, ReadRawKey);
  // CurrentPumpReason() tells the other reasons apart.
  void (*pump)(int timeout_ms, bool for_input);
  void (*present)();  // show the current picture (RenderRgb) now
  void (*mode_changed)();
  void (*set_mouse_position)(int x, int y);  // move the pointer the user sees (screen pixels)
  void (*show_pointer)(bool on);
  void (*tone)(int hz, int ms);
  void (*delay)(int ms);
  uint64_t (*ticks_ms)();
  TimeOfDay (*time_of_day)();
  int (*run_shell)(const std::string& command);
};
void InstallBackend(const Backend* backend);
const Backend* InstalledBackend();

// For backends: put events into the common queues.
void QueueKey(uint16_t code);
void QueueArrow(int scan_code);  // goes to the arrow handler if one is set, else as a key code
// x, y in screen pixels of the mode; the origin is subtracted and the result clamped to the limits.
void SetMouseFromBackend(int x, int y, int buttons);
// A press is latched until a button test takes it (TakeButtons), so a click that is over before
// the program looks is still seen once; a backend that controls how long its presses last passes
// latch = false.
void SetMouseButtons(int buttons, bool latch = true);
// The latched presses no button test has taken yet.
int UntakenPresses();
// Wheel notches at the pointer as it is now (positive: away from the person).
void QueueWheel(int notches);

// Clears queues, mouse state and mode (tests and start-up).
void ResetPlatformState();

}  // namespace platform
