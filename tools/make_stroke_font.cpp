// Build-time generator: turns a Hershey font in the "jhf" format (one glyph per record, ASCII 32
// onwards in file order) into the stroke font file nfont.fnt: 224 records for the codes 32..255,
// each a stroke count n and n strokes of four bytes x1, y1, x2, y2 (0..255, y upward, origin at
// the lower-left of a 256 x 256 cell). Accented Latin-1 letters and a few signs are composed from
// the Hershey glyphs.
//
// Glyph layout in the cell: one Hershey unit is 10 glyph units across and 7.5 up, so that text
// of WIDTH 15 and HEIGHT 20 keeps the Hershey proportions. The Hershey baseline (y 9) lies at
// glyph y 60; capitals reach 218, descenders go down to 8, brackets span 8..248, accents over
// capitals reach 255. Each glyph's ink is centred at x 128 (the widest, "m", spans 18..238).
//
// Usage: make_stroke_font FONT.jhf OUTPUT.fnt
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

// Hershey coordinates: x to the right, y downward, baseline at y 9.
struct Point {
  double x, y;
};
using Polyline = std::vector<Point>;
using Shape = std::vector<Polyline>;

constexpr double kUnitX = 10.0;
constexpr double kUnitY = 7.5;
constexpr double kBaseline = 9.0;    // Hershey y of the baseline
constexpr double kBaselineY = 60.0;  // glyph y of the baseline
constexpr double kCentreX = 128.0;

// [SECTION] Reading the jhf file

// A record is a 5-character glyph number, a 3-character vertex count, then that many coordinate
// pairs, each character an offset from 'R'; the first pair holds the left and right bounds and
// " R" lifts the pen. Long records continue on the next lines.
bool ReadJhf(const std::string& text, std::vector<Shape>* glyphs, std::string* error) {
  size_t p = 0;
  while (p < text.size()) {
    if (text[p] == '\n' || text[p] == '\r') {
      ++p;
      continue;
    }
    if (p + 8 > text.size()) {
      *error = "record header cut short";
      return false;
    }
    int count = 0;
    std::istringstream header(text.substr(p + 5, 3));
    if (!(header >> count) || count < 1) {
      *error = "bad vertex count in record " + std::to_string(glyphs->size() + 1);
      return false;
    }
    p += 8;
    std::string pairs;
    while (pairs.size() < static_cast<size_t>(count) * 2 && p < text.size()) {
      if (text[p] != '\n' && text[p] != '\r') pairs += text[p];
      ++p;
    }
    if (pairs.size() < static_cast<size_t>(count) * 2) {
      *error = "record " + std::to_string(glyphs->size() + 1) + " cut short";
      return false;
    }
    Shape shape;
    Polyline line;
    for (int i = 1; i < count; ++i) {
      const char a = pairs[i * 2], b = pairs[i * 2 + 1];
      if (a == ' ' && b == 'R') {
        if (!line.empty()) shape.push_back(line);
        line.clear();
        continue;
      }
      line.push_back({static_cast<double>(a - 'R'), static_cast<double>(b - 'R')});
    }
    if (!line.empty()) shape.push_back(line);
    glyphs->push_back(shape);
  }
  return true;
}

// [SECTION] Composed glyphs

double InkCentre(const Shape& shape) {
  double lo = 1e9, hi = -1e9;
  for (const Polyline& line : shape) {
    for (const Point& pt : line) {
      lo = std::min(lo, pt.x);
      hi = std::max(hi, pt.x);
    }
  }
  return (lo + hi) / 2;
}

// The marks added to base letters, x relative to the base's ink centre, y from 0 (bottom of the
// accent zone) to 1 (its top); the cedilla hangs below the baseline in Hershey units instead.
enum Accent { NONE, GRAVE, ACUTE, CIRCUMFLEX, TILDE, DIAERESIS, RING, CEDILLA };

Polyline Diamond(double x, double y) {
  return {{x, y - 1}, {x - 1, y}, {x, y + 1}, {x + 1, y}, {x, y - 1}};
}

Polyline Circle(double x, double y, double r) {
  Polyline circle;
  for (int i = 0; i <= 8; ++i) {
    const double a = i * std::numbers::pi / 4;
    circle.push_back({x + r * std::cos(a), y + r * std::sin(a)});
  }
  return circle;
}

