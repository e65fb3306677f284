/*
 * Tests the menu bar. ParseMenu splits a menu string into items, and the main menu row is drawn
 * from the parsed items. RunSubMenu pops up a submenu under the given main item and takes arrows,
 * hot keys, Enter or Esc. It then writes the choice back and restores the screen and the pointer.
 */
#include "interaction/menu_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "interaction/status_lines.h"

namespace dialog_test {
namespace {

using platform::KEY_DOWN, platform::KEY_ENTER, platform::KEY_ESC;

struct ParseCase {
  const char* menu;
  std::vector<std::string> items;
};

// Every blank ends an item, so text after the last blank is dropped and two blanks give an empty
// item. Items are cut to 10 characters, and at most 21 are kept, so of 25 words the last one kept
// is W20.
TEST(ParseMenuTest, WordsFollowedByOneBlank) {
  const ParseCase cases[] = {
      {"LINE BOX CIRCLE ", {"LINE", "BOX", "CIRCLE"}},
      {"LINE BOX CIRCLE", {"LINE", "BOX"}},  // no final blank: the last word is lost
      {"USE _______ FONT ", {"USE", "_______", "FONT"}},
      {"ABCDEFGHIJKLMN X ", {"ABCDEFGHIJ", "X"}},  // cut to 10
      {"DIM.. dIAMETER ", {"DIM..", "dIAMETER"}},
      {"", {}},
      {"A  B ", {"A", "", "B"}},  // every blank ends a word
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.menu);
    EXPECT_EQ(ParseMenu(c.menu), c.items);
  }
  std::string many;
  for (int i = 0; i < 25; ++i) many += "W" + std::to_string(i) + " ";
  const std::vector<std::string> items = ParseMenu(many);
  ASSERT_EQ(items.size(), 21u);
  EXPECT_EQ(items.back(), "W20");
}

// A separator is an item made of underscores; an empty item or one with another character is not.
TEST(ParseMenuTest, Separators) {
  EXPECT_TRUE(IsSeparatorItem("_______"));
  EXPECT_TRUE(IsSeparatorItem("_____"));
  EXPECT_FALSE(IsSeparatorItem(""));
  EXPECT_FALSE(IsSeparatorItem("A_"));
}

// DrawMainMenu draws nothing until SetMainMenu has parsed items.
TEST_F(DialogTest, MainMenuIsDrawnOnlyOnceParsed) {
  const std::vector<uint8_t> blank = Frame();
  DrawMainMenu();
  EXPECT_EQ(Frame(), blank);

  SetMainMenu("DRAW EDIT ALTER IMAGE OPTION PLOT FILE SYMBOL MEASURE CYCLE QUIT ");
  ASSERT_EQ(MenuBar.main_items.size(), 11u);
  DrawMainMenu();
  // Each item one column right of its column, the whole row in inverse video.
  EXPECT_EQ(ScreenText(1, 1, 13, true), "   DRAW  EDIT");
  EXPECT_EQ(ScreenText(15, 1, 7, true), " ALTER ");
  EXPECT_EQ(ScreenText(57, 1, 10, true), " MEASURE  ");
  EXPECT_EQ(ScreenText(73, 1, 8, true), " QUIT   ");

  // Highlighting shows the item in normal video, and unhighlighting puts back the row's inverse
  // video.
  DrawMainMenuItem(2, true);
  EXPECT_EQ(ScreenText(9, 1, 6, false), " EDIT ");
  DrawMainMenuItem(2, false);
  EXPECT_EQ(ScreenText(9, 1, 6, true), " EDIT ");
}

TEST_F(DialogTest, ShowPromptKeepsTheLastPrompt) {
  ShowPrompt("DRAW/CIRCLE: Press ENTER for center");
  EXPECT_EQ(LastPrompt(), "DRAW/CIRCLE: Press ENTER for center");
  EXPECT_EQ(ScreenText(1, 1, 13, false), " DRAW/CIRCLE:");
}

TEST_F(DialogTest, SubMenuPopsUpUnderItsMainItem) {
  PaintBackground();
  const std::vector<uint8_t> before = Frame();
  SetPointer(123, 234);
  // MEASURE (column 57): items at column 58, rows 3.5, 4.75, 6, ...
  Check([] {
    EXPECT_FALSE(MenuBar.popup_flag);
    EXPECT_EQ(ScreenText(58, 3, 10, false, 6), " DIM..    ");  // preselected: highlighted
    EXPECT_EQ(ScreenText(58, 4, 10, true, 9), " COORD    ");   // 6/8 of 12 rows
    EXPECT_EQ(ScreenText(58, 6, 10, true), " RADIUS   ");
    EXPECT_EQ(ScreenText(58, 7, 10, true, 3), " dIAMETER ");
  });
  Keys({KEY_DOWN, KEY_DOWN, KEY_ENTER});
  int16_t choice = 1;
  // The choice starts at 1 (DIM..), and two Down presses reach 3, RADIUS, which Enter takes; 9
  // places the popup under main item 9, MEASURE.
  RunSubMenu("DIM.. COORD RADIUS dIAMETER ANGLE LEADER _______ OTHER ", &choice, 9);
  EXPECT_EQ(choice, 3);
  EXPECT_EQ(Frame(), before);  // the screen under the popup is back
  EXPECT_EQ(ReadPointer().x, 123);
  EXPECT_EQ(ReadPointer().y, 234);
  // The popup leaves popup_flag and framed set, and the 8 submenu items stay in MenuBar.items.
  EXPECT_TRUE(MenuBar.popup_flag);
  EXPECT_TRUE(FormDialog.framed);
  EXPECT_EQ(MenuBar.items.size(), 8u);
}

TEST_F(DialogTest, SubMenuHotKeysAndPreselection) {
  const char* menu = "DIM.. COORD RADIUS dIAMETER ANGLE LEADER _______ OTHER ";
  struct Case {
    const char* what;
    int16_t start;
    std::vector<uint16_t> keys;
    int16_t expected;
  };
  // A hot key takes the first item starting with that letter, whatever its case. Enter keeps the
  // preselected choice, and Esc gives 0.
  const Case cases[] = {
      {"d chooses DIM.., never dIAMETER", 4, {'d'}, 1},
      {"a chooses ANGLE", 1, {'a'}, 5},
      {"the previous choice is preselected", 7, {KEY_ENTER}, 7},
      {"Esc", 3, {KEY_ESC}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint16_t k : c.keys) Keys({k});
    int16_t choice = c.start;
    RunSubMenu(menu, &choice, 9);
    EXPECT_EQ(choice, c.expected);
  }
}

TEST_F(DialogTest, PopupsLeaveNoTraceOnEveryScreen) {
  // On each screen kind, the popup under every main-item position must restore the frame exactly;
  // Confirm answered with Enter gives 2 and also leaves no trace.
  for (int kind : {SCREEN_CGA, SCREEN_HERCULES, SCREEN_ATT, SCREEN_EGA, SCREEN_VGA}) {
    SCOPED_TRACE(kind);
    UseScreen(kind);
    PaintBackground();
    const std::vector<uint8_t> before = Frame();
    for (int k = 1; k <= kMainMenuItems; ++k) {
      Keys({KEY_ENTER});
      int16_t choice = 1;
      RunSubMenu("A B C D E F G H I J ", &choice, k);
      EXPECT_EQ(choice, 1);
      EXPECT_EQ(Frame(), before) << "popup of item " << k;
    }
    Keys({KEY_ENTER});
    EXPECT_EQ(Confirm("YES "), 2);
    EXPECT_EQ(Frame(), before);
  }
}

TEST_F(DialogTest, SubMenuShowsAtMostTenItems) {
  // Of 12 items only 10 are shown, so Up from item 1 lands on item 10.
  Keys({platform::KEY_UP, KEY_ENTER});
  int16_t choice = 1;
  RunSubMenu("A B C D E F G H I J K L ", &choice, 1);
  EXPECT_EQ(choice, 10);
}

}  // namespace
}  // namespace dialog_test
