/*
 * Tests drive the command menus with scripted keys and check which command slots run, and in what
 * order. The fixture replaces every slot of Menus.commands with a recorder that appends (menu,
 * 1-based item) to the shared calls vector. It also clears the separator slots, puts back the
 * built-in handlers of the sub-menu items so they still open their menus, and counts redraw_all
 * calls. Each test queues keys and screen checks, calls RunCommandMenu with a main-menu choice,
 * and then compares calls, redraws or globals. An empty script.steps afterwards means the menus
 * read every queued key.
 */
#include "shell/menus.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "interaction/dialog_fixture.h"
#include "interaction/menu_bar.h"

namespace dialog_test {
namespace {

using platform::KEY_DOWN, platform::KEY_ENTER, platform::KEY_ESC;

// [SECTION] Recording commands

using Call = std::pair<int, int>;  // menu, item
// Global because each recorder is a plain function with no captures, so it has nowhere else to
// write.
std::vector<Call> calls;

// Stores I + 1 so recorded items are 1-based like the menus' own item numbers; Record<MENU_DRAW,
// 0> records {MENU_DRAW, 1}, which is LINE.
template <int M, int I>
void Record() {
  calls.emplace_back(M, I + 1);
}
// Fills all kMenuCommandSlots slots of menu M through a fold expression, with a distinct
// instantiation per slot. RecordAll repeats this for menus 0 to kMenuCount - 1.
template <int M, size_t... I>
void RecordRow(std::index_sequence<I...>) {
  ((Menus.commands[M][I] = Record<M, static_cast<int>(I)>), ...);
}
template <size_t... M>
void RecordAll(std::index_sequence<M...>) {
  (RecordRow<static_cast<int>(M)>(std::make_index_sequence<kMenuCommandSlots>{}), ...);
}

class MenusTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    calls.clear();
    redraws = 0;
    // Every item records itself; the sub-menu items open their menus as built in.
    RecordAll(std::make_index_sequence<kMenuCount>{});
    for (int menu = 0; menu < kMenuCount; ++menu) {
      const std::vector<std::string> items = ParseMenu(MenuDefinitionOf(menu).items);
      for (size_t i = 0; i < items.size(); ++i) {
        // A separator slot gets no command, so choosing it runs nothing, as the separator cases
        // expect.
        if (IsSeparatorItem(items[i])) Menus.commands[menu][i] = nullptr;
      }
    }
    const MenusState built_in = BuiltInMenus();
    // kSubMenuItems holds 1-based items, hence item - 1; {MENU_DRAW, 8} restores slot 7, OTHER, so
    // it opens DRAW/OTHER.
    for (auto [menu, item] : kSubMenuItems)
      Menus.commands[menu][item - 1] = built_in.commands[menu][item - 1];
    // Counts redraws so the IMAGE cases can check how many commands asked for one.
    Menus.redraw_all = [] { ++redraws; };
  }
  void TearDown() override {
    ResetMenus();
    DialogTest::TearDown();
  }
  // Static so that the capture-less redraw_all lambda can reach it.
  static inline int redraws = 0;
  static constexpr Call kSubMenuItems[] = {
      {MENU_DRAW, 8}, {MENU_DRAW_OTHER, 4}, {MENU_EDIT, 9},   {MENU_PLOT, 4},
      {MENU_FILE, 3}, {MENU_FILE, 4},       {MENU_SYMBOL, 6}, {MENU_MEASURE, 8},
  };
};

struct MenuCase {
  const char* what;
  // The main-menu choice given to RunCommandMenu, in the order of the title cases: 1 DRAW, 2 EDIT,
  // 3 ALTER, 4 IMAGE, 5 OPTIONS, 6 PLOT, 7 FILE, 8 SYMBOL, 9 DIMENSION, 10 CYCLE.
  int k;  // main choice
  std::vector<uint16_t> keys;
  std::vector<Call> calls;
};

