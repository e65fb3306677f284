// A fixture for the dialog, menu and status-line tests: the real display in VGA mode, fresh input,
// macro, dialog, menu and status state, and a small backend that feeds one scripted step per
// input poll (keys, pointer moves, clicks, idle polls, checks run in the middle of a dialog), keeps
// a virtual clock and records tones. The screen is read back through the screen font.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "database/config_block.h"
#include "database/error_flag.h"
#include "database/memory_budget.h"
#include "database/number_format.h"
#include "database/object_store.h"
#include "graphics/display.h"
#include "graphics/screen_font.h"
#include "graphics/view.h"
#include "interaction/form_dialog.h"
#include "interaction/input.h"
#include "interaction/key_macros.h"
#include "interaction/menu_bar.h"
#include "interaction/status_lines.h"
#include "platform/platform.h"
#include "shell/setup.h"

namespace dialog_test {

struct Step {
  enum Kind { KEY, MOUSE, CLICK, IDLE, CHECK } kind = KEY;
  uint16_t key = 0;
  int x = 0, y = 0, buttons = 0;  // screen pixels
  int ms = 0;                     // IDLE: virtual time that passes
  std::function<void()> check = nullptr;
};

struct Script {
  std::deque<Step> steps;
  uint64_t ticks = 0;
  int buttons = 0;  // held by a click until read a few times or until the next input poll
  int click_reads = 0;
  bool click_polled = false;
  int starved = 0;  // input polls with no step left (each answered with Esc)
  std::vector<std::pair<int, int>> tones;
};
inline Script script;

constexpr int kClickReads = 6;

inline void Pump(int, bool for_input) {
  Script& s = script;
  s.ticks += 1;
  if (s.buttons) {
    // A click is seen by a few mouse reads and by one input poll, then released.
    if (!for_input) {
      if (++s.click_reads >= kClickReads) {
        s.buttons = 0;
        platform::SetMouseButtons(0);
      }
      return;
    }
    if (!s.click_polled) {
      s.click_polled = true;
      return;
    }
    s.buttons = 0;
    platform::SetMouseButtons(0);
  }
  if (!for_input) return;
  if (s.steps.empty()) {
    ++s.starved;
    platform::QueueKey(platform::KEY_ESC);
    return;
  }
  Step step = std::move(s.steps.front());
  s.steps.pop_front();
  switch (step.kind) {
    case Step::KEY:
      platform::QueueKey(step.key);
      break;
    case Step::MOUSE:
      platform::SetMouseFromBackend(step.x, step.y, 0);
      break;
    case Step::CLICK:
      platform::SetMouseFromBackend(step.x, step.y, step.buttons);
      s.buttons = step.buttons;
      s.click_reads = 0;
      s.click_polled = false;
      break;
    case Step::IDLE:
      s.ticks += step.ms;
      break;
    case Step::CHECK:
      step.check();
      break;
  }
}

inline const platform::Backend kBackend = {
    "dialog-test",
    Pump,
    [] {},
    [] {},
    [](int, int) {},
    [](bool) {},
    [](int hz, int ms) { script.tones.emplace_back(hz, ms); },
    [](int ms) { script.ticks += ms; },
    []() -> uint64_t { return script.ticks; },
    []() {
      return platform::TimeOfDay{0, 0, 0, 0};
    },
    [](const std::string&) { return 0; },
};

inline const std::vector<std::pair<int, int>> kErrorBeep = {{440, 20}, {880, 60}};

// [SECTION] Steps

inline void Keys(std::initializer_list<uint16_t> keys) {
  for (uint16_t k : keys) script.steps.push_back(Step{Step::KEY, k});
}
inline void Type(const std::string& text) {
  for (char c : text) script.steps.push_back(Step{Step::KEY, static_cast<uint8_t>(c)});
}
inline void Click(int x, int y, int buttons) {
  Step step{Step::CLICK};
  step.x = x;
  step.y = y;
  step.buttons = buttons;
  script.steps.push_back(step);
}
inline void MoveMouse(int x, int y) {
  Step step{Step::MOUSE};
  step.x = x;
  step.y = y;
  script.steps.push_back(step);
}
inline void Idle(int ms) {
  Step step{Step::IDLE};
  step.ms = ms;
  script.steps.push_back(step);
}
inline void Check(std::function<void()> check) {
  Step step{Step::CHECK};
  step.check = std::move(check);
  script.steps.push_back(std::move(step));
}

// [SECTION] Screen

inline int Cell() {
  return Display.geometry.cell_height;
}
// First pixel row of a text line (as the display driver writes text).
inline int LineTop(int line) {
  return (line - 1) * Cell() + 1;
}

// The text of `length` cells from (column, line), read back through the screen font; `inverse`
// for cells written in inverse video; `drop` pixels below the line's own rows. '?' for a cell that
// holds no glyph.
inline std::string ScreenText(int column, int line, int length, bool inverse, int drop = 0) {
  std::string text;
  for (int c = column; c < column + length; ++c) {
    uint8_t rows[8];
    for (int i = 0; i < 8; ++i) {
      const int y = LineTop(line) + drop + i + (Cell() == 12 ? i / 2 : 0);
      const uint8_t bits = ReadScreenByte(y, c - 1);
      rows[i] = inverse ? static_cast<uint8_t>(~bits) : bits;
    }
    char found = '?';
    for (int code = kFirstGlyphCode; code <= kLastGlyphCode; ++code) {
      if (std::equal(rows, rows + 8, Glyph8x8(code))) {
        found = static_cast<char>(code);
        break;
      }
    }
    text += found;
  }
  return text;
}

inline std::vector<uint8_t> Frame() {
  const uint8_t* fb = platform::Framebuffer();
  return std::vector<uint8_t>(fb, fb + platform::FrameWidth() * platform::FrameHeight());
}

// Fills the screen with a pattern of every colour, so that a restore that misses a pixel or a
// plane shows.
inline void PaintBackground() {
  uint8_t* fb = platform::Framebuffer();
  for (int i = 0; i < platform::FrameWidth() * platform::FrameHeight(); ++i) {
    fb[i] = static_cast<uint8_t>((i * 7 + i / 640) % 16);
  }
}

// A screen point in the middle of the first cell of a row's label (shift included).
inline std::pair<int, int> RowPoint(int column, uint8_t line_byte) {
  const int x = (column + FormDialog.shift - 1) * 8 + 4;
  const int y = LineTop(line_byte & 31) + (line_byte >> 5) * Cell() / 8 + Cell() / 2;
  return {x, y};
}

// [SECTION] Fixture

inline void ResetAll() {
  platform::ResetPlatformState();
  ResetAllState();
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script = Script{};
    ResetAll();
    platform::InstallBackend(&kBackend);
    UseScreen(SCREEN_VGA);
  }
  void TearDown() override {
    EXPECT_EQ(script.starved, 0) << "the code under test waited for more input than given";
    EXPECT_TRUE(script.steps.empty()) << script.steps.size() << " steps were not taken";
    platform::InstallBackend(nullptr);
    ResetAll();
  }
  static void UseScreen(int kind) {
    ASSERT_TRUE(SetupDisplay(kind));
    InitMode();
    const DrawingArea& a = Display.area;
    SetupMouse(a.xmin, a.ymin, a.xmax, a.ymax);
  }
};

}  // namespace dialog_test
