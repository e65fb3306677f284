// The help: the topics of the help file quenzel.hlp, read once at start-up and kept in memory, and
// the full-screen text viewer F1 opens (a menu of up to 42 topic titles, 6 columns of 7, and the
// text of the highlighted topic below it).
//
// The help file is text. Its first line is ignored; then come topic blocks, each a position line
// "n,c,r" (topic number 1..42, menu column 1..6, menu row 1..7; blanks are ignored), a title line
// (its first 15 characters are the title), text lines that begin with a blank (the first 15 are
// kept, empty lines count), and a separator line: the first non-empty line that does not begin
// with a blank. A well-formed file puts topic n at column (n - 1) div 7 + 1, row (n - 1) mod 7 + 1.
//
// Calls the platform's files and text mode, the display driver, the input unit, the dialog
// engine (the message without a help file) and the memory budget.
// Owns Help (the topics read from the help file and their menu grid).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int kHelpTopics = 42;
constexpr int kHelpColumns = 6;
constexpr int kHelpRows = 7;
constexpr int kHelpLines = 15;
constexpr size_t kHelpTitleLength = 15;
constexpr size_t kHelpLineLength = 255;  // longer text lines are cut when read
constexpr int kHelpTextWidth = 78;       // what the viewer shows of a line
constexpr const char* kHelpFileName = "quenzel.hlp";
// The most the help text charges: every line of every topic at its longest.
constexpr int64_t kMostHelpCharge = int64_t{kHelpTopics} * kHelpLines * (kHelpLineLength + 1);
// A larger help file is not read (the help stays unavailable): its topics keep no more than
// kMostHelpCharge bytes, so nearly all of such a file would be dropped.
constexpr size_t kLargestHelpFile = 4 << 20;

struct HelpTopic {
  int16_t column = 0;  // 1..6
  int16_t row = 0;     // 1..7
  std::string title;   // empty: no topic
  std::array<std::string, kHelpLines> lines;
  int line_count = 0;  // lines 0..line_count-1 are present
};

struct HelpState {
  std::array<HelpTopic, kHelpTopics + 1> topics;  // 1..42; 0 unused
  // The topic shown in each menu cell, 0 for none: grid[row][column], 1-based.
  std::array<std::array<int16_t, kHelpColumns + 1>, kHelpRows + 1> grid{};
  bool available = false;  // the help file was read
  // The title of the topic of the menu or command in use, which F1 opens on; empty (or a title
  // no topic has): the first cell. The menus set it while they run.
  std::string context;
  int64_t charged = 0;  // what the kept text lines take from the memory budget
};
inline HelpState Help;
void ResetHelp();

// Replaces the topics by those of the help file's text. Blocks with a topic number outside
// 1..42, or a column or row outside the menu, are read and passed over. Each kept line is charged
// at its length + 1; a line the budget refuses is left out. Marks help available.
void ParseHelpText(std::string_view text);

// Start-up: "Loading HELP..." on the prompt line, then the help file from the start directory
// (or the installed data); without it help is unavailable.
void LoadHelp(const std::string& start_dir);

// The topic the viewer shows for the current number n: the one placed in menu cell n (cells
// counted down each column); 0 when that cell is empty or n is outside 1..42.
int HelpTopicInCell(int n);

// The menu cell of the topic titled Help.context (blanks around titles ignored), 1 when no topic
// placed in a cell has that title.
int HelpContextCell();

// The moves of the viewer's keys over topic numbers with a title:
// Up: the highest below n, else n; Down: the lowest above n, else 1; Left: n - 6 (from the
// first column: the highest) then one Up; Right: n + 6 (from the last column: the lowest) then
// one Down.
int HelpUp(int n);
int HelpDown(int n);
int HelpLeft(int n);
int HelpRight(int n);

// F1: the viewer, until Esc (or the right mouse button); the screen comes back as it was. Without
// a help file: " HELP Missing! " and the ACCEPT confirmation.
void ShowHelp();
