/*
 * Parses the command line of the windowed program, opens the display backend, optionally starts a
 * session recording, runs the program and then closes things in reverse order. Parameters starting
 * with "--", and -h, are handled here; anything else is kept in order and passed through as a
 * switch or drawing name. The backend must be installed before recording can start, and recording
 * is stopped before the backend is shut down.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "platform/scripted/session_recorder.h"
#include "platform/sdl/sdl_backend.h"
#include "quenzel_version.h"
#include "shell/program.h"

namespace {

const char kHelp[] =
    "Usage: quenzel [--record FILE.qks] [SWITCH]... [DRAWING.VLX]\n"
    "The interactive two-dimensional drafting program, in a window. It works in the directory\n"
    "it is started in: quenzel.cfg and the drawings are read and written there. A parameter\n"
    "that names an existing file is the drawing to open.\n"
    "\n"
    "Switches (matched anywhere in the parameters, without regard to case):\n"
    "  /EV        VGA mode, 640 x 480, 16 colours\n"
    "  /E         EGA mode, 640 x 350, 16 colours\n"
    "  /ATT       640 x 400 two-colour mode\n"
    "  /H         the Hercules mode, 720 x 348, where the adapter is monochrome\n"
    "  /NT        no arrow-key acceleration\n"
    "  /NH        do not load the help file\n"
    "  /SET=n     drawing colour n (one digit)\n"
    "  /FNT=NAME  stroke font file NAME (.fnt added when there is no extension)\n"
    "Without a mode switch the program starts in the display's best mode: VGA in a window\n"
    "(CGA, 640 x 200, two colours, with QUENZEL_ADAPTER=cga).\n"
    "\n"
    "Options:\n"
    "  --record FILE.qks  also write the session as a script that 'quenzel-cli play' replays\n"
    "  -h, --help         show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Exit status: 0 ok, 1 no window could be opened or the recording could not start,\n"
    "2 bad usage. The manual page quenzel(1) lists the environment variables and files.\n";

// Prints the message and the hint to stderr, then returns 2 so callers can return it directly as
// the bad-usage exit status.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "quenzel: %s\nTry 'quenzel --help' for more information.\n",
               message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Options starting with "--" (and -h) are ours; everything else is the program's own switches,
  // or the drawing to open (the start-up tells them apart).
  std::vector<std::string> switches;
  std::string record;
  // A repeated --record keeps only the last file name. A single-dash word other than -h is never
  // an error here; it goes to the switches.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("quenzel %s\n", QuenzelVersionText());
      return 0;
    } else if (arg.rfind("--record=", 0) == 0) {
      // Nine is the length of "--record=", so "--record=s.qks" yields "s.qks".
      record = arg.substr(9);
      if (record.empty()) return UsageError("--record needs a file name");
    } else if (arg == "--record") {
      if (i + 1 >= argc) return UsageError("--record needs a file name");
      // The next parameter is taken as the file name even if it starts with "--".
      record = argv[++i];
    } else if (arg.rfind("--", 0) == 0) {
      return UsageError("unknown option '" + arg + "'");
    } else {
      switches.push_back(arg);
    }
  }
  // Failing here exits with 1 before any recording file is touched.
  if (!InstallSdlBackend()) return 1;
  std::string error;
  if (!record.empty() && !StartRecording(record, switches, &error)) {
    std::fprintf(stderr, "quenzel: cannot record: %s\n", error.c_str());
    // The backend was already installed, so it is closed again before the error exit.
    ShutdownSdlBackend();
    return 1;
  }
  const int status = RunQuenzel(switches);
  // Runs even when no recording was started.
  StopRecording();
  ShutdownSdlBackend();
  return status;
}
