// SYMBOL/FONT MAKE, READ and WRITE driven through their prompts, with the real point input and
// window selection on the VGA display (one pixel per metre, so one drawing unit is one pixel and
// one glyph unit).
#include "commands/symbol/font_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "database/drawing.h"
#include "database/error_flag.h"
#include "interaction/file_browser.h"
#include "interaction/point_fixture.h"
#include "interaction/selection.h"
#include "platform/files.h"

namespace dialog_test {
namespace {

namespace fs = std::filesystem;
using platform::KEY_ENTER, platform::KEY_ESC;
using Stroke = std::array<uint8_t, 4>;

// The strokes of a glyph block in order.
std::vector<Stroke> StrokesOf(const Glyph& glyph) {
  std::vector<Stroke> strokes;
  for (size_t i = 1; i + 3 < glyph.size(); i += 4) {
    strokes.push_back({glyph[i], glyph[i + 1], glyph[i + 2], glyph[i + 3]});
  }
  return strokes;
}

TEST(MakeLetterGlyphTest, RoundsAndClampsToTheCell) {
  struct Case {
    const char* what;
    LetterLine line;
    WorldPoint reference;
    Stroke stroke;
  };
  const Case cases[] = {
      {"inside the cell", {10, 20, 30, -5}, {0, 0}, {10, 20, 40, 15}},
      {"relative to the reference", {110, 60, 20, 0}, {100, 50}, {10, 10, 30, 10}},
      {"rounded to the nearest unit", {10.4, 10.5, 0.2, 0.4}, {0, 0}, {10, 11, 11, 11}},
      {"clamped below 0 and above 255", {-7, 100, 400, 300}, {0, 0}, {0, 100, 255, 255}},
      {"far beyond the cell", {-1e30, 1e30, 0, 0}, {0, 0}, {0, 255, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Glyph glyph = MakeLetterGlyph(&c.line, 1, c.reference);
    ASSERT_EQ(glyph.size(), 5u);
    EXPECT_EQ(glyph[0], 1);
    EXPECT_EQ(StrokesOf(glyph)[0], c.stroke);
  }
}

class FontCommandsTest : public PointTest {
 protected:
  void SetUp() override {
    PointTest::SetUp();
    ResetStrokeFont();
    ResetSelection();
    Selection.get_window = GetWindow;
    Selection.get_point = GetPickPoint;
    Config.pick_window = true;  // window selection
    char pattern[] = "/tmp/quenzel-font-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = std::string(pattern) + "/";
    FileBrowser.base = dir_;
  }
  void TearDown() override {
    fs::remove_all(dir_);
    FileBrowser = FileBrowserState{};
    ResetSelection();
    ResetStrokeFont();
    PointTest::TearDown();
  }

  // MAKE: one window from (x1, y1) to (x2, y2), the reference point typed, the letter typed, and
  // the answer to the confirmation.
  static void MakeLetter(int x1, int y1, int x2, int y2, const std::string& reference,
                         const std::string& letter, uint16_t answer,
                         const std::string& question = "") {
    MoveTo(x1, Height() - y1);
    Keys({KEY_ENTER});
    MoveTo(x2, Height() - y2);
    Keys({KEY_ENTER, KEY_ESC});
    Check([] {
      EXPECT_EQ(LastPrompt(), "REFERENCE POINT:Indicate lower left of LETTER, press ENTER");
    });
    Type(reference);
    Keys({KEY_ENTER});
    Type(letter);
    Keys({KEY_ENTER});
    if (!question.empty()) Check([question] { EXPECT_EQ(LastPrompt(), question); });
    Keys({answer});
    DefineLetter();
  }
  static void ChooseInBrowser(const std::string& name, uint16_t accept) {
    Keys({'N'});
    Type(name);
    Keys({KEY_ENTER, accept});
  }
  static std::vector<Stroke> SortedStrokes(int code) {
    const Glyph* glyph = FindGlyph(code);
    if (!glyph) return {};
    std::vector<Stroke> strokes = StrokesOf(*glyph);
    std::sort(strokes.begin(), strokes.end());
    return strokes;
  }

  std::string dir_;
};

TEST_F(FontCommandsTest, SelectedLinesBecomeTheLettersStrokes) {
  Add(OBJ_LINE, 110, 60, 20, 0);
  Add(OBJ_LINE, 110, 60, 0, 40);
  Add(OBJ_LINE, 400, 300, 10, 0);  // outside the window
  MakeLetter(100, 50, 140, 110, "100,50", "L", 'A', " CHAR[76] : \"L\"   has 2 lines ");
  const Glyph* glyph = FindGlyph('L');
  ASSERT_NE(glyph, nullptr);
  EXPECT_EQ((*glyph)[0], 2);
  EXPECT_EQ(SortedStrokes('L'), (std::vector<Stroke>{{10, 10, 10, 50}, {10, 10, 30, 10}}));
  EXPECT_TRUE(StrokeFont.altered);
  EXPECT_EQ(ObjectStore.count, 3);  // the lines stay in the drawing
}

TEST_F(FontCommandsTest, StrokesOutsideTheCellAreClamped) {
  Add(OBJ_LINE, 90, 40, 300, 280);
  MakeLetter(80, 30, 120, 60, "100,50", "Z", 'A');
  EXPECT_EQ(SortedStrokes('Z'), (std::vector<Stroke>{{0, 0, 255, 255}}));
}

TEST_F(FontCommandsTest, RefusedAfterTheConfirmation) {
  struct Case {
    const char* what;
    std::string letter;
    uint16_t answer;
    int code;
  };
  const Case cases[] = {
      {"the space", " ", 'A', 32},
      {"no letter typed", "", 'A', 0},
      {"cancelled", "!", 'C', 33},
      {"Esc", "!", KEY_ESC, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreeDrawing();
    Add(OBJ_LINE, 110, 60, 20, 0);
    script.tones.clear();
    MakeLetter(100, 50, 140, 70, "100,50", c.letter, c.answer,
               " CHAR[" + std::to_string(c.code) + "] : \"" + c.letter + "\"   has 1 lines ");
    for (int code = kFontFirstCode; code < kFontFirstCode + kFontGlyphCount; ++code) {
      EXPECT_EQ(FindGlyph(code), nullptr) << code;
    }
    EXPECT_FALSE(StrokeFont.altered);
    EXPECT_TRUE(script.tones.empty());  // refused silently
  }
  // The lowest code taken: "!".
  MakeLetter(100, 50, 140, 70, "100,50", "!", 'A');
  EXPECT_EQ(SortedStrokes('!'), (std::vector<Stroke>{{10, 10, 30, 10}}));
}

TEST_F(FontCommandsTest, NothingSelectedOrEscAtTheReferenceDefinesNothing) {
  Add(OBJ_LINE, 110, 60, 20, 0);
  // A window that finds nothing ends the command.
  MoveTo(300, Height() - 300);
  Keys({KEY_ENTER});
  MoveTo(320, Height() - 320);
  Keys({KEY_ENTER, KEY_ESC});
  DefineLetter();
  // Esc at the reference point.
  MoveTo(100, Height() - 50);
  Keys({KEY_ENTER});
  MoveTo(140, Height() - 70);
  Keys({KEY_ENTER, KEY_ESC, KEY_ESC});
  DefineLetter();
  EXPECT_FALSE(StrokeFont.altered);
  EXPECT_EQ(FindGlyph('L'), nullptr);
}

TEST_F(FontCommandsTest, MoreLinesThanAGlyphHoldsAreRefused) {
  for (int i = 0; i < 256; ++i) Add(OBJ_LINE, 100 + i % 16, 50 + i / 16, 1, 0);
  MakeLetter(90, 40, 130, 80, "100,50", "M", 'A');
  EXPECT_EQ(FindGlyph('M'), nullptr);
  EXPECT_FALSE(StrokeFont.altered);
  EXPECT_EQ(script.tones, kErrorBeep);
}

TEST_F(FontCommandsTest, ReadTakesTheChosenFileAndItsName) {
  Glyph b = {1, 0, 0, 10, 10};
  ASSERT_TRUE(SetGlyph('B', b));
  ASSERT_TRUE(WriteFontFile(dir_ + "MINE.fnt"));
  ResetStrokeFont();
  Glyph c = {1, 5, 5, 6, 6};
  ASSERT_TRUE(SetGlyph('C', c));  // the file has no 'C': it is kept
  StrokeFont.altered = true;

  ChooseInBrowser("MINE", 'R');
  ReadFontCommand();
  ASSERT_NE(FindGlyph('B'), nullptr);
  EXPECT_EQ(*FindGlyph('B'), b);
  ASSERT_NE(FindGlyph('C'), nullptr);
  EXPECT_EQ(StrokeFont.file_name, "MINE.fnt");
  EXPECT_FALSE(StrokeFont.altered);

  // The name offered is the default font file's; Esc reads nothing.
  ResetStrokeFont();
  ASSERT_TRUE(SetGlyph('D', b));
  ASSERT_TRUE(WriteFontFile(dir_ + kDefaultFontFile));
  ResetStrokeFont();
  Keys({KEY_ESC});
  ReadFontCommand();
  EXPECT_EQ(FindGlyph('D'), nullptr);
  Keys({'R'});
  ReadFontCommand();
  EXPECT_NE(FindGlyph('D'), nullptr);
  EXPECT_EQ(StrokeFont.file_name, kDefaultFontFile);
}

TEST_F(FontCommandsTest, WriteSavesOnlyAnAlteredFontUnderTheAnsweredName) {
  ASSERT_TRUE(SetGlyph('B', Glyph{1, 0, 0, 10, 10}));
  // Not altered: nothing is asked or written.
  ChooseInBrowser("OUT", 'W');
  WriteFontCommand();
  EXPECT_TRUE(fs::is_empty(dir_));

  StrokeFont.altered = true;
  // Esc at the question (the first Esc empties the field): nothing written.
  ChooseInBrowser("OUT", 'W');
  Keys({KEY_ESC, KEY_ESC});
  WriteFontCommand();
  EXPECT_TRUE(fs::is_empty(dir_));

  // The chosen name is offered; Enter keeps it.
  ChooseInBrowser("OUT", 'W');
  Keys({KEY_ENTER});
  WriteFontCommand();
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(platform::ReadWholeFile(dir_ + "OUT.fnt", &bytes));
  EXPECT_EQ(bytes, EncodeFont());
  EXPECT_EQ(StrokeFont.file_name, "OUT.fnt");
}

// [SECTION] Font files

// Writes a font file whose records are all empty but the one of `code` (none for code 0).
void WriteFontWith(const std::string& path, int code, const Glyph& glyph) {
  std::vector<uint8_t> bytes(kFontGlyphCount, 0);
  if (code) {
    const auto record = bytes.erase(bytes.begin() + (code - kFontFirstCode));
    bytes.insert(record, glyph.begin(), glyph.end());
  }
  ASSERT_TRUE(platform::WriteFileReplacing(path, bytes));
}

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  platform::ReadWholeFile(path, &bytes);
  return bytes;
}

const Glyph kStroke = {1, 1, 1, 2, 2};

TEST_F(FontCommandsTest, ReadingShowsTheNameAndFindsItInAnyCase) {
  WriteFontWith(dir_ + "nfont.fnt", 'A', kStroke);
  StrokeFont.altered = true;
  EXPECT_TRUE(ReadFont(dir_, "NFONT.FNT"));
  EXPECT_EQ(LastPrompt(), "Reading Stroked Font . . . NFONT.FNT");
  EXPECT_NE(FindGlyph('A'), nullptr);
  EXPECT_EQ(StrokeFont.file_name, "NFONT.FNT");
  EXPECT_FALSE(StrokeFont.altered);
  EXPECT_FALSE(ErrorFlag);

  // A name of 13 characters, as many as the configuration keeps, is read whole.
  WriteFontWith(dir_ + "drawfont2.fnt", 'B', kStroke);
  EXPECT_TRUE(ReadFont(dir_, "DRAWFONT2.FNT"));
  EXPECT_EQ(StrokeFont.file_name, "DRAWFONT2.FNT");
  EXPECT_NE(FindGlyph('B'), nullptr);

  // A longer one is refused with a note, the font and its name left as they were.
  WriteFontWith(dir_ + "drawfont12.fnt", 'C', kStroke);
  Keys({KEY_ENTER});  // takes the note away
  dialog_test::script.tones.clear();
  EXPECT_FALSE(ReadFont(dir_, "drawfont12.fnt"));
  EXPECT_EQ(dialog_test::script.tones, dialog_test::kErrorBeep);
  EXPECT_EQ(FindGlyph('C'), nullptr);
  EXPECT_EQ(StrokeFont.file_name, "DRAWFONT2.FNT");
}

TEST_F(FontCommandsTest, MissingFileLeavesTheFontAsItWas) {
  ASSERT_TRUE(SetGlyph('A', kStroke));
  StrokeFont.altered = true;
  EXPECT_FALSE(ReadFont(dir_, "none.fnt"));
  EXPECT_EQ(LastPrompt(), "No Font Found!");
  EXPECT_NE(FindGlyph('A'), nullptr);
  EXPECT_FALSE(StrokeFont.altered);
  EXPECT_FALSE(ErrorFlag);

  // A file cut short is found but stops the reading with the error flag.
  WriteFontWith(dir_ + "cut.fnt", 0, {});
  std::vector<uint8_t> bytes = FileBytes(dir_ + "cut.fnt");
  bytes.pop_back();
  ASSERT_TRUE(platform::WriteFileReplacing(dir_ + "cut.fnt", bytes));
  EXPECT_FALSE(ReadFont(dir_, "cut.fnt"));
  EXPECT_EQ(LastPrompt(), "Reading Stroked Font . . . cut.fnt");
  EXPECT_TRUE(ErrorFlag);
}

TEST_F(FontCommandsTest, TheStartupFontComesFromTheStartDirectoryFirst) {
  // Only in the data directories: the generated font, which has no glyph for the space.
  ASSERT_TRUE(ReadStartupFont(dir_, "NFONT.FNT"));
  EXPECT_NE(FindGlyph('H'), nullptr);
  EXPECT_EQ(FindGlyph(' '), nullptr);

  WriteFontWith(dir_ + "NFont.fnt", ' ', kStroke);
  ResetStrokeFont();
  ASSERT_TRUE(ReadStartupFont(dir_, "nfont.fnt"));
  EXPECT_NE(FindGlyph(' '), nullptr);
  EXPECT_EQ(FindGlyph('H'), nullptr);

  EXPECT_FALSE(ReadStartupFont(dir_, "no-such.fnt"));
  EXPECT_EQ(LastPrompt(), "No Font Found!");
}

TEST_F(FontCommandsTest, SavingRightAfterReadingIsByteIdentical) {
  ASSERT_TRUE(ReadStartupFont(dir_, kDefaultFontFile));
  ASSERT_TRUE(WriteFontFile(dir_ + "copy.fnt"));
  EXPECT_EQ(FileBytes(dir_ + "copy.fnt"),
            FileBytes(platform::DataFilePath(kDefaultFontFile, dir_ + "none/")));
  EXPECT_FALSE(fs::exists(dir_ + "copy.fnt.tmp"));
}

TEST_F(FontCommandsTest, SaveFontIfAlteredAsksAndWrites) {
  static std::string asked;
  static bool answer;
  auto ask = [](std::string* name) {
    asked = *name;
    if (answer) *name = "mine.fnt";
    return answer;
  };
  WriteFontWith(dir_ + "nfont.fnt", 'A', kStroke);
  ASSERT_TRUE(ReadFont(dir_, "nfont.fnt"));

  asked.clear();
  EXPECT_FALSE(SaveFontIfAltered(dir_, ask));
  EXPECT_EQ(asked, "");  // not altered: no question

  ASSERT_TRUE(SetGlyph('B', Glyph{1, 7, 7, 8, 8}));
  StrokeFont.altered = true;
  answer = false;
  EXPECT_FALSE(SaveFontIfAltered(dir_, ask));
  EXPECT_EQ(asked, "nfont.fnt");
  EXPECT_FALSE(fs::exists(dir_ + "mine.fnt"));

  const std::vector<uint8_t> old = FileBytes(dir_ + "nfont.fnt");
  answer = true;
  EXPECT_TRUE(SaveFontIfAltered(dir_, ask));
  EXPECT_EQ(LastPrompt(), "Saving Stroked Font . . . mine.fnt");
  EXPECT_EQ(StrokeFont.file_name, "mine.fnt");
  EXPECT_EQ(FileBytes(dir_ + "mine.fnt"), EncodeFont());
  EXPECT_EQ(FileBytes(dir_ + "nfont.fnt"), old);  // the old file is untouched
}

TEST_F(FontCommandsTest, SaveWritesOverTheFileOfAnyCase) {
  WriteFontWith(dir_ + "nfont.fnt", 0, {});
  ASSERT_TRUE(SetGlyph('Z', kStroke));
  ASSERT_TRUE(SaveFont(dir_, "NFONT.FNT"));
  EXPECT_EQ(FileBytes(dir_ + "nfont.fnt"), EncodeFont());
  EXPECT_FALSE(fs::exists(dir_ + "NFONT.FNT"));
}

TEST_F(FontCommandsTest, NamesOfThirteenCharactersAreKeptWholeAndLongerOnesRefused) {
  ASSERT_TRUE(SetGlyph('B', Glyph{1, 0, 0, 10, 10}));
  StrokeFont.altered = true;
  // WRITE to drawfont2.fnt: 13 characters, saved under all of them.
  ChooseInBrowser("drawfont2.fnt", 'W');
  Keys({KEY_ENTER});
  WriteFontCommand();
  EXPECT_EQ(FileBytes(dir_ + "drawfont2.fnt"), EncodeFont());
  EXPECT_EQ(StrokeFont.file_name, "drawfont2.fnt");

  // A longer name chosen in the browser is refused with a note before anything is asked.
  dialog_test::script.tones.clear();
  ChooseInBrowser("drawfont12.fnt", 'W');
  Keys({KEY_ENTER});  // takes the note away
  WriteFontCommand();
  EXPECT_EQ(dialog_test::script.tones, dialog_test::kErrorBeep);
  EXPECT_EQ(StrokeFont.file_name, "drawfont2.fnt");

  // Typed at the question, it is refused and the question comes again.
  dialog_test::script.tones.clear();
  ChooseInBrowser("drawfont2.fnt", 'W');
  Keys({platform::KEY_END});
  Type("X");                     // drawfont2.fntX
  Keys({KEY_ENTER, KEY_ENTER});  // the note, then the question again
  Keys({platform::KEY_BACKSPACE, KEY_ENTER});
  WriteFontCommand();
  EXPECT_EQ(dialog_test::script.tones, dialog_test::kErrorBeep);
  EXPECT_EQ(StrokeFont.file_name, "drawfont2.fnt");
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().filename(), "drawfont2.fnt");
  }
}

TEST_F(FontCommandsTest, FailedSaveKeepsTheOldFile) {
  WriteFontWith(dir_ + "nfont.fnt", 'A', kStroke);
  const std::vector<uint8_t> old = FileBytes(dir_ + "nfont.fnt");
  ASSERT_TRUE(SetGlyph('B', kStroke));
  // Each failure is told with the file and the cause, and accepted.
  std::string seen;
  const auto see_and_accept = [&seen] {
    Check([&seen] { seen = LastPrompt(); });
    Keys({'A'});
  };
  ClearErrorFlag();
  see_and_accept();
  // The temporary file cannot be created: the disk is full.
  platform::InjectedFileFaults.create = ENOSPC;
  EXPECT_FALSE(WriteFontFile(dir_ + "nfont.fnt"));
  platform::InjectedFileFaults = {};
  EXPECT_TRUE(ErrorFlag);
  EXPECT_EQ(FileBytes(dir_ + "nfont.fnt"), old);
  EXPECT_EQ(seen, "nfont.fnt:Unable to Close! No space left on device ");

  ClearErrorFlag();
  see_and_accept();
  EXPECT_FALSE(WriteFontFile(dir_ + "no/such/dir.fnt"));
  EXPECT_TRUE(ErrorFlag);
  EXPECT_EQ(seen, "dir.fnt:Unable to Close! No such file or directory ");
  ClearErrorFlag();
}

}  // namespace
}  // namespace dialog_test
