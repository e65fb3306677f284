// quenzel-cli render and info.
#include "drawing_tools.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "commands/file/drawing_file_commands.h"
#include "database/config_block.h"
#include "database/drawing.h"
#include "database/drawing_dump.h"
#include "database/drawing_file.h"
#include "database/error_flag.h"
#include "database/memory_budget.h"
#include "database/number_format.h"
#include "database/object_geometry.h"
#include "database/object_store.h"
#include "database/slide_table.h"
#include "database/symbol_table.h"
#include "graphics/display.h"
#include "graphics/render.h"
#include "graphics/view.h"
#include "interaction/input.h"
#include "options.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/png_writer.h"
#include "shell/setup.h"
#include "shell/switches.h"

namespace {

const char kRenderHelp[] =
    "Usage: quenzel-cli render DRAWING.VLX -o OUTPUT.png [--mode MODE] [--fit]\n"
    "Draws a drawing into a PNG picture of the screen mode's size, through the program's own\n"
    "renderer: the drawing window as the drawing's saved view shows it.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE  the PNG file to write (required)\n"
    "  -m, --mode MODE    the screen mode: cga, hercules, att, ega or vga (default vga)\n"
    "  -f, --fit          show the whole drawing instead of the saved view\n"
    "  -h, --help         show this help and exit\n"
    "\n"
    "Exit status: 0 ok, 1 a drawing that cannot be read or a picture that cannot be written,\n"
    "2 bad usage.\n";

const char kInfoHelp[] =
    "Usage: quenzel-cli info DRAWING.VLX\n"
    "Prints a drawing as text: its settings, symbols and slides as '# name value' lines, then\n"
    "one line per object: the type, LAYER FILL STYLE WIDTH PTS, the slots Xr Yr DX DY A B (a\n"
    "LINE has no A and B), the text of a STRING in double quotes, the point list of a COMPLX\n"
    "or SPLINE as dx,dy pairs. In texts and symbol names a quote and a backslash are written\n"
    "\\\" and \\\\, a line feed, carriage return and tab \\n, \\r and \\t, and any other control\n"
    "character or byte that is not UTF-8 as \\xHH.\n"
    "\n"
    "Options:\n"
    "  -h, --help   show this help and exit\n"
    "\n"
    "Damaged records are reported on standard error. Exit status: 0 ok, 1 a file that cannot\n"
    "be read, ends inside a record or is cut or torn by its check record (what was read is\n"
    "still printed), 2 bad usage.\n";

}  // namespace

