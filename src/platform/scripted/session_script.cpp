// Session script parser: text in, a list of steps out, or the first error with its line.
#include "platform/scripted/session_script.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/platform.h"
#include "platform/window_mapping.h"

namespace {

// One brace name and its key code; several names may share a code ({ENTER} and {CR}, {DN} and
// {DOWN}), and KeyToken writes a code back with whichever of them comes first in kKeyNames.
struct KeyName {
  const char* name;
  uint16_t code;
};

// Names must be upper-case because KeyNameCode compares them against the upper-cased token. Order
// matters: KeyToken takes the first match, so {ENTER}, {DN}, {LT} and {RT} are the forms written
// back. {SPACE} is how a blank gets written, since KeyToken and KeyTokenCode treat only codes
// above ' ' as printable.
constexpr KeyName kKeyNames[] = {
    {"{ENTER}", platform::KEY_ENTER},    {"{CR}", platform::KEY_ENTER},
    {"{ESC}", platform::KEY_ESC},        {"{SPACE}", ' '},
    {"{BKSP}", platform::KEY_BACKSPACE}, {"{TAB}", platform::KEY_TAB},
    {"{DEL}", platform::KEY_DEL},        {"{HOME}", platform::KEY_HOME},
    {"{END}", platform::KEY_END},        {"{PGUP}", platform::KEY_PGUP},
    {"{PGDN}", platform::KEY_PGDN},      {"{UP}", platform::KEY_UP},
    {"{DN}", platform::KEY_DOWN},        {"{DOWN}", platform::KEY_DOWN},
    {"{LT}", platform::KEY_LEFT},        {"{LEFT}", platform::KEY_LEFT},
    {"{RT}", platform::KEY_RIGHT},       {"{RIGHT}", platform::KEY_RIGHT},
    {"{F1}", platform::KEY_F1},          {"{F2}", platform::KEY_F2},
    {"{F3}", platform::KEY_F3},          {"{F4}", platform::KEY_F4},
    {"{F5}", platform::KEY_F5},          {"{F6}", platform::KEY_F6},
    {"{F7}", platform::KEY_F7},          {"{F8}", platform::KEY_F8},
    {"{F9}", platform::KEY_F9},          {"{F10}", platform::KEY_F10},
    {"{CLOSE}", platform::KEY_CLOSE},
};

// ParseSessionScript matches keywords here exactly, so case counts, and StepName maps a kind back;
// each kind appears once, so the two directions agree.
constexpr struct {
  const char* name;
  StepKind kind;
} kStepNames[] = {
    {"key", StepKind::KEY},
    {"busy-key", StepKind::BUSY_KEY},
    {"type", StepKind::TYPE},
    {"hold", StepKind::HOLD},
    {"mouse", StepKind::MOUSE},
    {"wheel", StepKind::WHEEL},
    {"click", StepKind::CLICK},
    {"wait", StepKind::WAIT},
    {"snap", StepKind::SNAP},
    {"expect-prompt", StepKind::EXPECT_PROMPT},
    {"expect-objects", StepKind::EXPECT_OBJECTS},
    {"expect-beeps", StepKind::EXPECT_BEEPS},
    {"dump", StepKind::DUMP},
    {"expect-object", StepKind::EXPECT_OBJECT},
    {"expect-file", StepKind::EXPECT_FILE},
    {"expect-no-file", StepKind::EXPECT_NO_FILE},
    {"expect-files", StepKind::EXPECT_FILES},
    {"expect-file-bytes", StepKind::EXPECT_FILE_BYTES},
    {"expect-same-file", StepKind::EXPECT_SAME_FILE},
    {"expect-different-file", StepKind::EXPECT_DIFFERENT_FILE},
    {"expect-delays", StepKind::EXPECT_DELAYS},
    {"expect-text", StepKind::EXPECT_TEXT},
    {"expect-redrawn", StepKind::EXPECT_REDRAWN},
};

// Only space and tab separate tokens; a trailing '\r' is stripped by ParseSessionScript, and any
// other control byte stays inside a token.
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The cast to unsigned char keeps std::toupper defined for bytes above 127.
std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// Splits at runs of blanks, so leading, trailing or repeated blanks yield no empty tokens: " a\t b
// " gives {"a", "b"}, and an all-blank string gives none.
std::vector<std::string> Tokens(const std::string& s) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    const size_t start = i;
    while (i < s.size() && !IsBlank(s[i])) ++i;
    if (i > start) tokens.push_back(s.substr(start, i - start));
  }
  return tokens;
}

