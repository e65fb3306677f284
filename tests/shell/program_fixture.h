// The whole program run on the scripted platform in a fresh directory, for tests that look at what
// a session leaves behind: the screen, the tones, the files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/scripted/scripted_backend.h"
#include "platform/scripted/session_script.h"
#include "platform/session_hooks.h"
#include "shell/program.h"

class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::current_path();
    char pattern[] = "/tmp/quenzel-run-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    std::filesystem::current_path(dir_);
    platform::ResetPlatformState();
    platform::ResetSessionHooks();
  }
  void TearDown() override {
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(dir_);
    platform::InstallBackend(nullptr);
    platform::ResetPlatformState();
    platform::ResetSessionHooks();
  }

  // Runs the program with `switches` on the script's steps until they are used up (the program
  // then stays as it was, waiting for input) or the program ends. A failed step fails the test.
  // `present`, when given, is called in place of the scripted backend's Present.
  static void Run(const std::string& script_text, const std::vector<std::string>& switches,
                  void (*present)() = nullptr) {
    SessionScript script;
    std::string error;
    ASSERT_TRUE(ParseSessionScript(script_text, "test", &script, &error)) << error;
    InstallScriptedBackend(script);
    static platform::Backend with_present;
    if (present) {
      with_present = *platform::InstalledBackend();
      with_present.present = present;
      platform::InstallBackend(&with_present);
    }
    try {
      RunQuenzel(switches);
      FinishScript();
    } catch (const ScriptEnded&) {
      // The steps are used up; the program waits for input.
    } catch (const ScriptFailed& failed) {
      ADD_FAILURE() << failed.message;
    }
  }

  // The colour of drawing-area pixel (x, y).
  static int Pixel(int x, int y) {
    const platform::SessionHooks& hooks = platform::Session();
    const int column = hooks.drawing_origin_x + x, row = hooks.drawing_origin_y + y;
    return platform::Framebuffer()[row * platform::FrameWidth() + column] & 0x0F;
  }

  const std::filesystem::path& Dir() const { return dir_; }

 private:
  std::filesystem::path home_, dir_;
};
