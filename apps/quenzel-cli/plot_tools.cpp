// quenzel-cli plot and print.
#include "plot_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "commands/file/drawing_file_commands.h"
#include "database/config_block.h"
#include "database/error_flag.h"
#include "database/object_geometry.h"
#include "database/object_store.h"
#include "drawing_tools.h"
#include "graphics/display.h"
#include "graphics/view.h"
#include "options.h"
#include "output/hpgl.h"
#include "output/plot_port.h"
#include "output/printer.h"
#include "output/printer_decode.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/png_writer.h"
#include "shell/config_file.h"
#include "shell/setup.h"
#include "shell/switches.h"

namespace {

// Printed whole on standard output for -h or --help. The options and exit codes it lists are the
// ones PlotCommand's parser and returns below produce.
const char kPlotHelp[] =
    "Usage: quenzel-cli plot DRAWING.VLX -o OUTPUT.PLT [--mode MODE] [--fit]\n"
    "Writes the HPGL stream that PLOT GO sends a pen plotter: the drawing's saved view scaled to\n"
    "the plotter's 10000 x 7200 units, one pass per layer (layers 1 to 8 on pens 1 to 8).\n"
    "The settings come from quenzel.cfg in the current directory, then from the drawing.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE  the HPGL file to write (required)\n"
    "  -m, --mode MODE    the screen whose drawing window the view fills: cga, hercules, att,\n"
    "                     ega or vga (default vga)\n"
    "  -f, --fit          plot the whole drawing instead of the saved view\n"
    "  -h, --help         show this help and exit\n"
    "\n"
    "Exit status: 0 ok, 1 a drawing that cannot be read or a file that cannot be written,\n"
    "2 bad usage.\n";

// The print subcommand's help, printed the same way. The ranges it states for --width and --aspect
// are the ones PositiveNumber enforces through kLargestPrintValue.
const char kPrintHelp[] =
    "Usage: quenzel-cli print DRAWING.VLX -o OUTPUT.PRN [OPTION]...\n"
    "Writes the byte stream that PLOT GO sends a printer: the drawing's saved view (or, with\n"
    "--fit, the whole drawing) as a bitmap WIDTH inches wide, in the printer's graphics codes.\n"
    "The settings come from quenzel.cfg in the current directory, then from the drawing; the\n"
    "options below override them.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE      the printer stream to write (required)\n"
    "  -d, --device DEVICE    9pin, 24pin or raster\n"
    "  -q, --density DENSITY  high, medium or low\n"
    "      --landscape        the drawing turned by 90 degrees, its X down the paper\n"
    "      --portrait         the drawing upright\n"
    "  -f, --fit              the whole drawing instead of the saved view\n"
    "  -w, --width INCHES     the printed width (above 0, at most 1000000)\n"
    "  -a, --aspect VALUE     the vertical aspect of the device and density (above 0, at most\n"
    "                         1000000)\n"
    "  -p, --preview FILE     also write the page the stream describes as a PNG picture, read\n"
    "                         back from the stream itself\n"
    "  -m, --mode MODE        the screen whose drawing window the saved view fills: cga,\n"
    "                         hercules, att, ega or vga (default vga)\n"
    "  -h, --help             show this help and exit\n"
    "\n"
    "Exit status: 0 ok, 1 a drawing that cannot be read, a file that cannot be written, too\n"
    "little memory for the band buffers or a page that cannot be printed (narrower or shorter\n"
    "than a dot, or longer than 32767 dots), 2 bad usage.\n";

// What both subcommands share: the input, the output, the mode and the fit.
struct OutputOptions {
  // An empty input means no drawing named yet, which both parsers use to take the first plain
  // argument as the drawing. An empty output is refused after parsing.
  std::string input, output, mode = "vga";
  bool fit = false;
};

// The largest --width and --aspect taken: far beyond any page (a page is at most 32767 dots).
constexpr double kLargestPrintValue = 1e6;

// Takes the whole text as one number in (0, 1000000]. "2.5" passes, while "", "2in" (end not at
// the terminator), "0", "-1", "nan" (the !(v > 0) test fails) and "2e6" are refused, leaving
// *value untouched.
bool PositiveNumber(const std::string& text, double* value) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(v > 0) || v > kLargestPrintValue) return false;
  *value = v;
  return true;
}

