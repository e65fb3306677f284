// Build-time generator: turns the start-up picture source (rows of '#' ink and '.' paper; lines
// starting with ';' are comments) into Quenzel.scr: word width in bytes, word height in lines,
// then the lines, one bit per pixel, most significant bit leftmost.
//
// Usage: make_startup_picture SOURCE.txt OUTPUT.scr
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

void PutWord(std::vector<uint8_t>* out, int value) {
  out->push_back(static_cast<uint8_t>(value & 0xFF));
  out->push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_startup_picture SOURCE.txt OUTPUT.scr\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "make_startup_picture: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<std::string> rows;
  std::size_t width = 0;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == ';') continue;
    if (line.find_first_not_of("#.") != std::string::npos) {
      std::fprintf(stderr, "%s:%d: only '#' and '.' may draw the picture\n", argv[1], number);
      return 1;
    }
    rows.push_back(line);
    if (line.size() > width) width = line.size();
  }
  const int w = static_cast<int>((width + 7) / 8);
  const int h = static_cast<int>(rows.size());
  // The off-screen image holds 95 bytes a row; the reader shows at most 350 lines.
  if (w == 0 || w > 95 || h > 350) {
    std::fprintf(stderr, "make_startup_picture: %zu x %d pixels do not fit (1..760 x 1..350)\n",
                 width, h);
    return 1;
  }
  std::vector<uint8_t> out;
  PutWord(&out, w);
  PutWord(&out, h);
  for (const std::string& row : rows) {
    for (int byte = 0; byte < w; ++byte) {
      uint8_t bits = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const std::size_t x = static_cast<std::size_t>(byte) * 8 + bit;
        if (x < row.size() && row[x] == '#') bits |= static_cast<uint8_t>(0x80 >> bit);
      }
      out.push_back(bits);
    }
  }
  // Written beside the target and renamed, so an interrupted build leaves no half picture.
  if (!platform::WriteFileReplacing(argv[2], out)) {
    std::fprintf(stderr, "make_startup_picture: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
