// The stroked font: glyph table, font file reading and writing, and text stroking.
#include "graphics/stroke_font.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "database/error_flag.h"
#include "database/memory_budget.h"
#include "database/real48.h"
#include "graphics/display.h"
#include "graphics/segment_sink.h"
#include "graphics/view.h"
#include "platform/files.h"

// [SECTION] Glyph table

void ResetStrokeFont() {
  for (Glyph& glyph : StrokeFont.glyphs) ReleaseMemory(static_cast<int64_t>(glyph.size()));
  StrokeFont = StrokeFontState{};
}

const Glyph* FindGlyph(int code) {
  if (code < kFontFirstCode || code >= kFontFirstCode + kFontGlyphCount) return nullptr;
  const Glyph& glyph = StrokeFont.glyphs[code - kFontFirstCode];
  return glyph.empty() ? nullptr : &glyph;
}

bool SetGlyph(int code, Glyph glyph) {
  if (code < kFontFirstCode || code >= kFontFirstCode + kFontGlyphCount) return false;
  if (glyph.empty() || glyph[0] == 0 || glyph.size() != 1 + 4 * static_cast<size_t>(glyph[0])) {
    return false;
  }
  if (!ChargeMemory(static_cast<int64_t>(glyph.size()))) return false;
  // The replaced block goes back to the budget rather than being abandoned.
  Glyph& entry = StrokeFont.glyphs[code - kFontFirstCode];
  ReleaseMemory(static_cast<int64_t>(entry.size()));
  entry = std::move(glyph);
  return true;
}

// [SECTION] Files

namespace {

std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

}  // namespace

std::string FindFileIgnoringCase(const std::string& directory, const std::string& name) {
  if (name.empty()) return "";
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string exact = JoinPath(directory, name);
  if (fs::is_regular_file(exact, ec)) return exact;
  const std::string wanted = Lowered(name);
  std::string found;
  const fs::path dir = directory.empty() ? fs::path(".") : fs::path(directory);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string candidate = it->path().filename().string();
    if (Lowered(candidate) != wanted || !it->is_regular_file(ec)) continue;
    // Several spellings of one name: take the first in byte order, so the choice is stable.
    if (found.empty() || candidate < found) found = candidate;
  }
  return found.empty() ? "" : JoinPath(directory, found);
}

std::vector<std::string> FontSearchDirectories(const std::string& start_dir) {
  std::vector<std::string> directories = {start_dir};
#ifdef QUENZEL_DATA_INSTALL_DIR
  directories.push_back(QUENZEL_DATA_INSTALL_DIR);
#endif
#ifdef QUENZEL_BUILD_DATA_DIR
  directories.push_back(QUENZEL_BUILD_DATA_DIR);
#endif
  return directories;
}

bool ReadFont(const std::vector<std::string>& directories, const std::string& name) {
  StrokeFont.file_name = name.substr(0, kStrokeFontNameMax);
  const std::string& file_name = StrokeFont.file_name;
  ShowPromptLine("Reading Stroked Font . . . " + file_name, 1);
  StrokeFont.altered = false;
  std::string path;
  for (const std::string& directory : directories) {
    path = FindFileIgnoringCase(directory, file_name);
    if (!path.empty()) break;
  }
  std::ifstream in;
  if (!path.empty()) in.open(path, std::ios::binary);
  if (!in.is_open()) {
    ShowPromptLine("No Font Found!", 1);
    return false;
  }
  for (int code = kFontFirstCode; code < kFontFirstCode + kFontGlyphCount; ++code) {
    const int count = in.get();
    if (count == std::char_traits<char>::eof()) {
      SetErrorFlag();
      return false;
    }
    if (count == 0) continue;
    Glyph glyph(1 + 4 * static_cast<size_t>(count));
    glyph[0] = static_cast<uint8_t>(count);
    in.read(reinterpret_cast<char*>(glyph.data() + 1), static_cast<std::streamsize>(4 * count));
    // A record cut short is not installed: half a glyph would draw stray strokes.
    if (in.gcount() != 4 * count || !SetGlyph(code, std::move(glyph))) {
      SetErrorFlag();
      return false;
    }
  }
  return true;
}

bool ReadFont(const std::string& directory, const std::string& name) {
  return ReadFont(std::vector<std::string>{directory}, name);
}

