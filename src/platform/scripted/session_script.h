// The session script read by `quenzel-cli play`: one step per line, parsed in full before the
// program starts so that a script that cannot be read never half-runs.
//
// Lines whose first non-blank character is '#' are comments; blank lines are ignored. Steps:
//   key K ...            keys: one printable character, or a name in braces ({ENTER}, {F1}, ...)
//   type TEXT            everything after the one blank following `type`, key by key
//   hold ARROW N         an arrow key held: N press/repeat codes, then the release
//   mouse X Y            pointer to drawing-area pixel (X, Y)
//   click BUTTONS        left, right, middle or a '+' chord of them, pressed once and released
//   wait MS              advance the virtual clock
//   snap FILE            the screen as a PNG
//   expect-prompt TEXT   the prompt line, blanks at both ends ignored
//   expect-objects N     the object count
//   expect-beeps N       beeps since the previous expect-beeps
//   dump FILE            the object store as text
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class StepKind {
  KEY,
  TYPE,
  HOLD,
  MOUSE,
  CLICK,
  WAIT,
  SNAP,
  EXPECT_PROMPT,
  EXPECT_OBJECTS,
  EXPECT_BEEPS,
  DUMP,
};

struct ScriptStep {
  StepKind kind = StepKind::KEY;
  int line = 0;                // 1-based line in the script
  std::vector<uint16_t> keys;  // KEY, TYPE: key codes in order
  int scan_code = 0;           // HOLD: the arrow's make code (platform::SCAN_*)
  int count = 0;               // HOLD: repeats; WAIT: ms; EXPECT_OBJECTS, EXPECT_BEEPS: N
  int x = 0, y = 0;            // MOUSE
  int buttons = 0;             // CLICK: platform::BUTTON_* bits
  std::string text;            // EXPECT_PROMPT: the text; SNAP, DUMP: absolute path
};

struct SessionScript {
  std::string name;  // as given by the user, for messages
  std::vector<ScriptStep> steps;
};

// The key code for a brace name such as "{ENTER}" (case ignored); 0 when unknown.
uint16_t KeyNameCode(const std::string& name);

// Parses script text. Relative file names of `snap` and `dump` are made absolute against the
// current directory now. On failure returns false with "NAME:LINE: what is wrong" in *error.
bool ParseSessionScript(const std::string& text, const std::string& name, SessionScript* script,
                        std::string* error);
// Reads and parses the file at `path`; a file that cannot be read is reported as "PATH: reason".
bool ReadSessionScript(const std::string& path, SessionScript* script, std::string* error);

// `text` without the blanks (spaces, tabs) at either end.
std::string TrimBlanks(const std::string& text);

// The step's keyword as written in scripts ("key", "expect-prompt", ...).
const char* StepName(StepKind kind);
