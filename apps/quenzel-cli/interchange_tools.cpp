// quenzel-cli export and import.
#include "interchange_tools.h"

#include <cstdio>

#include "commands/file/drawing_file_commands.h"
#include "database/config_block.h"
#include "database/error_flag.h"
#include "database/object_store.h"
#include "drawing_tools.h"
#include "graphics/display.h"
#include "options.h"
#include "output/dxf_export.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "shell/setup.h"
#include "shell/switches.h"

namespace {

const char kExportHelp[] =
    "Usage: quenzel-cli export DRAWING.VLX -o OUTPUT.dxf\n"
    "Writes a drawing in another program's format, chosen by the output's extension:\n"
    "  .dxf   a DXF drawing (DXF R2000, AC1015) in the drawing's unit\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE  the file to write (required)\n"
    "  -h, --help         show this help and exit\n"
    "\n"
    "Exit status: 0 ok, 1 a drawing that cannot be read or a file that cannot be written,\n"
    "2 bad usage.\n";

std::string LowerExtension(const std::string& path) {
  const std::string name = platform::FileNameOf(path);
  const size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

bool WriteText(const char* command, const std::string& path, const std::string& text) {
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  if (!platform::WriteFileReplacing(path, bytes)) {
    std::fprintf(stderr, "quenzel-cli: %s: cannot write '%s'\n", command, path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int ExportCommand(const std::vector<std::string>& args) {
  std::string input, output;
  bool options_done = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool missing = false;
    if (!options_done && IsHelp(arg)) {
      std::fputs(kExportHelp, stdout);
      return kExitOk;
    }
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && TakeOption(args, &i, "output", "-o", &output, &missing)) {
      if (missing) return Usage("export: option '--output' needs a file", "export");
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      return Usage("export: unknown option '" + arg + "'", "export");
    } else if (input.empty()) {
      input = arg;
    } else {
      return Usage("export: unexpected argument '" + arg + "'", "export");
    }
  }
  if (input.empty()) return Usage("export: no drawing given", "export");
  if (output.empty()) return Usage("export: no output file given (-o OUTPUT.dxf)", "export");
  const std::string ext = LowerExtension(output);
  if (ext != ".dxf") {
    return Usage("export: unknown output format '" + ext + "' (use .dxf)", "export");
  }

  platform::ResetPlatformState();
  StartHeadless(SCREEN_VGA, CurrentStartDirectory());
  LoadedDrawing drawing;
  bool damaged = false;
  if (!LoadForTool("export", input, &drawing, &damaged)) return kExitFailure;
  ApplyDrawingSettings(drawing.settings, false);
  ClearErrorFlag();
  int entities = 0;
  const std::string text = EncodeDxf(1, ObjectStore.count, Config.unit_code, &entities);
  if (!WriteText("export", output, text)) return kExitFailure;
  return damaged ? kExitFailure : kExitOk;
}
