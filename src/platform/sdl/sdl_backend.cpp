// The SDL2 backend, window side: the resizable window that shows the current picture as a 4:3
// letterboxed image, keyboard and mouse events, the program's own arrow pointer, time.
//
// Refresh policy: the picture is compared with the copy last shown whenever the program waits
// (at most about 60 times a second) and uploaded only when it changed; idle waits block in
// SDL_WaitEventTimeout. After a second with no event and no change the comparison runs only
// every 100 ms, so an idle window costs next to no CPU; any event, delay or change brings the
// full rate back at once.
//
// Index: [SECTION] State, [SECTION] Picture, [SECTION] Keyboard, [SECTION] Mouse,
// [SECTION] Events, [SECTION] Time, [SECTION] Install.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/scripted/session_recorder.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/window_mapping.h"

namespace platform::sdl {

// [SECTION] State

namespace {

constexpr int kDefaultWidth = 1280;  // twice 640 x 480
constexpr int kDefaultHeight = 960;
constexpr uint64_t kInputRefreshMs = 16;  // about 60 refreshes a second while input is awaited
constexpr uint64_t kWorkRefreshMs = 100;  // during long work that only polls for Esc
constexpr uint64_t kQuietAfterMs = 1000;  // no event and no change this long: the window is idle
constexpr uint64_t kQuietRefreshMs = 100;
// Long work looks for Esc per object; pumping a window system costs microseconds, so its looks
// pump at most this often.
constexpr uint64_t kWorkPumpMs = 10;

// The source of the picture last uploaded, to tell cheaply whether it changed.
struct ShownPicture {
  bool valid = false;
  bool text_mode = false;
  int width = 0, height = 0;
  std::vector<uint8_t> frame;
  Rgb palette[16] = {};
  std::vector<TextCell> cells;
  int cursor_column = 0, cursor_row = 0;
  bool cursor_visible = false;
  const uint8_t (*font)[16] = nullptr;
};

struct SdlState {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* picture = nullptr;
  int picture_w = 0, picture_h = 0;
  SDL_Texture* arrow = nullptr;
  ShownPicture shown;
  std::string rgb;
  bool render_pending = true;
  uint64_t last_refresh = 0;
  uint64_t last_activity = 0;              // last event, delay or picture change
  uint64_t empty_wait_end = ~uint64_t{0};  // when the last wait ended without an event
  uint64_t last_work_pump = 0;
  bool pointer_shown = false;
  int pointer_x = -1, pointer_y = -1;  // mode pixel where the arrow was last drawn
  int buttons = 0;
  bool arrow_held[4] = {};  // up, left, right, down
  std::string title;        // the window's title as last set
};

SdlState& Sdl() {
  static SdlState state;
  return state;
}

// The program's own pointer: 'X' outline, '.' fill, blank transparent; the tip is the hot spot.
constexpr const char* kArrowShape[] = {
    "X           ", "XX          ", "X.X         ", "X..X        ", "X...X       ", "X....X      ",
    "X.....X     ", "X......X    ", "X.......X   ", "X........X  ", "X.....XXXXX ", "X..X..X     ",
    "X.X X..X    ", "XX  X..X    ", "X    X..X   ", "     X..X   ", "      XX    ",
};
constexpr int kArrowW = 12;
constexpr int kArrowH = static_cast<int>(sizeof kArrowShape / sizeof kArrowShape[0]);

// Under LeakSanitizer: SDL's D-Bus set-up and the GL driver's first drawing keep a few blocks for
// the whole process and never free them; blocks allocated while a pause lasts are not reported.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

struct LeakCheckPause {
  LeakCheckPause() {
    if (__lsan_disable) __lsan_disable();
  }
  ~LeakCheckPause() {
    if (__lsan_enable) __lsan_enable();
  }
};

}  // namespace

// [SECTION] Picture

namespace {

bool PictureChanged() {
  const ShownPicture& p = Sdl().shown;
  if (!p.valid || InTextMode() != p.text_mode) return true;
  if (p.text_mode) {
    int column, row;
    bool visible;
    GetTextCursor(&column, &row, &visible);
    return column != p.cursor_column || row != p.cursor_row || visible != p.cursor_visible ||
           TextFont() != p.font ||
           std::memcmp(TextScreen(), p.cells.data(), p.cells.size() * sizeof(TextCell)) != 0;
  }
  return FrameWidth() != p.width || FrameHeight() != p.height ||
         std::memcmp(Palette(), p.palette, sizeof p.palette) != 0 ||
         std::memcmp(Framebuffer(), p.frame.data(), p.frame.size()) != 0;
}

void RememberPicture() {
  ShownPicture& p = Sdl().shown;
  p.valid = true;
  p.text_mode = InTextMode();
  if (p.text_mode) {
    p.cells.assign(TextScreen(), TextScreen() + kTextColumns * kTextRows);
    GetTextCursor(&p.cursor_column, &p.cursor_row, &p.cursor_visible);
    p.font = TextFont();
    return;
  }
  p.width = FrameWidth();
  p.height = FrameHeight();
  p.frame.assign(Framebuffer(), Framebuffer() + static_cast<size_t>(p.width) * p.height);
  std::memcpy(p.palette, Palette(), sizeof p.palette);
}

void UploadPicture() {
  SdlState& s = Sdl();
  int w = 0, h = 0;
  RenderRgb(&s.rgb, &w, &h);
  if (!s.picture || w != s.picture_w || h != s.picture_h) {
    if (s.picture) SDL_DestroyTexture(s.picture);
    s.picture =
        SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, w, h);
    s.picture_w = w;
    s.picture_h = h;
  }
  if (s.picture) SDL_UpdateTexture(s.picture, nullptr, s.rgb.data(), w * 3);
}

SDL_Texture* MakeArrowTexture(SDL_Renderer* renderer) {
  std::vector<uint32_t> pixels(kArrowW * kArrowH);
  for (int y = 0; y < kArrowH; ++y) {
    for (int x = 0; x < kArrowW; ++x) {
      const char c = kArrowShape[y][x];
      // RGBA32 is R, G, B, A in memory order; build the bytes so endianness does not matter.
      const uint8_t v = c == '.' ? 0xFF : 0x00;
      const uint8_t a = c == ' ' ? 0x00 : 0xFF;
      const uint8_t bytes[4] = {v, v, v, a};
      std::memcpy(&pixels[y * kArrowW + x], bytes, 4);
    }
  }
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                           SDL_TEXTUREACCESS_STATIC, kArrowW, kArrowH);
  if (!texture) return nullptr;
  SDL_UpdateTexture(texture, nullptr, pixels.data(), kArrowW * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

void RenderWindow() {
  const LeakCheckPause pause;
  SdlState& s = Sdl();
  s.render_pending = false;
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(s.renderer, &out_w, &out_h);
  const WindowRect r = PictureRect(out_w, out_h, s.picture_w, s.picture_h);
  const SDL_Rect dst{r.x, r.y, r.w, r.h};
  if (s.picture) SDL_RenderCopy(s.renderer, s.picture, nullptr, &dst);
  if (s.pointer_shown && s.arrow) {
    MouseScreenPosition(&s.pointer_x, &s.pointer_y);
    int wx, wy;
    ModeToWindow(r, FrameWidth(), FrameHeight(), s.pointer_x, s.pointer_y, &wx, &wy);
    const int scale = std::max(1, r.h / 480);  // as big as a mode pixel pointer at 640 x 480
    const SDL_Rect arrow{wx, wy, kArrowW * scale, kArrowH * scale};
    SDL_RenderCopy(s.renderer, s.arrow, nullptr, &arrow);
  }
  SDL_RenderPresent(s.renderer);
}

// Uploads the picture if it changed and redraws the window if anything it shows changed; does
// nothing when the last refresh is less than min_interval_ms ago.
void Refresh(uint64_t min_interval_ms) {
  SdlState& s = Sdl();
  const uint64_t now = SDL_GetTicks64();
  if (now - s.last_refresh < min_interval_ms) return;
  s.last_refresh = now;
  if (PictureChanged()) {
    s.last_activity = now;
    UploadPicture();
    RememberPicture();
    s.render_pending = true;
  }
  if (s.pointer_shown) {
    int x = 0, y = 0;
    MouseScreenPosition(&x, &y);
    if (x != s.pointer_x || y != s.pointer_y) s.render_pending = true;
  }
  if (s.render_pending) RenderWindow();
}

void RecreateTextures() {
  SdlState& s = Sdl();
  if (s.picture) SDL_DestroyTexture(s.picture);
  if (s.arrow) SDL_DestroyTexture(s.arrow);
  s.picture = nullptr;
  s.picture_w = s.picture_h = 0;
  s.arrow = MakeArrowTexture(s.renderer);
  s.shown.valid = false;
  s.render_pending = true;
}

}  // namespace

void PresentNow() {
  Sdl().last_activity = SDL_GetTicks64();
  Refresh(0);  // redraws only what changed
}

// [SECTION] Keyboard

namespace {

constexpr int kArrowScans[4] = {SCAN_UP, SCAN_LEFT, SCAN_RIGHT, SCAN_DOWN};

// The arrow a key stands for (its index in kArrowScans), or -1. Keypad digits count as arrows
// only when asked (Num Lock off).
int ArrowIndex(SDL_Keycode key, bool keypad) {
  switch (key) {
    case SDLK_UP:
      return 0;
    case SDLK_LEFT:
      return 1;
    case SDLK_RIGHT:
      return 2;
    case SDLK_DOWN:
      return 3;
    default:
      break;
  }
  if (!keypad) return -1;
  switch (key) {
    case SDLK_KP_8:
      return 0;
    case SDLK_KP_4:
      return 1;
    case SDLK_KP_6:
      return 2;
    case SDLK_KP_2:
      return 3;
    default:
      return -1;
  }
}

// The key code of a key that produces no text (printable characters arrive as text input), or 0.
uint16_t KeyCodeOf(SDL_Keycode key, uint16_t mod) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return KEY_ENTER;
    case SDLK_ESCAPE:
      return KEY_ESC;
    case SDLK_BACKSPACE:
      return KEY_BACKSPACE;
    case SDLK_TAB:
      return KEY_TAB;
    case SDLK_HOME:
      return KEY_HOME;
    case SDLK_END:
      return KEY_END;
    case SDLK_PAGEUP:
      return KEY_PGUP;
    case SDLK_PAGEDOWN:
      return KEY_PGDN;
    case SDLK_DELETE:
      return KEY_DEL;
    default:
      break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F10)
    return static_cast<uint16_t>(KEY_F1 + (key - SDLK_F1) * 0x100);
  if (!(mod & KMOD_NUM)) {  // the keypad's second labels
    switch (key) {
      case SDLK_KP_7:
        return KEY_HOME;
      case SDLK_KP_1:
        return KEY_END;
      case SDLK_KP_9:
        return KEY_PGUP;
      case SDLK_KP_3:
        return KEY_PGDN;
      case SDLK_KP_PERIOD:
        return KEY_DEL;
      default:
        break;
    }
  }
  // SDL's key codes for letter keys are their lower-case characters.
  if ((mod & KMOD_CTRL) && !(mod & (KMOD_ALT | KMOD_GUI))) return ControlLetterCode(key);
  return 0;
}

