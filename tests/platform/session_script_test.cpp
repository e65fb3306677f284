/*
 * Checks the session-script reader. ParseSessionScript turns text into steps, each with a kind,
 * keys, scan code, count, position, buttons, text, a second name and bytes; it reports the first
 * bad line as "name:line: message". KeyNameCode, KeyToken and KeyTokenCode convert between key
 * tokens and key codes, and ObjectLineMatches compares object lines within a numeric tolerance.
 * ReadSessionScript loads a file and uses its path as the name in errors.
 */
#include "platform/scripted/session_script.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/platform.h"

namespace {

// A parse failure is a non-fatal expectation carrying the error text. Callers then check the step
// count, so a failed line also fails there.
SessionScript Parse(const std::string& text) {
  SessionScript script;
  std::string error;
  EXPECT_TRUE(ParseSessionScript(text, "t.qks", &script, &error)) << error;
  return script;
}

TEST(SessionScript, ParsesEveryStepForm) {
  // Relative snap and dump names are made absolute against the current directory; absolute names
  // are kept as written.
  const std::string cwd = std::filesystem::current_path().string();
  struct Case {
    std::string line;
    StepKind kind;
    std::vector<uint16_t> keys;
    int scan_code, count, x, y, buttons;
    std::string text;
  };
  // "key { }" shows a lone brace is a literal key. "type  a " keeps every character after the
  // single separator, including the trailing space. expect-prompt trims spaces at both ends, wait
  // keeps its milliseconds in count, and the snap name may contain spaces.
  const Case cases[] = {
      {"key D l , {ENTER}", StepKind::KEY, {'D', 'l', ',', 13}, 0, 0, 0, 0, 0, ""},
      {"key { }", StepKind::KEY, {'{', '}'}, 0, 0, 0, 0, 0, ""},
      {"key #", StepKind::KEY, {'#'}, 0, 0, 0, 0, 0, ""},
      {"key {CLOSE}", StepKind::KEY, {platform::KEY_CLOSE}, 0, 0, 0, 0, 0, ""},
      {"busy-key {ESC} x", StepKind::BUSY_KEY, {27, 'x'}, 0, 0, 0, 0, 0, ""},
      {"type 1,2 # x", StepKind::TYPE, {'1', ',', '2', ' ', '#', ' ', 'x'}, 0, 0, 0, 0, 0, ""},
      {"type  a ", StepKind::TYPE, {' ', 'a', ' '}, 0, 0, 0, 0, 0, ""},
      {"hold {RIGHT} 4", StepKind::HOLD, {}, platform::SCAN_RIGHT, 4, 0, 0, 0, ""},
      {"hold {DN} 1", StepKind::HOLD, {}, platform::SCAN_DOWN, 1, 0, 0, 0, ""},
      {"hold {lt} 2", StepKind::HOLD, {}, platform::SCAN_LEFT, 2, 0, 0, 0, ""},
      {"hold {UP}\t3", StepKind::HOLD, {}, platform::SCAN_UP, 3, 0, 0, 0, ""},
      {"mouse 320 -4", StepKind::MOUSE, {}, 0, 0, 320, -4, 0, ""},
      {"click left", StepKind::CLICK, {}, 0, 0, 0, 0, platform::BUTTON_LEFT, ""},
      {"click right", StepKind::CLICK, {}, 0, 0, 0, 0, platform::BUTTON_RIGHT, ""},
      {"click middle", StepKind::CLICK, {}, 0, 0, 0, 0, platform::BUTTON_MIDDLE, ""},
      {"click left+middle",
       StepKind::CLICK,
       {},
       0,
       0,
       0,
       0,
       platform::BUTTON_LEFT | platform::BUTTON_MIDDLE,
       ""},
      {"wait 250", StepKind::WAIT, {}, 0, 250, 0, 0, 0, ""},
      {"expect-prompt   DRAW/LINE: Press ENTER  ",
       StepKind::EXPECT_PROMPT,
       {},
       0,
       0,
       0,
       0,
       0,
       "DRAW/LINE: Press ENTER"},
      {"expect-prompt", StepKind::EXPECT_PROMPT, {}, 0, 0, 0, 0, 0, ""},
      {"expect-objects 12", StepKind::EXPECT_OBJECTS, {}, 0, 12, 0, 0, 0, ""},
      {"expect-beeps 0", StepKind::EXPECT_BEEPS, {}, 0, 0, 0, 0, 0, ""},
      {"snap /tmp/shot.png", StepKind::SNAP, {}, 0, 0, 0, 0, 0, "/tmp/shot.png"},
      {"snap out/a b.png", StepKind::SNAP, {}, 0, 0, 0, 0, 0, cwd + "/out/a b.png"},
      {"dump store.txt", StepKind::DUMP, {}, 0, 0, 0, 0, 0, cwd + "/store.txt"},
  };
  // Fields a step does not use must be zero or empty, so every field is compared, not only the
  // ones the line sets.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const SessionScript script = Parse(c.line + "\n");
    ASSERT_EQ(script.steps.size(), 1u);
    const ScriptStep& step = script.steps[0];
    EXPECT_EQ(step.kind, c.kind);
    EXPECT_EQ(step.keys, c.keys);
    EXPECT_EQ(step.scan_code, c.scan_code);
    EXPECT_EQ(step.count, c.count);
    EXPECT_EQ(step.x, c.x);
    EXPECT_EQ(step.y, c.y);
    EXPECT_EQ(step.buttons, c.buttons);
    EXPECT_EQ(step.text, c.text);
  }
}

