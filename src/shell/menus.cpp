// The menu table and the menu loops.
#include "shell/menus.h"

#include <string>

#include "commands/draw/basic_shapes.h"
#include "commands/draw/curves.h"
#include "commands/draw/function_generator.h"
#include "commands/draw/object_query.h"
#include "commands/draw/text_commands.h"
#include "commands/edit/alter_commands.h"
#include "commands/edit/cutting_edits.h"
#include "commands/edit/transform_edits.h"
#include "commands/edit/undo_command.h"
#include "commands/file/drawing_file_commands.h"
#include "commands/file/interchange_commands.h"
#include "commands/file/new_drawing.h"
#include "commands/measure/measure_commands.h"
#include "commands/settings/option_dialogs.h"
#include "commands/settings/setup_dialogs.h"
#include "commands/symbol/font_commands.h"
#include "commands/symbol/symbol_commands.h"
#include "commands/view/view_commands.h"
#include "database/object_store.h"
#include "database/scoped_value.h"
#include "database/undo_buffer.h"
#include "graphics/render.h"
#include "graphics/screen_damage.h"
#include "interaction/form_dialog.h"
#include "interaction/help.h"
#include "interaction/input.h"
#include "interaction/macro_dialog.h"
#include "interaction/menu_bar.h"
#include "interaction/point_input.h"
#include "interaction/status_lines.h"
#include "output/plot_commands.h"
#include "shell/shell_commands.h"
#include "slides/slide_commands.h"