void KeyDown(const SDL_Keysym& key) {
  SdlState& s = Sdl();
  const int arrow = ArrowIndex(key.sym, !(key.mod & KMOD_NUM));
  if (arrow >= 0) {  // every press and every auto-repeat
    s.arrow_held[arrow] = true;
    PassArrow(kArrowScans[arrow]);
    return;
  }
  if (const uint16_t code = KeyCodeOf(key.sym, key.mod)) PassKey(code);
}

void KeyUp(const SDL_Keysym& key) {
  SdlState& s = Sdl();
  // Num Lock may have changed while the key was down: release whichever arrow it pressed.
  const int arrow = ArrowIndex(key.sym, true);
  if (arrow < 0 || !s.arrow_held[arrow]) return;
  s.arrow_held[arrow] = false;
  PassArrow(kArrowScans[arrow] + SCAN_RELEASE);
}

}  // namespace

// [SECTION] Mouse

namespace {

int ButtonBit(uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return BUTTON_LEFT;
    case SDL_BUTTON_RIGHT:
      return BUTTON_RIGHT;
    case SDL_BUTTON_MIDDLE:
      return BUTTON_MIDDLE;
    default:
      return 0;
  }
}

// Mouse events come in window coordinates (not renderer output pixels).
// The size of the picture the screen shows: the text screen's or the mode's.
int ShownWidth() {
  return InTextMode() ? 640 : FrameWidth();
}
int ShownHeight() {
  return InTextMode() ? 400 : FrameHeight();
}