// A whole decimal number within [low, high]; no sign other than a leading '-', no trailing text.
bool ParseNumber(const std::string& token, int low, int high, int* value) {
  // On failure *value is left untouched; an empty token fails as invalid, and a value beyond int
  // range fails as out of range.
  int v = 0;
  const char* end = token.data() + token.size();
  const auto [ptr, ec] = std::from_chars(token.data(), end, v);
  if (ec != std::errc() || ptr != end || v < low || v > high) return false;
  *value = v;
  return true;
}

// An arrow's key code carries its make code in the high byte, which is why the recorder writes a
// hold as KeyToken(scan_code << 8) and this shift recovers it. Any other key gives 0, which the
// caller reports.
int ArrowScanCode(uint16_t code) {
  switch (code) {
    case platform::KEY_UP:
    case platform::KEY_DOWN:
    case platform::KEY_LEFT:
    case platform::KEY_RIGHT:
      return code >> 8;
    default:
      return 0;
  }
}

// Returns 0, never a partial set, for an unknown name, a repeated button ("left+left"), an empty
// part ("left++right" or "+left") or empty text. Case is ignored, so "Left+MIDDLE" gives both
// bits.
int ParseButtons(const std::string& text) {
  int buttons = 0;
  std::stringstream parts(text);
  std::string part;
  while (std::getline(parts, part, '+')) {
    const std::string name = Upper(part);
    int bit = 0;
    if (name == "LEFT") bit = platform::BUTTON_LEFT;
    if (name == "RIGHT") bit = platform::BUTTON_RIGHT;
    if (name == "MIDDLE") bit = platform::BUTTON_MIDDLE;
    if (bit == 0 || (buttons & bit)) return 0;
    buttons |= bit;
  }
  // std::getline reports no empty part after a final '+', so "left+" has to be caught here.
  if (!text.empty() && text.back() == '+') return 0;
  return buttons;
}

// Two hex digits, one byte.
bool ParseHexByte(const std::string& token, uint8_t* value) {
  // Checking both digits first means std::stoi cannot throw and rejects prefixes such as "0x" or a
  // sign; "7f" gives 127.
  if (token.size() != 2 || !std::isxdigit(static_cast<unsigned char>(token[0])) ||
      !std::isxdigit(static_cast<unsigned char>(token[1]))) {
    return false;
  }
  *value = static_cast<uint8_t>(std::stoi(token, nullptr, 16));
  return true;
}

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // When the current directory cannot be read, the path stays as written; lexically_normal
  // resolves "." and ".." as text, so "out/../a.png" under /w becomes "/w/a.png".
  return ec ? path : absolute.lexically_normal().string();
}

