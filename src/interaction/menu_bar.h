// The menu row and the sub-menu popups: menu strings parsed into items, the main menu on row 1,
// the prompt of the running command, and the popup list of every command menu (run by the dialog
// engine). The menu strings themselves and the menu loops live with the shell's menus.
//
// Calls the display driver, the input unit and the dialog engine.
// Owns MenuBar (the main items, the current menu and its popup rows).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interaction/form_dialog.h"

constexpr int kMainMenuItems = 11;
constexpr int kMenuTableSize = 21;   // items a menu string can give
constexpr int kMenuItemLength = 10;  // longer words are cut
constexpr int kPopupItems = 10;      // entries of a sub-menu popup
constexpr int kPopupItemWidth = 8;   // popup items are padded to this width

// Text column (1-based) of each main menu item; a sub-menu of item k pops up under column(k) + 1.
constexpr uint8_t kMainMenuColumns[kMainMenuItems] = {3, 9, 15, 22, 29, 37, 43, 49, 57, 66, 73};
// Line bytes of the popup entries: 1.25 rows apart from row 3.5.
constexpr uint8_t kPopupRowCodes[kPopupItems] = {
    FormLine(3, 4), FormLine(4, 6), FormLine(6),     FormLine(7, 2),  FormLine(8, 4),
    FormLine(9, 6), FormLine(11),   FormLine(12, 2), FormLine(13, 4), FormLine(14, 6),
};

struct MenuBarState {
  // The main menu's own parsed copy, so that it can be drawn at any time; empty (count 0) until
  // the main loop parses it, so that nothing is drawn as a menu before.
  std::vector<std::string> main_items;
  std::string menu;                // the current menu string: the last popup's
  std::vector<std::string> items;  // its parsed items
  FormRow popup[kPopupItems];      // the popup item table
  // Set when a popup closes; cleared while one is open and by the main loop on every pass. So it
  // is set while a command chosen from a sub-menu runs: F10 ATTACH works only then.
  bool popup_flag = false;
};
inline MenuBarState MenuBar;
void ResetMenuBar();

// Items of a menu string: each word followed by one blank, cut to 10 characters, at most 21
// items. A last word without its blank is lost.
std::vector<std::string> ParseMenu(const std::string& menu);
// "_______" (any run of underscores): takes an item number and does nothing.
bool IsSeparatorItem(const std::string& item);

// Parses the main menu string into the main menu's own item table.
void SetMainMenu(const std::string& menu);
// Text column of main item k (1..11); 1 for another k.
int MainMenuColumn(int k);
// Row 1 in inverse video across the width with every main item at its column + 1. Nothing while
// the main menu has not been parsed.
void DrawMainMenu();
// One main item as " ITEM " at its column: normal video when highlighted, else inverse.
void DrawMainMenuItem(int k, bool highlighted);

// The popup of `menu` under main item k: its items (at most 10) are listed with *choice
// preselected; the screen under the popup and the pointer are put back afterwards. *choice
// becomes the chosen item, 0 for Esc.
void RunSubMenu(const std::string& menu, int16_t* choice, int k);
