#include "shell/startup_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/error_flag.h"

namespace {

constexpr int16_t kCga = 1, kHercules = 2, kEga = 4, kVga = 5;

// ShadowBitmap sizes: drawing-area ymax * 96 + 576.
constexpr std::size_t kCgaBitmap = 173 * 96 + 576;
constexpr std::size_t kVgaBitmap = 441 * 96 + 576;

// Byte j of line i: never zero, and different for neighbouring bytes and lines.
uint8_t PictureByte(int i, int j) {
  return static_cast<uint8_t>((i * 31 + j * 7) % 255 + 1);
}

std::vector<uint8_t> Picture(int w, int h, int lines_present) {
  std::vector<uint8_t> file = {static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8),
                               static_cast<uint8_t>(h & 0xFF), static_cast<uint8_t>(h >> 8)};
  for (int i = 0; i < lines_present; ++i) {
    for (int j = 0; j < w; ++j) file.push_back(PictureByte(i, j));
  }
  return file;
}

// The bitmap sits between guard bytes that must stay untouched.
struct GuardedBitmap {
  explicit GuardedBitmap(std::size_t size) : memory(size + 2 * kGuard, 0xCC), size(size) {
    std::fill(memory.begin() + kGuard, memory.end() - kGuard, 0);
  }
  std::span<uint8_t> Span() { return {memory.data() + kGuard, size}; }
  uint8_t At(std::size_t offset) const { return memory[kGuard + offset]; }
  bool GuardsIntact() const {
    return std::all_of(memory.begin(), memory.begin() + kGuard,
                       [](uint8_t b) { return b == 0xCC; }) &&
           std::all_of(memory.end() - kGuard, memory.end(), [](uint8_t b) { return b == 0xCC; });
  }
  std::size_t NonZero() const {
    return std::count_if(memory.begin() + kGuard, memory.end() - kGuard,
                         [](uint8_t b) { return b != 0; });
  }
  static constexpr std::size_t kGuard = 4096;
  std::vector<uint8_t> memory;
  std::size_t size;
};

struct PlacementCase {
  int16_t kind;
  int w, h;
  int first_row, left_column;
};

TEST(StartupPicture, PlacedCentredForTheMode) {
  const PlacementCase cases[] = {
      {kEga, 64, 176, 73, 8},       // (320 - 176) div 2 + 1, (90 - 64) div 2 - 5
      {kVga, 33, 101, 110, 23},     // odd sizes: (320 - 101) div 2 = 109
      {kCga, 64, 176, 3, 8},        // (180 - 176) div 2 + 1
      {kHercules, 64, 176, 73, 3},  // (80 - 64) div 2 - 5
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " w " << c.w << " h " << c.h);
    ClearErrorFlag();
    GuardedBitmap bitmap(kVgaBitmap);
    PlaceStartupPicture(Picture(c.w, c.h, c.h), bitmap.Span(), c.kind);
    EXPECT_FALSE(ErrorFlag);
    for (int i = 0; i < c.h; ++i) {
      for (int j = 0; j < c.w; ++j) {
        ASSERT_EQ(bitmap.At(96 * (c.first_row + i) + c.left_column + j + 1), PictureByte(i, j))
            << "line " << i << " byte " << j;
      }
    }
    EXPECT_EQ(bitmap.NonZero(), static_cast<std::size_t>(c.w * c.h));  // nothing else written
  }
}

TEST(StartupPicture, OversizedPictureIsClippedToTheBitmapAndItsRows) {
  ClearErrorFlag();
  // 400 lines are taken as 350; on CGA the top lines fall above row 0 and the bottom ones below
  // the bitmap; 200 bytes a line are wider than a row.
  GuardedBitmap cga(kCgaBitmap);
  PlaceStartupPicture(Picture(200, 400, 400), cga.Span(), kCga);
  EXPECT_FALSE(ErrorFlag);
  EXPECT_TRUE(cga.GuardsIntact());
  // top = (180 - 350) div 2 = -85: row 0 holds line 84; left = (90 - 200) div 2 - 5 = -60.
  EXPECT_EQ(cga.At(1), PictureByte(84, 60));
  EXPECT_EQ(cga.At(95), PictureByte(84, 154));
  EXPECT_EQ(cga.At(0), 0);  // the unused first byte of every row
  EXPECT_EQ(cga.At(96), 0);
  EXPECT_EQ(cga.At(kCgaBitmap - 1), PictureByte(84 + 178, 154));

  // Hercules with a 90-byte line: left = -10, so the first ten bytes fall off the row.
  GuardedBitmap herc(kVgaBitmap);
  PlaceStartupPicture(Picture(90, 2, 2), herc.Span(), kHercules);
  EXPECT_EQ(herc.At(96 * 160 + 1), PictureByte(0, 10));
  EXPECT_EQ(herc.NonZero(), 2u * 80);

  // A bitmap too small for even the first row of the picture.
  GuardedBitmap tiny(50);
  PlaceStartupPicture(Picture(64, 176, 176), tiny.Span(), kCga);
  EXPECT_TRUE(tiny.GuardsIntact());
}