// Brace names ignore case, as {close} and {esc} show. Keys outside ASCII carry their scan code in
// the high byte, e.g. {F1} is 0x3B00. {#n} gives decimal n from 1 to 65535. A result of 0 means
// the token is not a name.
TEST(SessionScript, BraceNamesGiveTheirKeyCodes) {
  const struct {
    const char* name;
    uint16_t code;
  } cases[] = {
      {"{ENTER}", 0x000D},  {"{CR}", 0x000D},    {"{ESC}", 0x001B},  {"{SPACE}", 0x0020},
      {"{BKSP}", 0x0008},   {"{TAB}", 0x0009},   {"{DEL}", 0x5300},  {"{HOME}", 0x4700},
      {"{END}", 0x4F00},    {"{PGUP}", 0x4900},  {"{PGDN}", 0x5100}, {"{UP}", 0x4800},
      {"{DN}", 0x5000},     {"{DOWN}", 0x5000},  {"{LT}", 0x4B00},   {"{LEFT}", 0x4B00},
      {"{RT}", 0x4D00},     {"{RIGHT}", 0x4D00}, {"{F1}", 0x3B00},   {"{F2}", 0x3C00},
      {"{F3}", 0x3D00},     {"{F4}", 0x3E00},    {"{F5}", 0x3F00},   {"{F6}", 0x4000},
      {"{F7}", 0x4100},     {"{F8}", 0x4200},    {"{F9}", 0x4300},   {"{F10}", 0x4400},
      {"{CLOSE}", 0xFF00},  {"{close}", 0xFF00}, {"{esc}", 0x001B},  {"{F11}", 0},
      {"ENTER", 0},         {"{ENTER", 0},       {"{#3}", 3},        {"{#225}", 225},
      {"{#65535}", 0xFFFF}, {"{# 3}", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyNameCode(c.name), c.code) << c.name;
    // Rows with code 0 are rejected names, so there is no key step to check for them.
    if (c.code == 0) continue;
    // Each accepted name must also give its code inside a key step.
    const SessionScript script = Parse(std::string("key ") + c.name + "\n");
    ASSERT_EQ(script.steps.size(), 1u);
    EXPECT_EQ(script.steps[0].keys, std::vector<uint16_t>{c.code}) << c.name;
  }
}

