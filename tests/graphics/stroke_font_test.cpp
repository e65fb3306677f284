/*
 * Tests the stroked-font store: reading font files into per-code glyph blocks, charging those
 * blocks to the memory budget, saving through a temporary file, and stroking text through the
 * segment sink. The helpers build font images as 224 records for codes 32 to 255, each a stroke
 * count followed by four coordinate bytes per stroke. Each fixture resets the platform, display,
 * font, budget, view and error flag, and gives the test its own scratch directory. Strokes are
 * gathered by swapping CaptureSegment into CurrentSegmentSink for a scope, so expected pixel
 * segments can be compared exactly.
 */
#include "graphics/stroke_font.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "database/error_flag.h"
#include "database/memory_budget.h"
#include "database/scoped_value.h"
#include "graphics/display.h"
#include "graphics/segment_sink.h"
#include "graphics/view.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

// One emitted line in pixel coordinates; defaulted equality lets whole vectors of captures be
// compared with EXPECT_EQ.
struct Segment {
  int32_t x1, y1, x2, y2;
  bool operator==(const Segment&) const = default;
};

// Global because CaptureSegment is a plain function installed as the sink and cannot carry state;
// SetUp and tests clear it between runs.
std::vector<Segment> captured;

void CaptureSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  captured.push_back({x1, y1, x2, y2});
}

// Reads the whole file through istreambuf_iterator; a file that cannot be opened gives an empty
// vector.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Truncates, so rewriting a shorter image never leaves stale tail bytes behind.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A font file image: every record empty except the given glyphs.
std::vector<uint8_t> FontBytes(const std::vector<std::pair<int, Glyph>>& glyphs) {
  // Walks codes in file order; codes without a glyph get a single zero count byte, so an all-empty
  // font is 255 - 32 + 1 = 224 bytes.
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

// Builds a one-stroke block of five bytes; arguments are narrowed to uint8_t, so glyph coordinates
// range 0..255.
Glyph OneStroke(int x1, int y1, int x2, int y2) {
  return {1, static_cast<uint8_t>(x1), static_cast<uint8_t>(y1), static_cast<uint8_t>(x2),
          static_cast<uint8_t>(y2)};
}

class StrokeFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The platform state is reset first so the display and font setup that follow start from a
    // clean platform.
    platform::ResetPlatformState();
    ResetDisplay();
    ASSERT_TRUE(SetupDisplay(SCREEN_VGA));
    ResetStrokeFont();
    ResetMemoryBudget();
    ResetView();
    ClearErrorFlag();
    captured.clear();
    // The process id and test name make the directory unique per test and per process, and
    // remove_all clears leftovers of an earlier crashed run.
    dir_ = fs::temp_directory_path() /
           ("quenzel_font_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    ResetStrokeFont();
    ResetDisplay();
    ResetView();
    ClearErrorFlag();
    fs::remove_all(dir_);
  }
  // Ends with a slash because the font calls join directory and name by concatenation, as the
  // Dir() + "nfont.fnt" expectation shows.
  std::string Dir() const { return dir_.string() + "/"; }

  fs::path dir_;
};

// [SECTION] Reading

TEST_F(StrokeFontTest, AllEmptyFileIs224BytesAndReadsEmpty) {
  WriteBytes(dir_ / "empty.fnt", FontBytes({}));
  ASSERT_EQ(fs::file_size(dir_ / "empty.fnt"), 224u);
  // Set beforehand to show that a successful read clears the altered mark.
  StrokeFont.altered = true;
  EXPECT_TRUE(ReadFont(Dir(), "empty.fnt"));
  EXPECT_EQ(LastPrompt(), "Reading Stroked Font . . . empty.fnt");
  EXPECT_FALSE(StrokeFont.altered);
  // Zero-count records leave no glyph at all rather than an empty one.
  for (int code = 32; code <= 255; ++code) EXPECT_EQ(FindGlyph(code), nullptr) << code;
  EXPECT_EQ(EncodeFont(), FontBytes({}));
  EXPECT_EQ(MemoryBudget.used, 0);
  EXPECT_FALSE(ErrorFlag);
}