TEST(StartupPicture, MalformedFileStopsWithTheErrorFlag) {
  struct Case {
    std::vector<uint8_t> file;
    std::size_t placed_lines;
  };
  std::vector<uint8_t> half_line = Picture(8, 10, 4);
  half_line.insert(half_line.end(), {1, 2, 3});
  const Case cases[] = {
      {{}, 0},
      {{8, 0}, 0},              // no height
      {Picture(8, 10, 4), 4},   // ends after four lines
      {half_line, 4},           // ends inside the fifth line
      {Picture(-8, 10, 0), 0},  // negative width
      {Picture(8, -1, 0), 0},   // negative height
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.size());
    ClearErrorFlag();
    GuardedBitmap bitmap(kVgaBitmap);
    PlaceStartupPicture(c.file, bitmap.Span(), kVga);
    EXPECT_TRUE(ErrorFlag);
    EXPECT_EQ(bitmap.NonZero(), c.placed_lines * 8);
    EXPECT_TRUE(bitmap.GuardsIntact());
  }
  ClearErrorFlag();
  GuardedBitmap empty(kVgaBitmap);
  PlaceStartupPicture(Picture(8, 0, 0), empty.Span(), kVga);  // no lines is a valid picture
  EXPECT_FALSE(ErrorFlag);
  EXPECT_EQ(empty.NonZero(), 0u);
}

TEST(StartupPicture, ReadClearsTheBitmapOnlyWhenTheFileOpens) {
  const auto dir =
      std::filesystem::temp_directory_path() /
      ("quenzel-scr-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / kStartupPictureFileName).string();
  std::filesystem::remove(path);

  std::vector<uint8_t> bitmap(kVgaBitmap, 0xAA);
  ClearErrorFlag();
  EXPECT_FALSE(ReadStartupPicture(path, bitmap, kVga));
  EXPECT_FALSE(ErrorFlag);
  EXPECT_TRUE(std::all_of(bitmap.begin(), bitmap.end(), [](uint8_t b) { return b == 0xAA; }));

  const std::vector<uint8_t> picture = Picture(10, 4, 4);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(picture.data()), picture.size());
  EXPECT_TRUE(ReadStartupPicture(path, bitmap, kVga));
  EXPECT_FALSE(ErrorFlag);
  // (320 - 4) div 2 + 1 = 159, (90 - 10) div 2 - 5 = 35
  EXPECT_EQ(bitmap[96 * 159 + 35 + 1], PictureByte(0, 0));
  EXPECT_EQ(std::count(bitmap.begin(), bitmap.end(), 0), static_cast<long>(kVgaBitmap - 40));
  std::filesystem::remove_all(dir);
}

TEST(StartupPicture, BuiltPictureMatchesItsSource) {
  const std::string built = std::string(QUENZEL_BUILD_DATA_DIR) + "/" + kStartupPictureFileName;
  std::ifstream scr(built, std::ios::binary);
  ASSERT_TRUE(scr) << built;
  uint8_t header[4];
  scr.read(reinterpret_cast<char*>(header), 4);
  const int w = header[0] | header[1] << 8, h = header[2] | header[3] << 8;
  EXPECT_GE(w * 8, 400);
  EXPECT_LE(w * 8, 560);
  EXPECT_GT(h, 0);
  EXPECT_LT(h, 300);
  EXPECT_EQ(std::filesystem::file_size(built), static_cast<std::uintmax_t>(4 + w * h));

  std::vector<uint8_t> bitmap(kVgaBitmap);
  ClearErrorFlag();
  ASSERT_TRUE(ReadStartupPicture(built, bitmap, kVga));
  EXPECT_FALSE(ErrorFlag);

  // Every pixel of the source picture shows at its place: ink '#' as a set bit.
  std::ifstream source(std::string(QUENZEL_SOURCE_DIR) + "/data/startup-picture.txt");
  const int top = (320 - h) / 2, left = (90 - w) / 2 - 5;
  int y = 0, ink = 0;
  for (std::string line; std::getline(source, line);) {
    if (!line.empty() && line[0] == ';') continue;
    ASSERT_LT(y, h);
    for (std::size_t x = 0; x < line.size(); ++x) {
      const uint8_t byte = bitmap[96 * (top + 1 + y) + left + x / 8 + 1];
      const bool set = byte & (0x80 >> (x % 8));
      ASSERT_EQ(set, line[x] == '#') << "pixel " << x << ", " << y;
      ink += set;
    }
    ++y;
  }
  EXPECT_EQ(y, h);
  EXPECT_GT(ink, 1000);  // a real picture, not an empty frame
}

}  // namespace
