// FILE LOAD, SAVE, IMPORT and XTRACT.
#include "commands/file/drawing_file_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "database/config_block.h"
#include "database/drawing.h"
#include "database/error_flag.h"
#include "database/memory_budget.h"
#include "database/number_format.h"
#include "database/object_store.h"
#include "database/scoped_value.h"
#include "database/symbol_table.h"
#include "database/text_utils.h"
#include "database/undo_buffer.h"
#include "graphics/display.h"
#include "graphics/render.h"
#include "graphics/view.h"
#include "interaction/file_browser.h"
#include "interaction/form_dialog.h"
#include "interaction/input.h"
#include "interaction/key_macros.h"
#include "interaction/menu_bar.h"
#include "interaction/point_input.h"
#include "interaction/selection.h"
#include "interaction/status_lines.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace {

constexpr const char* kDrawingExtension = ".VLX";
constexpr int kMaxDecimals = 15;

// A question on the prompt line answered with the two-choice box.
int Ask(const std::string& prompt, const std::string& accept) {
  ShowPrompt(prompt);
  return Confirm(accept);
}

void ShowObjectCount(int count) {
  ShowCount(count);
}

// What a LOAD or IMPORT that could not keep everything says.
std::string IncompleteText(const DrawingReadResult& result) {
  std::string text = " Drawing INCOMPLETE! ";
  if (result.objects_refused > 0) {
    text += IntToText(result.objects_read) + " of " +
            IntToText(result.objects_read + result.objects_refused) + " objects ";
  }
  return text;
}

// What reading had to change in the file's symbols: references that made a symbol hold itself,
// and names the library held already.
void TellSymbolRepairs(const DrawingReadResult& result) {
  if (result.symbol_cycles_cut > 0) {
    Ask(" Symbol inside itself: " + IntToText(result.symbol_cycles_cut) + " reference" +
            (result.symbol_cycles_cut == 1 ? "" : "s") + " set to 0 ",
        "ACCEPT");
  }
  const std::vector<SymbolRenamed>& renamed = result.symbols_renamed;
  if (!renamed.empty()) {
    std::string text =
        " Symbol name taken: " + renamed.front().from + " is now " + renamed.front().to;
    if (renamed.size() > 1)
      text += " and " + IntToText(static_cast<int>(renamed.size()) - 1) + " more";
    Ask(text + " ", "ACCEPT");
  }
}

}  // namespace

void ResetFileCommands() {
  FileCommands = FileCommandsState{};
}

void SetDrawingDirectory(const std::string& start_directory) {
  FileBrowser.base = start_directory;
  ResetFileBrowser();
}

// [SECTION] Settings

DrawingSettings CaptureDrawingSettings() {
  DrawingSettings s;
  s.OriginX = View.OriginX;
  s.OriginY = View.OriginY;
  s.ScaleX = View.ScaleX;
  s.grid_x = Config.grid_x;
  s.grid_y = Config.grid_y;
  s.snap_h = Config.snap_h;
  s.snap_v = Config.snap_v;
  s.text_height = Config.text_height;
  s.text_width = Config.text_width;
  s.text_space = Config.text_space;
  s.text_angle = Config.text_angle;
  s.arrow_size = Config.arrow_size;
  s.bscale = Config.bscale;
  s.unit_code = Config.unit_code;
  s.decimals = Config.fix;
  std::copy(Config.toggles.begin(), Config.toggles.end(), s.toggles.begin());
  s.snap = Config.snap_on;
  s.grid_shown = Config.grid_shown != 0;
  s.ortho = Config.ortho_on;
  s.reserved = Config.reserved_263 != 0;
  s.plot_landscape = Config.plot_landscape != 0;
  s.plot_fit = Config.plot_fit != 0;
  s.pick_window = Config.pick_window;
  s.display_layers = Config.display_layers;
  s.active_layers = Config.active_layers;
  s.layer_colours = DrawingAttributes.layer_colours;
  return s;
}