// expect-object keeps the text after the number with its inner spacing and trims the trailing
// space. expect-file without a size stores -1, while 0 is a real size. expect-file-bytes puts the
// offset in count and reads hex bytes in either case, "Ff" giving 0xFF. The two-name steps put the
// second name in other.
TEST(SessionScript, ParsesTheFileAndObjectExpectations) {
  const struct {
    std::string line;
    StepKind kind;
    int count;
    std::string text, other;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"expect-object 2  LINE 1 0  0 0 0 3.048 0 ",
       StepKind::EXPECT_OBJECT,
       2,
       "LINE 1 0  0 0 0 3.048 0",
       "",
       {}},
      {"expect-object 7 STRING 1 \"a  b\"",
       StepKind::EXPECT_OBJECT,
       7,
       "STRING 1 \"a  b\"",
       "",
       {}},
      {"expect-file PLAN.VLX", StepKind::EXPECT_FILE, -1, "PLAN.VLX", "", {}},
      {"expect-file quenzel.cfg 978", StepKind::EXPECT_FILE, 978, "quenzel.cfg", "", {}},
      {"expect-file empty 0", StepKind::EXPECT_FILE, 0, "empty", "", {}},
      {"expect-no-file sub/A.tmp", StepKind::EXPECT_NO_FILE, 0, "sub/A.tmp", "", {}},
      {"expect-files *.vlx 0", StepKind::EXPECT_FILES, 0, "*.vlx", "", {}},
      {"expect-file-bytes q.cfg 262 01", StepKind::EXPECT_FILE_BYTES, 262, "q.cfg", "", {1}},
      {"expect-file-bytes q.cfg 0 94 00 Ff",
       StepKind::EXPECT_FILE_BYTES,
       0,
       "q.cfg",
       "",
       {0x94, 0x00, 0xFF}},
      {"expect-same-file a.png b.png", StepKind::EXPECT_SAME_FILE, 0, "a.png", "b.png", {}},
      {"expect-different-file a b", StepKind::EXPECT_DIFFERENT_FILE, 0, "a", "b", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const SessionScript script = Parse(c.line + "\n");
    ASSERT_EQ(script.steps.size(), 1u);
    const ScriptStep& step = script.steps[0];
    EXPECT_EQ(step.kind, c.kind);
    EXPECT_EQ(step.count, c.count);
    EXPECT_EQ(step.text, c.text);
    EXPECT_EQ(step.other, c.other);
    EXPECT_EQ(step.bytes, c.bytes);
  }
}