// The picture's place as RenderWindow puts it, in window coordinates (renderer output pixels may
// be finer than window coordinates).
WindowRect PictureInWindow() {
  SdlState& s = Sdl();
  int w = 0, h = 0, out_w = 0, out_h = 0;
  SDL_GetWindowSize(s.window, &w, &h);
  if (SDL_GetRendererOutputSize(s.renderer, &out_w, &out_h) != 0 || out_w <= 0 || out_h <= 0) {
    return PictureRect(w, h, ShownWidth(), ShownHeight());
  }
  const WindowRect r = PictureRect(out_w, out_h, ShownWidth(), ShownHeight());
  return WindowRect{r.x * w / out_w, r.y * h / out_h, std::max(1, r.w * w / out_w),
                    std::max(1, r.h * h / out_h)};
}

void MouseAt(int wx, int wy) {
  int mx, my;
  WindowToMode(PictureInWindow(), FrameWidth(), FrameHeight(), wx, wy, &mx, &my);
  PassPointer(mx, my, Sdl().buttons);
}

// Keys and buttons cannot be released while another window has the focus: let them go now, so
// that a held arrow does not keep accelerating and no button stays held.
void ReleaseHeldInput() {
  SdlState& s = Sdl();
  for (int i = 0; i < 4; ++i) {
    if (s.arrow_held[i]) PassArrow(kArrowScans[i] + SCAN_RELEASE);
    s.arrow_held[i] = false;
  }
  s.buttons = 0;
  PassButtonsReleased();
}

