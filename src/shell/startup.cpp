// Start-up in its fixed order (later steps use what earlier ones set), the settings exchange with
// the configuration block, and the end in text mode.
#include "shell/startup.h"

#include <cmath>
#include <span>

#include "commands/draw/basic_shapes.h"
#include "commands/file/drawing_file_commands.h"
#include "commands/symbol/font_commands.h"
#include "database/drawing.h"
#include "database/drawing_dump.h"
#include "database/drawing_file.h"
#include "database/error_flag.h"
#include "database/memory_budget.h"
#include "database/number_format.h"
#include "database/object_dump.h"
#include "database/object_store.h"
#include "database/slide_table.h"
#include "database/symbol_table.h"
#include "graphics/display.h"
#include "graphics/render.h"
#include "graphics/screen_damage.h"
#include "graphics/view.h"
#include "interaction/calculator_popup.h"
#include "interaction/form_dialog.h"
#include "interaction/help.h"
#include "interaction/input.h"
#include "interaction/key_macros.h"
#include "interaction/menu_bar.h"
#include "interaction/point_input.h"
#include "interaction/selection.h"
#include "interaction/status_lines.h"
#include "output/plot_port.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/session_hooks.h"
#include "shell/config_file.h"
#include "shell/menus.h"
#include "shell/setup.h"
#include "shell/shell_state.h"
#include "shell/startup_picture.h"
#include "shell/switches.h"

void ResetShell() {
  Shell = ShellState{};
}

namespace {

void RegisterSessionHooks() {
  platform::SessionHooks& hooks = platform::Session();
  hooks.prompt_text = [] { return LastPrompt(); };
  hooks.object_count = [] { return static_cast<long>(ObjectStore.count); };
  // The objects first, so that line n is object n; the symbols and slides follow.
  hooks.dump_text = [] { return StoreAsText() + SymbolsAndSlidesText(); };
  hooks.redraw_difference = [] { return ScreenRedrawDifference(); };
  hooks.drawing_origin_x = Display.area.xmin;
  hooks.drawing_origin_y = Display.area.ymin;
}

// How long the start-up picture stays up once start-up is done, unless a key comes first; the
// key is left for the main loop.
constexpr int kStartupPictureMs = 1500;
constexpr int kStartupPicturePollMs = 50;

// True when the picture was read and is on the screen.
bool ShowStartupPicture() {
  const bool read =
      ReadStartupPicture(platform::DataFilePath(kStartupPictureFileName, Shell.StartDirectory),
                         std::span(Display.shadow.bytes), Display.mode, Config.background_byte);
  const uint16_t drawing_colour = Display.colour;
  SetColour(static_cast<uint16_t>(Config.menu_colour));
  CopyShadowToScreen();
  DrawFrame();
  SetColour(drawing_colour);  // objects are drawn in the switches' colour, not the menu's
  return read;
}

// Shows the start-up picture (with what start-up wrote on the prompt line) for a while: the main
// loop's first redraw replaces it.
void HoldStartupPicture() {
  platform::Present();
  for (int waited = 0; waited < kStartupPictureMs && !platform::KeyHit();
       waited += kStartupPicturePollMs) {
    platform::DelayMs(kStartupPicturePollMs);
  }
}

// Files that an overwrite in place left unfinished (the program was killed, or the write failed
// and the old bytes could not be put back): a file that holds its old bytes, or a drawing whose
// check says it was written whole, needs nothing; any other is offered back as it was.
void OfferRecoveries() {
  for (const platform::RecoveryCopy& copy : platform::PendingRecoveries()) {
    std::vector<uint8_t> now;
    const bool read = platform::ReadWholeFile(copy.target, &now);
    if (read && (now == copy.old || (IsDrawingFile(now) && EndsWithSoundCheck(now)))) {
      platform::DiscardRecovery(copy);
      continue;
    }
    ErrorBeep();
    ShowPrompt("File > " + copy.target + " was not saved whole: ");
    FormDialog.DialogTitle = " RESTORE THE OLD FILE ? ";
    if (Confirm("RESTORE") != 1) {
      platform::DiscardRecovery(copy);  // the user keeps the file as it is
    } else if (!platform::RestoreRecovery(copy)) {
      ShowPrompt(copy.target + ":Unable to RESTORE! " + platform::LastWriteCause() + " ");
      Confirm("ACCEPT");
    }
  }
}

}  // namespace