std::vector<uint8_t> EncodeFont() {
  std::vector<uint8_t> bytes;
  for (const Glyph& glyph : StrokeFont.glyphs) {
    if (glyph.empty()) {
      bytes.push_back(0);
    } else {
      bytes.insert(bytes.end(), glyph.begin(), glyph.end());
    }
  }
  return bytes;
}

bool WriteFontFile(const std::string& path) {
  if (platform::WriteFileReplacing(path, EncodeFont())) return true;
  SetErrorFlag();
  return false;
}

bool SaveFont(const std::string& directory, const std::string& name) {
  StrokeFont.file_name = name.substr(0, kStrokeFontNameMax);
  const std::string& file_name = StrokeFont.file_name;
  ShowPromptLine("Saving Stroked Font . . . " + file_name, 1);
  if (file_name.empty()) {
    SetErrorFlag();
    return false;
  }
  // Over the file the font came from even when the name was typed in another case.
  std::string path = FindFileIgnoringCase(directory, file_name);
  if (path.empty()) path = JoinPath(directory, file_name);
  return WriteFontFile(path);
}

bool SaveFontIfAltered(const std::string& directory, FontNameQuestion ask) {
  if (!StrokeFont.altered) return false;
  std::string name = StrokeFont.file_name;
  if (ask && !ask(&name)) return false;
  return SaveFont(directory, name);
}

// [SECTION] Stroking text

namespace {

int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

bool InsideClipWindow(int64_t x, int64_t y) {
  return x >= 0 && x <= Display.clip.width && y >= 0 && y <= Display.clip.height;
}

}  // namespace

TextLayout MakeTextLayout(double width, double height, double c, double s) {
  TextLayout layout;
  layout.c = c;
  layout.s = s;
  const double scale_x = View.ScaleX, scale_y = View.ScaleY;
  const double kx = width / kFontCellUnits, ky = height / kFontCellUnits;
  layout.e1 = RoundToInt16(s * height * scale_x);
  layout.e2 = RoundToInt16(c * width * scale_x);
  layout.e3 = RoundToInt16(c * height * scale_y);
  layout.e4 = RoundToInt16(s * width * scale_y);
  if (std::fabs(s) < 0.001) {
    layout.orientation = TEXT_HORIZONTAL;
  } else if (std::fabs(c) < 0.001) {
    layout.orientation = TEXT_VERTICAL;
  } else {
    layout.orientation = TEXT_GENERAL;
  }
  // Horizontal text takes sin as 0, vertical text cos as 0.
  const double cc = layout.orientation == TEXT_VERTICAL ? 0 : c;
  const double ss = layout.orientation == TEXT_HORIZONTAL ? 0 : s;
  layout.ax = kx * cc * scale_x;
  layout.bx = ky * ss * scale_x;
  layout.ay = kx * ss * scale_y;
  layout.by = ky * cc * scale_y;
  return layout;
}

void DrawChar(int code, int32_t x, int32_t y, const TextLayout& layout) {
  const int64_t e1 = layout.e1, e2 = layout.e2, e3 = layout.e3, e4 = layout.e4;
  if (!InsideClipWindow(x, y) && !InsideClipWindow(x + e2, y - e4) &&
      !InsideClipWindow(x + e2 - e1, y - e3 - e4) && !InsideClipWindow(x - e1, y - e3)) {
    return;
  }
  const Glyph* glyph = FindGlyph(code);
  if (!glyph) return;
  auto point_x = [&](int gx, int gy) {
    return Clamp32(x + int64_t{RoundToInt16(gx * layout.ax - gy * layout.bx)});
  };
  auto point_y = [&](int gx, int gy) {
    return Clamp32(y - int64_t{RoundToInt16(gx * layout.ay + gy * layout.by)});
  };
  const uint8_t* stroke = glyph->data() + 1;
  for (int i = 0; i < (*glyph)[0]; ++i, stroke += 4) {
    EmitSegment(point_x(stroke[0], stroke[1]), point_y(stroke[0], stroke[1]),
                point_x(stroke[2], stroke[3]), point_y(stroke[2], stroke[3]));
  }
}

void StrokeText(std::string_view text, double x, double y, double width, double height, double c,
                double s) {
  const TextLayout layout = MakeTextLayout(width, height, c, s);
  for (const char ch : text) {
    DrawChar(static_cast<unsigned char>(ch), ToScreenX(x), ToScreenY(y), layout);
    x += c * width;
    y += s * width;
  }
}