void SetPointerPosition(int x, int y) {
  NotePointerSet(x, y);
  SdlState& s = Sdl();
  // Move the system pointer only while it is over the window: never pull it in from elsewhere.
  if (SDL_GetMouseFocus() != s.window) return;
  // Older motion events would move the position back to where the pointer was.
  SDL_PumpEvents();
  SDL_FlushEvent(SDL_MOUSEMOTION);
  int wx, wy;
  ModeToWindow(PictureInWindow(), FrameWidth(), FrameHeight(), x, y, &wx, &wy);
  SDL_WarpMouseInWindow(s.window, wx, wy);
}

void ShowPointer(bool on) {
  SdlState& s = Sdl();
  s.pointer_shown = on;
  s.render_pending = true;
}

}  // namespace

// [SECTION] Events

namespace {

// The window never shows the picture smaller than its pixels: it keeps at least the size of the
// mode (or of the text screen), even where no window manager enforces the minimum.
void KeepMinimumSize() {
  SdlState& s = Sdl();
  if (!s.window) return;
  const int min_w = ShownWidth(), min_h = ShownHeight();
  if (min_w <= 0 || min_h <= 0) return;
  SDL_SetWindowMinimumSize(s.window, min_w, min_h);
  int w = 0, h = 0;
  SDL_GetWindowSize(s.window, &w, &h);
  if (w < min_w || h < min_h) SDL_SetWindowSize(s.window, std::max(w, min_w), std::max(h, min_h));
}

void HandleEvent(const SDL_Event& e) {
  SdlState& s = Sdl();
  s.last_activity = SDL_GetTicks64();
  switch (e.type) {
    case SDL_QUIT:
      // The close button is a key of its own: Esc wherever a command or menu runs, the QUIT
      // question at the main menu. Ending the program stays the program's decision.
      PassKey(KEY_CLOSE);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          ReleaseHeldInput();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          KeepMinimumSize();
          s.render_pending = true;
          s.shown.valid = false;  // upload again, in case the renderer lost the texture
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      KeyDown(e.key.keysym);
      break;
    case SDL_KEYUP:
      KeyUp(e.key.keysym);
      break;
    case SDL_TEXTINPUT:
      for (uint16_t code : TextToKeyCodes(e.text.text)) PassKey(code);
      break;
    case SDL_MOUSEMOTION:
      MouseAt(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
      s.buttons |= ButtonBit(e.button.button);
      MouseAt(e.button.x, e.button.y);
      break;
    case SDL_MOUSEBUTTONUP:
      s.buttons &= ~ButtonBit(e.button.button);
      MouseAt(e.button.x, e.button.y);
      break;
    case SDL_MOUSEWHEEL: {
      const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      if (notches != 0) PassWheel(notches);
      break;
    }
    case SDL_RENDER_DEVICE_RESET:
      RecreateTextures();
      break;
    default:
      break;
  }
}

}  // namespace

void Pump(int timeout_ms, bool for_input) {
  SdlState& s = Sdl();
  const uint64_t now = SDL_GetTicks64();
  if (CurrentPumpReason() == PumpReason::WORK) {
    if (now - s.last_work_pump < kWorkPumpMs && now >= s.last_work_pump) return;
    s.last_work_pump = now;
  }
  // A look at the mouse in the same millisecond as a wait that found nothing would find nothing
  // either; skipping it halves the cost of loops that alternate KeyWaiting and ReadMouse. Only
  // once, so that a loop of mouse looks alone still waits between them.
  if (!for_input && now == s.empty_wait_end) {
    s.empty_wait_end = ~uint64_t{0};
    return;
  }
  const std::string& title = WindowTitle();
  if (!title.empty() && title != s.title) {
    s.title = title;
    SDL_SetWindowTitle(s.window, title.c_str());
  }
  const bool quiet = now - s.last_activity > kQuietAfterMs;
  Refresh(!for_input ? kWorkRefreshMs : quiet ? kQuietRefreshMs : kInputRefreshMs);
  SDL_Event e;
  bool got = timeout_ms > 0 ? SDL_WaitEventTimeout(&e, timeout_ms) != 0 : SDL_PollEvent(&e) != 0;
  if (!got && timeout_ms > 0) s.empty_wait_end = SDL_GetTicks64();
  while (got) {
    HandleEvent(e);
    got = SDL_PollEvent(&e) != 0;
  }
  CloseIdleAudio();
}

void Delay(int ms) {
  if (ms <= 0) return;
  // A timed wait usually shows what was just drawn (a slide, an animation step): full rate.
  Sdl().last_activity = SDL_GetTicks64();
  const uint64_t end = SDL_GetTicks64() + static_cast<uint64_t>(ms);
  for (uint64_t now = SDL_GetTicks64(); now < end; now = SDL_GetTicks64()) {
    Pump(static_cast<int>(end - now), true);
  }
}

void KeepWindowAlive(int ms) {
  Refresh(kInputRefreshMs);
  SDL_Event e;
  bool got = SDL_WaitEventTimeout(&e, ms) != 0;
  while (got) {
    switch (e.type) {
      case SDL_QUIT:  // the child runs on; nothing to leave yet
      case SDL_KEYDOWN:
      case SDL_TEXTINPUT:
      case SDL_MOUSEBUTTONDOWN:
        break;
      default:
        HandleEvent(e);
        break;
    }
    got = SDL_PollEvent(&e) != 0;
  }
}

// [SECTION] Time

namespace {

uint64_t Ticks() {
  return SDL_GetTicks64();
}

TimeOfDay LocalTime() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const auto whole = floor<seconds>(now);
  const std::time_t t = system_clock::to_time_t(whole);
  std::tm local{};
  localtime_r(&t, &local);
  const int hundredths = static_cast<int>(duration_cast<milliseconds>(now - whole).count() / 10);
  return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec, hundredths};
}

}  // namespace