// Reads the whole file up to LargestReadableFile() bytes, then decodes it with ReadDrawing. It
// returns false only for a file that cannot be read or that the reader never started on. Damage
// and lesser faults still return true with messages, so callers go on to draw or print what was
// read and turn *damaged into exit status 1.
bool LoadForTool(const char* command, const std::string& path, LoadedDrawing* out, bool* damaged) {
  std::vector<uint8_t> bytes;
  std::error_code ec;
  if (!platform::ReadWholeFile(path, &bytes, LargestReadableFile())) {
    // errno is read first, before the filesystem checks below can change it. EFBIG or ENOMEM is
    // taken as a size or memory limit, not as a missing file.
    const bool too_large = errno == EFBIG || errno == ENOMEM;
    // The error_code overloads keep exists and is_directory from throwing. A check that fails
    // yields false, and the choice falls through to the next reason, ending at "it cannot be
    // read".
    const char* reason = too_large ? "it is larger than memory could keep"
                         : !std::filesystem::exists(path, ec)      ? "no such file"
                         : std::filesystem::is_directory(path, ec) ? "it is a directory"
                                                                   : "it cannot be read";
    std::fprintf(stderr, "quenzel-cli: %s: cannot read '%s': %s\n", command, path.c_str(), reason);
    return false;
  }
  // The settings are seeded from the current state before ReadDrawing writes into them.
  out->settings = CaptureDrawingSettings();
  DrawingReadOptions options;
  // Only the file name, without its directory, is handed to the reader as the source.
  options.source = std::filesystem::path(path).filename().string();
  // The reader calls this with a record's tag, the bytes its length left over and its offset. A
  // remaining of 5 prints "left unread 5 bytes"; a remaining of -3 prints "read beyond its length
  // by 3 bytes".
  options.record_error = [&](int tag, int remaining, size_t offset) {
    std::fprintf(stderr,
                 "quenzel-cli: %s: warning: '%s': the record with tag %d at byte %zu %s %d "
                 "bytes\n",
                 command, path.c_str(), tag, offset,
                 remaining > 0 ? "left unread" : "read beyond its length by", std::abs(remaining));
  };
  ReadDrawing(bytes, &out->settings, options, &out->result);
  // started stays false when the bytes were not taken as a drawing at all. It is the only reader
  // outcome that makes the load fail.
  if (!out->result.started) {
    std::fprintf(stderr, "quenzel-cli: %s: '%s' is not a drawing file\n", command, path.c_str());
    return false;
  }
  *damaged = out->result.failed;
  // A stop inside a record and a failed check record (below) both set *damaged, yet the function
  // still returns true, so the partial drawing is used.
  if (*damaged) {
    std::fprintf(stderr, "quenzel-cli: %s: '%s' is damaged: reading stopped at byte %zu of %zu\n",
                 command, path.c_str(), out->result.bytes_used, bytes.size());
  }
  if (out->result.check == FileCheck::DAMAGED) {
    *damaged = true;
    std::fprintf(stderr,
                 "quenzel-cli: %s: '%s' is cut or torn: its check record is missing or does not "
                 "match the bytes before it\n",
                 command, path.c_str());
  }
  // Dropped objects, cut symbol cycles and renamed symbols are only warnings. They leave *damaged
  // as it is, so on their own they end in exit status 0.
  if (out->result.objects_dropped > 0) {
    std::fprintf(stderr, "quenzel-cli: %s: warning: '%s': objects not placed: %d\n", command,
                 path.c_str(), out->result.objects_dropped);
  }
  if (out->result.symbol_cycles_cut > 0) {
    std::fprintf(stderr,
                 "quenzel-cli: %s: warning: '%s': symbols that held themselves: %d references "
                 "set to symbol 0\n",
                 command, path.c_str(), out->result.symbol_cycles_cut);
  }
  for (const SymbolRenamed& renamed : out->result.symbols_renamed) {
    std::fprintf(stderr, "quenzel-cli: %s: warning: '%s': symbol name %s taken: renamed %s\n",
                 command, path.c_str(), renamed.from.c_str(), renamed.to.c_str());
  }
  return true;
}

// Names match exactly and case counts, so "VGA" is refused. On a miss *kind is left untouched,
// which is why RenderCommand starts it at SCREEN_VGA.
bool ModeFromName(const std::string& name, int16_t* kind) {
  static const std::pair<const char*, int16_t> kModes[] = {{"cga", SCREEN_CGA},
                                                           {"hercules", SCREEN_HERCULES},
                                                           {"att", SCREEN_ATT},
                                                           {"ega", SCREEN_EGA},
                                                           {"vga", SCREEN_VGA}};
  for (const auto& [mode_name, mode_kind] : kModes) {
    if (name == mode_name) {
      *kind = mode_kind;
      return true;
    }
  }
  return false;
}

bool WriteToolOutput(const char* command, const std::string& path, std::span<const uint8_t> bytes) {
  if (platform::WriteFileReplacing(path, bytes)) return true;
  std::fprintf(stderr, "quenzel-cli: %s: cannot write '%s': %s\n", command, path.c_str(),
               platform::LastWriteCause().c_str());
  return false;
}

// Objects are numbered from 1 to ObjectStore.count, and when ObjectExtents reports nothing the
// view stays as it was. The 8 taken from the drawing area is the 4-pixel margin on each side: on a
// 640-pixel-wide area the drawing is fitted into 632 pixels.
void FitView() {
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  if (!ObjectExtents(1, ObjectStore.count, min_x, min_y, max_x, max_y)) return;
  const double w = max_x - min_x, h = max_y - min_y;
  const double W = Display.area.width - 8, H = Display.area.height - 8;
  const double aspect = View.Aspect;
  // A single point keeps the present scale and moves the origin back by half the window in each
  // direction, so the point sits in the centre.
  if (w == 0 && h == 0) {
    View.OriginX = min_x - Display.area.width / 2.0 / View.ScaleX;
    View.OriginY = min_y - Display.area.height / 2.0 / View.ScaleY;
    return;
  }
  // ScaleY follows from ScaleX through the view's aspect, so a pixel keeps its shape. The origins
  // are set after the scales because the 4-pixel margin is turned into drawing units with them.
  View.ScaleX = FitScale(w, h, W, H);
  View.ScaleY = View.ScaleX / aspect;
  View.OriginX = min_x - 4 / View.ScaleX;
  View.OriginY = min_y - 4 / View.ScaleY;
}

