// The foreign-file readers of FILE/IMPORT and the PIC and screen-window writers of FILE/XTRACT.
#include "output/foreign_import.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "database/object_geometry.h"
#include "database/text_utils.h"
#include "graphics/display.h"

// [SECTION] Point buffer

namespace {

// A point an edit could store: both numbers below the drawing range. A number beyond it would be
// stored as something else (the 6-byte form's largest value, or 0), so such a point is not read.
bool InImportRange(double x, double y) {
  return std::abs(x) < kDrawingRange && std::abs(y) < kDrawingRange;
}

}  // namespace

// Keeps at most kPointBufferSize points per figure; each point past that is only counted in
// dropped, which FlushPoints or the end of an import adds to points_dropped, so an overlong run is
// cut short rather than split.
void AddPoint(PointBuffer& buffer, double x, double y) {
  if (static_cast<int>(buffer.points.size()) < kPointBufferSize) {
    buffer.points.push_back({Real48(x), Real48(y)});
  } else {
    ++buffer.dropped;
  }
}

// Ends the figure the buffer holds and empties it: two points make a LINE, three or more a COMPLX
// through them all, fewer than two nothing. Returns false only when the store refused the object,
// with memory_out set.
bool FlushPoints(PointBuffer& buffer, ImportResult* result) {
  const std::vector<WorldPoint> points = std::move(buffer.points);
  buffer.points.clear();
  result->points_dropped += buffer.dropped;
  buffer.dropped = 0;
  // A lone point or an empty buffer makes no object and is not counted as unreadable.
  if (points.size() < 2) return true;
  ObjectRef made = nullptr;
  if (points.size() == 2) {
    made = NewObject(OBJ_LINE);
    if (made) {
      made->type = OBJ_LINE;
      made->Xr = points[0].X;
      made->Yr = points[0].Y;
      // A LINE is its start plus an offset: points (1,2) and (4,6) give Xr 1, Yr 2, DX 3, DY 4.
      made->DX = points[1].X - points[0].X;
      made->DY = points[1].Y - points[0].Y;
    }
  } else {
    made = MakePolyline(points, static_cast<int>(points.size()), OBJ_COMPLX);
  }
  if (!made) {
    result->memory_out = true;
    return false;
  }
  ++result->objects;
  return true;
}

// [SECTION] Text files

namespace {

// The lines of a text file one after the other, none kept, without their line ends (LF, CR LF
// or a lone CR); a last line without a line end counts, an empty file has none. Only the first
// kImportLineLength characters of a line are taken.
struct TextLineReader {
  std::span<const uint8_t> bytes;
  size_t at = 0;
  bool ended = false;  // at the end-of-file mark of text files from the old system

  // Returns false only when nothing is left or the 0x1A mark was passed; an empty line still
  // returns true, so blank lines reach the caller, where they end point figures.
  bool Next(std::string* line) {
    line->clear();
    if (ended || at >= bytes.size()) return false;
    while (at < bytes.size()) {
      const char c = static_cast<char>(bytes[at++]);
      if (c == '\n' || c == '\r') {
        // CR LF is taken as one line end, so it yields no extra empty line.
        if (c == '\r' && at < bytes.size() && bytes[at] == '\n') ++at;
        return true;
      }
      // Bytes after 0x1A are never read: text before it on the same line is returned, a mark at a
      // line's start yields nothing.
      if (c == 0x1A) {
        ended = true;
        return !line->empty();
      }
      // Characters past the limit are skipped while the line end is still looked for, so a long
      // line stays one line.
      if (static_cast<int>(line->size()) < kImportLineLength) *line += c;
    }
    return true;
  }
};

// A decimal number filling the whole text ("" is not one).
bool ReadDecimal(const std::string& text, double* value) {
  if (text.empty()) return false;
  const char* first = text.data();
  // from_chars does not take a leading '+', so it is skipped here; "+" alone then leaves an empty
  // range, which from_chars refuses.
  if (*first == '+') ++first;
  const char* last = text.data() + text.size();
  const auto [end, ec] = std::from_chars(first, last, *value);
  // The whole text must be the number: "1.5x" stops before 'x' and is refused, as are infinities
  // and NaN.
  return ec == std::errc() && end == last && std::isfinite(*value);
}

}  // namespace

