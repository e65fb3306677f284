// The system's menus: the menu strings and titles, the table of the commands their items run, and
// the menu loops with their repeat and preselection rules.
//
// Calls the menu row and popups, the dialog engine, the status lines, the macro dialog and the
// shell's own commands (OSHELL, CONFIG). Commands of later units are plugged into the table.
// Owns Menus (the command table and the menu loops' state) and the binding table.
#pragma once

#include <cstdint>

constexpr const char* kMainMenuString =
    "DRAW EDIT ALTER IMAGE OPTION PLOT FILE SYMBOL MEASURE CYCLE QUIT ";
constexpr const char* kMainHotKeys = "DEAIOPFSMCQ";

// The command menus.
constexpr int MENU_DRAW = 0, MENU_DRAW_OTHER = 1, MENU_COMPLEX_LINE = 2, MENU_EDIT = 3,
              MENU_EDIT_OTHER = 4, MENU_ALTER = 5, MENU_IMAGE = 6, MENU_IMAGE_OTHER = 7,
              MENU_OPTION = 8, MENU_PLOT = 9, MENU_PLOT_SETUP = 10, MENU_FILE = 11,
              MENU_FILE_IMPORT = 12, MENU_FILE_XTRACT = 13, MENU_SYMBOL = 14, MENU_SYMBOL_FONT = 15,
              MENU_MEASURE = 16, MENU_MEASURE_OTHER = 17, MENU_CYCLE = 18;
constexpr int kMenuCount = 19;
constexpr int kMenuCommandSlots = 10;

// How a menu repeats.
constexpr int MENU_LOOPS = 0;       // until Esc
constexpr int MENU_ONCE = 1;        // one command, then back
constexpr int MENU_UNTIL_EXIT = 2;  // until Esc or one of its exit items (SYMBOL: RESET, FONT)
constexpr int MENU_IMAGE_RULE = 3;  // one command, then the redraw; Esc in OTHER comes back

struct MenuDefinition {
  const char* title;  // shown on the prompt line whenever the popup (re)opens
  const char* items;  // the menu string
  int main_item;      // the popup opens under this main menu item
  int rule;
  uint16_t exit_items;  // MENU_UNTIL_EXIT: bit k set ends the menu after item k
  bool keep_file_name;  // the current drawing file name survives the command
  bool refresh_status;  // after each command: wait for the buttons, redraw the status lines
};
const MenuDefinition& MenuDefinitionOf(int menu);

using MenuCommand = void (*)();

struct MenusState {
  // Item k of a menu runs commands[menu][k - 1]; nullptr (separators, commands not built yet)
  // does nothing and the menu goes on by its rule.
  MenuCommand commands[kMenuCount][kMenuCommandSlots] = {};
  // The full redraw after an IMAGE choice; nothing while unset.
  void (*redraw_all)() = nullptr;
  // Set before each IMAGE command; a command that was cancelled (its view did not change)
  // clears it, and the IMAGE menu then does not redraw.
  bool image_redraw = true;
  // Set by a command to choose the item its menu highlights next (0 leaves the menu); -1 keeps
  // the menu's own choice.
  int16_t next_choice = -1;
  // The menu and item of the last command run, for diagnostics (the soak names it).
  int last_menu = -1;
  int last_item = 0;
};
// The built-in command table and no redraw hook.
MenusState BuiltInMenus();
extern MenusState Menus;  // starts as BuiltInMenus()
void ResetMenus();

// Runs a command menu by its rule; returns its last choice (0 when it ended with Esc).
int RunMenu(int menu);
// Runs the command menu of main choice k (1 DRAW .. 10 CYCLE) until it ends by its own rules.
void RunCommandMenu(int k);
