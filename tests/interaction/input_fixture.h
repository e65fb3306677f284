// A fixture for the input tests: fresh platform, input and macro state, and a small backend that
// records tones and lets a test act when the platform pumps or delays.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "database/config_block.h"
#include "interaction/input.h"
#include "interaction/key_macros.h"
#include "platform/platform.h"

namespace input_test {

struct Recorder {
  std::vector<std::pair<int, int>> tones;  // (hz, ms)
  int pumps = 0;
  int bar_redraws = 0;
  int colour_reapplied = 0;
  void (*on_pump)() = nullptr;
  void (*on_delay)(int ms) = nullptr;
};

inline Recorder recorder;

inline const platform::Backend kRecordingBackend = {
    "recording",
    [](int, bool) {
      ++recorder.pumps;
      if (recorder.on_pump) recorder.on_pump();
      if (recorder.pumps == 10000) {  // a loop that would wait forever: end it and fail
        ADD_FAILURE() << "input loop did not end";
        platform::SetMouseButtons(0);
        platform::QueueKey(platform::KEY_ESC);
      }
    },
    [] {},
    [] {},
    [](int, int) {},
    [](bool) {},
    [](int hz, int ms) { recorder.tones.emplace_back(hz, ms); },
    [](int ms) {
      if (recorder.on_delay) recorder.on_delay(ms);
    },
    []() -> uint64_t { return 0; },
    []() {
      return platform::TimeOfDay{0, 0, 0, 0};
    },
    [](const std::string&) { return -1; },
};

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recorder = Recorder{};
    platform::ResetPlatformState();
    platform::InstallBackend(&kRecordingBackend);
    ResetConfig();
    ResetInput();
    ResetMacro();
    Input.redraw_function_key_bar = [] { ++recorder.bar_redraws; };
    Input.reapply_draw_colour = [] { ++recorder.colour_reapplied; };
  }
  void TearDown() override {
    ResetInput();
    ResetMacro();
    platform::InstallBackend(nullptr);
    platform::ResetPlatformState();
  }
};

inline const std::vector<std::pair<int, int>> kErrorBeep = {{440, 20}, {880, 60}};

}  // namespace input_test