// In IMPORT_ASCII mode each non-empty line becomes a STRING; otherwise lines of "x,y" relative to
// place are gathered into figures that blank lines end. Every line counts in lines.
ImportResult ImportTextLines(std::span<const uint8_t> bytes, const TextImportOptions& options) {
  ImportResult result;
  PointBuffer buffer;
  double x = options.place.X, y = options.place.Y;
  const double height = options.text_height;
  TextLineReader in{bytes};
  std::string line;
  while (in.Next(&line)) {
    ++result.lines;
    if (options.mode == IMPORT_ASCII) {
      if (!line.empty() && !InImportRange(x, y)) {
        ++result.unreadable;
      } else if (!line.empty()) {
        ObjectRef s = NewObject(OBJ_STRING);
        if (!s || !SetObjectText(s, line)) {
          // A STRING that was made but could not take its text is taken back, so the store keeps
          // no empty one.
          if (s) TakeLastObject();
          result.memory_out = true;
          break;
        }
        s->type = OBJ_STRING;
        s->Xr = x;
        s->Yr = y;
        s->DY = height;
        // Width is three quarters of the height; A and B are the cosine and sine of the angle, so
        // angle 0 gives A 1, B 0.
        s->DX = 0.75 * height;
        s->A = std::cos(options.text_angle);
        s->B = std::sin(options.text_angle);
        ++result.objects;
      }
      // Empty lines step down too, so they keep their space between the placed texts.
      y -= 2 * height;
    } else {
      // Blanks go first, so " 1.5 , -2 " reads as 1.5,-2.
      const std::string text = RemoveBlanks(line);
      if (text.empty()) {
        if (!FlushPoints(buffer, &result)) break;
      } else {
        const size_t comma = text.find(',');
        double px = 0, py = 0;
        // "3,4" with place (10,20) adds the point (13,24); "3" without a comma or "3,a" counts as
        // unreadable.
        if (comma == std::string::npos || !ReadDecimal(text.substr(0, comma), &px) ||
            !ReadDecimal(text.substr(comma + 1), &py)) {
          ++result.unreadable;
        } else if (!InImportRange(px + options.place.X, py + options.place.Y)) {
          ++result.unreadable;
        } else {
          AddPoint(buffer, px + options.place.X, py + options.place.Y);
        }
      }
    }
    // progress is called with the line count at 64, 128, and so on.
    if (result.lines % 64 == 0 && options.progress) options.progress(result.lines);
  }
  result.points_dropped += buffer.dropped;
  return result;
}

// [SECTION] HPGL

namespace {

struct ByteReader {
  std::span<const uint8_t> bytes;
  size_t at = 0;

  bool End() const { return at >= bytes.size(); }
  // -1 at the end lets callers tell the end apart from any byte value 0 to 255.
  int Next() { return End() ? -1 : bytes[at++]; }
  int Peek() const { return End() ? -1 : bytes[at]; }
};

// One coordinate pair: blanks and digits build the numbers, the first other character ends the
// first, the second ends the second. An empty number is 0.
void ReadHpglPair(ByteReader& in, double* x, double* y) {
  double values[2] = {0, 0};
  for (double& value : values) {
    for (;;) {
      const int c = in.Next();
      if (c < 0) return;
      if (c == ' ') continue;
      if (c < '0' || c > '9') break;
      // The cap keeps a long digit run finite; a minus sign or decimal point is no digit and ends
      // a number.
      value = std::min(value * 10 + (c - '0'), 1e15);
    }
  }
  *x = values[0];
  *y = values[1];
}

}  // namespace

// Scans for two-letter commands: MA and PU end the current figure; DA, PA and PD followed by a
// pair add a point. Every other byte is passed over.
ImportResult ImportHpglBytes(std::span<const uint8_t> bytes, WorldPoint place) {
  ImportResult result;
  PointBuffer buffer;
  ByteReader in{bytes};
  while (!in.End() && !result.memory_out) {
    const int c = in.Next();
    if (c != 'P' && c != 'D' && c != 'M') continue;
    const int d = in.Next();
    const bool flush = (c == 'M' && d == 'A') || (c == 'P' && d == 'U');
    const bool pair = (c == 'D' && d == 'A') || (c == 'P' && (d == 'A' || d == 'D'));
    if (flush) {
      FlushPoints(buffer, &result);
    } else if (pair && in.Peek() != ';') {
      double x = 0, y = 0;
      ReadHpglPair(in, &x, &y);
      if (InImportRange(x + place.X, y + place.Y)) {
        AddPoint(buffer, x + place.X, y + place.Y);
      } else {
        ++result.unreadable;
      }
    }
  }
  result.points_dropped += buffer.dropped;
  return result;
}

// [SECTION] PIC

const uint8_t kPicHeader[kPicHeaderSize] = {0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x08, 0x00, 0x44,
                                            0x00, 0x00, 0x00, 0x00, 0x0C, 0x7F, 0x09, 0x06};