// Fields are split on runs of spaces, and point lists are also split at commas; the field counts
// must match. Non-numeric fields compare exactly, case included. For numbers, 0.0000005 against 0
// is within the absolute 1e-6, but 0.000002 is not. 1000000.5 against 1000000 is 5e-7 relative and
// passes, while 1000002 is 2e-6 and fails. A sign change always fails.
TEST(SessionScript, ObjectLinesMatchFieldByFieldWithNumbersWithinOneMillionth) {
  const struct {
    const char *line, *expected;
    bool match;
  } cases[] = {
      {"LINE 1 0 0 0 0 0 0 3.047999902 0", "LINE 1 0 0 0 0 0 0 3.048 0", true},
      {"LINE 1 0 0 0 0 0 0 3.047999902 0", "LINE  1 0 0 0 0 0 0 3.047999902   0", true},
      {"LINE 1 0 0 0 0 0 0 3.047999902 0", "LINE 1 0 0 0 0 0 0 3.049 0", false},
      {"LINE 1 0 0 0 0 0 0 3.047999902 0", "LINE 1 0 0 0 0 0 0 3.048", false},
      {"LINE 1 0 0 0 0 0 0 3.047999902 0", "ARC 1 0 0 0 0 0 0 3.048 0", false},
      {"LINE 1 0 0 0 0 0 0", "LINE 1 0 0 0 0 0 0 0", false},
      // Near zero the tolerance is absolute: 1e-6.
      {"LINE 1 0 0 0 0 0.0000005 0 1 0", "LINE 1 0 0 0 0 0 0 1 0", true},
      {"LINE 1 0 0 0 0 0.000002 0 1 0", "LINE 1 0 0 0 0 0 0 1 0", false},
      // Large numbers: relative to the expected one.
      {"LINE 1 0 0 0 0 1000000.5 0 1 0", "LINE 1 0 0 0 0 1000000 0 1 0", true},
      {"LINE 1 0 0 0 0 1000002 0 1 0", "LINE 1 0 0 0 0 1000000 0 1 0", false},
      {"LINE 1 0 0 0 0 -3.047999902 0 1 0", "LINE 1 0 0 0 0 3.048 0 1 0", false},
      // Point lists are split at the comma.
      {"COMPLX 1 0 0 0 2 0 0 0 0 0 0 3.047999902,0 0,1.523999951",
       "COMPLX 1 0 0 0 2 0 0 0 0 0 0 3.048,0 0,1.524", true},
      {"COMPLX 1 0 0 0 2 0 0 0 0 0 0 3.047999902,0 0,1.523999951",
       "COMPLX 1 0 0 0 2 0 0 0 0 0 0 3.048,0 1.524,0", false},
      {"STRING 1 0 0 0 0 1 2 3 4 1 0 \"Quenzel 1:50\"",
       "STRING 1 0 0 0 0 1 2 3 4 1 0 \"Quenzel 1:50\"", true},
      {"STRING 1 0 0 0 0 1 2 3 4 1 0 \"Quenzel 1:50\"",
       "STRING 1 0 0 0 0 1 2 3 4 1 0 \"quenzel 1:50\"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ObjectLineMatches(c.line, c.expected), c.match) << c.line << " | " << c.expected;
  }
}

// KeyToken writes a printable code as itself, '#' and '{' included. Named keys get brace names and
// any other code gets {#n} in decimal, e.g. 0x8500 becomes {#34048}.
TEST(SessionScript, KeyTokensRoundTripEveryKeyCode) {
  const struct {
    uint16_t code;
    const char* token;
  } named[] = {
      {'D', "D"},        {'#', "#"},        {'{', "{"},           {' ', "{SPACE}"},
      {13, "{ENTER}"},   {27, "{ESC}"},     {8, "{BKSP}"},        {9, "{TAB}"},
      {0x4800, "{UP}"},  {0x5000, "{DN}"},  {0x4B00, "{LT}"},     {0x4D00, "{RT}"},
      {0x4400, "{F10}"}, {0x5300, "{DEL}"}, {3, "{#3}"},          {0xFF00, "{CLOSE}"},
      {127, "{#127}"},   {0xE9, "{#233}"},  {0x8500, "{#34048}"},
  };
  for (const auto& c : named) EXPECT_EQ(KeyToken(c.code), c.token) << c.code;
  // The counter is 32-bit because a 16-bit one would wrap after 0xFFFF, and the loop would never
  // end. Code 0 is left out because it is not a key.
  for (uint32_t code = 1; code <= 0xFFFF; ++code) {
    const std::string token = KeyToken(static_cast<uint16_t>(code));
    // KeyTokenCode must invert KeyToken exactly for every code, or a recorded key would replay as
    // a different one.
    ASSERT_EQ(KeyTokenCode(token), code) << token;
  }
}

TEST(SessionScript, SkipsCommentsAndBlankLinesAndKeepsLineNumbers) {
  const SessionScript script =
      Parse("# header\n\n   \nkey a\r\n  # indented comment\n\twait 5\nexpect-beeps 1");
  ASSERT_EQ(script.steps.size(), 3u);
  EXPECT_EQ(script.steps[0].line, 4);
  EXPECT_EQ(script.steps[0].keys, std::vector<uint16_t>{'a'});  // the CR of CRLF is not a key
  EXPECT_EQ(script.steps[1].line, 6);
  EXPECT_EQ(script.steps[1].count, 5);
  EXPECT_EQ(script.steps[2].line, 7);  // a last line without a newline counts
  // The name comes from the argument passed to ParseSessionScript, not from the text.
  EXPECT_EQ(script.name, "t.qks");
}

// Step names are case-sensitive, as "KEY" shows. A '#' after a step is not a comment: in "key
// {ESC} # comment" the '#' is a key and "comment" is the unknown one. {#0} and {#65536} fall
// outside 1..65535.
TEST(SessionScript, RejectsUnreadableLinesNamingFileAndLine) {
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"jump 3", "t.qks:1: unknown step \"jump\""},
      {"key a\nKEY b", "t.qks:2: unknown step \"KEY\""},
      {"\n\nkey", "t.qks:3: key takes one or more keys"},
      {"busy-key", "t.qks:1: busy-key takes one or more keys"},
      {"busy-key {F11}", "t.qks:1: unknown key \"{F11}\""},
      {"key ab", "t.qks:1: unknown key \"ab\""},
      {"key {F11}", "t.qks:1: unknown key \"{F11}\""},
      {"key {ENTER", "t.qks:1: unknown key \"{ENTER\""},
      {"type", "t.qks:1: type takes a text"},
      {"type ", "t.qks:1: type takes a text"},
      {"type\t", "t.qks:1: type takes a text"},
      {"typed x", "t.qks:1: unknown step \"typed\""},
      {"type a\x01", "t.qks:1: type text holds a character that is not printable"},
      {"hold {ENTER} 3", "t.qks:1: hold takes an arrow key"},
      {"hold {UP}", "t.qks:1: hold takes an arrow key and a count"},
      {"hold {UP} 0", "t.qks:1: bad count \"0\""},
      {"hold {UP} 3x", "t.qks:1: bad count \"3x\""},
      {"mouse 1", "t.qks:1: mouse takes X and Y"},
      {"mouse 1 2 3", "t.qks:1: mouse takes X and Y"},
      {"mouse 1 y", "t.qks:1: bad position \"1 y\""},
      {"click", "t.qks:1: click takes buttons"},
      {"click up", "t.qks:1: unknown buttons \"up\""},
      {"click left+", "t.qks:1: unknown buttons \"left+\""},
      {"click left+left", "t.qks:1: unknown buttons \"left+left\""},
      {"wait", "t.qks:1: wait takes milliseconds"},
      {"wait -1", "t.qks:1: bad time \"-1\""},
      {"wait 99999999999", "t.qks:1: bad time"},
      {"expect-objects", "t.qks:1: expect-objects takes a count"},
      {"expect-beeps two", "t.qks:1: bad count \"two\""},
      {"snap", "t.qks:1: snap takes a file name"},
      {"dump   ", "t.qks:1: dump takes a file name"},
      {"key a\n# fine\nkey {ESC} # comment", "t.qks:3: unknown key \"comment\""},
      {"key {#0}", "t.qks:1: unknown key \"{#0}\""},
      {"key {#65536}", "t.qks:1: unknown key \"{#65536}\""},
      {"key {#x}", "t.qks:1: unknown key \"{#x}\""},
      {"key {#}", "t.qks:1: unknown key \"{#}\""},
      {"expect-object 1", "t.qks:1: expect-object takes an object number and its text"},
      {"expect-object LINE 1 0", "t.qks:1: bad number \"LINE\""},
      {"expect-object 0 LINE", "t.qks:1: bad number \"0\""},
      {"expect-file", "t.qks:1: expect-file takes a file name and a size"},
      {"expect-file A.VLX 10 20", "t.qks:1: expect-file takes a file name and a size"},
      {"expect-file A.VLX big", "t.qks:1: bad size \"big\""},
      {"expect-file A.VLX -1", "t.qks:1: bad size \"-1\""},
      {"expect-no-file", "t.qks:1: expect-no-file takes a file name"},
      {"expect-no-file a b", "t.qks:1: expect-no-file takes a file name"},
      {"expect-files *.VLX", "t.qks:1: expect-files takes a pattern and a count"},
      {"expect-files *.VLX one", "t.qks:1: bad count \"one\""},
      {"expect-file-bytes a.cfg 0", "t.qks:1: expect-file-bytes takes a file name, an offset"},
      {"expect-file-bytes a.cfg -2 00", "t.qks:1: bad offset \"-2\""},
      {"expect-file-bytes a.cfg 0 9400", "t.qks:1: bad byte \"9400\""},
      {"expect-file-bytes a.cfg 0 0x", "t.qks:1: bad byte \"0x\""},
      {"expect-same-file a", "t.qks:1: expect-same-file takes two file names"},
      {"expect-different-file a b c", "t.qks:1: expect-different-file takes two file names"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SessionScript script;
    std::string error;
    EXPECT_FALSE(ParseSessionScript(c.text, "t.qks", &script, &error));
    // rfind with position 0 succeeds only for a prefix match, so a message may go on past the
    // expected text, as the expect-file-bytes row relies on.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
  }
}

TEST(SessionScript, ReadReportsAMissingFileByName) {
  SessionScript script;
  std::string error;
  EXPECT_FALSE(ReadSessionScript("/nonexistent/dir/s.qks", &script, &error));
  // Only containment is checked, so the message may add a reason after the path and phrase.
  EXPECT_NE(error.find("/nonexistent/dir/s.qks: cannot read the script"), std::string::npos);
}

TEST(SessionScript, ReadParsesAFileAndNamesItInErrors) {
  // The process id keeps concurrent test runs from writing the same file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("quenzel_script_" + std::to_string(getpid()));
  {
    // The file is written and closed inside its own block before ReadSessionScript opens it.
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("key a\nbogus\n", f);
    std::fclose(f);
  }
  SessionScript script;
  std::string error;
  EXPECT_FALSE(ReadSessionScript(path.string(), &script, &error));
  EXPECT_EQ(error, path.string() + ":2: unknown step \"bogus\"");
  std::filesystem::remove(path);
}

}  // namespace
