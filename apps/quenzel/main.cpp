#include <string>
#include <vector>

#include "platform/sdl/sdl_backend.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  if (!InstallSdlBackend()) return 1;
  const int status = RunQuenzel(std::vector<std::string>(argv + 1, argv + argc));
  ShutdownSdlBackend();
  return status;
}