bool HasPicHeader(std::span<const uint8_t> bytes) {
  return bytes.size() >= kPicHeaderSize &&
         std::equal(kPicHeader, kPicHeader + kPicHeaderSize, bytes.begin());
}

namespace {

// Words are big-endian and signed: bytes FF FE give -2. Fails only when the file ends inside the
// word.
bool ReadPicWord(ByteReader& in, int* value) {
  const int hi = in.Next(), lo = in.Next();
  if (lo < 0) return false;
  *value = static_cast<int16_t>(static_cast<uint16_t>((hi << 8) | lo));
  return true;
}

bool ReadPicPoint(ByteReader& in, WorldPoint* p) {
  int x = 0, y = 0;
  if (!ReadPicWord(in, &x) || !ReadPicWord(in, &y)) return false;
  *p = {Real48(x), Real48(y)};
  return true;
}

// Moves a PIC text by its position code; w is the width of the whole text.
void PlacePicText(ObjectRecord& s, int position, int direction, double w) {
  const double h = s.DY;
  double x = s.Xr, y = s.Yr;
  switch (position) {
    case 0:
      x -= w / 2, y -= h / 2;
      break;
    case 1:
      y -= h / 2;
      break;
    case 2:
      if (direction == 0) {
        x -= w / 2, y -= h;
      } else {
        y -= w / 2;
      }
      break;
    case 3:
      x -= w, y -= h / 2;
      break;
    case 4:
      x -= w / 2, y += h / 4;
      break;
    case 5:
      y -= h;
      break;
    case 6:
      x -= w, y -= h;
      break;
    case 8:
      x += w;
      break;
    default:
      break;
  }
  s.Xr = x;
  s.Yr = y;
}

}  // namespace

ImportResult ImportPicBytes(std::span<const uint8_t> bytes) {
  ImportResult result;
  // Reading starts after the header; a file shorter than the header reads nothing.
  ByteReader in{bytes, std::min<size_t>(bytes.size(), kPicHeaderSize)};
  WorldPoint current{};
  // The size set by 0xAC and the fill set by 0xB0 to 0xBF apply to every later text and polygon.
  int text_w = 0, text_h = 0, fill = 1;
  while (!in.End() && !result.memory_out && !result.truncated) {
    const int op = in.Next();
    ++result.lines;
    // The count byte n is followed by n + 1 points, so 0 gives one point and 255 gives 256.
    if (op == 0xD0 || op == 0x30) {
      const int n = in.Next();
      std::vector<WorldPoint> points(n < 0 ? 0 : n + 1);
      for (WorldPoint& p : points) {
        if (!ReadPicPoint(in, &p)) {
          result.truncated = true;
          break;
        }
      }
      if (result.truncated) break;
      ObjectRef c = MakePolyline(points, static_cast<int>(points.size()), OBJ_COMPLX);
      if (!c) {
        result.memory_out = true;
        break;
      }
      c->FILL = static_cast<uint8_t>(fill);
      ++result.objects;
    } else if (op == 0xA0) {
      // 0xA0 moves the current point without drawing; 0xA2 below draws a LINE from it and moves it
      // to the line's end.
      if (!ReadPicPoint(in, &current)) result.truncated = true;
    } else if (op == 0xA2) {
      WorldPoint to{};
      if (!ReadPicPoint(in, &to)) {
        result.truncated = true;
        break;
      }
      ObjectRef l = NewObject(OBJ_LINE);
      if (!l) {
        result.memory_out = true;
        break;
      }
      l->type = OBJ_LINE;
      l->Xr = current.X;
      l->Yr = current.Y;
      l->DX = to.X - current.X;
      l->DY = to.Y - current.Y;
      current = to;
      ++result.objects;
    } else if (op == 0xA7) {
      if (in.Next() < 0) result.truncated = true;
    } else if (op == 0xA8) {
      // The byte after 0xA8 holds the position code in its low four bits and the direction in its
      // high four; the text runs to a 0 byte and keeps its first 80 characters.
      const int p = in.Next();
      std::string text;
      int c = 0;
      while ((c = in.Next()) > 0) {
        if (text.size() < 80) text += static_cast<char>(c);
      }
      if (c < 0) {
        result.truncated = true;
        break;
      }
      ObjectRef s = NewObject(OBJ_STRING);
      if (!s || !SetObjectText(s, text)) {
        if (s) TakeLastObject();
        result.memory_out = true;
        break;
      }
      const int direction = (p >> 4) & 0x0F;
      // Each direction step turns the text by 1.5708 radians: direction 1 gives A near 0 and B
      // near 1.
      const double angle = direction * 1.5708;
      s->type = OBJ_STRING;
      s->Xr = current.X;
      s->Yr = current.Y;
      s->DX = text_w;
      s->DY = text_h;
      s->A = std::cos(angle);
      s->B = std::sin(angle);
      // The whole text's width is character width times count: width 8 and five characters give
      // 40.
      PlacePicText(*s, p & 0x0F, direction, double(s->DX) * static_cast<double>(text.size()));
      ++result.objects;
    } else if (op == 0xAC) {
      if (!ReadPicWord(in, &text_w) || !ReadPicWord(in, &text_h)) result.truncated = true;
    } else if (op >= 0xB0 && op <= 0xBF) {
      fill = op & 0x0F;
    } else if (op != 0x60) {
      ++result.unreadable;
    }
  }
  return result;
}

