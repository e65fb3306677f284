// The session script read by `quenzel-cli play`: one step per line, parsed in full before the
// program starts so that a script that cannot be read never half-runs.
//
// Lines whose first non-blank character is '#' are comments; blank lines are ignored. Steps:
//   key K ...            keys: one printable character, a name in braces ({ENTER}, {F1}, ...) or
//                        a key code in decimal ({#3}, {#225})
//   busy-key K ...       keys pressed while the program works: given to the next look of long
//                        work for Esc (a redraw's), or as `key` when the program asks for input
//                        first
//   type TEXT            everything after the one blank following `type`, key by key
//   hold ARROW N         an arrow key held: N press/repeat codes, then the release
//   mouse X Y            pointer to drawing-area pixel (X, Y)
//   click BUTTONS        left, right, middle or a '+' chord of them, pressed and released at once
//   wheel N              the mouse wheel turned N notches where the pointer is (positive: away
//                        from the person, negative: towards)
//   wait MS              advance the virtual clock
//   snap FILE            the screen as a PNG
//   expect-prompt TEXT   the prompt line, blanks at both ends ignored
//   expect-objects N     the object count
//   expect-beeps N       beeps since the previous expect-beeps
//   expect-delays MS ... the waits (ms) the program made since the previous expect-delays, in
//                        order; none for an empty list
//   expect-text ROW TEXT row ROW (0..24) of the 80 x 25 text screen holds TEXT; the program must
//                        be in the text mode (the help viewer)
//   dump FILE            the object store as text
//   expect-object N TEXT object N (from 1) as `dump` writes it must match TEXT (ObjectLineMatches)
//   expect-file NAME [SIZE]          the file exists (and holds SIZE bytes)
//   expect-no-file NAME              the file does not exist
//   expect-files PATTERN N           N files match PATTERN (* and ? as in the shell, whose * does
//                                    not match a leading dot; case ignored)
//   expect-file-bytes NAME OFFSET HH ...  the file holds these bytes (hex) from byte OFFSET on
//   expect-same-file NAME OTHER      the two files hold the same bytes
//   expect-different-file NAME OTHER the two files differ
// The file names of the expect- steps are single words, relative to the program's start directory.
//
// Owns no state: a parsed script is a value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class StepKind {
  KEY,
  BUSY_KEY,
  TYPE,
  HOLD,
  MOUSE,
  CLICK,
  WHEEL,
  WAIT,
  SNAP,
  EXPECT_PROMPT,
  EXPECT_OBJECTS,
  EXPECT_BEEPS,
  DUMP,
  EXPECT_OBJECT,
  EXPECT_FILE,
  EXPECT_NO_FILE,
  EXPECT_FILES,
  EXPECT_FILE_BYTES,
  EXPECT_SAME_FILE,
  EXPECT_DIFFERENT_FILE,
  EXPECT_DELAYS,
  EXPECT_TEXT,
  EXPECT_REDRAWN,
};

struct ScriptStep {
  StepKind kind = StepKind::KEY;
  int line = 0;                // 1-based line in the script
  std::vector<uint16_t> keys;  // KEY, BUSY_KEY, TYPE: key codes in order
  int scan_code = 0;           // HOLD: the arrow's make code (platform::SCAN_*)
  // HOLD: repeats; WAIT: ms; EXPECT_OBJECTS, EXPECT_BEEPS, EXPECT_FILES: N; EXPECT_OBJECT: the
  // object number; EXPECT_FILE: the size, -1 for any; EXPECT_FILE_BYTES: the offset;
  // EXPECT_TEXT: the row
  int count = 0;
  int x = 0, y = 0;  // MOUSE
  int buttons = 0;   // CLICK: platform::BUTTON_* bits
  int notches = 0;   // WHEEL
  // EXPECT_PROMPT, EXPECT_OBJECT, EXPECT_TEXT: the text; SNAP, DUMP: absolute path; EXPECT_FILE...
  // : the name or pattern as written
  std::string text;
  std::string other;           // EXPECT_SAME_FILE, EXPECT_DIFFERENT_FILE: the second name
  std::vector<uint8_t> bytes;  // EXPECT_FILE_BYTES
  std::vector<int> delays;     // EXPECT_DELAYS
};

struct SessionScript {
  std::string name;  // as given by the user, for messages
  std::vector<ScriptStep> steps;
};

// The key code for a brace name such as "{ENTER}" (case ignored) or "{#13}"; 0 when unknown.
uint16_t KeyNameCode(const std::string& name);
// How a `key` step writes a key code: the printable character itself, the first brace name of the
// code, or {#N}. KeyTokenCode(KeyToken(code)) == code for every code but 0.
std::string KeyToken(uint16_t code);
// The code of one `key` token; 0 when it is no key.
uint16_t KeyTokenCode(const std::string& token);

// Parses script text. Relative file names of `snap` and `dump` are made absolute against the
// current directory now. On failure returns false with "NAME:LINE: what is wrong" in *error.
bool ParseSessionScript(const std::string& text, const std::string& name, SessionScript* script,
                        std::string* error);
// Reads and parses the file at `path`; a file that cannot be read is reported as "PATH: reason".
bool ReadSessionScript(const std::string& path, SessionScript* script, std::string* error);

// The rule of `expect-object`: the dumped line and the expected text have the same fields, split
// at blanks and commas; two numbers match when they differ by at most 1e-6 times the larger of 1
// and the expected number's size (so 10 feet may be written 3.048 for the stored 3.047999902),
// anything else must be equal.
bool ObjectLineMatches(const std::string& line, const std::string& expected);

// `text` without the blanks (spaces, tabs) at either end.
std::string TrimBlanks(const std::string& text);

// The step's keyword as written in scripts ("key", "expect-prompt", ...).
const char* StepName(StepKind kind);