// A fresh headless program with the configuration of the current directory and the drawing's
// settings; false, with the message given, when the drawing cannot be read.
bool LoadDrawing(const char* command, const OutputOptions& options, int16_t kind, bool* damaged) {
  // Resetting the platform first keeps earlier platform use from carrying into this run.
  platform::ResetPlatformState();
  StartHeadless(kind, CurrentStartDirectory());
  // The configuration is read before the drawing's settings are applied, so the drawing wins where
  // both set a value. The callers' option overrides come only after this function returns.
  ReadConfiguration(CurrentStartDirectory());
  LoadedDrawing drawing;
  // A drawing that loads but is damaged still returns true with *damaged set, so the output is
  // written and the callers' exit status turns to 1.
  if (!LoadForTool(command, options.input, &drawing, damaged)) return false;
  ApplyDrawingSettings(drawing.settings, false);
  // The PLOT menu hides the reference marks.
  Config.toggles[TOGGLE_MARK] = 0;
  ClearErrorFlag();
  return true;
}

bool WritePreview(const std::string& path, const PrintedPage& page, std::string* error) {
  // A page of zero width or height still gets a 1 x 1 picture, which stays white because the loops
  // run over the page's own size. The buffer starts all white (255), and only set dots are
  // blackened.
  const int width = std::max(page.width, 1), height = std::max(page.height, 1);
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 255);
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (page.Dot(x, y)) {
        // Rows are the clamped width apart, three bytes per pixel: dot (2, 1) on a page 10 wide
        // starts at byte (1 * 10 + 2) * 3 = 36.
        uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        p[0] = p[1] = p[2] = 0;
      }
  return platform::WritePngRgb(path, rgb.data(), width, height, error);
}

// The view whose plot (PlotHpgl: the screen's scale stretched to the plotter's width, square
// plotter units, the origin kept) shows the whole drawing: the extents fill the plotter's
// 10000 x 7200 units but for a margin of four screen pixels. The screen's fit would not do: its
// pixels need not be square, and its window is not shaped as the plotter's.
void FitPlotterView() {
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  // When ObjectExtents finds no extents over objects 1 to count, the saved view is kept.
  if (!ObjectExtents(1, ObjectStore.count, min_x, min_y, max_x, max_y)) return;
  // Plotter units per screen pixel across the drawing window. Taking the help's 10000 x 7200 units
  // and an xmax of 500 gives 20 units per pixel and a margin of 80 units. Extents 100 by 50 then
  // give by_width = 9840 / 100 = 98.4 and by_height = 7040 / 50 = 140.8, so the scale is 98.4,
  // ScaleX = 98.4 / 20 = 4.92 and OriginX = min_x - 80 / 98.4.
  const double units_per_pixel = static_cast<double>(kPlotterWidth) / Display.area.xmax;
  const double margin = 4 * units_per_pixel;
  const double w = max_x - min_x, h = max_y - min_y;
  // A zero extent in one direction (a horizontal or vertical line) gives HUGE_VAL, so the other
  // direction alone sets the scale. When both are zero the minimum stays infinite.
  const double by_width = w > 0 ? (kPlotterWidth - 2 * margin) / w : HUGE_VAL;
  const double by_height = h > 0 ? (kPlotterHeight - 2 * margin) / h : HUGE_VAL;
  const double fitted = std::min(by_width, by_height);
  // A single point keeps the scale.
  const double plot_scale = std::isfinite(fitted) ? fitted : View.ScaleX * units_per_pixel;
  // The plotter scale is divided back by the units per pixel to give the view's screen scale.
  // ScaleY keeps the view's Aspect ratio to ScaleX.
  View.ScaleX = plot_scale / units_per_pixel;
  View.ScaleY = View.ScaleX / View.Aspect;
  // The origin moves down and left by the margin converted to drawing units, so the extents begin
  // the margin (80 units in the example) in from the plotter's corner.
  View.OriginX = min_x - margin / plot_scale;
  View.OriginY = min_y - margin / plot_scale;
}

}  // namespace