// [SECTION] PIC writer

namespace {

void PutWord(std::vector<uint8_t>& bytes, int value) {
  const uint16_t v = static_cast<uint16_t>(static_cast<int16_t>(value));
  bytes.push_back(static_cast<uint8_t>(v >> 8));
  bytes.push_back(static_cast<uint8_t>(v & 0xFF));
}

}  // namespace

int PicCoordinate(double value) {
  if (!std::isfinite(value)) return 0;
  // Rounds into the signed 16-bit range PutWord writes: 40000 becomes 32767, -1.5 becomes -2.
  return static_cast<int>(std::lround(std::clamp(value, -32768.0, 32767.0)));
}

// HasPicHeader accepts only bytes that start with the header, so this must come before the other
// writers, and EndPic last.
void BeginPic(PicWriter& w) {
  w.bytes.assign(kPicHeader, kPicHeader + kPicHeaderSize);
  w.bytes.insert(w.bytes.end(), {0xA7, 0x01, 0xB0});
}

void PicMove(PicWriter& w, int x, int y) {
  w.bytes.push_back(0xA0);
  PutWord(w.bytes, x);
  PutWord(w.bytes, y);
}

void PicDraw(PicWriter& w, int x, int y) {
  w.bytes.push_back(0xA2);
  PutWord(w.bytes, x);
  PutWord(w.bytes, y);
}

void PicText(PicWriter& w, int width, int height, const std::string& text) {
  w.bytes.push_back(0xAC);
  PutWord(w.bytes, width);
  PutWord(w.bytes, height);
  w.bytes.push_back(0xA8);
  // Position code 7 with direction 0 matches no case in PlacePicText, so the reader leaves the
  // text at the current point.
  w.bytes.push_back(0x07);
  for (char c : text) {
    // The text stops at its first 0 character, since the reader takes a 0 byte as the text's end.
    if (c == 0) break;
    w.bytes.push_back(static_cast<uint8_t>(c));
  }
  w.bytes.push_back(0x00);
}

void PicPolygon(PicWriter& w, std::span<const int> xs, std::span<const int> ys) {
  // The count byte holds n - 1, so at most 256 points fit; any more are left out.
  const size_t n = std::min({xs.size(), ys.size(), size_t{256}});
  if (n == 0) return;
  w.bytes.push_back(0xD0);
  w.bytes.push_back(static_cast<uint8_t>(n - 1));
  for (size_t i = 0; i < n; ++i) {
    PutWord(w.bytes, xs[i]);
    PutWord(w.bytes, ys[i]);
  }
}

void EndPic(PicWriter& w) {
  w.bytes.push_back(0x60);
}

// [SECTION] Screen window file

std::vector<uint8_t> EncodeScreenWindow(std::span<const uint8_t> shadow, int x1, int y1, int x2,
                                        int y2) {
  std::vector<uint8_t> out;
  // Bounds are inclusive: x1 0 and x2 15 give width 16.
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  // The words here are little-endian, unlike the big-endian words of the PIC writer.
  const auto put = [&out](int v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  };
  put(w);
  put(h);
  // Each row takes w / 8 whole bytes from column x1 / 8 on; width 16 gives two bytes per row.
  const int row_bytes = std::max(w, 0) / 8;
  for (int y = y1; y <= y2; ++y) {
    for (int k = 0; k < row_bytes; ++k) {
      const int column = x1 / 8 + k;
      uint8_t byte = 0;
      // Rows or columns outside the shadow, and offsets past its end, give 0 bytes, so every row
      // keeps the same length.
      if (y >= 0 && column >= 0 && column < kShadowColumns) {
        const size_t at = ShadowOffset(y, column);
        if (at < shadow.size()) byte = shadow[at];
      }
      out.push_back(byte);
    }
  }
  return out;
}
