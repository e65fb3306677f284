// The main loop, the menu-bar mode and the dispatch of the eleven main choices.
#include <cctype>
#include <string_view>

#include "commands/view/view_commands.h"
#include "graphics/display.h"
#include "interaction/form_dialog.h"
#include "interaction/input.h"
#include "interaction/menu_bar.h"
#include "interaction/status_lines.h"
#include "platform/platform.h"
#include "platform/session_hooks.h"
#include "shell/menus.h"
#include "shell/shell_state.h"
#include "shell/startup.h"

namespace {

constexpr int kQuitChoice = 11;

// The main choice of a key: its low byte upper-cased, found in the hot-key string; 0 if none.
// Extended keys have a low byte of 0 and are never found.
int HotKeyChoice(uint16_t key) {
  const char c = static_cast<char>(std::toupper(key & 0xFF));
  if (c == 0) return 0;
  const size_t k = std::string_view(kMainHotKeys).find(c);
  return k == std::string::npos ? 0 : static_cast<int>(k) + 1;
}

void HandToCursorKeys() {
  if (!Shell.cursor_key) return;
  Shell.InMainLoop = true;
  Shell.cursor_key(&LastKey);
  Shell.InMainLoop = false;
}

void ShowCrosshair() {
  const PixelXY p = ReadPointer();
  ShowCursor(p.x, p.y);
}

// The menu-bar mode's item under the pointer at drawing-area x. X, the pointer's x on the screen
// (the menu row spans the screen; the drawing area starts further right), is on a letter of an
// item: that item. Elsewhere: the first item whose column is not left of X / 8 - 5, limited to
// the item count (which alone would give the last letter of MEASURE to CYCLE).
int ItemUnderPointer(int x) {
  const int screen_x = x + Display.area.xmin;
  const int text_column = screen_x / 8 + 1;
  const int count = static_cast<int>(MenuBar.main_items.size());
  for (int i = 1; i <= count; ++i) {
    const int first = kMainMenuColumns[i - 1] + 1;
    if (text_column >= first &&
        text_column < first + static_cast<int>(MenuBar.main_items[i - 1].size()))
      return i;
  }
  for (int i = 1; i <= count; ++i) {
    if (screen_x / 8 - 5 <= kMainMenuColumns[i - 1]) return i;
  }
  return count;
}

// The pointer onto the first letter of item k: screen x = 8 * column + 3.
void MovePointerToItem(int k, int y) {
  SetPointer(8 * kMainMenuColumns[k - 1] + 3 - Display.area.xmin, y);
}

// The main menu's key: ReadKey's, with the window's close button as the QUIT choice.
uint16_t ReadMainMenuKey() {
  const uint16_t key = ReadKey();
  return Input.window_closed ? static_cast<uint16_t>(kMainHotKeys[kQuitChoice - 1]) : key;
}

// The window's title: the program, and the current drawing's name as the status line shows it.
// Every command runs from a main choice, so one look after each keeps the title up to date
// whichever command (LOAD, SAVE, NEW, ...) changed the name.
void ShowDrawingNameInTitle() {
  const std::string& name = StatusLines.file_name;
  const size_t first = name.find_first_not_of(' ');
  platform::SetWindowTitle(first == std::string::npos
                               ? "Quenzel"
                               : name.substr(first, name.find_last_not_of(' ') + 1 - first) +
                                     " - Quenzel");
}

// The wheel zooms about the pointer and the whole drawing is drawn again; a refused zoom leaves
// the view, and the notches turned meanwhile are dropped.
void ZoomWithWheel(int notches, int x, int y) {
  HideCursor();
  if (ZoomAboutPixel(notches, x, y)) {
    if (Menus.redraw_all) Menus.redraw_all();
  } else {
    platform::TakeWheel();
  }
  ShowCrosshair();
}

}  // namespace

void DispatchMainChoice(int k) {
  if (k < 1 || k > kQuitChoice) return;
  if (k == kQuitChoice) {
    ShowPrompt(" QUIT QUENZEL: CONFIRM ? ");
    if (Confirm("YES ") == 1) Shell.QuitRequested = true;
  } else {
    RunCommandMenu(k);
  }
  ShowDrawingNameInTitle();
  DrawMainMenu();
  if (const auto& finished = platform::Session().command_finished) finished();
}

