// The glyph table and the font file's decoding and encoding, from bytes.
#include "database/stroke_font_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "database/error_flag.h"
#include "database/memory_budget.h"
#include "platform/files.h"

namespace {

// A font file image: every record empty except the given glyphs.
std::vector<uint8_t> FontBytes(const std::vector<std::pair<int, Glyph>>& glyphs) {
  std::vector<uint8_t> bytes;
  for (int code = 32; code <= 255; ++code) {
    auto it =
        std::find_if(glyphs.begin(), glyphs.end(), [&](const auto& g) { return g.first == code; });
    if (it == glyphs.end()) {
      bytes.push_back(0);
    } else {
      bytes.insert(bytes.end(), it->second.begin(), it->second.end());
    }
  }
  return bytes;
}

Glyph OneStroke(int x1, int y1, int x2, int y2) {
  return {1, static_cast<uint8_t>(x1), static_cast<uint8_t>(y1), static_cast<uint8_t>(x2),
          static_cast<uint8_t>(y2)};
}

class StrokeFontFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetStrokeFont();
    ResetMemoryBudget();
    ClearErrorFlag();
  }
  void TearDown() override {
    ResetStrokeFont();
    ClearErrorFlag();
  }
};

TEST_F(StrokeFontFileTest, AllEmptyFileIs224BytesAndDecodesEmpty) {
  const std::vector<uint8_t> empty = FontBytes({});
  ASSERT_EQ(empty.size(), 224u);
  StrokeFont.altered = true;
  StrokeFont.file_name = "mine.fnt";
  EXPECT_TRUE(DecodeFont(empty));
  for (int code = 32; code <= 255; ++code) EXPECT_EQ(FindGlyph(code), nullptr) << code;
  EXPECT_EQ(EncodeFont(), empty);
  EXPECT_EQ(MemoryBudget.used, 0);
  EXPECT_FALSE(ErrorFlag);
  // Name and altered flag belong to the callers that read and write files.
  EXPECT_TRUE(StrokeFont.altered);
  EXPECT_EQ(StrokeFont.file_name, "mine.fnt");
}

TEST_F(StrokeFontFileTest, GlyphBlocksAreKeptAsInTheFileAndCharged) {
  const Glyph a = {2, 0, 0, 10, 20, 30, 40, 50, 60};
  const Glyph tilde = OneStroke(1, 2, 3, 4);
  const std::vector<uint8_t> file = FontBytes({{'A', a}, {255, tilde}});
  // Bytes after the last record are not part of the font.
  std::vector<uint8_t> longer = file;
  longer.push_back(7);
  ASSERT_TRUE(DecodeFont(longer));
  ASSERT_NE(FindGlyph('A'), nullptr);
  EXPECT_EQ(*FindGlyph('A'), a);
  EXPECT_EQ(*FindGlyph(255), tilde);
  EXPECT_EQ(FindGlyph(31), nullptr);
  EXPECT_EQ(FindGlyph(256), nullptr);
  EXPECT_EQ(MemoryBudget.used, 9 + 5);
  EXPECT_EQ(EncodeFont(), file);
  ResetStrokeFont();
  EXPECT_EQ(MemoryBudget.used, 0);
}

TEST_F(StrokeFontFileTest, EmptyRecordKeepsThePreviousGlyph) {
  const Glyph a1 = OneStroke(1, 1, 2, 2), a2 = OneStroke(9, 9, 8, 8), b = OneStroke(5, 5, 6, 6);
  ASSERT_TRUE(DecodeFont(FontBytes({{'A', a1}, {'B', b}})));
  ASSERT_TRUE(DecodeFont(FontBytes({{'A', a2}})));
  EXPECT_EQ(*FindGlyph('A'), a2);
  EXPECT_EQ(*FindGlyph('B'), b);
  // The replaced block went back to the budget.
  EXPECT_EQ(MemoryBudget.used, 10);
}