// Arguments are read left to right, so an error before -h is reported first. "plot --bogus -h"
// returns 2 with the unknown-option message, while "plot -h --bogus" prints the help and returns
// 0.
int PlotCommand(const std::vector<std::string>& args) {
  OutputOptions o;
  bool options_done = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool missing = false;
    if (!options_done && IsHelp(arg)) {
      std::fputs(kPlotHelp, stdout);
      return kExitOk;
    }
    // After "--" every argument is a plain one, so a drawing named "-x.vlx" can be given. A lone
    // "-" counts as plain even before "--", since an unknown option needs more than one character.
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && TakeOption(args, &i, "output", "-o", &o.output, &missing)) {
      if (missing) return Usage("plot: option '--output' needs a file", "plot");
    } else if (!options_done && TakeOption(args, &i, "mode", "-m", &o.mode, &missing)) {
      if (missing) return Usage("plot: option '--mode' needs a mode", "plot");
    } else if (!options_done && (arg == "-f" || arg == "--fit")) {
      o.fit = true;
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      return Usage("plot: unknown option '" + arg + "'", "plot");
    } else if (o.input.empty()) {
      o.input = arg;
    } else {
      return Usage("plot: unexpected argument '" + arg + "'", "plot");
    }
  }
  // These checks run after the whole command line is read. A missing drawing is named before a
  // missing output, and the mode name is checked last, all before anything is loaded.
  if (o.input.empty()) return Usage("plot: no drawing given", "plot");
  if (o.output.empty()) return Usage("plot: no output file given (-o OUTPUT.PLT)", "plot");
  int16_t kind = SCREEN_VGA;
  if (!ModeFromName(o.mode, &kind)) return Usage("plot: unknown mode '" + o.mode + "'", "plot");

  bool damaged = false;
  // LoadDrawing applies quenzel.cfg and the drawing's settings. --fit then replaces the saved view
  // with one fitted to the plotter's shape.
  if (!LoadDrawing("plot", o, kind, &damaged)) return kExitFailure;
  if (o.fit) FitPlotterView();
  std::vector<uint8_t> bytes;
  // Output goes into bytes between OpenCapture and CloseOutput. The file is written from the whole
  // captured buffer only after the capture is closed.
  OpenCapture(&bytes);
  PlotHpgl();
  CloseOutput();
  if (!WriteToolOutput("plot", o.output, bytes)) return kExitFailure;
  // A damaged drawing still yields a written plot, but the exit status is 1.
  return damaged ? kExitFailure : kExitOk;
}

