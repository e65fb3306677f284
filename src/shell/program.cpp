#include "shell/program.h"

#include <algorithm>
#include <cctype>

#include "platform/platform.h"

namespace {

std::string UpperCased(const std::vector<std::string>& parameters) {
  std::string all;
  for (const std::string& p : parameters) all += p + " ";
  std::transform(all.begin(), all.end(), all.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return all;
}

}  // namespace

int RunQuenzel(const std::vector<std::string>& parameters) {
  // Until the display driver and the shell arrive: the chosen mode's empty screen, ended by Esc.
  const std::string switches = UpperCased(parameters);
  int width = 640, height = 200;
  if (platform::DetectAdapter() == platform::Adapter::MONO_HERCULES) {
    width = 720;
    height = 348;
  } else if (switches.find("/EV") != std::string::npos) {
    height = 480;
  } else if (switches.find("/E") != std::string::npos) {
    height = 350;
  } else if (switches.find("/ATT") != std::string::npos) {
    height = 400;
  }
  platform::SetGraphicsMode(width, height);
  platform::Present();
  while (platform::ReadRawKey() != platform::KEY_ESC) {
  }
  platform::SetTextMode();
  return 0;
}
