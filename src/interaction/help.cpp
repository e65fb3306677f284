// The help file and its viewer.
//
// Index: [SECTION] Reading, [SECTION] Navigation, [SECTION] Viewer.
#include "interaction/help.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "database/memory_budget.h"
#include "database/text_utils.h"
#include "graphics/display.h"
#include "interaction/form_dialog.h"
#include "interaction/input.h"
#include "platform/files.h"
#include "platform/platform.h"

void ResetHelp() {
  ReleaseMemory(Help.charged);
  Help = HelpState{};
}

// [SECTION] Reading

namespace {

// The whole text as a decimal integer, else 0 (what no valid topic, column or row is).
int DecimalOrZero(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

struct Position {
  int n = 0, column = 0, row = 0;
};

// "n,c,r" with blanks anywhere: the text up to the first comma is n; of the rest, the text up to
// the next comma is c and the text after it r, unless that comma comes first.
Position ParsePosition(std::string_view line) {
  std::string s;
  for (char ch : line) {
    if (ch != ' ' && ch != '\t') s += ch;
  }
  Position p;
  const size_t first = s.find(',');
  p.n = DecimalOrZero(std::string_view(s).substr(0, first));
  if (first == std::string::npos) return p;
  const std::string_view rest = std::string_view(s).substr(first + 1);
  const size_t second = rest.find(',');
  if (second != std::string_view::npos && second > 0) {
    p.column = DecimalOrZero(rest.substr(0, second));
    p.row = DecimalOrZero(rest.substr(second + 1));
  }
  return p;
}

// The text's lines one after the other, without their line ends (LF or CR LF), none kept.
struct LineReader {
  std::string_view text;
  size_t start = 0;

  bool Next(std::string_view* line) {
    if (start >= text.size()) return false;
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    *line = text.substr(start, end - start);
    if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
    start = end + 1;
    return true;
  }
};

}  // namespace

void ParseHelpText(std::string_view text) {
  ResetHelp();
  Help.available = true;
  LineReader in{text};
  std::string_view line;
  in.Next(&line);  // the first line is ignored
  while (in.Next(&line)) {
    const Position p = ParsePosition(line);
    const bool valid = p.n >= 1 && p.n <= kHelpTopics && p.column >= 1 &&
                       p.column <= kHelpColumns && p.row >= 1 && p.row <= kHelpRows;
    HelpTopic topic;
    topic.column = static_cast<int16_t>(p.column);
    topic.row = static_cast<int16_t>(p.row);
    if (in.Next(&line)) topic.title = std::string(line.substr(0, kHelpTitleLength));
    while (in.Next(&line)) {
      if (!line.empty() && line[0] != ' ') break;  // the separator
      if (!valid || topic.line_count >= kHelpLines) continue;
      const std::string kept(line.substr(0, kHelpLineLength));
      // The help text is bounded of its own: topics given again cannot take the whole budget.
      if (Help.charged + static_cast<int64_t>(kept.size()) + 1 > kMostHelpCharge ||
          !ChargeMemory(static_cast<int64_t>(kept.size()) + 1)) {
        continue;
      }
      Help.charged += static_cast<int64_t>(kept.size()) + 1;
      topic.lines[topic.line_count++] = kept;
    }
    if (!valid) continue;
    // A topic given twice keeps its last block and place; what the first charged stays charged.
    HelpTopic& old = Help.topics[p.n];
    if (old.row >= 1 && old.row <= kHelpRows && old.column >= 1 && old.column <= kHelpColumns &&
        Help.grid[old.row][old.column] == p.n) {
      Help.grid[old.row][old.column] = 0;
    }
    Help.topics[p.n] = std::move(topic);
    Help.grid[p.row][p.column] = static_cast<int16_t>(p.n);
  }
}

void LoadHelp(const std::string& start_dir) {
  ResetHelp();
  ShowPromptLine("Loading HELP...", 1);
  const std::string path = platform::DataFilePath(kHelpFileName, start_dir);
  std::vector<uint8_t> bytes;
  if (path.empty() || !platform::ReadWholeFile(path, &bytes, kLargestHelpFile)) return;
  ParseHelpText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// [SECTION] Navigation

namespace {

bool HasTitle(int n) {
  return n >= 1 && n <= kHelpTopics && !Help.topics[n].title.empty();
}

}  // namespace

int HelpTopicInCell(int n) {
  if (n < 1 || n > kHelpTopics) return 0;
  return Help.grid[(n - 1) % kHelpRows + 1][(n - 1) / kHelpRows + 1];
}

int HelpUp(int n) {
  for (int k = std::min(n, kHelpTopics + 1) - 1; k >= 1; --k) {
    if (HasTitle(k)) return k;
  }
  return n;
}

int HelpDown(int n) {
  for (int k = std::max(n, 0) + 1; k <= kHelpTopics; ++k) {
    if (HasTitle(k)) return k;
  }
  return 1;
}

// Without any topic the moves would leave the menu; they stay on 1..42.
int HelpLeft(int n) {
  n -= kHelpColumns;
  if (n <= 0) n = HelpUp(kHelpTopics + 1);
  return std::clamp(HelpUp(n), 1, kHelpTopics);
}

int HelpRight(int n) {
  n += kHelpColumns;
  if (n > kHelpTopics) n = HelpDown(0);
  return std::clamp(HelpDown(n), 1, kHelpTopics);
}

// [SECTION] Viewer

namespace {

// Code page 437 box-drawing characters, as the text-mode font draws them.
constexpr uint8_t kBoxVertical = 179, kBoxHorizontal = 196;
constexpr uint8_t kBoxTopLeft = 218, kBoxTopRight = 191, kBoxBottomLeft = 192,
                  kBoxBottomRight = 217, kBoxLeftTee = 195, kBoxRightTee = 180;
constexpr uint8_t kFrameAttribute = 0x17;      // white on blue
constexpr uint8_t kNormalAttribute = 0x07;     // light grey on black
constexpr uint8_t kHighlightAttribute = 0x70;  // black on light grey
constexpr int kTextTop = 9;                    // rows 9..23 hold the topic's text

void Put(int column, int row, std::string_view text, uint8_t attribute) {
  platform::TextCell* screen = platform::TextScreen();
  for (char ch : text) {
    if (column < 0 || column >= platform::kTextColumns || row < 0 || row >= platform::kTextRows)
      return;
    screen[row * platform::kTextColumns + column] = {static_cast<uint8_t>(ch), attribute};
    ++column;
  }
}

std::string Repeat(uint8_t ch, int count) {
  return std::string(static_cast<size_t>(std::max(count, 0)), static_cast<char>(ch));
}

void DrawHelpFrame() {
  const auto box = [](uint8_t ch) { return std::string(1, static_cast<char>(ch)); };
  Put(0, 0,
      box(kBoxTopLeft) + Repeat(kBoxHorizontal, 30) + "  HELP TOPIC MENU  " +
          Repeat(kBoxHorizontal, 30) + box(kBoxTopRight),
      kFrameAttribute);
  for (int row = 1; row <= kHelpRows; ++row) {
    Put(0, row, box(kBoxVertical) + std::string(78, ' ') + box(kBoxVertical), kFrameAttribute);
  }
  Put(0, 8, box(kBoxLeftTee) + Repeat(kBoxHorizontal, 78) + box(kBoxRightTee), kFrameAttribute);
  Put(0, 24,
      box(kBoxBottomLeft) + Repeat(kBoxHorizontal, 24) + "      Press [Esc] to EXIT     " +
          Repeat(kBoxHorizontal, 25) + box(kBoxBottomRight),
      kFrameAttribute);
}

// Topic t's title in its menu cell.
void DrawTitle(int t, uint8_t attribute) {
  if (t < 1 || t > kHelpTopics) return;
  const HelpTopic& topic = Help.topics[t];
  Put(13 * topic.column - 12, topic.row, PadText(" " + topic.title, 12), attribute);
}

void DrawTopicText(int t) {
  const HelpTopic& topic = Help.topics[t];
  for (int k = 0; k < kHelpLines; ++k) {
    const std::string line = k < topic.line_count ? topic.lines[k] : std::string();
    Put(0, kTextTop + k,
        std::string(1, static_cast<char>(kBoxVertical)) + PadText(line, kHelpTextWidth) +
            std::string(1, static_cast<char>(kBoxVertical)),
        kFrameAttribute);
  }
}

// The next key, or an arrow made of a mouse movement; Esc for the right button.
uint16_t WaitHelpKey() {
  for (;;) {
    if (KeyOrMacroWaiting()) return ReadKey();
    uint16_t key = 0;
    LastKey = 0;
    MouseAsArrowKeys(&key);
    if (key != 0) return key;
    if (LastKey == platform::KEY_ESC) return platform::KEY_ESC;
  }
}

}  // namespace

int HelpContextCell() {
  const auto trimmed = [](const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : text.substr(first, text.find_last_not_of(' ') + 1 - first);
  };
  const std::string wanted = trimmed(Help.context);
  if (wanted.empty()) return 1;
  for (int cell = 1; cell <= kHelpTopics; ++cell) {
    const int t = HelpTopicInCell(cell);
    if (t != 0 && trimmed(Help.topics[t].title) == wanted) return cell;
  }
  return 1;
}

void ShowHelp() {
  if (!Help.available) {
    ShowPromptLine(" HELP Missing! ", 1);
    Confirm("");
    return;
  }
  // The whole picture is kept and put back exactly: the viewer may open over a dialog.
  const bool cursor_shown = Display.cursor.visible;
  const int16_t cursor_x = Display.cursor.x, cursor_y = Display.cursor.y;
  HideCursor();
  const ScreenPatch picture =
      SaveScreenRect(0, 0, Display.geometry.width - 1, Display.geometry.height - 1);
  SavePointer();
  {
    const bool acceleration = Input.acceleration_enabled;
    EnableAcceleration(false);
    platform::SetTextMode();
    DrawHelpFrame();
    for (int cell = 1; cell <= kHelpTopics; ++cell)
      DrawTitle(HelpTopicInCell(cell), kNormalAttribute);
    platform::SetMousePosition(1, 2);

    int n = HelpContextCell(), shown = 0;
    for (;;) {
      if (const int t = HelpTopicInCell(n)) {
        if (shown != t) DrawTitle(shown, kNormalAttribute);
        DrawTitle(t, kHighlightAttribute);
        platform::SetTextCursor(13 * Help.topics[t].column - 11, Help.topics[t].row, true);
        DrawTopicText(t);
        shown = t;
      }
      platform::Present();
      const uint16_t key = WaitHelpKey();
      if (key == platform::KEY_ESC) break;
      if (key == platform::KEY_UP) n = HelpUp(n);
      if (key == platform::KEY_DOWN) n = HelpDown(n);
      if (key == platform::KEY_LEFT) n = HelpLeft(n);
      if (key == platform::KEY_RIGHT) n = HelpRight(n);
    }
    platform::SetTextCursor(0, 0, false);
    EnableAcceleration(acceleration);
  }
  LastKey = 0;
  InitMode();
  RestoreScreenRect(picture);
  RestorePointer();
  if (cursor_shown) ShowCursor(cursor_x, cursor_y);
  platform::Present();
}
