// The menu row, the prompt and the sub-menu popups.
#include "interaction/menu_bar.h"

#include <algorithm>

#include "database/text_utils.h"
#include "graphics/display.h"
#include "interaction/input.h"
#include "platform/platform.h"

void ResetMenuBar() {
  MenuBar = MenuBarState{};
}

// Only a blank ends a word, so two blanks give an empty item. For example, "LINE ARC " gives LINE
// and ARC, while "LINE ARC" gives only LINE. The loop stops before a 22nd item is added.
std::vector<std::string> ParseMenu(const std::string& menu) {
  std::vector<std::string> items;
  std::string word;
  for (char c : menu) {
    if (c != ' ') {
      word += c;
      continue;
    }
    if (static_cast<int>(items.size()) == kMenuTableSize) break;
    items.push_back(word.substr(0, kMenuItemLength));
    word.clear();
  }
  return items;
}

bool IsSeparatorItem(const std::string& item) {
  // An empty item is not a separator; any other item is one when no character besides '_' is
  // found.
  return !item.empty() && item.find_first_not_of('_') == std::string::npos;
}

void SetMainMenu(const std::string& menu) {
  MenuBar.main_items = ParseMenu(menu);
}

int MainMenuColumn(int k) {
  return k >= 1 && k <= kMainMenuItems ? kMainMenuColumns[k - 1] : 1;
}

void DrawMainMenu() {
  if (MenuBar.main_items.empty()) return;
  // The colour and text position are saved and put back so that drawing row 1 leaves the caller's
  // text cursor where it was.
  const uint16_t saved_colour = Display.colour;
  const int16_t saved_column = Display.text_column, saved_line = Display.text_line;
  SetColour(DialogColour());
  SetInverse();
  WriteTextAt(1, 1, RepeatChar(' ', Display.geometry.text_columns));
  const int count = std::min<int>(MenuBar.main_items.size(), kMainMenuItems);
  // Each item is written one column to the right of its column, leaving the blank that
  // DrawMainMenuItem's " ITEM " covers.
  for (int k = 1; k <= count; ++k) WriteTextAt(MainMenuColumn(k) + 1, 1, MenuBar.main_items[k - 1]);
  SetColour(saved_colour);
  SetTextPosition(saved_column, saved_line);
}

void DrawMainMenuItem(int k, bool highlighted) {
  if (k < 1 || k > std::min<int>(MenuBar.main_items.size(), kMainMenuItems)) return;
  // The driver's pointer is hidden during the write and shown again only if it was shown before.
  const bool pointer = platform::MousePointerShown();
  if (pointer) ShowPointer(false);
  const uint16_t saved_colour = Display.colour;
  SetColour(DialogColour());
  if (!highlighted) SetInverse();
  WriteTextAt(MainMenuColumn(k), 1, " " + MenuBar.main_items[k - 1] + " ");
  SetColour(saved_colour);
  if (pointer) ShowPointer(true);
}

void RunSubMenu(const std::string& menu, int16_t* choice, int k) {
  MenuBar.menu = menu;
  MenuBar.items = ParseMenu(menu);
  // ParseMenu can give 21 items, but the popup lists at most 10. An empty menu gives choice 0 and
  // draws nothing.
  const int count = std::min<int>(MenuBar.items.size(), kPopupItems);
  if (count == 0) {
    *choice = 0;
    return;
  }
  const int column = MainMenuColumn(k);
  for (int i = 0; i < count; ++i) {
    FormRow& row = MenuBar.popup[i];
    row = FormRow{};
    row.label = PadText(MenuBar.items[i], kPopupItemWidth);
    row.column = static_cast<uint8_t>(column + 1);
    row.line = kPopupRowCodes[i];
  }
  SavePointer();
  // The box under the popup: columns column .. column + 15, from the second text row down to
  // one row below (count + 6) rows, which covers the offset rows and the panel's shadow.
  const int cell = Display.geometry.cell_height;
  // Text columns are 8 pixels wide. For example, with column 3, a cell of 16 and 4 items, the
  // saved box is x 16..143 and y 16..175.
  const ScreenPatch under =
      SaveScreenRect((column - 1) * 8, cell, (column + 15) * 8 - 1, (count + 7) * cell - 1);
  // The flag stays cleared while the popup is open and is set again only after the screen and
  // pointer are put back.
  MenuBar.popup_flag = false;
  const bool framed = FormDialog.framed;
  // The popup is drawn without a frame, and the caller's frame setting is restored afterwards.
  FormDialog.framed = false;
  uint8_t first = 1;
  RunFormDialog(MenuBar.popup, count, choice, &first);
  FormDialog.framed = framed;
  RestoreScreenRect(under);
  RestorePointer();
  MenuBar.popup_flag = true;
}