// Parses the arguments of one step (the text after the keyword). Returns "" or the complaint.
std::string ParseArguments(const std::string& rest, ScriptStep* step) {
  const std::vector<std::string> args = Tokens(rest);
  // Returns "" for exactly n arguments, else a message naming the step, e.g. "hold takes an arrow
  // key and a count".
  auto want_args = [&](size_t n, const char* form) -> std::string {
    if (args.size() == n) return "";
    return std::string(StepName(step->kind)) + " takes " + form;
  };
  switch (step->kind) {
    case StepKind::KEY:
    case StepKind::BUSY_KEY:
      if (args.empty()) return std::string(StepName(step->kind)) + " takes one or more keys";
      for (const std::string& token : args) {
        const uint16_t code = KeyTokenCode(token);
        if (code == 0) return "unknown key \"" + token + "\"";
        step->keys.push_back(code);
      }
      return "";
    case StepKind::TYPE: {
      // `rest` starts right after the keyword; exactly one blank separates it from the text.
      if (rest.size() < 2 || !IsBlank(rest[0])) return "type takes a text";
      // As the window's text input gives it: UTF-8, each character as its character code.
      const std::string text(rest.substr(1));
      int characters = 0;
      for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < ' ' || byte == 0x7F) return "type text holds a character that is not printable";
        // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é" in two bytes
        // counts as one character.
        if ((byte & 0xC0) != 0x80) ++characters;
      }
      for (uint16_t code : platform::TextToKeyCodes(text)) step->keys.push_back(code);
      // When TextToKeyCodes yields a different number of codes than characters counted, the text
      // is reported as not printable.
      if (static_cast<int>(step->keys.size()) != characters) {
        return "type text holds a character that is not printable";
      }
      return "";
    }
    case StepKind::HOLD: {
      if (std::string e = want_args(2, "an arrow key and a count"); !e.empty()) return e;
      // KeyNameCode rather than KeyTokenCode: only a brace name can name an arrow here.
      step->scan_code = ArrowScanCode(KeyNameCode(args[0]));
      if (step->scan_code == 0) return "hold takes an arrow key ({UP} {DN} {LT} {RT} ...)";
      if (!ParseNumber(args[1], 1, 10000, &step->count)) return "bad count \"" + args[1] + "\"";
      return "";
    }
    case StepKind::WHEEL:
      if (std::string e = want_args(1, "a number of notches"); !e.empty()) return e;
      // Zero notches is rejected, so every wheel step turns the wheel.
      if (!ParseNumber(args[0], -100, 100, &step->notches) || step->notches == 0) {
        return "bad number of notches \"" + args[0] + "\"";
      }
      return "";
    case StepKind::MOUSE:
      if (std::string e = want_args(2, "X and Y"); !e.empty()) return e;
      if (!ParseNumber(args[0], -32768, 32767, &step->x) ||
          !ParseNumber(args[1], -32768, 32767, &step->y)) {
        return "bad position \"" + args[0] + " " + args[1] + "\"";
      }
      return "";
    case StepKind::CLICK:
      if (std::string e = want_args(1, "buttons (left, right, middle, left+middle)"); !e.empty())
        return e;
      step->buttons = ParseButtons(args[0]);
      if (step->buttons == 0) return "unknown buttons \"" + args[0] + "\"";
      return "";
    case StepKind::WAIT:
      if (std::string e = want_args(1, "milliseconds"); !e.empty()) return e;
      if (!ParseNumber(args[0], 0, 86400000, &step->count)) return "bad time \"" + args[0] + "\"";
      return "";
    case StepKind::EXPECT_OBJECTS:
    case StepKind::EXPECT_BEEPS:
      if (std::string e = want_args(1, "a count"); !e.empty()) return e;
      if (!ParseNumber(args[0], 0, 1000000, &step->count)) return "bad count \"" + args[0] + "\"";
      return "";
    case StepKind::EXPECT_PROMPT:
      // Taken from the whole rest of the line, so the prompt may hold inner blanks, and an empty
      // prompt can be expected.
      step->text = TrimBlanks(rest);
      return "";
    case StepKind::SNAP:
    case StepKind::DUMP:
      if (TrimBlanks(rest).empty()) return std::string(StepName(step->kind)) + " takes a file name";
      // Trimmed rather than tokenised, so a file name may contain blanks.
      step->text = AbsolutePath(TrimBlanks(rest));
      return "";
    case StepKind::EXPECT_OBJECT:
      if (args.size() < 2) return "expect-object takes an object number and its text";
      if (!ParseNumber(args[0], 1, 1000000, &step->count)) return "bad number \"" + args[0] + "\"";
      // Trimming rest first puts the number token at its start, so dropping args[0].size()
      // characters removes just that token: "  3  1, 2.5" leaves "1, 2.5".
      step->text = TrimBlanks(TrimBlanks(rest).substr(args[0].size()));
      return "";
    case StepKind::EXPECT_FILE:
      if (args.empty() || args.size() > 2) return "expect-file takes a file name and a size";
      step->text = args[0];
      // A missing size is kept as -1, so any size passes.
      step->count = -1;
      if (args.size() == 2 && !ParseNumber(args[1], 0, INT_MAX, &step->count)) {
        return "bad size \"" + args[1] + "\"";
      }
      return "";
    case StepKind::EXPECT_NO_FILE:
      if (std::string e = want_args(1, "a file name"); !e.empty()) return e;
      step->text = args[0];
      return "";
    case StepKind::EXPECT_FILES:
      if (std::string e = want_args(2, "a pattern and a count"); !e.empty()) return e;
      step->text = args[0];
      if (!ParseNumber(args[1], 0, 1000000, &step->count)) return "bad count \"" + args[1] + "\"";
      return "";
    case StepKind::EXPECT_FILE_BYTES:
      if (args.size() < 3) return "expect-file-bytes takes a file name, an offset and bytes";
      step->text = args[0];
      if (!ParseNumber(args[1], 0, INT_MAX, &step->count)) return "bad offset \"" + args[1] + "\"";
      for (size_t i = 2; i < args.size(); ++i) {
        uint8_t byte = 0;
        if (!ParseHexByte(args[i], &byte)) return "bad byte \"" + args[i] + "\" (two hex digits)";
        step->bytes.push_back(byte);
      }
      return "";
    case StepKind::EXPECT_SAME_FILE:
    case StepKind::EXPECT_DIFFERENT_FILE:
      if (std::string e = want_args(2, "two file names"); !e.empty()) return e;
      step->text = args[0];
      step->other = args[1];
      return "";
    case StepKind::EXPECT_DELAYS:
      // No arguments at all is allowed and expects that no waits were made.
      for (const std::string& arg : args) {
        int ms = 0;
        if (!ParseNumber(arg, 0, 86400000, &ms)) return "bad time \"" + arg + "\"";
        step->delays.push_back(ms);
      }
      return "";
    case StepKind::EXPECT_REDRAWN:
      return want_args(0, "nothing");
    case StepKind::EXPECT_TEXT:
      if (args.size() < 2) return "expect-text takes a row and a text";
      if (!ParseNumber(args[0], 0, 24, &step->count)) return "bad row \"" + args[0] + "\"";
      step->text = TrimBlanks(TrimBlanks(rest).substr(args[0].size()));
      return "";
  }
  // Reached only for a kind value that no case handles.
  return "unknown step";
}

}  // namespace