namespace {

// This is a bit mask of exit item numbers, bit n for item n. Exits(4, 6) is 0x50, which RunMenu
// tests with 1u << choice.
constexpr uint16_t Exits(int a, int b) {
  return static_cast<uint16_t>((1u << a) | (1u << b));
}

// Indexed by MENU_*.
constexpr MenuDefinition kMenus[kMenuCount] = {
    {" DRAW - For additional Objects see .. OTHER",
     "LINE BOX CIRCLE TEXT ARC POLYGON _______ OTHER ", 1, MENU_LOOPS, 0, false, false},
    {" DRAW - Select drawing Object ...", "BEZIER MARK ARROW COMPLEX FORMULA ", 1, MENU_LOOPS, 0,
     false, false},
    {"COMPLEX LINE:", "PLACE SETUP ", 1, MENU_LOOPS, 0, false, false},
    {"EDIT - Note Object Reference is indicated with X mark... ",
     "COPY MOVE ERASE SCALE ROTATE XTEND FILLET UNDO! OTHER ", 2, MENU_LOOPS, 0, false, true},
    {"EDIT/OTHER - To Return press [Esc]", "ARRAY MIRROR BREAK EXPLODE RUBBER TRIM FIT ", 2,
     MENU_LOOPS, 0, false, false},
    {" ALTER - Make changes to existing objects", "LAYER TEXT STYLE FILL MODIFY DOUBLE JOIN UNITS ",
     3, MENU_LOOPS, 0, false, false},
    {"IMAGE - Select Screen Zoom type ... ",
     "UPDATE WINDOW LAST PAN _______ DOUBLE HALF _______ OTHER ", 4, MENU_IMAGE_RULE, 0, false,
     false},
    {"Alternate IMAGE menu - To return press ESC ... ", "ZOOM ORIGIN ALL ", 4, MENU_ONCE, 0, false,
     false},
    {"OPTIONS - Specify Global defaults ...", "GRID TOGGLE LAYER DEFAULT _______ FILL STYLE MACRO ",
     5, MENU_LOOPS, 0, false, false},
    {"PLOT - Create drawing on printer or plotter", "GO EJECT IMAGE SETUP ", 6, MENU_LOOPS, 0,
     false, false},
    {"PLOT/SETUP: Configure Plotter", "DEVICE OUTPUT CODES SERIAL ", 6, MENU_LOOPS, 0, false,
     false},
    {"FILE -  drawing to or from disk ...",
     "LOAD SAVE XTRACT IMPORT _______ NEW ERASE CONFIG OSHELL ", 7, MENU_ONCE, 0, false, false},
    {"FILE/IMPORT: Import a FILE into the drawing", "DWG _____ PIC ASCII VALUE HPGL DXF ", 7,
     MENU_ONCE, 0, true, false},
    {"FILE/XTRACT: Extract objects inside window to a File", "DWG ______ PIC BSAVE DXF ", 7,
     MENU_ONCE, 0, true, false},
    {"SYMBOL - Group Objects into Symbols, Use to draw.... ", "USE MAKE DELETE RESET _______ FONT ",
     8, MENU_UNTIL_EXIT, Exits(4, 6), false, false},
    {"Modify font line definition or place/get font on disk", "MAKE READ WRITE ", 8, MENU_ONCE, 0,
     false, false},
    {" DIMENSION - Select type ...", "DIM.. COORD RADIUS dIAMETER ANGLE LEADER _______ OTHER ", 9,
     MENU_LOOPS, 0, false, false},
    {"MEASURE: Select type of measurement or Dimension line", "LENGTH aNGLE AREA UNITS QUERY ", 9,
     MENU_LOOPS, 0, false, false},
    {"CYCLE: Get Image & PLAYBACK in loop", "GET PLAY STEP RESET ", 10, MENU_LOOPS, 0, false,
     false},
};

// The help topic of each menu (indexed by MENU_*), and of the items whose commands have one of
// their own; F1 opens on it while the menu or the command runs.
constexpr const char* kMenuHelpTopics[kMenuCount] = {
    "DRAW MENU",  "DRAW OTHER", "COMPLEX",     "EDIT MENU",   "EDIT OTHER",
    "ALTER MENU", "IMAGE MENU", "IMAGE MENU",  "OPTION MENU", "PLOT MENU",
    "PLOT SETUP", "FILE MENU",  "FILE IMPORT", "FILE MENU",   "SYMBOL MENU",
    "FONT",       "DIMENSIONS", "MEASURE",     "SLIDES",
};
// An item whose command has a help topic of its own, as an alternative to its menu's topic.
struct ItemHelpTopic {
  int menu, item;
  const char* topic;
};
// The table is searched in order and the first matching menu and item wins.
constexpr ItemHelpTopic kItemHelpTopics[] = {
    {MENU_DRAW, 1, "LINE & BOX"},     {MENU_DRAW, 2, "LINE & BOX"},
    {MENU_DRAW, 3, "CIRCLE"},         {MENU_DRAW, 4, "TEXT"},
    {MENU_DRAW, 5, "ARC POLYGON"},    {MENU_DRAW, 6, "ARC POLYGON"},
    {MENU_DRAW_OTHER, 4, "COMPLEX"},  {MENU_DRAW_OTHER, 5, "GENERATOR"},
    {MENU_EDIT, 8, "UNDO"},           {MENU_ALTER, 8, "UNITS"},
    {MENU_OPTION, 1, "GRID & SNAP"},  {MENU_OPTION, 2, "TOGGLES"},
    {MENU_OPTION, 3, "LAYERS"},       {MENU_OPTION, 4, "DEFAULTS"},
    {MENU_OPTION, 6, "FILL, STYLE"},  {MENU_OPTION, 7, "FILL, STYLE"},
    {MENU_OPTION, 8, "MACRO F2"},     {MENU_PLOT, 4, "PLOT SETUP"},
    {MENU_FILE, 4, "FILE IMPORT"},    {MENU_SYMBOL, 6, "FONT"},
    {MENU_MEASURE_OTHER, 4, "UNITS"},
};

// Indexes kMenuHelpTopics without a bounds check. The callers RunItem and RunImageMenu pass a menu
// that RunMenu already checked, or MENU_IMAGE.
std::string ItemHelpTopic(int menu, int item) {
  for (const auto& t : kItemHelpTopics) {
    if (t.menu == menu && t.item == item) return t.topic;
  }
  return kMenuHelpTopics[menu];
}

// Main choices 1..10 and their menus.
constexpr int kMainChoiceMenus[10] = {MENU_DRAW, MENU_EDIT, MENU_ALTER,  MENU_IMAGE,   MENU_OPTION,
                                      MENU_PLOT, MENU_FILE, MENU_SYMBOL, MENU_MEASURE, MENU_CYCLE};

// [SECTION] The shell's own commands

void SaveConfigurationCommand() {
  ShowPrompt(" SAVE CONFIGURATION ? ");
  // Only a result of 1 from Confirm saves; any other answer does nothing.
  if (Confirm("SAVE") == 1) SaveConfiguration();
}

void DosShellCommand() {
  RunDosShell("C:\\COMMAND.COM");
}

// The file name and object count are copied before the command, so they can be compared with what
// it leaves.
void RunItem(int menu, int choice) {
  const MenuDefinition& m = kMenus[menu];
  const std::string file_name = StatusLines.file_name;
  const int16_t objects = ObjectStore.count;
  // The topic is restored when RunItem returns, so F1 in the menu afterwards opens the menu's
  // topic again.
  ScopedValue help(Help.context, ItemHelpTopic(menu, choice));
  // An unbound slot, such as a separator, runs nothing but still goes through the undo seal and
  // the screen repair below.
  if (choice >= 1 && choice <= kMenuCommandSlots && Menus.commands[menu][choice - 1]) {
    // Only a command actually run updates last_menu and last_item.
    Menus.last_menu = menu;
    Menus.last_item = choice;
    UndoNoteOrder();  // an edit's undo puts back the order its selection changes
    // The screen is repaired with the user's settings, whatever the command sets meanwhile.
    ScopedValue screen(Render.screen_settings, std::optional(ReadRenderSettings()));
    Menus.commands[menu][choice - 1]();
  }
  UndoSeal();  // an edit has ended: undo takes back what it left, and nothing drawn later
  RepairScreenAfterCommand();  // the window shows what the command left in the store
  // For menus that ask for it, the status line's name is put back to its value before the command,
  // whatever name the command left.
  if (m.keep_file_name) StatusLines.file_name = file_name;
  if (m.refresh_status) {
    WaitButtonsReleased();
    DrawStatusLines();  // and the function-key bar
  } else if (ObjectStore.count != objects) {
    DrawStatusLines();  // TOTAL follows the objects a command added or removed
  }
}

// One IMAGE command, then the redraw unless it was cancelled; Esc in IMAGE/OTHER brings the
// IMAGE popup back with OTHER preselected.
int RunImageMenu() {
  const MenuDefinition& m = kMenus[MENU_IMAGE];
  // Item 5 is the first underscore entry and item 9 is OTHER in the IMAGE item string.
  constexpr int kSeparator = 5, kOther = 9;
  // This starts on item 1. RunSubMenu writes the chosen item back, and that value is also the
  // highlight if the loop comes round again.
  int16_t choice = 1;
  for (;;) {
    ShowPrompt(m.title);
    RunSubMenu(m.items, &choice, m.main_item);
    // A choice of 0 means the popup was left without a choice; nothing runs and nothing is
    // redrawn.
    if (choice == 0) return 0;
    // Set before each command: the bound zoom commands replace it with their own result. UPDATE
    // (item 1) has no binding, so it keeps true and just redraws.
    Menus.image_redraw = true;
    if (choice == kOther) {
      // IMAGE/OTHER is a run-once menu. Its 0 (Esc) loops back with choice still 9, so the IMAGE
      // popup reopens on OTHER.
      if (RunMenu(MENU_IMAGE_OTHER) == 0) continue;
    } else {
      RunItem(MENU_IMAGE, choice);
    }
    // A command returning false cancels the redraw. For example, a refused PAN leaves image_redraw
    // false.
    if (choice != kSeparator && Menus.image_redraw && Menus.redraw_all) Menus.redraw_all();
    return choice;
  }
}

}  // namespace