void ApplyDrawingSettings(const DrawingSettings& s, bool import) {
  std::copy(s.toggles.begin(), s.toggles.end(), Config.toggles.begin());
  Config.snap_on = s.snap != 0;
  Config.grid_shown = s.grid_shown != 0;
  Config.ortho_on = s.ortho != 0;
  Config.reserved_263 = s.reserved != 0;
  Config.plot_landscape = s.plot_landscape != 0;
  Config.plot_fit = s.plot_fit != 0;
  Config.pick_window = s.pick_window != 0;
  if (import) return;
  View.OriginX = s.OriginX;
  View.OriginY = s.OriginY;
  View.ScaleX = s.ScaleX;
  View.ScaleY = Real48(View.Aspect > 0.0 ? s.ScaleX / View.Aspect : s.ScaleX.value);
  Config.grid_x = s.grid_x;
  Config.grid_y = s.grid_y;
  Config.snap_h = s.snap_h;
  Config.snap_v = s.snap_v;
  Config.text_height = s.text_height;
  Config.text_width = s.text_width;
  Config.text_space = s.text_space;
  Config.text_angle = s.text_angle;
  Config.arrow_size = s.arrow_size;
  Config.bscale = s.bscale;
  Config.unit_code = s.unit_code >= UNIT_MM && s.unit_code <= UNIT_NONE ? s.unit_code : UNIT_FEET;
  Config.fix = static_cast<int16_t>(std::clamp<int>(s.decimals, 0, kMaxDecimals));
  Config.display_layers = s.display_layers;
  Config.active_layers = s.active_layers;
  DrawingAttributes.layer_colours = s.layer_colours;
}

// [SECTION] LOAD and IMPORT

namespace {

// Browses for the drawing, or takes the one `given` names, and reads it: LOAD replaces the
// drawing, IMPORT adds to it. Sets *redraw_from to the first object to redraw when something was
// read.
void LoadDrawingFile(bool import, int* redraw_from, const std::string* given = nullptr) {
  ClearErrorFlag();
  ShowPrompt("LOAD/IMPORT ");
  if (given) {
    // The browser opens where the drawing is, so that SAVE writes it back there.
    FileBrowser.CurrentPath = platform::DirectoryOf(*given);
    StatusLines.file_name = platform::FileNameOf(*given);
    LastKey = 0;
  } else {
    BrowseFiles(kDrawingExtension, &StatusLines.file_name, import ? "IMPORT" : "LOAD ");
  }
  const std::string name = StatusLines.file_name;
  if (LastKey != platform::KEY_ESC && !name.empty()) {
    const int first = import ? ObjectStore.count : 1;
    const std::string path = BrowsedFilePath(name);
    std::vector<uint8_t> bytes;
    WorldPoint position;
    // A file larger than memory could keep is refused before the drawing is cleared.
    bool go_on = platform::ReadWholeFile(path, &bytes, LargestReadableFile());
    if (!go_on) {
      SetErrorFlag();  // nothing is loaded; the drawing stays as it was
      if (errno == EFBIG || errno == ENOMEM) ShowMemoryOut();
    } else if (!IsDrawingFile(bytes)) {
      go_on = false;  // checked before anything is cleared: the drawing stays as it was
      Ask(name + ":Not a DRAWING! ", "ACCEPT");
    } else if (import) {
      ShowPrompt("Indicate Position of Drawing, Press ENTER");
      PointInput.ReferenceActive = false;
      GetPoint(&position.X, &position.Y);
      HideCursor();
      go_on = LastKey != platform::KEY_ESC;  // Esc leaves the drawing as it was
    } else {
      FreeDrawing();  // the undo of the old drawing ends with it
      if (SymbolTable.count > 0 && Ask(" DISCARD SYMBOL LIBRARY ? ", "YES") == 1) {
        ResetSymbolTable();
      }
    }
    if (go_on) {
      // An edit made before cannot be undone in the drawing now read.
      ResetUndoBuffer();
      ShowPrompt("Loading..." + path);
      DrawingSettings settings = CaptureDrawingSettings();
      DrawingReadOptions options;
      options.import = import;
      options.offset = position;
      options.progress = ShowObjectCount;
      options.source = name;
      DrawingReadResult result;
      ReadDrawing(bytes, &settings, options, &result);
      ApplyDrawingSettings(settings, import);
      if (ErrorFlag) {
        Ask(" Unable to CLOSE! ", "ACCEPT");
        ClearErrorFlag();
      }
      // The file's own check: a save that was cut short or overwrote it part way.
      if (result.check == FileCheck::DAMAGED) {
        Ask(name + ":File CUT or TORN! Check the drawing ", "ACCEPT");
      }
      if (FileCommands.render_symbol_preview) {
        for (int k = 1; k <= SymbolTable.count; ++k) FileCommands.render_symbol_preview(k);
      }
      if (result.record_errors > 0) {
        Ask(" Record Error! " + IntToText(result.last_remaining), "ACCEPT");
      }
      TellSymbolRepairs(result);
      if (result.objects_refused + result.members_refused > 0) {
        Ask(IncompleteText(result), "ACCEPT");
      }
      if (!import) FileCommands.incomplete_source = result.Incomplete() ? path : "";
      // The tables hold 200 symbols and 20 slides: what the file held beyond them is told.
      if (result.symbols_skipped > 0) {
        Ask(" Symbol Library FULL: " + IntToText(result.symbols_skipped) + " not read ", "ACCEPT");
      }
      if (result.slides_skipped > 0) {
        Ask(" 20 Slides at most: " + IntToText(result.slides_skipped) + " not read ", "ACCEPT");
      }
    }
    *redraw_from = std::max(first, 1);
  }
}

}  // namespace

