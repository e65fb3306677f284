// Builds the help file quenzel.hlp from its readable source (data/quenzel-help.txt):
//   make_help_file SOURCE OUTPUT
//
// The source holds the 42 topics. A topic starts with a line "@ N TITLE" (N 1..42, a title of
// at most 11 characters: the viewer's menu shows a blank and 11 characters); the lines after it, up
// to the next topic, are its text: at most 15 lines of at most 77 characters (the help file gives
// each a leading blank, and the viewer shows 78 columns). Empty lines at a topic's end are dropped.
// Lines that start with '#' are comments. Every topic 1..42 must be there once; anything else
// stops the build with a message naming the source line.
//
// The help file: a first line the program ignores, then per topic the position line
// "n,column,row" (topics run down the menu's columns of 7), the title, the text lines each after
// one blank, and the separator line "-".
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kTopics = 42;
constexpr int kRows = 7;
constexpr size_t kMaxTitle = 11;
constexpr size_t kMaxLines = 15;
constexpr size_t kMaxLine = 77;

struct Topic {
  int source_line = 0;  // 0: not given
  std::string title;
  std::vector<std::string> lines;
};

bool Fail(const std::string& source, int line, const std::string& message) {
  std::cerr << source << ":" << line << ": " << message << "\n";
  return false;
}

bool ReadSource(const std::string& path, std::vector<Topic>* topics) {
  std::ifstream in(path);
  if (!in) return Fail(path, 0, "cannot read the help source");
  topics->assign(kTopics + 1, Topic{});
  Topic* current = nullptr;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '#') continue;
    if (line.find('\t') != std::string::npos) return Fail(path, number, "a tab: use blanks");
    for (unsigned char c : line) {
      if (c < 32 || c > 126) return Fail(path, number, "a character that is not plain ASCII");
    }
    if (!line.empty() && line[0] == '@') {
      std::istringstream head(line.substr(1));
      int n = 0;
      if (!(head >> n) || n < 1 || n > kTopics) return Fail(path, number, "topic number 1..42");
      std::string title;
      std::getline(head >> std::ws, title);
      if (title.empty() || title.size() > kMaxTitle) {
        return Fail(path, number, "a title of 1 to 11 characters");
      }
      current = &(*topics)[n];
      if (current->source_line) return Fail(path, number, "topic " + std::to_string(n) + " twice");
      current->source_line = number;
      current->title = title;
      continue;
    }
    if (!current) {
      if (!line.empty()) return Fail(path, number, "text before the first topic");
      continue;
    }
    if (line.size() > kMaxLine) {
      return Fail(path, number, "longer than 77 characters (" + std::to_string(line.size()) + ")");
    }
    current->lines.push_back(line);
  }
  for (int n = 1; n <= kTopics; ++n) {
    Topic& t = (*topics)[n];
    if (!t.source_line) return Fail(path, 0, "topic " + std::to_string(n) + " is missing");
    while (!t.lines.empty() && t.lines.back().empty()) t.lines.pop_back();
    if (t.lines.empty()) return Fail(path, t.source_line, "a topic without text");
    if (t.lines.size() > kMaxLines) {
      return Fail(path, t.source_line,
                  "more than 15 lines (" + std::to_string(t.lines.size()) + ")");
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_help_file SOURCE OUTPUT\n";
    return 2;
  }
  std::vector<Topic> topics;
  if (!ReadSource(argv[1], &topics)) return 1;
  std::ostringstream out;
  out << "QUENZEL HELP TEXT\n";
  for (int n = 1; n <= kTopics; ++n) {
    const Topic& t = topics[n];
    out << n << "," << (n - 1) / kRows + 1 << "," << (n - 1) % kRows + 1 << "\n";
    out << t.title << "\n";
    for (const std::string& line : t.lines) out << " " << line << "\n";
    out << "-\n";
  }
  const std::string temporary = std::string(argv[2]) + ".part";
  {
    std::ofstream file(temporary, std::ios::binary);
    file << out.str();
    if (!file.flush()) {
      std::cerr << "make_help_file: cannot write " << temporary << "\n";
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), argv[2]) != 0) {
    std::cerr << "make_help_file: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