std::string TrimBlanks(const std::string& s) {
  size_t begin = 0, end = s.size();
  while (begin < end && IsBlank(s[begin])) ++begin;
  while (end > begin && IsBlank(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

uint16_t KeyNameCode(const std::string& name) {
  const std::string upper = Upper(name);
  // Case is ignored for table names: "{enter}" finds KEY_ENTER.
  for (const KeyName& k : kKeyNames) {
    if (upper == k.name) return k.code;
  }
  int code = 0;
  // The {#N} form takes N from 1 to 65535 in decimal: "{#13}" gives 13, while "{#}", "{#0}" and
  // "{#+5}" give 0.
  if (name.size() > 3 && name.rfind("{#", 0) == 0 && name.back() == '}' &&
      ParseNumber(name.substr(2, name.size() - 3), 1, 0xFFFF, &code)) {
    return static_cast<uint16_t>(code);
  }
  return 0;
}

uint16_t KeyTokenCode(const std::string& token) {
  // Single characters from '!' to '~' stand for themselves; a blank can never be a token, so a
  // space must be written {SPACE}.
  if (token.size() == 1 && token[0] > ' ' && token[0] < 0x7F) {
    return static_cast<uint16_t>(static_cast<unsigned char>(token[0]));
  }
  return KeyNameCode(token);
}

std::string KeyToken(uint16_t code) {
  // A printable character comes back as itself; a code in the table comes back as its first name,
  // and any other code as {#N}.
  if (code > ' ' && code < 0x7F) return std::string(1, static_cast<char>(code));
  for (const KeyName& k : kKeyNames) {
    if (k.code == code) return k.name;
  }
  return "{#" + std::to_string(code) + "}";
}

const char* StepName(StepKind kind) {
  for (const auto& s : kStepNames) {
    if (s.kind == kind) return s.name;
  }
  // Returned only for a kind missing from kStepNames.
  return "?";
}

namespace {

std::vector<std::string> Fields(std::string s) {
  // Commas count as blanks, so "1,2" and "1 , 2" both give {"1", "2"}.
  std::replace(s.begin(), s.end(), ',', ' ');
  return Tokens(s);
}

bool Numeric(const std::string& field, double* value) {
  const char* end = field.data() + field.size();
  const auto [ptr, ec] = std::from_chars(field.data(), end, *value);
  // The whole field must be a number; "2.5ft" is not numeric and must then match as text.
  return ec == std::errc() && ptr == end;
}

}  // namespace

bool ObjectLineMatches(const std::string& line, const std::string& expected) {
  const std::vector<std::string> got = Fields(line), want = Fields(expected);
  if (got.size() != want.size()) return false;
  for (size_t i = 0; i < got.size(); ++i) {
    // Identical text matches without being parsed, which is how words and other non-numeric fields
    // compare.
    if (got[i] == want[i]) continue;
    double a = 0, b = 0;
    if (!Numeric(got[i], &a) || !Numeric(want[i], &b)) return false;
    // With expected 0.5 the allowance is 1e-6 × max(1, 0.5) = 1e-6, so 0.5000009 matches but
    // 0.500002 does not. Written as a negation so that a NaN difference fails.
    if (!(std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b)))) return false;
  }
  return true;
}

bool ParseSessionScript(const std::string& text, const std::string& name, SessionScript* script,
                        std::string* error) {
  script->name = name;
  // On failure the script keeps the steps of the lines before the bad one.
  script->steps.clear();
  std::stringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Counts every line, comments and blanks included, so error numbers match the line an editor
    // shows.
    ++number;
    // Files saved with CRLF line ends parse the same as LF files.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    // Only a '#' as the first non-blank character starts a comment; a '#' later on a line belongs
    // to the arguments.
    if (start == line.size() || line[start] == '#') continue;
    size_t end = start;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    const std::string keyword = line.substr(start, end - start);

    ScriptStep step;
    step.line = number;
    bool known = false;
    for (const auto& s : kStepNames) {
      if (keyword == s.name) {
        step.kind = s.kind;
        known = true;
      }
    }
    std::string complaint =
        known ? ParseArguments(line.substr(end), &step) : "unknown step \"" + keyword + "\"";
    if (!complaint.empty()) {
      *error = name + ":" + std::to_string(number) + ": " + complaint;
      return false;
    }
    script->steps.push_back(std::move(step));
  }
  return true;
}

bool ReadSessionScript(const std::string& path, SessionScript* script, std::string* error) {
  std::error_code ec;
  // A directory is reported by name before any attempt to open it as a stream.
  if (std::filesystem::is_directory(path, ec)) {
    *error = path + ": cannot read the script: it is a directory";
    return false;
  }
  // Opened in binary mode, so any '\r' reaches the parser unchanged and is stripped there.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot read the script: " + std::strerror(errno);
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  // Only a read failure counts here; reaching the end of the file is the normal stop.
  if (in.bad()) {
    *error = path + ": cannot read the script";
    return false;
  }
  return ParseSessionScript(text.str(), path, script, error);
}