const MenuDefinition& MenuDefinitionOf(int menu) {
  // An out-of-range menu gets menu 0's definition instead of reading past the table.
  return kMenus[menu >= 0 && menu < kMenuCount ? menu : 0];
}

// [SECTION] The commands of the menu items

namespace {

// One menu slot bound to the function it runs; BuiltInMenus copies these into MenusState.
struct CommandBinding {
  int menu;
  int item;  // counted from 1, as the user counts the items
  MenuCommand run;
};

// Every menu item that runs something. Items not listed (separators, commands still to come) do
// nothing and the menu goes on by its rule; IMAGE item 9 (OTHER) is handled by the IMAGE rule.
constexpr CommandBinding kCommandBindings[] = {
    {MENU_DRAW, 1, DrawLine},
    {MENU_DRAW, 2, DrawBox},
    {MENU_DRAW, 3, CircleCommand},
    {MENU_DRAW, 4, TextCommand},
    {MENU_DRAW, 5, ArcCommand},
    {MENU_DRAW, 6, DrawPolygon},
    {MENU_DRAW, 8, [] { RunMenu(MENU_DRAW_OTHER); }},
    {MENU_DRAW_OTHER, 1, DrawBezier},
    {MENU_DRAW_OTHER, 2, [] { DrawMark(OBJ_MARK); }},
    {MENU_DRAW_OTHER, 3, ArrowCommand},
    {MENU_DRAW_OTHER, 4, [] { RunMenu(MENU_COMPLEX_LINE); }},
    {MENU_DRAW_OTHER, 5, FunctionGeneratorCommand},
    {MENU_COMPLEX_LINE, 1, PlaceComplex},
    {MENU_COMPLEX_LINE, 2, ComplexTypeDialog},
    {MENU_EDIT, 1, EditCopy},
    {MENU_EDIT, 2, EditMove},
    {MENU_EDIT, 3, EditErase},
    {MENU_EDIT, 4, EditScale},
    {MENU_EDIT, 5, EditRotate},
    {MENU_EDIT, 6, EditXtend},
    {MENU_EDIT, 7, EditFillet},
    {MENU_EDIT, 8, EditUndo},
    {MENU_EDIT, 9, [] { RunMenu(MENU_EDIT_OTHER); }},
    {MENU_EDIT_OTHER, 1, EditArray},
    {MENU_EDIT_OTHER, 2, EditMirror},
    {MENU_EDIT_OTHER, 3, EditBreak},
    {MENU_EDIT_OTHER, 4, EditExplode},
    {MENU_EDIT_OTHER, 5, EditRubber},
    {MENU_EDIT_OTHER, 6, EditTrim},
    {MENU_EDIT_OTHER, 7, EditFit},
    {MENU_ALTER, 1, AlterLayer},
    {MENU_ALTER, 2, AlterText},
    {MENU_ALTER, 3, AlterStyle},
    {MENU_ALTER, 4, AlterFill},
    {MENU_ALTER, 5, AlterModify},
    {MENU_ALTER, 6, AlterDouble},
    {MENU_ALTER, 7, AlterJoin},
    {MENU_ALTER, 8, AlterUnits},
    {MENU_IMAGE, 2, [] { Menus.image_redraw = ZoomWindow(); }},
    {MENU_IMAGE, 3, [] { Menus.image_redraw = SwapLastView(); }},
    {MENU_IMAGE, 4, [] { Menus.image_redraw = PanView(); }},
    {MENU_IMAGE, 6, [] { Menus.image_redraw = DoubleView(); }},
    {MENU_IMAGE, 7, [] { Menus.image_redraw = HalfView(); }},
    {MENU_IMAGE_OTHER, 1, [] { Menus.image_redraw = ZoomDialog(); }},
    {MENU_IMAGE_OTHER, 2, [] { Menus.image_redraw = OriginView(); }},
    {MENU_IMAGE_OTHER, 3, [] { Menus.image_redraw = ZoomAll(); }},
    {MENU_OPTION, 1, GridSnapDialog},
    {MENU_OPTION, 2, ToggleDialog},
    {MENU_OPTION, 3, LayerDialog},
    {MENU_OPTION, 4, GlobalDefaultsDialog},
    {MENU_OPTION, 6, FillPatternCommand},
    {MENU_OPTION, 7, StyleDialog},
    {MENU_OPTION, 8, DefineMacro},
    {MENU_PLOT, 1, PlotGoCommand},
    {MENU_PLOT, 2, PlotEjectCommand},
    {MENU_PLOT, 3, PlotImageDialog},
    {MENU_PLOT, 4, [] { RunMenu(MENU_PLOT_SETUP); }},
    {MENU_PLOT_SETUP, 1, PlotDeviceDialog},
    {MENU_PLOT_SETUP, 2, PlotOutputDialog},
    {MENU_PLOT_SETUP, 3, PlotCodesDialog},
    {MENU_PLOT_SETUP, 4, PlotSerialDialog},
    {MENU_FILE, 1, LoadDrawingCommand},
    {MENU_FILE, 2, SaveDrawingCommand},
    {MENU_FILE, 3, [] { RunMenu(MENU_FILE_XTRACT); }},
    {MENU_FILE, 4, [] { RunMenu(MENU_FILE_IMPORT); }},
    {MENU_FILE, 6, DwgSizeDialog},
    {MENU_FILE, 7, EraseDrawingFileCommand},
    {MENU_FILE, 8, SaveConfigurationCommand},
    {MENU_FILE, 9, DosShellCommand},
    {MENU_FILE_XTRACT, 1, ExtractDrawingCommand},
    {MENU_FILE_XTRACT, 3, ExportPicCommand},
    {MENU_FILE_XTRACT, 4, ExportScreenWindowCommand},
    {MENU_FILE_XTRACT, 5, ExportDxfCommand},
    {MENU_FILE_IMPORT, 1, ImportDrawingCommand},
    {MENU_SYMBOL, 1, UseSymbol},
    {MENU_SYMBOL, 2, MakeSymbol},
    {MENU_SYMBOL, 3, DeleteSymbolCommand},
    {MENU_SYMBOL, 4, ResetSymbolCommand},
    {MENU_FILE_IMPORT, 3, ImportPicCommand},
    {MENU_FILE_IMPORT, 4, ImportAsciiCommand},
    {MENU_FILE_IMPORT, 5, ImportValueCommand},
    {MENU_FILE_IMPORT, 6, ImportHpglCommand},
    {MENU_FILE_IMPORT, 7, ImportDxfCommand},
    {MENU_SYMBOL, 6, [] { RunMenu(MENU_SYMBOL_FONT); }},
    {MENU_SYMBOL_FONT, 1, DefineLetter},
    {MENU_SYMBOL_FONT, 2, ReadFontCommand},
    {MENU_SYMBOL_FONT, 3, WriteFontCommand},
    {MENU_MEASURE, 1, [] { DrawDimension(DIM_LINEAR); }},
    {MENU_MEASURE, 2, [] { DrawMark(OBJ_COORD); }},
    {MENU_MEASURE, 3, [] { DrawDimension(DIM_RADIUS); }},
    {MENU_MEASURE, 4, [] { DrawDimension(DIM_DIAMETER); }},
    {MENU_MEASURE, 5, AngleDimension},
    {MENU_MEASURE, 6, DrawLeader},
    {MENU_MEASURE, 8,
     [] {
       // The measurements leave the point requests as they found them.
       ScopedValue given(PointInput.FirstPointGiven);
       ScopedValue reference(PointInput.ReferenceActive);
       RunMenu(MENU_MEASURE_OTHER);
     }},
    // After a result the menu highlights the item numbered like the row chosen in the result list;
    // Esc in the list leaves the menu.
    {MENU_MEASURE_OTHER, 1, [] { Menus.next_choice = static_cast<int16_t>(MeasureLength()); }},
    {MENU_MEASURE_OTHER, 2, [] { Menus.next_choice = static_cast<int16_t>(MeasureAngle()); }},
    {MENU_MEASURE_OTHER, 3, [] { Menus.next_choice = static_cast<int16_t>(MeasureArea()); }},
    {MENU_MEASURE_OTHER, 4, UnitsDialog},
    {MENU_MEASURE_OTHER, 5, QueryObject},
    {MENU_CYCLE, 1, SlideGet},
    {MENU_CYCLE, 2, SlidePlay},
    {MENU_CYCLE, 3, SlideStep},
    {MENU_CYCLE, 4, SlideReset},
};

// This is evaluated at compile time, so BuiltInMenus can index commands[b.menu][b.item - 1] with
// no runtime check.
constexpr bool BindingsFitTheTable() {
  for (const CommandBinding& b : kCommandBindings)
    if (b.menu < 0 || b.menu >= kMenuCount || b.item < 1 || b.item > kMenuCommandSlots)
      return false;
  return true;
}
static_assert(BindingsFitTheTable(), "a binding names an item outside the command table");

}  // namespace

