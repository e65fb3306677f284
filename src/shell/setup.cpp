// The one reset, the one connection of hooks and the headless start.
#include "shell/setup.h"

#include "calc/formula.h"
#include "commands/draw/basic_shapes.h"
#include "commands/draw/function_generator.h"
#include "commands/draw/text_commands.h"
#include "commands/edit/alter_commands.h"
#include "commands/edit/transform_edits.h"
#include "commands/file/drawing_file_commands.h"
#include "commands/symbol/font_commands.h"
#include "commands/symbol/symbol_commands.h"
#include "commands/view/view_commands.h"
#include "database/config_block.h"
#include "database/drawing.h"
#include "database/error_flag.h"
#include "database/memory_budget.h"
#include "database/object_store.h"
#include "database/slide_table.h"
#include "database/symbol_table.h"
#include "database/undo_buffer.h"
#include "graphics/display.h"
#include "graphics/fill.h"
#include "graphics/image.h"
#include "graphics/primitives.h"
#include "graphics/render.h"
#include "graphics/screen_damage.h"
#include "graphics/stroke_text.h"
#include "graphics/view.h"
#include "interaction/calculator_popup.h"
#include "interaction/file_browser.h"
#include "interaction/form_dialog.h"
#include "interaction/grid.h"
#include "interaction/help.h"
#include "interaction/input.h"
#include "interaction/key_macros.h"
#include "interaction/menu_bar.h"
#include "interaction/point_input.h"
#include "interaction/selection.h"
#include "interaction/status_lines.h"
#include "output/hpgl.h"
#include "output/plot_port.h"
#include "output/printer.h"
#include "platform/platform.h"
#include "shell/menus.h"
#include "shell/shell_state.h"

namespace {

void ShowStatus() {
  StatusLines.update_seconds = Render.redraw_seconds;
  DrawStatusLines();
}

void RedrawDrawing() {
  RedrawAll(1, ObjectStore.count);
}

}  // namespace

void ResetAllState() {
  // The database and calc.
  ResetConfig();
  ResetMemoryBudget(MemoryBudgetFromKilobytes(platform::EnvironmentValue(kMemoryBudgetVariable)));
  ResetObjectStore();
  DrawObjectByIndex = NoObjectHook;
  EraseObjectHook = NoObjectHook;
  UndoRedrawHook = nullptr;
  ResetSymbolTable();
  ResetSlideTable();
  ResetUndoBuffer();
  ResetDrawingAttributes();
  ResetFormula();
  ClearErrorFlag();
  // Graphics.
  ResetDisplay();
  ResetView();
  ResetPrimitives();
  ResetFill();
  ResetImages();
  ResetRender();
  ResetStrokeFont();
  // Interaction.
  ResetMacro();
  ResetInput();
  ResetStatusLines();
  ResetFormDialog();
  ResetMenuBar();
  ResetPointInput();
  ResetCalculatorPopup();
  ResetSelection();
  ResetFileBrowser();
  ResetHelp();
  // The commands and the shell.
  ResetBasicShapes();
  ResetAlterCommands();
  ResetTextCommands();
  ResetFunctionGenerator();
  ResetFileCommands();
  ResetViewCommands();
  ResetSymbolCommands();
  ResetTransformEdits();
  ResetPlotOutput();
  ResetHpgl();
  ResetPrinter();
  ResetShell();
  ResetMenus();
}

void ConnectSubsystems() {
  // The store draws and erases its objects through the renderer.
  DrawObjectByIndex = DrawObjectAt;
  EraseObjectHook = DamageObjectAt;
  UndoRedrawHook = [] { RedrawAll(1, ObjectStore.count); };
  // A redraw strokes text with the stroke font, paints the grid and shows the status lines.
  DrawTextHook = StrokeText;
  PaintGridHook = PaintGrid;
  ShowStatusHook = ShowStatus;
  // The key reader redraws the function-key bar after F4, F8 and F9.
  Input.redraw_function_key_bar = DrawFunctionKeyBar;
  // Value fields evaluate formulas; F3 in a field opens the calculator.
  EvaluateFieldFormula = EvaluateFieldText;
  FieldCalculator = CalculatorPopup;
  // Selection asks point input for its window and its pick point; attach selects one object.
  Selection.get_window = GetWindow;
  Selection.get_point = GetPickPoint;
  PointInput.select_one = SelectOneAside;
  // The main loop's cursor keys, readout and calculator, and the IMAGE menu's redraw.
  Shell.cursor_key = MainLoopCursorKey;
  Shell.refresh_readout = RefreshReadout;
  Shell.calculator = CalculatorPopup;
  // F1 in the main loop, in point input and in dialogs.
  Input.help = ShowHelp;
  Menus.redraw_all = RedrawDrawing;
  // LOAD and IMPORT build the previews of the symbols they read.
  FileCommands.render_symbol_preview = RenderSymbolPreview;
}

bool StartHeadless(int16_t kind, const std::string& start_dir) {
  ResetAllState();
  ConnectSubsystems();
  // A drawing drawn without the program around it shows no grid and no status lines.
  PaintGridHook = nullptr;
  ShowStatusHook = nullptr;
  if (kind < SCREEN_CGA || kind > SCREEN_VGA) return false;
  InitView(Config.display_aspect[kind - 1]);
  if (!SetupDisplay(kind)) return false;
  InitMode();
  ReadStartupFont(start_dir, Config.font_file);
  SizeObjectStore();
  ClearDrawing();
  ClearErrorFlag();
  return true;
}
