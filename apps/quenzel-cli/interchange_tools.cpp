// quenzel-cli export and import.
#include "interchange_tools.h"

#include <cerrno>
#include <cstdio>

#include "commands/file/drawing_file_commands.h"
#include "database/config_block.h"
#include "database/drawing_file.h"
#include "database/error_flag.h"
#include "database/memory_budget.h"
#include "database/number_format.h"
#include "database/object_store.h"
#include "drawing_tools.h"
#include "graphics/display.h"
#include "options.h"
#include "output/dxf_export.h"
#include "output/dxf_import.h"
#include "output/vector_export.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "shell/setup.h"
#include "shell/switches.h"

namespace {

// Printed by ParseInOut for export. The --sheet, --scale and --size it lists are taken out by
// ExportCommand beforehand, so they may stand anywhere on the line.
const char kExportHelp[] =
    "Usage: quenzel-cli export DRAWING.VLX -o OUTPUT.dxf|.svg|.pdf|.png [OPTION]...\n"
    "Writes a drawing in another program's format, chosen by the output's extension:\n"
    "  .dxf   a DXF drawing (DXF R2000, AC1015) in the drawing's unit\n"
    "  .svg   an SVG picture, vector: texts as paths, fills as patterns, styles as dashes\n"
    "  .pdf   a PDF page, the same\n"
    "  .png   a PNG picture of any size, drawn the same way\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE    the file to write (required)\n"
    "  --sheet NAME         SVG, PDF: the page: A0 to A5, letter, legal, tabloid, or fit (the\n"
    "                       drawing with a 10 mm margin; the default); turned to match the "
    "drawing\n"
    "  --scale 1:N          SVG, PDF: N drawing millimetres to one on paper (default: the drawing\n"
    "                       fills the sheet, or 277 mm on its longer side)\n"
    "  --size WxH           PNG: the picture's size in pixels (default 1280x960)\n"
    "  -h, --help           show this help and exit\n"
    "\n"
    "Exit status: 0 ok, 1 a drawing that cannot be read or a file that cannot be written,\n"
    "2 bad usage.\n";

// Printed by ParseInOut for import. A file cut short or a full object table ends in status 1, even
// though the drawing file has already been written.
const char kImportHelp[] =
    "Usage: quenzel-cli import DRAWING.dxf -o OUTPUT.VLX [--units UNIT]\n"
    "Reads a DXF drawing (ASCII DXF of any version) into a new drawing file. The file's numbers\n"
    "are taken in the unit it names ($INSUNITS), else in inches or millimetres as its\n"
    "$MEASUREMENT says (imperial or metric), else as they are, in the unit NONE. What has no\n"
    "object of its own (dimensions, solids, images, ...) and what is partly lost (polyline\n"
    "widths, characters the font lacks) is counted and named on standard error; layers that\n"
    "are off or frozen in the file are hidden.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE  the drawing file to write (required)\n"
    "  --units UNIT       the unit of the file's numbers, whatever it says: MM, METER, KM,\n"
    "                     INCH, FEET, YARD, MILE or NONE (also M, IN, FT, YD, MI), or FILE\n"
    "                     (the default: as the file says); the drawing shows that unit\n"
    "  -h, --help         show this help and exit\n"
    "\n"
    "Exit status: 0 ok, 1 a file that cannot be read or written, a file cut short or a drawing\n"
    "too large for the object table (what was read and fitted is written), 2 bad usage.\n";

// The input and output of export and import: one argument and -o.
int ParseInOut(const char* command, const char* help, const std::vector<std::string>& args,
               std::string* input, std::string* output) {
  // The function returns -1 when the caller should go on; any other value is an exit status to
  // return at once: kExitOk after help, or what Usage gives. At the end both input and output must
  // be non-empty, and a second bare argument is refused.
  bool options_done = false;
  const std::string name = command;
  // An index loop is used because TakeOption gets &i, so an option's value can be consumed along
  // with it.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool missing = false;
    if (!options_done && IsHelp(arg)) {
      std::fputs(help, stdout);
      return kExitOk;
    }
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && TakeOption(args, &i, "output", "-o", output, &missing)) {
      if (missing) return Usage(name + ": option '--output' needs a file", name);
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      return Usage(name + ": unknown option '" + arg + "'", name);
    } else if (input->empty()) {
      *input = arg;
    } else {
      return Usage(name + ": unexpected argument '" + arg + "'", name);
    }
  }
  if (input->empty()) return Usage(name + ": no input file given", name);
  if (output->empty()) return Usage(name + ": no output file given (-o FILE)", name);
  // -1 cannot clash with an exit status, all of which are 0 or more, and callers test parsed >= 0.
  return -1;
}