TEST_F(StrokeFontFileTest, BytesCutShortStopAndKeepWhatWasTaken) {
  struct Case {
    const char* what;
    size_t keep;  // bytes of the full file kept
  };
  // The file: 'A' one stroke (5 bytes at offset 33), 'B' two strokes (9 bytes after it).
  const std::vector<uint8_t> full =
      FontBytes({{'A', OneStroke(1, 1, 2, 2)}, {'B', Glyph{2, 1, 2, 3, 4, 5, 6, 7, 8}}});
  const Case cases[] = {
      {"inside the strokes of B", 33 + 5 + 1 + 6},
      {"before the count of B", 33 + 5},
      {"before the last record", full.size() - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetStrokeFont();
    ClearErrorFlag();
    EXPECT_FALSE(DecodeFont(std::span(full).first(c.keep)));
    EXPECT_TRUE(ErrorFlag);
    EXPECT_NE(FindGlyph('A'), nullptr);
    EXPECT_EQ(FindGlyph('B') != nullptr, c.keep == full.size() - 1);
  }
  ResetStrokeFont();
  ClearErrorFlag();
  EXPECT_FALSE(DecodeFont({}));
  EXPECT_TRUE(ErrorFlag);
}

TEST_F(StrokeFontFileTest, GlyphRefusedByTheBudgetStopsTheDecoding) {
  SetMemoryBudget(7);
  EXPECT_FALSE(DecodeFont(FontBytes({{'A', OneStroke(1, 1, 2, 2)}, {'B', OneStroke(3, 3, 4, 4)}})));
  EXPECT_TRUE(ErrorFlag);
  EXPECT_NE(FindGlyph('A'), nullptr);
  EXPECT_EQ(FindGlyph('B'), nullptr);
  EXPECT_EQ(MemoryBudget.used, 5);
}

TEST_F(StrokeFontFileTest, SetGlyphRefusesMalformedBlocks) {
  EXPECT_FALSE(SetGlyph('A', {}));
  EXPECT_FALSE(SetGlyph('A', {0}));
  EXPECT_FALSE(SetGlyph('A', {2, 1, 2, 3, 4}));
  EXPECT_FALSE(SetGlyph(31, OneStroke(1, 1, 2, 2)));
  EXPECT_EQ(MemoryBudget.used, 0);
  EXPECT_TRUE(SetGlyph(32, OneStroke(1, 1, 2, 2)));
}

// [SECTION] The generated font

class GeneratedFontTest : public StrokeFontFileTest {
 protected:
  void SetUp() override {
    StrokeFontFileTest::SetUp();
    ASSERT_TRUE(platform::ReadWholeFile(
        platform::JoinPath(QUENZEL_BUILD_DATA_DIR, kDefaultFontFile), &file_));
    ASSERT_TRUE(DecodeFont(file_));
  }
  // The glyph's extent in glyph units: x min, x max, y min, y max.
  static std::array<int, 4> Extent(int code) {
    const Glyph* g = FindGlyph(code);
    std::array<int, 4> e = {255, 0, 255, 0};
    for (int i = 0; i < (*g)[0]; ++i) {
      for (int k = 0; k < 2; ++k) {
        const int x = (*g)[1 + 4 * i + 2 * k], y = (*g)[2 + 4 * i + 2 * k];
        e = {std::min(e[0], x), std::max(e[1], x), std::min(e[2], y), std::max(e[3], y)};
      }
    }
    return e;
  }

  std::vector<uint8_t> file_;
};

TEST_F(GeneratedFontTest, EncodingRightAfterDecodingIsByteIdentical) {
  EXPECT_EQ(EncodeFont(), file_);
}

TEST_F(GeneratedFontTest, CoversAsciiWithTheDocumentedLayout) {
  for (int code = 33; code <= 126; ++code) EXPECT_NE(FindGlyph(code), nullptr) << code;
  EXPECT_EQ(FindGlyph(' '), nullptr);
  for (int code : {0xC0, 0xC7, 0xD6, 0xE9, 0xF1, 0xFC, 0xFF}) {
    EXPECT_NE(FindGlyph(code), nullptr) << code;
  }
  struct Case {
    int code;
    int ymin, ymax;
  };
  // Baseline at 60, capitals up to 218, x-height 165, descenders to 8, brackets 8..248,
  // accents over capitals up to 255, the cedilla down to 26.
  const Case cases[] = {{'H', 60, 218}, {'x', 60, 165},  {'g', 8, 165},
                        {'(', 8, 248},  {0xC9, 60, 255}, {0xE7, 26, 165}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::array<int, 4> e = Extent(c.code);
    EXPECT_EQ(e[2], c.ymin);
    EXPECT_EQ(e[3], c.ymax);
    // Ink centred on the cell.
    EXPECT_EQ(e[0] + e[1], 256);
  }
}

}  // namespace