TEST_F(StrokeFontTest, GlyphBlocksAreKeptAsInTheFileAndCharged) {
  const Glyph a = {2, 0, 0, 10, 20, 30, 40, 50, 60};
  const Glyph tilde = OneStroke(1, 2, 3, 4);
  WriteBytes(dir_ / "f.fnt", FontBytes({{'A', a}, {255, tilde}}));
  ASSERT_TRUE(ReadFont(Dir(), "f.fnt"));
  ASSERT_NE(FindGlyph('A'), nullptr);
  EXPECT_EQ(*FindGlyph('A'), a);
  EXPECT_EQ(*FindGlyph(255), tilde);
  // Codes outside 32..255 find nothing rather than indexing past the table.
  EXPECT_EQ(FindGlyph(31), nullptr);
  EXPECT_EQ(FindGlyph(256), nullptr);
  // Each glyph is charged its block size: 1 + 4·2 = 9 bytes for A and 1 + 4 = 5 for code 255.
  EXPECT_EQ(MemoryBudget.used, 9 + 5);
  ResetStrokeFont();
  EXPECT_EQ(MemoryBudget.used, 0);
}

TEST_F(StrokeFontTest, NameMatchesWithoutRegardToCase) {
  WriteBytes(dir_ / "nfont.fnt", FontBytes({{'A', OneStroke(1, 1, 2, 2)}}));
  EXPECT_TRUE(ReadFont(Dir(), "NFONT.FNT"));
  EXPECT_NE(FindGlyph('A'), nullptr);
  // The requested spelling is kept as the font name, not the spelling found on disk.
  EXPECT_EQ(StrokeFont.file_name, "NFONT.FNT");
  EXPECT_EQ(FindFileIgnoringCase(Dir(), "NFont.Fnt"), Dir() + "nfont.fnt");
  EXPECT_EQ(FindFileIgnoringCase(Dir(), "other.fnt"), "");
}

TEST_F(StrokeFontTest, MissingFileLeavesTheFontAsItWas) {
  WriteBytes(dir_ / "a.fnt", FontBytes({{'A', OneStroke(1, 1, 2, 2)}}));
  ASSERT_TRUE(ReadFont(Dir(), "a.fnt"));
  StrokeFont.altered = true;
  EXPECT_FALSE(ReadFont(Dir(), "none.fnt"));
  EXPECT_EQ(LastPrompt(), "No Font Found!");
  EXPECT_NE(FindGlyph('A'), nullptr);
  // A failed lookup still clears the altered mark but raises no error flag, unlike a damaged file.
  EXPECT_FALSE(StrokeFont.altered);
  EXPECT_FALSE(ErrorFlag);
}

TEST_F(StrokeFontTest, DirectoriesAreSearchedInOrder) {
  fs::create_directories(dir_ / "start");
  fs::create_directories(dir_ / "data");
  const std::string start = Dir() + "start/", data = Dir() + "data/";
  WriteBytes(dir_ / "data" / "nfont.fnt", FontBytes({{'D', OneStroke(1, 1, 2, 2)}}));
  // The first directory has no file, so the second is searched and supplies 'D'.
  ASSERT_TRUE(ReadFont({start, data}, "nfont.fnt"));
  EXPECT_NE(FindGlyph('D'), nullptr);

  ResetStrokeFont();
  // Now the first directory holds the file, in another case, and it wins; 'D' from the later
  // directory must not load.
  WriteBytes(dir_ / "start" / "NFONT.FNT", FontBytes({{'S', OneStroke(1, 1, 2, 2)}}));
  ASSERT_TRUE(ReadFont({start, data}, "nfont.fnt"));
  EXPECT_NE(FindGlyph('S'), nullptr);
  EXPECT_EQ(FindGlyph('D'), nullptr);

  // Only the first and last entries are checked: the given start directory and the build data
  // directory.
  const std::vector<std::string> path = FontSearchDirectories("/somewhere/");
  ASSERT_EQ(path.size(), 3u);
  EXPECT_EQ(path[0], "/somewhere/");
  EXPECT_EQ(path[2], QUENZEL_BUILD_DATA_DIR);
}