namespace {

void LoadDrawingFrom(bool import, const std::string* given) {
  int redraw_from = 0;  // the first object to redraw once B&W is back; 0 for none
  {
    // B&W is on while loading and put back afterwards, before the redraw, whichever way the
    // command ends and whatever the file held.
    ScopedValue<uint8_t> bw(Config.toggles[TOGGLE_BW], 1);
    LoadDrawingFile(import, &redraw_from, given);
  }
  if (redraw_from > 0) RedrawAll(redraw_from, ObjectStore.count);
  if (Config.toggles[TOGGLE_AUTO]) QueueKeys("CP");  // CYCLE PLAY
}

}  // namespace

void LoadDrawing(bool import) {
  LoadDrawingFrom(import, nullptr);
}

void OpenDrawingAtStart(const std::string& path) {
  LoadDrawingFrom(false, &path);
}

void LoadDrawingCommand() {
  LoadDrawing(false);
}

void ImportDrawingCommand() {
  LoadDrawing(true);
}

// [SECTION] SAVE and XTRACT

void SaveDrawing(bool extract) {
  ShowPrompt(extract ? "FILE/XTRACT...." : "FILE/SAVE....");
  BrowseFiles(kDrawingExtension, &StatusLines.file_name, extract ? "XTRACT" : "SAVE");
  ClearErrorFlag();
  // No name writes nothing (the extension alone would name a hidden file).
  if (LastKey == platform::KEY_ESC || StatusLines.file_name.empty()) {
    DrawStatusLines();
    return;
  }
  const std::string name = DefaultExtension(kDrawingExtension, StatusLines.file_name);
  DrawingWriteOptions options;
  if (extract) {
    int16_t selected = 0;
    SelectObjects("XTRACT BLOCK", &selected);
    if (selected <= 0) return;
    ShowPrompt("FILE/XTRACT:Indicate Reference Pt, Press ENTER");
    PointInput.ReferenceActive = false;
    GetPoint(&options.reference.X, &options.reference.Y);
    HideCursor();
    UnmarkSelection(selected);
    if (LastKey == platform::KEY_ESC) return;
    options.first = ObjectStore.count - selected + 1;
    options.last = ObjectStore.count;
  }
  const std::string path = BrowsedFilePath(name);
  const std::string& incomplete = FileCommands.incomplete_source;
  const bool loses = !incomplete.empty() && platform::SameFile(path, incomplete);
  // What cannot be written is said before any question: a directory, a pipe or a device of
  // that name, a write-protected file, a link that may not be followed.
  const platform::WritePlace place = platform::ExamineWritePlace(path);
  if (!place.refusal.empty()) {
    SetErrorFlag();
    Ask(name + ":Unable to OPEN! " + place.refusal + " ", "ACCEPT");
    DrawStatusLines();
    return;
  }
  if (place.exists) {
    ErrorBeep();
    // Through a link the question names the file that is written. The file holds what an
    // incomplete LOAD left out of the drawing.
    ShowPrompt("File > " + (place.target == path ? path : name + " -> " + place.target) +
               (loses ? " Exists: Drawing INCOMPLETE! " : " Exists: "));
    FormDialog.DialogTitle = " VERIFY ";
    if (Confirm("REPLACE") != 1) {
      DrawStatusLines();
      return;
    }
  }
  ShowPrompt("Saving ... " + path);
  options.progress = ShowObjectCount;
  DrawingWriteResult written;
  const std::vector<uint8_t> bytes = EncodeDrawing(CaptureDrawingSettings(), options, &written);
  // The file is written beside the old one and renamed over it only when complete.
  bool created = false;
  std::string message;
  if (!platform::WriteFileReplacing(path, bytes, &created)) {
    SetErrorFlag();
    // The file and the cause: a full disk, a read-only place, a directory of that name.
    message = name + (created ? ":Unable to Close! " : ":Unable to OPEN! ") +
              platform::LastWriteCause() + " ";
  } else {
    // What the file held besides the drawing is gone now: no more question.
    if (loses) FileCommands.incomplete_source.clear();
    if (written.slides_left_out > 0) {
      SetErrorFlag();  // a slide too large for its record was left out
      message = " Unable to Close! ";
    }
  }
  if (ErrorFlag) Ask(message, "ACCEPT");
  DrawStatusLines();
}

void SaveDrawingCommand() {
  SaveDrawing(false);
}

void ExtractDrawingCommand() {
  SaveDrawing(true);
}
