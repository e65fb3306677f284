#include <cstdio>
#include <string>
#include <vector>

#include "platform/scripted/session_recorder.h"
#include "platform/sdl/sdl_backend.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  // `--record FILE.qks` (or `--record=FILE.qks`) is ours; everything else is the program's
  // DOS-style switches.
  std::vector<std::string> switches;
  std::string record;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--record=", 0) == 0) {
      record = arg.substr(9);
    } else if (arg == "--record") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "quenzel: --record needs a file name\n");
        return 2;
      }
      record = argv[++i];
    } else {
      switches.push_back(arg);
    }
  }
  if (!InstallSdlBackend()) return 1;
  std::string error;
  if (!record.empty() && !StartRecording(record, switches, &error)) {
    std::fprintf(stderr, "quenzel: cannot record: %s\n", error.c_str());
    ShutdownSdlBackend();
    return 1;
  }
  const int status = RunQuenzel(switches);
  StopRecording();
  ShutdownSdlBackend();
  return status;
}