void AddAccent(Accent accent, bool capital, Shape* shape) {
  const double cx = InkCentre(*shape);
  // Over capitals the zone is y -13.5..-17 (the cell's top); over small letters -7..-11.
  const double bottom = capital ? -13.5 : -7.0;
  const double top = capital ? -17.0 : -11.0;
  auto at = [&](double x, double t) { return Point{cx + x, bottom + (top - bottom) * t}; };
  const double middle = (bottom + top) / 2;
  switch (accent) {
    case GRAVE:
      shape->push_back({at(-2, 1), at(1.5, 0)});
      break;
    case ACUTE:
      shape->push_back({at(2, 1), at(-1.5, 0)});
      break;
    case CIRCUMFLEX:
      shape->push_back({at(-3.5, 0), at(0, 1), at(3.5, 0)});
      break;
    case TILDE:
      shape->push_back(
          {at(-4, 0.1), at(-3, 0.7), at(-1.5, 0.9), at(1.5, 0.1), at(3, 0.3), at(4, 0.9)});
      break;
    case DIAERESIS:
      shape->push_back(Diamond(cx - 3, middle));
      shape->push_back(Diamond(cx + 3, middle));
      break;
    case RING:
      shape->push_back(Circle(cx, middle, (bottom - top) / 2));
      break;
    case CEDILLA:
      shape->push_back(
          {{cx, 9}, {cx, 11}, {cx + 1.5, 11.5}, {cx + 2, 12.5}, {cx + 1, 13.5}, {cx - 1, 13.5}});
      break;
    case NONE:
      break;
  }
}

// The small i and j without their dots: strokes lying wholly above the x-height go.
Shape Dotless(const Shape& shape) {
  Shape out;
  for (const Polyline& line : shape) {
    if (std::any_of(line.begin(), line.end(), [](const Point& p) { return p.y > -6; })) {
      out.push_back(line);
    }
  }
  return out;
}

// Turned half round about the middle of the x-height zone, for the inverted ! and ?.
Shape Inverted(const Shape& shape) {
  Shape out = shape;
  for (Polyline& line : out) {
    for (Point& p : line) p = {-p.x, 4 - p.y};
  }
  return out;
}

// Latin-1 letters as a base letter and an accent (NONE for the barred and slashed ones); codes
// missing here (198, 222, 223, 230, 240, 254) stay empty.
struct Composition {
  int code;
  char base;
  Accent accent;
};
constexpr Composition kLetters[] = {
    {192, 'A', GRAVE},      {193, 'A', ACUTE},      {194, 'A', CIRCUMFLEX}, {195, 'A', TILDE},
    {196, 'A', DIAERESIS},  {197, 'A', RING},       {199, 'C', CEDILLA},    {200, 'E', GRAVE},
    {201, 'E', ACUTE},      {202, 'E', CIRCUMFLEX}, {203, 'E', DIAERESIS},  {204, 'I', GRAVE},
    {205, 'I', ACUTE},      {206, 'I', CIRCUMFLEX}, {207, 'I', DIAERESIS},  {208, 'D', NONE},
    {209, 'N', TILDE},      {210, 'O', GRAVE},      {211, 'O', ACUTE},      {212, 'O', CIRCUMFLEX},
    {213, 'O', TILDE},      {214, 'O', DIAERESIS},  {216, 'O', NONE},       {217, 'U', GRAVE},
    {218, 'U', ACUTE},      {219, 'U', CIRCUMFLEX}, {220, 'U', DIAERESIS},  {221, 'Y', ACUTE},
    {224, 'a', GRAVE},      {225, 'a', ACUTE},      {226, 'a', CIRCUMFLEX}, {227, 'a', TILDE},
    {228, 'a', DIAERESIS},  {229, 'a', RING},       {231, 'c', CEDILLA},    {232, 'e', GRAVE},
    {233, 'e', ACUTE},      {234, 'e', CIRCUMFLEX}, {235, 'e', DIAERESIS},  {236, 'i', GRAVE},
    {237, 'i', ACUTE},      {238, 'i', CIRCUMFLEX}, {239, 'i', DIAERESIS},  {241, 'n', TILDE},
    {242, 'o', GRAVE},      {243, 'o', ACUTE},      {244, 'o', CIRCUMFLEX}, {245, 'o', TILDE},
    {246, 'o', DIAERESIS},  {248, 'o', NONE},       {249, 'u', GRAVE},      {250, 'u', ACUTE},
    {251, 'u', CIRCUMFLEX}, {252, 'u', DIAERESIS},  {253, 'y', ACUTE},      {255, 'y', DIAERESIS},
};