TEST_F(MenusTest, MenuLoopsFollowTheirRules) {
  const MenuCase cases[] = {
      {"Esc leaves a looping menu", 1, {KEY_ESC}, {}},
      {"a looping menu repeats until Esc",
       1,
       {'L', 'B', KEY_ESC},
       {{MENU_DRAW, 1}, {MENU_DRAW, 2}}},
      // Item 7 is the separator: nothing runs and the popup comes back on it, so one Down
      // reaches OTHER (8), which opens DRAW/OTHER.
      {"a separator reopens the popup on itself",
       1,
       {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_DOWN, KEY_ENTER,
        'A', KEY_ESC, KEY_ESC},
       {{MENU_DRAW_OTHER, 3}}},
      {"the previous choice is preselected",
       1,
       {'C', KEY_ENTER, KEY_ESC},
       {{MENU_DRAW, 3}, {MENU_DRAW, 3}}},
      {"nested looping menus",
       1,
       {'O', 'C', 'S', KEY_ESC, KEY_ESC, KEY_ESC},
       {{MENU_COMPLEX_LINE, 2}}},
      {"Esc in a sub-menu returns to its menu on OTHER",
       2,
       {'O', KEY_ESC, KEY_ENTER, 'T', KEY_ESC, KEY_ESC},
       {{MENU_EDIT_OTHER, 6}}},
      {"ALTER loops", 3, {'U', 'J', KEY_ESC}, {{MENU_ALTER, 8}, {MENU_ALTER, 7}}},
      {"OPTION loops", 5, {'G', KEY_ESC}, {{MENU_OPTION, 1}}},
      {"PLOT/SETUP loops inside PLOT",
       6,
       {'S', 'D', 'C', KEY_ESC, 'G', KEY_ESC},
       {{MENU_PLOT_SETUP, 1}, {MENU_PLOT_SETUP, 3}, {MENU_PLOT, 1}}},
      {"FILE runs one command", 7, {'L'}, {{MENU_FILE, 1}}},
      {"FILE/IMPORT runs one command", 7, {'I', 'H'}, {{MENU_FILE_IMPORT, 6}}},
      {"FILE/XTRACT runs one command", 7, {'X', 'B'}, {{MENU_FILE_XTRACT, 4}}},
      {"Esc in FILE/XTRACT leaves FILE too", 7, {'X', KEY_ESC}, {}},
      {"SYMBOL repeats", 8, {'U', 'M', KEY_ESC}, {{MENU_SYMBOL, 1}, {MENU_SYMBOL, 2}}},
      {"SYMBOL ends after RESET", 8, {'D', 'R'}, {{MENU_SYMBOL, 3}, {MENU_SYMBOL, 4}}},
      {"SYMBOL ends after FONT, which runs one command", 8, {'F', 'W'}, {{MENU_SYMBOL_FONT, 3}}},
      {"MEASURE: d is DIM.., not dIAMETER", 9, {'d', KEY_ESC}, {{MENU_MEASURE, 1}}},
      {"MEASURE/OTHER loops",
       9,
       {'O', 'L', 'Q', KEY_ESC, KEY_ESC},
       {{MENU_MEASURE_OTHER, 1}, {MENU_MEASURE_OTHER, 5}}},
      {"CYCLE loops", 10, {'P', 'S', KEY_ESC}, {{MENU_CYCLE, 2}, {MENU_CYCLE, 3}}},
  };
  // Each case's keys are queued before the menu runs, and all must be consumed. Clearing the steps
  // afterwards keeps a failed case's leftover keys from feeding the next case.
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    for (uint16_t k : c.keys) Keys({k});
    RunCommandMenu(c.k);
    EXPECT_EQ(calls, c.calls);
    EXPECT_TRUE(script.steps.empty());
    script.steps.clear();
  }
}