// Every argument is checked before any state is touched, so help or a usage error leaves the
// platform as it was. Only then are a headless screen of the chosen mode started, the drawing
// loaded and drawn, and the screen written as a PNG.
int RenderCommand(const std::vector<std::string>& args) {
  std::string input, output, mode = "vga";
  bool fit = false, options_done = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string arg = args[i];
    bool missing = false;
    // Help counts only before "--" and only if no earlier argument already ended the parse with an
    // error. After "--", "-h" is a file name.
    if (!options_done && IsHelp(arg)) {
      std::fputs(kRenderHelp, stdout);
      return kExitOk;
    }
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && TakeOption(args, &i, "output", "-o", &output, &missing)) {
      if (missing) return Usage("render: option '--output' needs a file", "render");
    } else if (!options_done && TakeOption(args, &i, "mode", "-m", &mode, &missing)) {
      if (missing) return Usage("render: option '--mode' needs a mode", "render");
    } else if (!options_done && (arg == "-f" || arg == "--fit")) {
      fit = true;
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      return Usage("render: unknown option '" + arg + "'", "render");
    } else if (input.empty()) {
      input = arg;
    } else {
      return Usage("render: unexpected argument '" + arg + "'", "render");
    }
  }
  if (input.empty()) return Usage("render: no drawing given", "render");
  if (output.empty()) return Usage("render: no output file given (-o OUTPUT.png)", "render");
  int16_t kind = SCREEN_VGA;
  if (!ModeFromName(mode, &kind)) return Usage("render: unknown mode '" + mode + "'", "render");

  // The reset and the headless start come before LoadForTool, so the drawing is read into fresh
  // state.
  platform::ResetPlatformState();
  StartHeadless(kind, CurrentStartDirectory());

  LoadedDrawing drawing;
  bool damaged = false;
  if (!LoadForTool("render", input, &drawing, &damaged)) return kExitFailure;
  // The settings are applied before FitView, so --fit replaces the saved view instead of being
  // overwritten by it.
  ApplyDrawingSettings(drawing.settings, false);
  if (fit) FitView();
  ClearErrorFlag();
  // Every object from 1 to ObjectStore.count is drawn in one pass.
  RedrawAll(1, ObjectStore.count);
  ClearOutsideDrawingArea();  // the renderer's prompt and progress texts are not the picture

  std::string error;
  if (!platform::WriteScreenPng(output, &error)) {
    std::fprintf(stderr, "quenzel-cli: render: %s\n", error.c_str());
    return kExitFailure;
  }
  // A damaged drawing still gets its picture written, but the command exits 1.
  return damaged ? kExitFailure : kExitOk;
}

// The command starts no headless screen. It resets all state and sizes the object store itself,
// then loads the drawing and prints it as text.
int InfoCommand(const std::vector<std::string>& args) {
  std::string input;
  bool options_done = false;
  for (const std::string& arg : args) {
    if (!options_done && IsHelp(arg)) {
      std::fputs(kInfoHelp, stdout);
      return kExitOk;
    }
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      return Usage("info: unknown option '" + arg + "'", "info");
    } else if (input.empty()) {
      input = arg;
    } else {
      return Usage("info: unexpected argument '" + arg + "'", "info");
    }
  }
  if (input.empty()) return Usage("info: no drawing given", "info");

  platform::ResetPlatformState();
  ResetAllState();
  SizeObjectStore();
  LoadedDrawing drawing;
  bool damaged = false;
  if (!LoadForTool("info", input, &drawing, &damaged)) return kExitFailure;
  const std::string text = DrawingAsText(drawing.settings);
  // fwrite sends the text as raw bytes, so nothing in it is read as a format directive and a zero
  // byte would not cut it short.
  std::fwrite(text.data(), 1, text.size(), stdout);
  // The text is printed in full before a damaged file turns into exit status 1.
  return damaged ? kExitFailure : kExitOk;
}