void RunMenuBarMode() {
  HideCursor();
  EnableAcceleration(false);
  const PixelXY start = ReadPointer();
  if (start.y > 2) SetPointer(start.x, 0);
  int highlighted = 0;
  ShowPointer(true);
  bool leave_at_once = false;
  while (!leave_at_once && ReadPointer().y <= 2 && !Shell.QuitRequested &&
         LastKey != platform::KEY_ESC) {
    LastKey = 0;
    const PixelXY p = ReadPointer();
    const int item = ItemUnderPointer(p.x);
    if (item != highlighted) {
      ShowPointer(false);
      if (highlighted) DrawMainMenuItem(highlighted, false);
      DrawMainMenuItem(item, true);
      ShowPointer(true);
      highlighted = item;
    }
    if (LeftButton()) WaitButtonsReleased();
    if (KeyOrMacroWaiting()) {
      const uint16_t key = ReadMainMenuKey();
      LastKey = key;
      if (key == platform::KEY_ESC) {
        if (start.y > 2) SetPointer(start.x, start.y);
      } else if (key == platform::KEY_RIGHT) {
        if (highlighted < static_cast<int>(MenuBar.main_items.size()))
          MovePointerToItem(highlighted + 1, p.y);
      } else if (key == platform::KEY_LEFT) {
        if (highlighted > 1) MovePointerToItem(highlighted - 1, p.y);
      } else if (key == platform::KEY_F1) {
        ShowPointer(false);
        if (Input.help) Input.help();
        ShowPointer(true);
      } else if (key == platform::KEY_F3) {
        if (Shell.calculator) Shell.calculator();
      } else if (const int k = HotKeyChoice(key)) {
        MovePointerToItem(k, p.y);
        highlighted = k;
        LastKey = platform::KEY_ENTER;
      } else {
        HandToCursorKeys();
      }
    }
    if (LastKey == platform::KEY_ENTER) {
      DrawMainMenuItem(highlighted, false);
      ShowPointer(false);
      DispatchMainChoice(highlighted);
      if (ReadPointer().y > 2) {
        leave_at_once = true;
        highlighted = 0;
        continue;
      }
      ShowPointer(true);
      highlighted = 0;
    }
  }
  if (highlighted) DrawMainMenuItem(highlighted, false);
  ShowPointer(false);
  EnableAcceleration(true);
  if (!Shell.QuitRequested) ShowCrosshair();
}

void RunMainLoop() {
  SetMainMenu(kMainMenuString);
  ShowDrawingNameInTitle();
  HideCursor();
  if (Menus.redraw_all) Menus.redraw_all();
  DrawStatusLines();
  ShowCrosshair();
  DrawMainMenu();

  PixelXY previous{-1, -1};
  while (!Shell.QuitRequested) {
    MenuBar.popup_flag = false;
    LastKey = 0;
    const PixelXY p = ReadPointer();
    MoveCursor(p.x, p.y);
    if (p.y <= 2) {
      RunMenuBarMode();
      if (Shell.QuitRequested) break;
    }
    if (p.x == previous.x && p.y == previous.y && Shell.refresh_readout) {
      Shell.refresh_readout(p.x, p.y);
    }
    previous = p;
    int wheel_x = 0, wheel_y = 0;
    if (const int notches = platform::TakeWheel(&wheel_x, &wheel_y)) {
      ZoomWithWheel(notches, wheel_x, wheel_y);
      continue;
    }
    if (!KeyOrMacroWaiting()) continue;
    LastKey = ReadMainMenuKey();
    if (LastKey == platform::KEY_F3 && Shell.calculator) Shell.calculator();
    if (LastKey == platform::KEY_ESC) LastKey = 0;
    const int k = HotKeyChoice(LastKey);
    if (k == 0) {
      HandToCursorKeys();
    } else {
      HideCursor();
      DispatchMainChoice(k);
      if (!Shell.QuitRequested) ShowCrosshair();
    }
  }
}