MenusState BuiltInMenus() {
  MenusState menus;
  // Each binding fills its slot; a slot listed twice would keep the later entry.
  for (const CommandBinding& b : kCommandBindings) menus.commands[b.menu][b.item - 1] = b.run;
  return menus;
}

// Built once during static initialisation from the binding table.
MenusState Menus = BuiltInMenus();

void ResetMenus() {
  // Any commands replaced in Menus since start-up are discarded and the table's bindings come
  // back.
  Menus = BuiltInMenus();
}

int RunMenu(int menu) {
  // An out-of-range menu returns 0 as if the user had left.
  if (menu < 0 || menu >= kMenuCount) return 0;
  const MenuDefinition& m = kMenus[menu];
  // While this menu and its commands run, F1 opens this menu's topic unless RunItem sets an item
  // topic.
  ScopedValue help(Help.context, std::string(kMenuHelpTopics[menu]));
  if (m.rule == MENU_IMAGE_RULE) return RunImageMenu();
  // This starts on item 1. Later rounds keep the last choice, or the one a command set, as the
  // highlight.
  int16_t choice = 1;
  for (;;) {
    ShowPrompt(m.title);
    // The SYMBOL menu comes back with the last item chosen, DELETE among them: a key that names
    // no item must not run it again.
    FormDialog.strict_keys = menu == MENU_SYMBOL;
    // RunSubMenu runs the popup and leaves the chosen item, or 0 for leaving, in choice.
    RunSubMenu(m.items, &choice, m.main_item);
    if (choice == 0) return 0;
    // This is reset before every item, so only a command that sets it, as the MEASURE/OTHER
    // results do, moves the highlight. MeasureLength returning 2 reopens the popup on aNGLE, and 0
    // leaves the menu.
    Menus.next_choice = -1;
    RunItem(menu, choice);
    if (Menus.next_choice >= 0) {
      choice = Menus.next_choice;
      Menus.next_choice = -1;
      if (choice == 0) return 0;
    }
    // MENU_ONCE returns after one item. MENU_LOOPS keeps offering the popup until the user leaves
    // with 0.
    if (m.rule == MENU_ONCE) return choice;
    // In SYMBOL, RESET (4) tests 0x10 & 0x50 and returns, while USE (1) tests 0x2 & 0x50 and loops
    // again.
    if (m.rule == MENU_UNTIL_EXIT && (m.exit_items & (1u << choice))) return choice;
  }
}

void RunCommandMenu(int k) {
  // Only main choices 1..10 have a menu; QUIT (11) and other values do nothing here.
  if (k < 1 || k > 10) return;
  if (kMainChoiceMenus[k - 1] == MENU_PLOT) {
    // Marks hidden and the view kept while the menu is open; the drawing shown again after.
    PlotMenuScope scope(Menus.redraw_all);
    RunMenu(MENU_PLOT);
    return;
  }
  // Every other main choice runs its menu with no scope around it.
  RunMenu(kMainChoiceMenus[k - 1]);
}