int PrintCommand(const std::vector<std::string>& args) {
  OutputOptions o;
  std::string device, density, width, aspect, preview;
  // -1 means neither --landscape nor --portrait was given; the last of the two on the line wins.
  // The other option values stay text until the whole line is read.
  int landscape = -1;
  bool options_done = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool missing = false;
    if (!options_done && IsHelp(arg)) {
      std::fputs(kPrintHelp, stdout);
      return kExitOk;
    }
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && TakeOption(args, &i, "output", "-o", &o.output, &missing)) {
      if (missing) return Usage("print: option '--output' needs a file", "print");
    } else if (!options_done && TakeOption(args, &i, "device", "-d", &device, &missing)) {
      if (missing) return Usage("print: option '--device' needs a device", "print");
    } else if (!options_done && TakeOption(args, &i, "density", "-q", &density, &missing)) {
      if (missing) return Usage("print: option '--density' needs a density", "print");
    } else if (!options_done && TakeOption(args, &i, "width", "-w", &width, &missing)) {
      if (missing) return Usage("print: option '--width' needs a number", "print");
    } else if (!options_done && TakeOption(args, &i, "aspect", "-a", &aspect, &missing)) {
      if (missing) return Usage("print: option '--aspect' needs a number", "print");
    } else if (!options_done && TakeOption(args, &i, "preview", "-p", &preview, &missing)) {
      if (missing) return Usage("print: option '--preview' needs a file", "print");
    } else if (!options_done && TakeOption(args, &i, "mode", "-m", &o.mode, &missing)) {
      if (missing) return Usage("print: option '--mode' needs a mode", "print");
    } else if (!options_done && (arg == "-f" || arg == "--fit")) {
      o.fit = true;
    } else if (!options_done && arg == "--landscape") {
      landscape = 1;
    } else if (!options_done && arg == "--portrait") {
      landscape = 0;
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      return Usage("print: unknown option '" + arg + "'", "print");
    } else if (o.input.empty()) {
      o.input = arg;
    } else {
      return Usage("print: unexpected argument '" + arg + "'", "print");
    }
  }
  if (o.input.empty()) return Usage("print: no drawing given", "print");
  if (o.output.empty()) return Usage("print: no output file given (-o OUTPUT.PRN)", "print");
  int16_t kind = SCREEN_VGA;
  if (!ModeFromName(o.mode, &kind)) return Usage("print: unknown mode '" + o.mode + "'", "print");
  // A code of 0 stands for no option given. An unknown name also maps to 0 through the final
  // branch and is refused right away with status 2.
  int device_code = 0, density_code = 0;
  if (!device.empty()) {
    device_code = device == "9pin"     ? DEVICE_EPSONFX
                  : device == "24pin"  ? DEVICE_PLQ2500
                  : device == "raster" ? DEVICE_LASERJET
                                       : 0;
    if (!device_code) return Usage("print: unknown device '" + device + "'", "print");
  }
  if (!density.empty()) {
    density_code = density == "high"     ? DENSITY_HI
                   : density == "medium" ? DENSITY_MED
                   : density == "low"    ? DENSITY_LO
                                         : 0;
    if (!density_code) return Usage("print: unknown density '" + density + "'", "print");
  }
  // Zero likewise means not given, which PositiveNumber never produces for a given value since it
  // accepts only values above 0.
  double width_inches = 0, aspect_value = 0;
  if (!width.empty() && !PositiveNumber(width, &width_inches))
    return Usage("print: the width must be a number above 0 and at most 1000000", "print");
  if (!aspect.empty() && !PositiveNumber(aspect, &aspect_value))
    return Usage("print: the aspect must be a number above 0 and at most 1000000", "print");

  bool damaged = false;
  // Overrides are applied to Config only after LoadDrawing, which applies the file and drawing
  // settings and would otherwise replace them.
  if (!LoadDrawing("print", o, kind, &damaged)) return kExitFailure;
  if (device_code) Config.plot_device = static_cast<int16_t>(device_code);
  // The plotter check follows the --device override, so a configuration naming the pen plotter
  // passes when --device picks a printer.
  if (Config.plot_device == DEVICE_HP7470) {
    std::fprintf(stderr,
                 "quenzel-cli: print: the configured device is the pen plotter; "
                 "use 'quenzel-cli plot' or --device\n");
    return kExitFailure;
  }
  if (density_code) Config.plot_density = static_cast<int16_t>(density_code);
  if (landscape >= 0) Config.plot_landscape = static_cast<uint8_t>(landscape);
  // --fit only ever sets plot_fit. Without it, the configured or saved value stands, and no option
  // clears it.
  if (o.fit) Config.plot_fit = 1;
  if (width_inches > 0) Config.plot_width = width_inches;
  PrinterJob job = PrinterJobFor(Config);
  // The aspect override goes on the job built from Config, after PrinterJobFor, so it replaces
  // whatever aspect that job was given.
  if (aspect_value > 0) job.aspect = aspect_value;

  // The page size is checked before any capture, so an unprintable page writes no output file. The
  // message names the two options that change the size.
  if (const std::string problem = UnprintablePage(job); !problem.empty()) {
    std::fprintf(stderr, "quenzel-cli: print: %s (--aspect, --width)\n", problem.c_str());
    return kExitFailure;
  }
  std::vector<uint8_t> bytes;
  OpenCapture(&bytes);
  const PrintResult result = PrintRaster(job);
  CloseOutput();
  // On PRINT_NO_MEMORY the captured bytes are dropped, and no output file is written.
  if (result == PRINT_NO_MEMORY) {
    std::fprintf(stderr, "quenzel-cli: print: too little memory for the band buffers\n");
    return kExitFailure;
  }
  if (!WriteToolOutput("print", o.output, bytes)) return kExitFailure;
  // The preview is decoded from the captured stream rather than drawn from the drawing, so it
  // shows what those bytes describe. The stream file is already written when a decode or PNG
  // failure returns 1.
  if (!preview.empty()) {
    const PrintedPage page = DecodePrinterStream(job.device, bytes);
    std::string error;
    if (!page.error.empty()) {
      std::fprintf(stderr, "quenzel-cli: print: the stream cannot be read back: %s\n",
                   page.error.c_str());
      return kExitFailure;
    }
    if (!WritePreview(preview, page, &error)) {
      std::fprintf(stderr, "quenzel-cli: print: %s\n", error.c_str());
      return kExitFailure;
    }
  }
  // As with plot, a damaged drawing still yields written files, but the exit status is 1.
  return damaged ? kExitFailure : kExitOk;
}