// All 224 shapes, codes 32..255; the Hershey file supplies 32..126.
std::vector<Shape> BuildShapes(const std::vector<Shape>& hershey) {
  std::vector<Shape> shapes(224);
  for (int code = 32; code <= 126 && code - 32 < static_cast<int>(hershey.size()); ++code) {
    shapes[code - 32] = hershey[code - 32];
  }
  auto base = [&](char c) { return shapes[static_cast<unsigned char>(c) - 32]; };
  for (const Composition& letter : kLetters) {
    Shape shape = (letter.base == 'i') ? Dotless(base('i')) : base(letter.base);
    const double cx = InkCentre(shape);
    if (letter.code == 208) shape.push_back({{cx - 9.5, -1.5}, {cx - 3.5, -1.5}});  // D with bar
    if (letter.code == 216) shape.push_back({{cx + 8.5, -14}, {cx - 8.5, 11}});     // O slashed
    if (letter.code == 248) shape.push_back({{cx + 6.5, -7}, {cx - 6.5, 11}});      // o slashed
    AddAccent(letter.accent, letter.base >= 'A' && letter.base <= 'Z', &shape);
    shapes[letter.code - 32] = shape;
  }
  shapes[161 - 32] = Inverted(base('!'));
  shapes[191 - 32] = Inverted(base('?'));
  shapes[176 - 32] = {Circle(0, -9.5, 2.5)};                                        // degree
  shapes[177 - 32] = {{{0, -10}, {0, 4}}, {{-9, -3}, {9, -3}}, {{-9, 9}, {9, 9}}};  // plus-minus
  shapes[183 - 32] = {Diamond(0, -2)};                                              // middle dot
  shapes[215 - 32] = {{{-6, -6}, {6, 6}}, {{6, -6}, {-6, 6}}};                      // multiply
  shapes[247 - 32] = {{{-9, 0}, {9, 0}}, Diamond(0, -5), Diamond(0, 5)};            // divide
  return shapes;
}

// [SECTION] Writing the font file

bool AppendGlyph(const Shape& shape, int code, std::vector<uint8_t>* out) {
  std::vector<uint8_t> strokes;
  const double cx = shape.empty() ? 0 : InkCentre(shape);
  auto map = [&](const Point& p, uint8_t* x, uint8_t* y) {
    const long gx = std::lround(kCentreX + (p.x - cx) * kUnitX);
    const long gy = std::lround(kBaselineY + (kBaseline - p.y) * kUnitY);
    if (gx < 0 || gx > 255 || gy < 0 || gy > 255) return false;
    *x = static_cast<uint8_t>(gx);
    *y = static_cast<uint8_t>(gy);
    return true;
  };
  for (const Polyline& line : shape) {
    // A lone point becomes a stroke of no length, so that it still marks the paper.
    const size_t segments = line.size() == 1 ? 1 : line.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
      uint8_t b[4];
      const Point& a = line[i];
      const Point& z = line.size() == 1 ? line[0] : line[i + 1];
      if (!map(a, &b[0], &b[1]) || !map(z, &b[2], &b[3])) {
        std::fprintf(stderr, "make_stroke_font: glyph %d leaves the cell\n", code);
        return false;
      }
      strokes.insert(strokes.end(), b, b + 4);
    }
  }
  const size_t n = strokes.size() / 4;
  if (n > 255) {
    std::fprintf(stderr, "make_stroke_font: glyph %d has %zu strokes (at most 255)\n", code, n);
    return false;
  }
  out->push_back(static_cast<uint8_t>(n));
  out->insert(out->end(), strokes.begin(), strokes.end());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_stroke_font FONT.jhf OUTPUT.fnt\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "make_stroke_font: cannot read %s\n", argv[1]);
    return 1;
  }
  std::ostringstream contents;
  contents << in.rdbuf();
  std::vector<Shape> hershey;
  std::string error;
  if (!ReadJhf(contents.str(), &hershey, &error)) {
    std::fprintf(stderr, "make_stroke_font: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (hershey.size() < 95) {
    std::fprintf(stderr, "make_stroke_font: %s holds %zu glyphs, not the 95 of ASCII 32..126\n",
                 argv[1], hershey.size());
    return 1;
  }
  const std::vector<Shape> shapes = BuildShapes(hershey);
  std::vector<uint8_t> out;
  for (int code = 32; code <= 255; ++code) {
    if (!AppendGlyph(shapes[code - 32], code, &out)) return 1;
  }
  // Written beside the target and renamed, so an interrupted build leaves no half font.
  if (!platform::WriteFileReplacing(argv[2], out)) {
    std::fprintf(stderr, "make_stroke_font: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