TEST_F(MenusTest, EachMenuShowsItsTitle) {
  struct TitleCase {
    int k;
    std::vector<uint16_t> keys;  // to reach the menu; Esc is added
    const char* title;
  };
  const TitleCase cases[] = {
      {1, {}, " DRAW - For additional Objects see .. OTHER"},
      {1, {'O'}, " DRAW - Select drawing Object ..."},
      {1, {'O', 'C'}, "COMPLEX LINE:"},
      {2, {}, "EDIT - Note Object Reference is indicated with X mark... "},
      {2, {'O'}, "EDIT/OTHER - To Return press [Esc]"},
      {3, {}, " ALTER - Make changes to existing objects"},
      {4, {}, "IMAGE - Select Screen Zoom type ... "},
      {4, {'O'}, "Alternate IMAGE menu - To return press ESC ... "},
      {5, {}, "OPTIONS - Specify Global defaults ..."},
      {6, {}, "PLOT - Create drawing on printer or plotter"},
      {6, {'S'}, "PLOT/SETUP: Configure Plotter"},
      {7, {}, "FILE -  drawing to or from disk ..."},
      {7, {'I'}, "FILE/IMPORT: Import a FILE into the drawing"},
      {7, {'X'}, "FILE/XTRACT: Extract objects inside window to a File"},
      {8, {}, "SYMBOL - Group Objects into Symbols, Use to draw.... "},
      {8, {'F'}, "Modify font line definition or place/get font on disk"},
      {9, {}, " DIMENSION - Select type ..."},
      {9, {'O'}, "MEASURE: Select type of measurement or Dimension line"},
      {10, {}, "CYCLE: Get Image & PLAYBACK in loop"},
  };
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(c.title);
    // The check is queued after the keys that reach the menu, so it captures the prompt of the
    // menu they open; the Esc that follows then leaves it.
    for (uint16_t k : c.keys) Keys({k});
    std::string shown;
    Check([&] { shown = LastPrompt(); });
    Keys({KEY_ESC});
    RunCommandMenu(c.k);
    EXPECT_EQ(shown, c.title);
    // Leave whatever menus are still open.
    while (!script.steps.empty()) script.steps.pop_front();
    script.starved = 0;
  }
}

TEST_F(MenusTest, MenuStringsGiveTheirItems) {
  struct ItemsCase {
    int menu;
    std::vector<std::string> items;
  };
  const ItemsCase cases[] = {
      {MENU_DRAW, {"LINE", "BOX", "CIRCLE", "TEXT", "ARC", "POLYGON", "_______", "OTHER"}},
      {MENU_EDIT,
       {"COPY", "MOVE", "ERASE", "SCALE", "ROTATE", "XTEND", "FILLET", "UNDO!", "OTHER"}},
      {MENU_IMAGE,
       {"UPDATE", "WINDOW", "LAST", "PAN", "_______", "DOUBLE", "HALF", "_______", "OTHER"}},
      {MENU_FILE,
       {"LOAD", "SAVE", "XTRACT", "IMPORT", "_______", "NEW", "ERASE", "CONFIG", "OSHELL"}},
      {MENU_FILE_IMPORT, {"DWG", "_____", "PIC", "ASCII", "VALUE", "HPGL", "DXF"}},
      {MENU_FILE_XTRACT, {"DWG", "______", "PIC", "BSAVE", "DXF"}},
      {MENU_MEASURE_OTHER, {"LENGTH", "aNGLE", "AREA", "UNITS", "QUERY"}},
  };
  for (const ItemsCase& c : cases) {
    SCOPED_TRACE(c.menu);
    EXPECT_EQ(ParseMenu(MenuDefinitionOf(c.menu).items), c.items);
  }
  // The main menu string parses into 11 items.
  EXPECT_EQ(ParseMenu(kMainMenuString).size(), 11u);
}

TEST_F(MenusTest, ImageRunsOneCommandAndRedraws) {
  struct ImageCase {
    const char* what;
    std::vector<uint16_t> keys;
    std::vector<Call> calls;
    int redraws;
  };
  // In the separator case, four Downs from UPDATE reach item 5. Enter there runs nothing and
  // triggers no redraw, so redraws counts only commands that actually ran.
  const ImageCase cases[] = {
      {"UPDATE only redraws", {'U'}, {{MENU_IMAGE, 1}}, 1},
      {"WINDOW", {'W'}, {{MENU_IMAGE, 2}}, 1},
      {"the separator 5 does not redraw",
       {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER},
       {},
       0},
      {"Esc", {KEY_ESC}, {}, 0},
      {"IMAGE/OTHER runs one command", {'O', 'Z'}, {{MENU_IMAGE_OTHER, 1}}, 1},
      {"Esc in IMAGE/OTHER comes back to IMAGE on OTHER",
       {'O', KEY_ESC, KEY_ENTER, 'A'},
       {{MENU_IMAGE_OTHER, 3}},
       1},
      {"Esc in IMAGE/OTHER, then Esc", {'O', KEY_ESC, KEY_ESC}, {}, 0},
  };
  for (const ImageCase& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    redraws = 0;
    for (uint16_t k : c.keys) Keys({k});
    RunCommandMenu(4);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(redraws, c.redraws);
    EXPECT_TRUE(script.steps.empty());
  }
}

