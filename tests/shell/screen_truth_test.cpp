// After every command that changes the drawing, the drawing window shows what IMAGE UPDATE would
// draw, pixel for pixel: no ghosts of erased or moved objects, no stale labels, no left-over
// marks. Each row runs one command on tests/fixtures/every_type.vlx (every object type, line
// style, width and fill, B&W and MARK on), then UNDO! where the command can be undone, and checks
// the window against a redraw after each.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "shell/program_fixture.h"

namespace {

namespace fs = std::filesystem;

// A typed point at (x, y) metres: the drawing's unit is FEET.
std::string At(double x, double y) {
  char text[96];
  std::snprintf(text, sizeof text, "type %.6f,%.6f\nkey {ENTER}\n", x / 0.3048, y / 0.3048);
  return text;
}

// A window selection from (x1, y1) to (x2, y2) metres, ended with Esc.
std::string Window(double x1, double y1, double x2, double y2) {
  return At(x1, y1) + At(x2, y2) + "key {ESC}\n";
}

const std::string kAll = Window(-100, -100, 700, 500);
const std::string kLeft = Window(-100, -100, 250, 500);  // overlaps objects it does not select

struct Row {
  const char* name;
  std::string keys;  // from the main menu, back to it at the end
  bool undoable;
};

const Row kRows[] = {
    {"MOVE all", "key E\nkey M\n" + kAll + At(0, 0) + At(30, 20) + "key {ESC}\n", true},
    {"MOVE the left half", "key E\nkey M\n" + kLeft + At(0, 0) + At(-15, 12) + "key {ESC}\n", true},
    {"COPY the left half",
     "key E\nkey C\n" + kLeft + At(0, 0) + At(40, -30) + "key {ESC}\nkey {ESC}\n", true},
    {"ERASE all", "key E\nkey E\n" + kAll + "key E\nkey {ESC}\n", true},
    {"ERASE the left half", "key E\nkey E\n" + kLeft + "key E\nkey {ESC}\n", true},
    {"SCALE all by 0.5",
     "key E\nkey S\n" + kAll +
         "key X\ntype 0.5\nkey {ENTER}\nkey Y\ntype 0.5\nkey {ENTER}\nkey A\n" + At(0, 0) +
         "key {ESC}\n",
     true},
    {"ROTATE all by 30 degrees",
     "key E\nkey R\n" + kAll + "type 30\nkey {ENTER}\n" + At(300, 250) + "key {ESC}\n", true},
    {"MIRROR the left half with copies",
     "key E\nkey O\nkey M\n" + kLeft + At(260, 0) + "key A\nkey {ESC}\nkey {ESC}\n", true},
    {"FIT all",
     "key E\nkey O\nkey F\n" + kAll + At(0, 0) + At(300, 200) + "key A\nkey {ESC}\nkey {ESC}\n",
     true},
    {"RUBBER the left half",
     "key E\nkey O\nkey R\n" + At(-100, -100) + At(150, 500) + At(100, 0) + At(130, 10) +
         "key {ESC}\nkey {ESC}\n",
     true},
    {"ALTER LAYER of all", "key A\nkey L\n" + kAll + "key 2\nkey A\nkey {ESC}\n", true},
    {"ALTER STYLE of the left half", "key A\nkey S\n" + kLeft + "key 2\nkey T\nkey A\nkey {ESC}\n",
     true},
    {"EXPLODE the left half", "key E\nkey O\nkey E\n" + kLeft + "key E\nkey {ESC}\nkey {ESC}\n",
     true},
    {"BREAK of a dashed line",
     "key E\nkey O\nkey B\nkey {F4}\n" + At(100, 408) + At(60, 408) + At(120, 408) +
         "key {ESC}\nkey {ESC}\nkey {ESC}\n",
     true},
    {"ALTER FILL of all", "key A\nkey F\n" + kAll + "key 3\nkey A\nkey {ESC}\n", true},
    {"SYMBOL DELETE of the door", "key S\nkey D\nkey {ENTER}\nkey A\nkey {ESC}\n", true},
    {"SYMBOL USE of the door",
     "key S\nkey U\nkey {ENTER}\nkey A\n" + At(100, 100) + "key {ESC}\nkey {ESC}\n", false},
    {"IMPORT of the drawing itself",
     "key F\nkey I\nkey D\nkey N\ntype EVERY\nkey {ENTER}\nkey I\n" + At(40, -20) +
         "key A\n",  // the note that the door's name is taken
     false},
    {"DRAW LINE over others", "key D\nkey L\n" + At(0, 300) + At(600, 0) + "key {ESC}\nkey {ESC}\n",
     false},
    {"DRAW BOX over others",
     "key D\nkey B\n" + At(100, 100) + At(400, 300) + "key {ESC}\nkey {ESC}\n", false},
    {"SYMBOL RESET", "key S\nkey R\nkey Y\nkey {ESC}\n", false},
    {"ANGLE dimension given up at its START",
     "key M\nkey A\n" + At(30, 30) + "key {ESC}\nkey {ESC}\nkey {ESC}\n", false},
    {"COMPLEX line of one point",
     "key D\nkey O\nkey C\nkey P\n" + At(30, 30) + "key {ESC}\nkey {ESC}\nkey {ESC}\nkey {ESC}\n",
     false},
};

class ScreenTruthTest : public ProgramRun {};

TEST_F(ScreenTruthTest, TheWindowEqualsARedrawAfterEveryCommand) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    fs::copy_file(fs::path(QUENZEL_SOURCE_DIR) / "tests/fixtures/every_type.vlx",
                  Dir() / "EVERY.VLX", fs::copy_options::overwrite_existing);
    std::string script = "key F\nkey L\nkey N\ntype EVERY\nkey {ENTER}\nkey L\nexpect-redrawn\n";
    script += row.keys + "expect-redrawn\n";
    if (row.undoable) script += "key E\nkey U\nkey {ESC}\nexpect-redrawn\n";
    Run(script, {"/EV"});
  }
}

}  // namespace