TEST_F(StrokeFontTest, EmptyRecordKeepsThePreviousGlyph) {
  const Glyph a1 = OneStroke(1, 1, 2, 2), a2 = OneStroke(9, 9, 8, 8), b = OneStroke(5, 5, 6, 6);
  WriteBytes(dir_ / "one.fnt", FontBytes({{'A', a1}, {'B', b}}));
  WriteBytes(dir_ / "two.fnt", FontBytes({{'A', a2}}));
  ASSERT_TRUE(ReadFont(Dir(), "one.fnt"));
  ASSERT_TRUE(ReadFont(Dir(), "two.fnt"));
  EXPECT_EQ(*FindGlyph('A'), a2);
  EXPECT_EQ(*FindGlyph('B'), b);
  // The replaced block went back to the budget.
  EXPECT_EQ(MemoryBudget.used, 10);
}

TEST_F(StrokeFontTest, FileCutShortStopsAndKeepsWhatWasRead) {
  struct Case {
    const char* what;
    size_t keep;  // bytes of the full file kept
  };
  // The file: 'A' one stroke (5 bytes at offset 33), 'B' two strokes (9 bytes after it).
  std::vector<uint8_t> full =
      FontBytes({{'A', OneStroke(1, 1, 2, 2)}, {'B', Glyph{2, 1, 2, 3, 4, 5, 6, 7, 8}}});
  // Codes 32..64 are one zero byte each, so A starts at 33 and B's count at 38. Keeping 45 bytes
  // stops two bytes short of B's eight stroke bytes; keeping 38 ends before B's count; size - 1
  // drops only the record for 255.
  const Case cases[] = {
      {"inside the strokes of B", 33 + 5 + 1 + 6},
      {"before the count of B", 33 + 5},
      {"before the last record", full.size() - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetStrokeFont();
    ClearErrorFlag();
    WriteBytes(dir_ / "cut.fnt", std::vector<uint8_t>(full.begin(), full.begin() + c.keep));
    EXPECT_FALSE(ReadFont(Dir(), "cut.fnt"));
    EXPECT_TRUE(ErrorFlag);
    EXPECT_NE(FindGlyph('A'), nullptr);
    // B survives only in the last case, where its block was complete and just the final record was
    // missing.
    EXPECT_EQ(FindGlyph('B') != nullptr, c.keep == full.size() - 1);
  }
}

TEST_F(StrokeFontTest, GlyphRefusedByTheBudgetStopsTheReading) {
  WriteBytes(dir_ / "f.fnt",
             FontBytes({{'A', OneStroke(1, 1, 2, 2)}, {'B', OneStroke(3, 3, 4, 4)}}));
  // A takes 5 of the 7 bytes; B would bring the total to 10, so it is refused and reading stops.
  SetMemoryBudget(7);
  EXPECT_FALSE(ReadFont(Dir(), "f.fnt"));
  EXPECT_TRUE(ErrorFlag);
  EXPECT_NE(FindGlyph('A'), nullptr);
  EXPECT_EQ(FindGlyph('B'), nullptr);
  EXPECT_EQ(MemoryBudget.used, 5);
}

TEST_F(StrokeFontTest, SetGlyphRefusesMalformedBlocks) {
  // Refused: no bytes, a zero stroke count, a count of 2 with only one stroke's bytes, and code 31
  // below the table.
  EXPECT_FALSE(SetGlyph('A', {}));
  EXPECT_FALSE(SetGlyph('A', {0}));
  EXPECT_FALSE(SetGlyph('A', {2, 1, 2, 3, 4}));
  EXPECT_FALSE(SetGlyph(31, OneStroke(1, 1, 2, 2)));
  EXPECT_EQ(MemoryBudget.used, 0);
  EXPECT_TRUE(SetGlyph(32, OneStroke(1, 1, 2, 2)));
}

// [SECTION] The generated font

class GeneratedFontTest : public StrokeFontTest {
 protected:
  void SetUp() override {
    StrokeFontTest::SetUp();
    // Every generated-font test starts from the shipped default font as read from the build data
    // directory.
    ASSERT_TRUE(ReadFont(std::string(QUENZEL_BUILD_DATA_DIR), kDefaultFontFile));
  }
  // The glyph's extent in glyph units: x min, x max, y min, y max.
  static std::array<int, 4> Extent(int code) {
    const Glyph* g = FindGlyph(code);
    // Starts from inverted bounds so the first endpoint sets all four values.
    std::array<int, 4> e = {255, 0, 255, 0};
    for (int i = 0; i < (*g)[0]; ++i) {
      for (int k = 0; k < 2; ++k) {
        // Stroke i's endpoint k sits at 1 + 4i + 2k (x) and the byte after it (y), after the
        // leading count byte.
        const int x = (*g)[1 + 4 * i + 2 * k], y = (*g)[2 + 4 * i + 2 * k];
        e = {std::min(e[0], x), std::max(e[1], x), std::min(e[2], y), std::max(e[3], y)};
      }
    }
    return e;
  }
};

TEST_F(GeneratedFontTest, SavingRightAfterReadingIsByteIdentical) {
  const fs::path original = fs::path(QUENZEL_BUILD_DATA_DIR) / kDefaultFontFile;
  // Writing without any change must reproduce the read file byte for byte, and the temporary file
  // must be gone afterwards.
  ASSERT_TRUE(WriteFontFile((dir_ / "copy.fnt").string()));
  EXPECT_EQ(ReadBytes(dir_ / "copy.fnt"), ReadBytes(original));
  EXPECT_FALSE(fs::exists(dir_ / "copy.fnt.tmp"));
}

TEST_F(GeneratedFontTest, CoversAsciiWithTheDocumentedLayout) {
  for (int code = 33; code <= 126; ++code) EXPECT_NE(FindGlyph(code), nullptr) << code;
  EXPECT_EQ(FindGlyph(' '), nullptr);
  // A sample of accented Latin-1 letters from the upper half of the table.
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

// [SECTION] Saving

TEST_F(StrokeFontTest, SaveFontIfAlteredAsksAndWrites) {
  // Statics, because the lambda has no captures and can only reach shared state this way.
  static std::string asked;
  static bool answer;
  // The callback gets the current name, may replace it, and its return value decides whether
  // saving goes ahead.
  auto ask = [](std::string* name) {
    asked = *name;
    if (answer) *name = "mine.fnt";
    return answer;
  };
  WriteBytes(dir_ / "nfont.fnt", FontBytes({{'A', OneStroke(1, 1, 2, 2)}}));
  ASSERT_TRUE(ReadFont(Dir(), "nfont.fnt"));

  asked.clear();
  EXPECT_FALSE(SaveFontIfAltered(Dir(), ask));
  // An unaltered font returns false without calling the callback at all.
  EXPECT_EQ(asked, "");  // not altered: no question

  ASSERT_TRUE(SetGlyph('B', OneStroke(7, 7, 8, 8)));
  StrokeFont.altered = true;
  answer = false;
  // A declined question returns false and writes nothing, even though the font is altered.
  EXPECT_FALSE(SaveFontIfAltered(Dir(), ask));
  EXPECT_EQ(asked, "nfont.fnt");
  EXPECT_FALSE(fs::exists(dir_ / "mine.fnt"));

  answer = true;
  EXPECT_TRUE(SaveFontIfAltered(Dir(), ask));
  EXPECT_EQ(LastPrompt(), "Saving Stroked Font . . . mine.fnt");
  // Saving under the new name makes it the font's name.
  EXPECT_EQ(StrokeFont.file_name, "mine.fnt");
  EXPECT_EQ(ReadBytes(dir_ / "mine.fnt"), EncodeFont());
  EXPECT_EQ(ReadBytes(dir_ / "nfont.fnt"),
            FontBytes({{'A', OneStroke(1, 1, 2, 2)}}));  // the old file is untouched
}

TEST_F(StrokeFontTest, SaveWritesOverTheFileOfAnyCase) {
  WriteBytes(dir_ / "nfont.fnt", FontBytes({}));
  ASSERT_TRUE(SetGlyph('Z', OneStroke(1, 2, 3, 4)));
  // The file is found regardless of case and overwritten in place, so no second file with the
  // upper-case name appears.
  ASSERT_TRUE(SaveFont(Dir(), "NFONT.FNT"));
  EXPECT_EQ(ReadBytes(dir_ / "nfont.fnt"), FontBytes({{'Z', OneStroke(1, 2, 3, 4)}}));
  EXPECT_FALSE(fs::exists(dir_ / "NFONT.FNT"));
}

TEST_F(StrokeFontTest, FailedSaveKeepsTheOldFile) {
  const std::vector<uint8_t> old = FontBytes({{'A', OneStroke(1, 1, 2, 2)}});
  WriteBytes(dir_ / "nfont.fnt", old);
  // The temporary file cannot be created where a directory of its name stands.
  fs::create_directories(dir_ / "nfont.fnt.tmp");
  ASSERT_TRUE(SetGlyph('B', OneStroke(1, 1, 2, 2)));
  EXPECT_FALSE(WriteFontFile((dir_ / "nfont.fnt").string()));
  EXPECT_TRUE(ErrorFlag);
  EXPECT_EQ(ReadBytes(dir_ / "nfont.fnt"), old);

  ClearErrorFlag();
  // A missing parent directory also fails and sets the error flag.
  EXPECT_FALSE(WriteFontFile((dir_ / "no" / "such" / "dir.fnt").string()));
  EXPECT_TRUE(ErrorFlag);
}

// [SECTION] Stroking text

class StrokeTextTest : public StrokeFontTest {
 protected:
  void SetUp() override {
    StrokeFontTest::SetUp();
    // Unit scale makes drawing units equal pixels, so expected coordinates come straight from
    // glyph units.
    View.ScaleX = Real48::Exact(1.0);
    View.ScaleY = Real48::Exact(1.0);
  }
  // Pixel y of drawing Y at scale 1.
  static int32_t Row(int y) { return Display.clip.height - y; }
};

TEST_F(StrokeTextTest, FullCellTextMapsGlyphUnitsOneToOne) {
  ASSERT_TRUE(SetGlyph('A', Glyph{2, 0, 0, 10, 0, 3, 254, 3, 255}));
  ASSERT_TRUE(SetGlyph('B', OneStroke(255, 0, 0, 255)));
  ScopedValue<SegmentSink> sink(CurrentSegmentSink, CaptureSegment);
  // A 256-unit cell maps each glyph unit to one drawing unit; the trailing 1, 0 are cosine and
  // sine of the text direction.
  StrokeText("AB", 20, 30, 256, 256, 1, 0);
  const std::vector<Segment> expected = {
      {20, Row(30), 30, Row(30)},
      // A 1-unit stroke at the top of the cell lands 254..255 units above the base point.
      {23, Row(30 + 254), 23, Row(30 + 255)},
      // The second character starts one advance (W) further.
      {20 + 256 + 255, Row(30), 20 + 256, Row(30 + 255)},
  };
  EXPECT_EQ(captured, expected);
}

TEST_F(StrokeTextTest, EveryDirectionKeepsTheCharacterShape) {
  // An asymmetric glyph in a cell wider than high in glyph terms.
  ASSERT_TRUE(SetGlyph('F', Glyph{3, 40, 0, 40, 200, 40, 200, 160, 200, 40, 100, 120, 100}));
  std::vector<Segment> upright;
  {
    ScopedValue<SegmentSink> sink(CurrentSegmentSink, CaptureSegment);
    StrokeText("F", 100, 100, 60, 80, 1, 0);
    upright = captured;
  }
  ASSERT_EQ(upright.size(), 3u);
  const int32_t x0 = ToScreenX(100), y0 = ToScreenY(100);
  // 0.03 degrees has a sine of about 0.0005, a near-level angle that is still expected to rotate
  // as a general direction would.
  for (double degrees : {90.0, 180.0, 270.0, 30.0, 0.03}) {
    SCOPED_TRACE(degrees);
    const double a = degrees * std::numbers::pi / 180;
    captured.clear();
    ScopedValue<SegmentSink> sink(CurrentSegmentSink, CaptureSegment);
    StrokeText("F", 100, 100, 60, 80, std::cos(a), std::sin(a));
    ASSERT_EQ(captured.size(), upright.size());
    // Rotating each stroke back about the base point gives the upright stroke (pixel y is
    // downward, so the screen rotation runs the other way).
    auto back = [&](int32_t x, int32_t y, int32_t* bx, int32_t* by) {
      const double dx = x - x0, dy = y - y0;
      *bx = static_cast<int32_t>(std::lround(x0 + dx * std::cos(a) - dy * std::sin(a)));
      *by = static_cast<int32_t>(std::lround(y0 + dx * std::sin(a) + dy * std::cos(a)));
    };
    for (size_t i = 0; i < upright.size(); ++i) {
      Segment r;
      back(captured[i].x1, captured[i].y1, &r.x1, &r.y1);
      back(captured[i].x2, captured[i].y2, &r.x2, &r.y2);
      // 1.5 pixels allows for rounding once when stroking and again when rotating back.
      EXPECT_NEAR(r.x1, upright[i].x1, 1.5);
      EXPECT_NEAR(r.y1, upright[i].y1, 1.5);
      EXPECT_NEAR(r.x2, upright[i].x2, 1.5);
      EXPECT_NEAR(r.y2, upright[i].y2, 1.5);
    }
  }
}

TEST_F(StrokeTextTest, OrientationCases) {
  struct Case {
    double c, s;
    int orientation;
  };
  // A sine of 0.0009 beside a cosine of -1 still counts as horizontal, and likewise the mirrored
  // vertical case, while a cosine of 0.002 beside a sine of 1 is already general.
  const Case cases[] = {{1, 0, TEXT_HORIZONTAL},  {-1, 0.0009, TEXT_HORIZONTAL},
                        {0, 1, TEXT_VERTICAL},    {0.0009, -1, TEXT_VERTICAL},
                        {0.6, 0.8, TEXT_GENERAL}, {0.002, 1, TEXT_GENERAL}};
  for (const Case& c : cases) {
    EXPECT_EQ(MakeTextLayout(15, 20, c.c, c.s).orientation, c.orientation) << c.c << " " << c.s;
  }
  // Horizontal text takes a tiny sine as 0: the strokes stay level.
  ASSERT_TRUE(SetGlyph('-', OneStroke(0, 128, 255, 128)));
  ScopedValue<SegmentSink> sink(CurrentSegmentSink, CaptureSegment);
  // In a 2560 cell the stroke spans about 2550 pixels; a sine of 0.0009 would drop its end by
  // about 2.3 pixels unless it were snapped to 0.
  StrokeText("-", 0, 0, 2560, 2560, 1, 0.0009);
  ASSERT_EQ(captured.size(), 1u);
  EXPECT_EQ(captured[0].y1, captured[0].y2);
}

TEST_F(StrokeTextTest, OnlyCharactersWithACornerInsideAreDrawn) {
  // Each letter a different stroke, so the captured strokes tell which letters were drawn.
  for (int code = 'A'; code <= 'E'; ++code) {
    // Letter k (A = 1) is one level stroke 40·k units long, so its pixel length identifies it.
    ASSERT_TRUE(SetGlyph(code, OneStroke(0, 0, (code - 'A' + 1) * 40, 0)));
  }
  const int width = Display.clip.width, height = Display.clip.height;
  struct Case {
    const char* what;
    double x, y, c, s;
    std::string drawn;
  };
  const Case cases[] = {
      {"inside", 10, 10, 1, 0, "ABCDE"},
      // B straddles the right edge (x + W - width = 50); C starts beyond it.
      {"running off the right", width - 150.0, 10, 1, 0, "AB"},
      // A lies wholly left of the window; B's right corners are inside.
      {"coming in from the left", -150, 10, 1, 0, "BCDE"},
      // Cells 100 high starting 50 below the window: the top corners are inside.
      {"straddling the bottom", 10, -50, 1, 0, "ABCDE"},
      {"below the window", 10, -101, 1, 0, ""},
      {"above the window", 10, height + 1.0, 1, 0, ""},
      // Going up from near the top: A and B have a corner inside, C starts above.
      {"vertical off the top", 200, height - 150.0, 0, 1, "AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    captured.clear();
    ScopedValue<SegmentSink> sink(CurrentSegmentSink, CaptureSegment);
    StrokeText("ABCDE", c.x, c.y, 100, 100, c.c, c.s);
    std::string drawn;
    for (const Segment& seg : captured) {
      const int length = std::abs(seg.x2 - seg.x1) + std::abs(seg.y2 - seg.y1);
      // Inverts the length: pixels × 256 / cell width 100 gives glyph units, / 40 gives k, so C's
      // 120 units ≈ 47 pixels → 3.008 → 'C'.
      drawn += static_cast<char>('A' - 1 + std::lround(length * 256.0 / 100 / 40));
    }
    EXPECT_EQ(drawn, c.drawn);
  }
}

TEST_F(StrokeTextTest, EmptyGlyphsAndNoFontDrawNothing) {
  ScopedValue<SegmentSink> sink(CurrentSegmentSink, CaptureSegment);
  // No glyphs are set yet, so every character is skipped.
  StrokeText("Hello", 10, 10, 15, 20, 1, 0);
  EXPECT_TRUE(captured.empty());
  ASSERT_TRUE(SetGlyph('l', OneStroke(0, 0, 0, 255)));
  StrokeText("Hello", 10, 10, 15, 20, 1, 0);
  // Only the two 'l's have strokes; H, e and o stay empty and emit nothing.
  EXPECT_EQ(captured.size(), 2u);
}

TEST_F(StrokeTextTest, ScaleAndOriginApply) {
  View.ScaleX = Real48::Exact(2.0);
  View.ScaleY = Real48::Exact(0.5);
  View.OriginX = Real48::Exact(-10.0);
  ASSERT_TRUE(SetGlyph('A', OneStroke(0, 0, 128, 255)));
  ScopedValue<SegmentSink> sink(CurrentSegmentSink, CaptureSegment);
  StrokeText("A", 0, 0, 64, 64, 1, 0);
  ASSERT_EQ(captured.size(), 1u);
  // 128 glyph units of a 64-wide cell = 32 drawing units = 64 pixels; 255 of 64 high = 63.75
  // units = 31.875 pixels, rounded to 32.
  EXPECT_EQ(captured[0], (Segment{20, Display.clip.height, 20 + 64, Display.clip.height - 32}));
}

}  // namespace