TEST_F(MenusTest, ACancelledImageCommandIsNotRedrawn) {
  // Stands in for a WINDOW command the user cancels. The following LAST runs a plain recorder and
  // is still redrawn, so image_redraw must be set back to true before each command.
  Menus.commands[MENU_IMAGE][1] = [] { Menus.image_redraw = false; };
  Keys({'W'});
  RunCommandMenu(4);
  EXPECT_EQ(redraws, 0);
  Keys({'L'});  // the flag is set again before the next command
  RunCommandMenu(4);
  EXPECT_EQ(redraws, 1);
}

TEST_F(MenusTest, ImportAndXtractKeepTheDrawingFileName) {
  // Stands for a command that changes the drawing name. After IMPORT's or XTRACT's DWG (first
  // slot, key 'D') the name must be back to PLAN.VLX, while LOAD keeps the change.
  const auto rename = [] { StatusLines.file_name = "OTHER.VLX"; };
  Menus.commands[MENU_FILE_IMPORT][0] = rename;
  Menus.commands[MENU_FILE_XTRACT][0] = rename;
  Menus.commands[MENU_FILE][0] = rename;
  for (uint16_t key : {'I', 'X'}) {
    StatusLines.file_name = "PLAN.VLX";
    Keys({key, 'D'});
    RunCommandMenu(7);
    EXPECT_EQ(StatusLines.file_name, "PLAN.VLX");
  }
  Keys({'L'});  // LOAD changes it
  RunCommandMenu(7);
  EXPECT_EQ(StatusLines.file_name, "OTHER.VLX");
}

TEST_F(MenusTest, EditRedrawsTheStatusLinesAfterEachCommand) {
  Menus.commands[MENU_EDIT][0] = [] { StatusLines.file_name = "COPIED.VLX"; };
  // Before COPY the checked screen text is blank. After COPY renames the drawing, the status shows
  // the new name before the menu reads the next key. After Esc the function-key bar text must be
  // on screen.
  Check([] { EXPECT_EQ(ScreenText(30, 40, 16, false), "                "); });
  Keys({'C'});
  Check([] { EXPECT_EQ(ScreenText(30, 40, 16, false), "[ COPIED.VLX   ]"); });
  Keys({KEY_ESC});
  RunCommandMenu(2);
  EXPECT_EQ(ScreenText(1, 38, 80, true), FunctionKeyBarText());
}

TEST_F(MenusTest, FileConfigAsksFirst) {
  // Only the built-in CONFIG handler (slot 7, item 8) is put back. It must show its question
  // before anything else, and the 'S' answering it must be consumed.
  Menus.commands[MENU_FILE][7] = BuiltInMenus().commands[MENU_FILE][7];
  Keys({'C'});
  Check([] { EXPECT_EQ(LastPrompt(), " SAVE CONFIGURATION ? "); });
  Keys({'S'});
  RunCommandMenu(7);
  EXPECT_TRUE(script.steps.empty());
}

TEST_F(MenusTest, OptionMacroOpensTheMacroDialog) {
  // Puts back the built-in MACRO handler (slot 7). The dialog is walked with 'L', the text "Z" and
  // Enter, and the new label must end in Macro.label.
  Menus.commands[MENU_OPTION][7] = BuiltInMenus().commands[MENU_OPTION][7];
  Keys({'M'});
  Check([] { EXPECT_EQ(LastPrompt(), "MACRO: Assign key sequence to Function Key F2"); });
  Keys({'L'});
  Type("Z");
  Keys({KEY_ENTER, KEY_ESC, KEY_ESC});
  RunCommandMenu(5);
  EXPECT_EQ(Macro.label, "Z");
}

TEST_F(MenusTest, OtherMainChoicesDoNothing) {
  // Choices outside 1 to 10 run no command at all.
  RunCommandMenu(0);
  RunCommandMenu(11);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace dialog_test