// [SECTION] Install

namespace {

void ModeChanged() {
  KeepMinimumSize();
  Sdl().render_pending = true;
  Sdl().last_activity = SDL_GetTicks64();
}

const Backend kSdlBackend = {
    "sdl", Pump,  PresentNow, ModeChanged, SetPointerPosition, ShowPointer,
    Tone,  Delay, Ticks,      LocalTime,   RunShell,
};

// The default window size, made smaller (still 4:3) where the desktop has less room.
void DefaultWindowSize(int* w, int* h) {
  *w = kDefaultWidth;
  *h = kDefaultHeight;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
  // Leave room for the window frame and title.
  const WindowRect fit = LetterboxRect(usable.w * 95 / 100, usable.h * 90 / 100);
  if (fit.h < *h && fit.h >= 240) {
    *w = fit.w;
    *h = fit.h;
  }
}

}  // namespace

}  // namespace platform::sdl

bool InstallSdlBackend() {
  using namespace platform::sdl;
  // SIGINT and SIGTERM keep ending the program; SDL would turn them into a close request.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  const LeakCheckPause pause;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "quenzel: cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  // Without a display SDL falls back to a window nobody can see or type into; unless one was
  // asked for by name (SDL_VIDEODRIVER), that is a failure, not a program waiting forever.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool invisible =
      driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (invisible && !SDL_getenv("SDL_VIDEODRIVER")) {
    std::fprintf(stderr, "quenzel: cannot open a window: no display (is DISPLAY set?)\n");
    SDL_Quit();
    return false;
  }
  SdlState& s = Sdl();
  int w, h;
  DefaultWindowSize(&w, &h);
  // Hidden until the renderer exists: making a renderer may replace the window underneath.
  s.window = SDL_CreateWindow("Quenzel", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (s.window) {
    s.renderer = SDL_CreateRenderer(s.window, -1, 0);
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!s.window || !s.renderer) {
    std::fprintf(stderr, "quenzel: cannot open a window: %s\n", SDL_GetError());
    if (s.window) SDL_DestroyWindow(s.window);
    s = SdlState{};
    SDL_Quit();
    return false;
  }
  SDL_SetWindowMinimumSize(s.window, 160, 120);
  SDL_ShowWindow(s.window);
  SDL_ShowCursor(SDL_DISABLE);  // the program draws its own crosshair and pointer
  SDL_StartTextInput();
  s.arrow = MakeArrowTexture(s.renderer);
  platform::InstallBackend(&kSdlBackend);
  PresentNow();
  return true;
}

void ShutdownSdlBackend() {
  using namespace platform::sdl;
  if (platform::InstalledBackend() == &kSdlBackend) platform::InstallBackend(nullptr);
  ShutdownAudio();
  SdlState& s = Sdl();
  if (s.picture) SDL_DestroyTexture(s.picture);
  if (s.arrow) SDL_DestroyTexture(s.arrow);
  if (s.renderer) SDL_DestroyRenderer(s.renderer);
  if (s.window) SDL_DestroyWindow(s.window);
  s = SdlState{};
  SDL_Quit();
}
