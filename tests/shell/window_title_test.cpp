// The window's title names the program and the current drawing, whichever command set its name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "platform/scripted/scripted_backend.h"
#include "platform/scripted/session_script.h"
#include "platform/session_hooks.h"
#include "platform/temp_directory.h"
#include "shell/program.h"

namespace {

namespace fs = std::filesystem;

struct TitleCase {
  const char* what;
  const char* steps;  // a session script; the run ends while the program waits for input
  const char* title;  // the window title then
};

// Each case runs a fresh session from its own script in a temporary directory holding PLAN.VLX,
// then compares the window title at the moment the script runs out.
TEST(WindowTitle, NamesTheCurrentDrawing) {
  const TitleCase cases[] = {
      {"at the start", "key {ESC}\n", "Quenzel"},
      {"a drawing drawn but not yet saved",
       "key D\nkey L\ntype 0,0\nkey {ENTER}\n"
       "type 5,5\nkey {ENTER}\nkey {ESC}\nkey {ESC}\n",
       "Quenzel"},
      {"after LOAD", "key F\nkey L\nkey N\ntype PLAN\nkey {ENTER}\nkey L\n", "PLAN.VLX - Quenzel"},
      {"after SAVE under a new name",
       "key F\nkey L\nkey N\ntype PLAN\nkey {ENTER}\nkey L\n"
       "key F\nkey S\nkey N\ntype COPY\nkey {ENTER}\nkey S\n",
       "COPY.VLX - Quenzel"},
      // IMPORT reads another file into the drawing, which keeps its name.
      {"after IMPORT",
       "key F\nkey L\nkey N\ntype PLAN\nkey {ENTER}\nkey L\n"
       "key F\nkey S\nkey N\ntype COPY\nkey {ENTER}\nkey S\n"
       "key F\nkey L\nkey N\ntype PLAN\nkey {ENTER}\nkey L\n"
       "key F\nkey I\nkey D\nkey N\ntype COPY\nkey {ENTER}\nkey I\ntype 0,0\nkey {ENTER}\n"
       "expect-objects 4\n",
       "PLAN.VLX - Quenzel"},
  };
  // The working directory is kept here so it can be restored after each case.
  const fs::path home = fs::current_path();
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDirectory dir;
    // A fresh copy of the fixture per case lets LOAD find PLAN.VLX, and lets SAVE write COPY.VLX
    // beside it without touching the source tree.
    fs::copy_file(fs::path(QUENZEL_SOURCE_DIR) / "tests/fixtures/plan.vlx", dir.path + "PLAN.VLX");
    // Relative names typed into the program resolve in the temporary directory.
    fs::current_path(dir.path);
    // Platform state and hooks are cleared, so a title or hook from the previous case cannot leak
    // into this one.
    platform::ResetPlatformState();
    platform::ResetSessionHooks();
    SessionScript script;
    std::string error;
    ASSERT_TRUE(ParseSessionScript(c.steps, "title.qks", &script, &error)) << error;
    InstallScriptedBackend(script);
    // Every script ends while the program waits for input, so reaching the next line means the
    // program quit too early.
    try {
      RunQuenzel({"/EV"});
      ADD_FAILURE() << "the program ended";
    } catch (const ScriptEnded&) {
    } catch (const ScriptFailed& failed) {
      ADD_FAILURE() << failed.message;
    }
    EXPECT_EQ(platform::WindowTitle(), c.title);
    fs::current_path(home);
  }
  // Removing the scripted backend and clearing state keeps later tests from running against this
  // script.
  platform::InstallBackend(nullptr);
  platform::ResetPlatformState();
  platform::ResetSessionHooks();
}

}  // namespace
