// quenzel-cli: the batch companion of the interactive program. Subcommands with GNU-style options;
// exit status 0 ok, 1 failure, 2 usage (bad command line or a script that cannot be read).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "drawing_tools.h"
#include "interchange_tools.h"
#include "options.h"
#include "platform/platform.h"
#include "platform/scripted/scripted_backend.h"
#include "platform/scripted/session_script.h"
#include "platform/session_hooks.h"
#include "plot_tools.h"
#include "quenzel_version.h"
#include "shell/program.h"
#include "soak.h"

namespace {

// Printed for -h or --help as the first argument; the commands it lists are the ones main
// dispatches on.
const char kTopHelp[] =
    "Usage: quenzel-cli COMMAND [OPTION]... [ARGUMENT]...\n"
    "The batch companion of the quenzel drafting program.\n"
    "\n"
    "Commands:\n"
    "  play SCRIPT    run the program on a scripted, headless platform\n"
    "  render         draw a drawing into a PNG picture\n"
    "  info           print a drawing as text\n"
    "  plot           write a drawing as the HPGL stream of a pen plotter\n"
    "  print          write a drawing as the stream of a 9-pin, 24-pin or raster printer\n"
    "  export         write a drawing as DXF, SVG, PDF or PNG\n"
    "  import         read a DXF drawing into a drawing file\n"
    "  soak           run the program on random input and check it after every step\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "'quenzel-cli COMMAND --help' describes a command.\n"
    "Exit status: 0 ok, 1 failure, 2 bad usage.\n";

// Printed by Play for -h or --help before "--". Its statuses match Play's returns, where an
// unreadable script or an unenterable --dir also gives 2.
const char kPlayHelp[] =
    "Usage: quenzel-cli play SCRIPT [--dir DIR] [--switches \"/EV ...\"]\n"
    "Runs the interactive program on a headless platform driven by the session script SCRIPT.\n"
    "\n"
    "Options:\n"
    "  -d, --dir DIR            start the program in directory DIR (default: the current one)\n"
    "  -s, --switches SWITCHES  the program's command line, split on blanks (e.g. \"/EV /NT\")\n"
    "  -h, --help               show this help and exit\n"
    "\n"
    "The script holds one step per line. A line whose first non-blank character is '#' is a\n"
    "comment; blank lines are ignored.\n"
    "  key K ...            keys separated by blanks: a printable character (D l ,) or a name in\n"
    "                       braces: {ENTER} {CR} {ESC} {SPACE} {BKSP} {TAB} {DEL} {HOME} {END}\n"
    "                       {PGUP} {PGDN} {UP} {DN} {DOWN} {LT} {LEFT} {RT} {RIGHT} {F1}..{F10},\n"
    "                       {CLOSE} (the window's close button), or any key code in decimal:\n"
    "                       {#3} (Ctrl+C)\n"
    "  busy-key K ...       keys pressed while the program works: given to the next look of\n"
    "                       long work for Esc (a redraw's), else at the next wait for input\n"
    "  type TEXT            everything after the one blank following 'type', key by key\n"
    "  hold ARROW N         an arrow key ({UP} ...) held for N repeats, then released\n"
    "  mouse X Y            the pointer to drawing-area pixel (X, Y)\n"
    "  click BUTTONS        left, right, middle or left+middle, pressed and released at once\n"
    "  wait MS              advance the virtual clock by MS milliseconds\n"
    "  snap FILE.png        the screen as a PNG of the mode's pixel size\n"
    "  expect-prompt TEXT   the prompt line must read TEXT (blanks at both ends ignored)\n"
    "  expect-objects N     the drawing must hold N objects\n"
    "  expect-beeps N       N beeps since the previous expect-beeps\n"
    "  dump FILE            the drawing's objects as text, one a line\n"
    "  expect-object N TEXT object N (from 1), as dump writes it, must match TEXT: the same\n"
    "                       fields (split at blanks and commas), numbers within 1e-6 relative\n"
    "  expect-file NAME [SIZE]        the file exists (and holds SIZE bytes)\n"
    "  expect-no-file NAME            the file does not exist\n"
    "  expect-files PATTERN N         N files match PATTERN (* and ? as in the shell, case\n"
    "                                 ignored)\n"
    "  expect-file-bytes NAME OFFSET HH ...  the file holds the bytes HH (hex) from OFFSET on\n"
    "  expect-same-file NAME OTHER    the two files hold the same bytes\n"
    "  expect-different-file NAME OTHER  the two files differ\n"
    "\n"
    "Steps are taken whenever the program waits for input. After a mouse step the next step\n"
    "waits until the program has read the pointer and come back for input twice; after a\n"
    "click, until it has seen the click and come back once more. When the script ends, the\n"
    "run ends wherever the program is. Time is virtual: it starts at 10:00:00 and moves only\n"
    "by 'wait'.\n"
    "Relative FILE names of snap and dump are relative to the directory quenzel-cli was\n"
    "started in, not to --dir; the NAMEs of the expect- steps are relative to --dir, the\n"
    "program's start directory. Steps left when the program has ended still run, except\n"
    "input steps, so a script may check the files the program wrote.\n"
    "\n"
    "Exit status: 0 when every expectation held, 1 at the first failed step (its line is\n"
    "named), 2 for bad usage or a script that cannot be read.\n";

// Play parses its arguments, reads the script, enters --dir, resets the platform and session
// hooks, installs the scripted backend and runs the program. It exits 1 for a nonzero program
// status or a failed step, and 0 when the program ended cleanly or the script ran out first.
int Play(const std::vector<std::string>& args) {
  std::string script_path, dir, switches;
  // have_script is used instead of testing script_path, so an empty argument "" still counts as
  // the script and a second argument is refused.
  bool have_script = false, options_done = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool missing = false;
    if (!options_done && IsHelp(arg)) {
      std::fputs(kPlayHelp, stdout);
      return kExitOk;
    }
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && TakeOption(args, &i, "dir", "-d", &dir, &missing)) {
      if (missing) return Usage("play: option '--dir' needs a directory", "play");
    } else if (!options_done && TakeOption(args, &i, "switches", "-s", &switches, &missing)) {
      if (missing) return Usage("play: option '--switches' needs a value", "play");
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      return Usage("play: unknown option '" + arg + "'", "play");
    } else if (!have_script) {
      script_path = arg;
      have_script = true;
    } else {
      return Usage("play: unexpected argument '" + arg + "'", "play");
    }
  }
  if (!have_script) return Usage("play: no script given", "play");

  // The script is read (and its relative file names resolved) before the change of directory.
  SessionScript script;
  std::string error;
  // A script that cannot be read is a usage error, status 2, not a failure.
  if (!ReadSessionScript(script_path, &script, &error)) {
    std::fprintf(stderr, "quenzel-cli: %s\n", error.c_str());
    return kExitUsage;
  }
  // An empty --dir means no change of directory. A chdir that fails reports strerror(errno) and is
  // also status 2.
  if (!dir.empty() && chdir(dir.c_str()) != 0) {
    std::fprintf(stderr, "quenzel-cli: play: cannot enter '%s': %s\n", dir.c_str(),
                 std::strerror(errno));
    return kExitUsage;
  }

  // The order matters: state and hooks are cleared, then the scripted backend is installed over
  // them, and only then is the program started.
  platform::ResetPlatformState();
  platform::ResetSessionHooks();
  InstallScriptedBackend(script);
  try {
    // SplitOnBlanks turns "/EV /NT" into two switches, passed as the program's command line.
    const int status = RunQuenzel(SplitOnBlanks(switches));
    // FinishScript runs only when RunQuenzel returns normally. A ScriptFailed it throws is caught
    // by the handler below.
    FinishScript();
    if (status != 0) {
      std::fprintf(stderr, "quenzel-cli: %s: the program ended with status %d\n",
                   script.name.c_str(), status);
      return kExitFailure;
    }
    std::printf("%s: the program ended after %zu steps\n", script.name.c_str(),
                ScriptedRecording().steps_taken);
  } catch (const ScriptEnded& ended) {
    std::printf("%s: the script ended at line %d while the program waited for input\n",
                script.name.c_str(), ended.line);
  } catch (const ScriptFailed& failed) {
    std::fprintf(stderr, "quenzel-cli: %s\n", failed.message.c_str());
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace

// Help and --version are recognised only as the first argument. Everything after the command is
// handed to it in rest, without the command name.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // With no arguments at all, Usage gets an empty command name.
  if (args.empty()) return Usage("no command given", "");
  const std::string& command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (IsHelp(command)) {
    std::fputs(kTopHelp, stdout);
    return kExitOk;
  }
  if (command == "--version") {
    std::printf("quenzel-cli %s\n", QuenzelVersionText());
    return kExitOk;
  }
  if (command == "play") return Play(rest);
  if (command == "render") return RenderCommand(rest);
  if (command == "info") return InfoCommand(rest);
  if (command == "plot") return PlotCommand(rest);
  if (command == "print") return PrintCommand(rest);
  if (command == "export") return ExportCommand(rest);
  if (command == "import") return ImportCommand(rest);
  if (command == "soak") return SoakCommand(rest);
  // Anything else, including an option other than help or --version in first place, is a usage
  // error.
  return Usage("unknown command '" + command + "'", "");
}