// Only the last dot in the name that FileNameOf returns counts, and the result is lowered.
// "Plan.V2.PNG" gives ".png"; a name with no dot gives "", which ExportCommand then refuses as an
// unknown format.
std::string LowerExtension(const std::string& path) {
  const std::string name = platform::FileNameOf(path);
  const size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  // The cast to unsigned char keeps tolower defined for bytes above 127.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

int ExportCommand(const std::vector<std::string>& args) {
  std::string input, output, sheet = "fit", scale, size = "1280x960";
  std::vector<std::string> rest;
  // The format options are taken out first, wherever they stand, so ParseInOut sees only the
  // input, -o, help and "--". Left in, ParseInOut would refuse them as unknown options.
  for (size_t i = 0; i < args.size(); ++i) {
    bool missing = false;
    if (TakeOption(args, &i, "sheet", "--sheet", &sheet, &missing) ||
        TakeOption(args, &i, "scale", "--scale", &scale, &missing) ||
        TakeOption(args, &i, "size", "--size", &size, &missing)) {
      if (missing) return Usage("export: --sheet, --scale and --size need a value", "export");
    } else {
      rest.push_back(args[i]);
    }
  }
  const int parsed = ParseInOut("export", kExportHelp, rest, &input, &output);
  if (parsed >= 0) return parsed;
  // The format comes from the output's extension alone. .dxf leaves vector.format at its default
  // and uses only the DXF encoder below.
  const std::string ext = LowerExtension(output);
  VectorExportOptions vector;
  if (ext == ".svg" || ext == ".pdf" || ext == ".png") {
    vector.format = ext == ".svg" ? VECTOR_SVG : ext == ".pdf" ? VECTOR_PDF : VECTOR_PNG;
  } else if (ext != ".dxf") {
    return Usage("export: unknown output format '" + ext + "' (use .dxf, .svg, .pdf or .png)",
                 "export");
  }
  // Sheet, scale and size are checked for every format, so a bad --size is a usage error even when
  // the output is .dxf.
  if (!SheetSize(sheet, &vector.sheet_width_mm, &vector.sheet_height_mm)) {
    return Usage("export: unknown sheet '" + sheet + "'", "export");
  }
  if (!scale.empty()) {
    double n = 0;
    char extra = 0;
    // sscanf returns 1 only when nothing follows the number. "1:50" gives n = 50 and a scale of
    // 0.02, while "1:50mm" also fills extra and returns 2. !(n > 0) also refuses zero, negatives
    // and NaN.
    if (std::sscanf(scale.c_str(), "1:%lf%c", &n, &extra) != 1 || !(n > 0)) {
      return Usage("export: a scale is written 1:N, such as 1:50", "export");
    }
    vector.scale = 1.0 / n;
  }
  {
    int w = 0, h = 0;
    char extra = 0;
    // The same trailing-character check applies here: "800x600" returns 2, while "800x600px"
    // returns 3 and is refused.
    if (std::sscanf(size.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w < 1 || h < 1 || w > 20000 ||
        h > 20000) {
      return Usage("export: a size is written WxH in pixels, each 1 to 20000", "export");
    }
    vector.png_width = w;
    vector.png_height = h;
  }

  // Parsing is finished without touching any state. The drawing is always loaded on a VGA headless
  // screen, whatever the output format.
  platform::ResetPlatformState();
  StartHeadless(SCREEN_VGA, CurrentStartDirectory());
  LoadedDrawing drawing;
  bool damaged = false;
  if (!LoadForTool("export", input, &drawing, &damaged)) return kExitFailure;
  ApplyDrawingSettings(drawing.settings, false);
  ClearErrorFlag();
  std::string text;
  if (ext == ".dxf") {
    // DXF uses the unit code read from Config after the drawing's settings were applied. The other
    // formats go through EncodeVectorDrawing with the options gathered above.
    text = EncodeDxf(1, ObjectStore.count, Config.unit_code);
  } else if (std::string error; !EncodeVectorDrawing(vector, &text, &error)) {
    std::fprintf(stderr, "quenzel-cli: export: %s\n", error.c_str());
    return kExitFailure;
  }
  // A damaged input still gets its output file written before the command exits 1.
  if (!WriteToolOutput("export", output,
                       {reinterpret_cast<const uint8_t*>(text.data()), text.size()})) {
    return kExitFailure;
  }
  return damaged ? kExitFailure : kExitOk;
}

int ImportCommand(const std::vector<std::string>& args) {
  std::string input, output, units = "FILE";
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    bool missing = false;
    // --units is taken out before ParseInOut for the same reason as export's format options.
    if (TakeOption(args, &i, "units", "--units", &units, &missing)) {
      if (missing) return Usage("import: option '--units' needs a unit", "import");
    } else {
      rest.push_back(args[i]);
    }
  }
  const int parsed = ParseInOut("import", kImportHelp, rest, &input, &output);
  if (parsed >= 0) return parsed;
  // Only the test for FILE ignores case, through upper. UnitOfName gets the text as typed, and a 0
  // from it means a name it does not know.
  std::string upper = units;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // FT.IN shows feet and inches, and a file's numbers in it are feet.
  const UnitCode chosen = upper == "FILE" ? 0 : UnitOfName(units);
  if (upper != "FILE" && chosen == 0) {
    return Usage("import: unknown unit '" + units +
                     "' (use MM, METER, KM, INCH, FEET, YARD, MILE, NONE or FILE)",
                 "import");
  }

  // The DXF bytes are read directly, not through LoadForTool, after the headless start, so the
  // imported objects land in fresh state. errno is tested right after the failed read.
  platform::ResetPlatformState();
  StartHeadless(SCREEN_VGA, CurrentStartDirectory());
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(input, &bytes, LargestReadableFile())) {
    std::fprintf(stderr, "quenzel-cli: import: cannot read '%s'%s\n", input.c_str(),
                 errno == EFBIG || errno == ENOMEM ? ": it is larger than memory could keep" : "");
    return kExitFailure;
  }
  DxfImportOptions options;
  // A file that names no unit is taken as it is: one of its units is one of NONE.
  options.default_unit = 1.0 / UnitFactor(UNIT_NONE);
  // chosen_unit is set only for an explicit --units, which overrides what the file says; with FILE
  // it keeps its default.
  if (chosen != 0) options.chosen_unit = 1.0 / UnitFactor(chosen);
  const DxfImportResult result = ImportDxfBytes(bytes, options);
  // When the file cannot be read as DXF, nothing is written and the command exits 1.
  if (!result.read) {
    std::fprintf(stderr, "quenzel-cli: import: '%s': %s\n", input.c_str(), result.error.c_str());
    return kExitFailure;
  }
  // A zero from UnitOfDxfImport leaves the current unit as it is.
  if (const UnitCode unit = UnitOfDxfImport(result, chosen); unit != 0) Config.unit_code = unit;
  // Bit k of hidden_layers stands for layer k+1. 0b101 clears layers 1 and 3 from display_layers
  // and is reported below as "1, 3".
  Config.display_layers = static_cast<int16_t>(Config.display_layers & ~result.hidden_layers);
  // Only a positive DXF colour that maps to a screen colour of 0 or more replaces a layer's
  // colour; any other keeps the present one.
  for (int k = 0; k < 8; ++k) {
    const int colour =
        result.layer_colours[k] > 0 ? ScreenColourOfDxfColour(result.layer_colours[k]) : -1;
    if (colour >= 0) DrawingAttributes.layer_colours[k] = static_cast<uint8_t>(colour);
  }
  // The view is fitted before the settings are captured, so the saved drawing opens showing all of
  // it.
  FitView();
  const std::vector<uint8_t> drawing =
      EncodeDrawing(CaptureDrawingSettings(), DrawingWriteOptions{});
  // The file is written before the reports, so every message below describes a file already on
  // disk.
  if (!WriteToolOutput("import", output, drawing)) return kExitFailure;
  std::fprintf(stderr, "quenzel-cli: import: %d objects, %d symbols, %d inserts exploded\n",
               result.objects, result.symbols, result.exploded);
  std::fprintf(stderr, "quenzel-cli: import: unit %s (%s)\n", UnitEntry(Config.unit_code).name,
               DxfUnitSourceText(result).c_str());
  if (result.hidden_layers != 0) {
    std::string hidden;
    for (int k = 0; k < 8; ++k) {
      if (result.hidden_layers & (1 << k))
        hidden += (hidden.empty() ? "" : ", ") + std::to_string(k + 1);
    }
    std::fprintf(stderr, "quenzel-cli: import: layers off or frozen in the file, hidden: %s\n",
                 hidden.c_str());
  }
  if (const std::string lost = NotRepresentedText(result); !lost.empty()) {
    std::fprintf(stderr, "quenzel-cli: import: warning: %s\n", lost.c_str());
  }
  // A cut-short file and a full object table both leave the output written; either one still turns
  // the exit status into 1 at the end.
  if (result.truncated) {
    std::fprintf(stderr,
                 "quenzel-cli: import: '%s' ends early (no end-of-file group): the drawing holds "
                 "what was read\n",
                 input.c_str());
  }
  if (result.memory_out) {
    std::fprintf(stderr,
                 "quenzel-cli: import: ERROR: Memory OUT: the drawing holds the first %d "
                 "objects\n",
                 result.objects);
    // The unread byte count is reported only when reading stopped at the memory limit.
    if (result.bytes_unread > 0) {
      std::fprintf(stderr,
                   "quenzel-cli: import: reading stopped there: the last %zu of %zu bytes of "
                   "the file were not read\n",
                   result.bytes_unread, bytes.size());
    }
  }
  return result.memory_out || result.truncated ? kExitFailure : kExitOk;
}