void ApplyConfiguration() {
  // A damaged unit code reads as FEET, and is written back so.
  if (Config.unit_code < UNIT_MM || Config.unit_code > UNIT_NONE) Config.unit_code = UNIT_FEET;
  // The screen's pixel aspect as the configuration keeps it for the mode (GLOBAL DEFAULTS ASPECT);
  // a value that is not a positive number leaves the mode's own.
  if (Display.mode >= SCREEN_CGA && Display.mode <= SCREEN_VGA) {
    const double aspect = Config.display_aspect[Display.mode - 1];
    if (aspect > 0.0 && std::isfinite(aspect)) InitView(aspect);
  }
}

void CaptureConfiguration() {
  Config.draw_colour = static_cast<int16_t>(Display.colour & 0x7F);
}

int Start(const std::vector<std::string>& parameters) {
  ResetAllState();
  ConnectSubsystems();
  const StartParameters start = SortStartParameters(parameters);
  Shell.CommandLine = BuildCommandLine(start.switches);

  DetectMouse();
  const SwitchFlags switches = ParseSwitchFlags(Shell.CommandLine);
  InstallKeyboardHandler(switches.no_keyboard);

  // Switches and display detection.
  const platform::Adapter adapter = platform::DetectAdapter();
  const ScreenChoice screen =
      ChooseScreenKind(switches.screen, adapter, adapter == platform::Adapter::MONO_HERCULES,
                       static_cast<uint16_t>(Config.color));
  Shell.GraphicsAvailable = screen.has_graphics;
  Shell.StartDirectory = CurrentStartDirectory();
  SetDrawingDirectory(Shell.StartDirectory);
  PlotOutput.directory = Shell.StartDirectory;
  // What saves killed before their end left there.
  platform::RemoveStaleTemporaries(Shell.StartDirectory);
  Config.color = static_cast<int16_t>(screen.colour);

  if (Shell.GraphicsAvailable) {
    // The mode's built-in aspect, until the configuration file gives its own.
    InitView(Config.display_aspect[screen.kind - 1]);
    SetupDisplay(screen.kind);
    Display.colour = screen.colour;
    InitMode();
    Input.KeyStep = PixelXY{1, 1};

    uint16_t colour = screen.colour;
    if (ReadConfiguration(Shell.StartDirectory)) {
      ApplyConfiguration();
      // The saved COLOR draws, unless a /SET= switch names one for this run.
      if (switches.screen.colour < 0 && Config.color >= 1 && Config.color <= COLOUR_MASK) {
        colour = static_cast<uint16_t>(Config.color);
      }
    }
    Config.color = static_cast<int16_t>(colour);
    // A /FNT= switch names the font for this run even when the configuration holds another.
    Config.font_file = SwitchFontFileName(Shell.CommandLine, Config.font_file);
    SetColour(colour);
    if (colour != screen.colour) InitMode();  // CGA's palette takes the drawing colour

    const bool picture = ShowStartupPicture();
    ReadStartupFont(Shell.StartDirectory, Config.font_file);
    if (!switches.no_help) LoadHelp(Shell.StartDirectory);
    SizeObjectStore();
    RecordFreeReference();

    SetupMouse(Display.area.xmin, Display.area.ymin, Display.area.xmax, Display.area.ymax);
    RegisterSessionHooks();
    ClearDrawing();
    ClearShadowBitmap();

    if (picture) HoldStartupPicture();
    OfferRecoveries();
    if (!start.drawing.empty()) OpenDrawingAtStart(start.drawing);
    RunMainLoop();

    SaveFontIfAltered(Shell.StartDirectory);
  }

  RemoveKeyboardHandler();
  platform::SetTextMode();
  platform::Present();
  return 0;
}
