#include "interaction/file_browser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/text_utils.h"
#include "dialog_fixture.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Labels(const std::vector<FileEntry>& list) {
  std::vector<std::string> labels;
  for (const FileEntry& e : list) labels.push_back(e.label);
  return labels;
}

// [SECTION] Pure rules

TEST(FileBrowserRules, OrderIsByCharacterCodesWithDirectoriesAfterCapitals) {
  struct Case {
    const char* a;
    const char* b;
    bool less;
  };
  const Case cases[] = {
      {"A", "B", true},     {"B", "A", false},  {"AB", "ABC", true},  // a prefix comes first
      {"ABC", "AB", false}, {"Z", "/..", true}, {"/..", "/X", true},  // "/" sorts as "\"
      {"/X", "a", true},    {"9", "A", true},   {"A", "A", false},
      {"A/", "AZ", true},  // only a leading "/" marks a directory
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileEntryLess(c.a, c.b), c.less) << c.a << " < " << c.b;
  }
}

TEST(FileBrowserRules, ListHoldsDirectoriesAndMatchingFilesSorted) {
  const std::vector<platform::DirectoryEntry> listing = {
      {"B.VLX", false, 1500},  {"A.VLX", false, 2500}, {"X", true, 0},
      {"notes.txt", false, 9}, {"plan.vlx", false, 7}, {"old.VLX.bak", false, 5},
      {"DIR.VLX", true, 0},
  };
  uint32_t total = 0;
  const std::vector<FileEntry> list = BuildFileList(listing, true, ".VLX", &total);
  // The directory named like a drawing is listed both ways.
  EXPECT_EQ(Labels(list),
            (std::vector<std::string>{"A", "B", "DIR", "/..", "/DIR.VLX", "/X", "plan"}));
  EXPECT_EQ(total, 1500u + 2500u + 7u);
  EXPECT_EQ(list[6].name, "plan.vlx");  // the name on disk, with its own extension
  EXPECT_FALSE(list[6].directory);
  EXPECT_TRUE(list[3].directory);

  EXPECT_TRUE(BuildFileList(listing, true, "", &total).empty());
  EXPECT_EQ(total, 0u);
  EXPECT_EQ(Labels(BuildFileList(listing, false, ".txt", &total)),
            (std::vector<std::string>{"/DIR.VLX", "/X", "notes"}));
}

TEST(FileBrowserRules, ListStopsAtTwoHundredEntries) {
  std::vector<platform::DirectoryEntry> listing;
  for (int i = 0; i < 250; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.VLX", 249 - i);  // scanned from the highest
    listing.push_back({name, false, 1000});
  }
  uint32_t total = 0;
  const std::vector<FileEntry> list = BuildFileList(listing, true, ".VLX", &total);
  ASSERT_EQ(list.size(), static_cast<size_t>(kMaxFileList));
  // The parent came first; then the first 199 files scanned (F249 down to F051), sorted.
  EXPECT_EQ(list.front().label, "F051");
  EXPECT_EQ(list[198].label, "F249");
  EXPECT_EQ(list.back().label, "/..");
  EXPECT_EQ(total, 199u * 1000u);
}

TEST(FileBrowserRules, Paging) {
  struct Case {
    bool down;
    int offset, count;
    int result;
    bool beep;
  };
  const Case cases[] = {
      {true, 0, 20, 8, false},  // entries 9 to 17
      {true, 8, 20, 13, true},  // entries 14 to 22: past the end, with a beep
      {true, 13, 20, 13, true}, {true, 0, 5, 0, true},     {true, 0, 0, 0, true},
      {true, 0, 16, 8, false},  {false, 13, 20, 5, false}, {false, 5, 20, 0, true},
      {false, 0, 20, 0, true},  {false, 8, 20, 0, false},
  };
  for (const Case& c : cases) {
    bool beep = !c.beep;
    const int result = c.down ? PageDown(c.offset, c.count, &beep) : PageUp(c.offset, &beep);
    EXPECT_EQ(result, c.result) << (c.down ? "DN" : "UP") << " from " << c.offset;
    EXPECT_EQ(beep, c.beep) << (c.down ? "DN" : "UP") << " from " << c.offset;
  }
}

TEST(FileBrowserRules, PathsAndTexts) {
  EXPECT_EQ(ParentPath("DWG/OLD/"), "DWG/");
  EXPECT_EQ(ParentPath("DWG/"), "");
  EXPECT_EQ(ParentPath(""), "../");  // the base directory's parent
  EXPECT_EQ(ParentPath("../"), "../../");
  EXPECT_EQ(ParentPath("/home/"), "/");
  EXPECT_EQ(ParentPath("/"), "/");

  EXPECT_EQ(NormaliseBrowserPath("/tmp/DWG"), "/tmp/DWG/");
  EXPECT_EQ(NormaliseBrowserPath("DWG/"), "DWG/");
  EXPECT_EQ(NormaliseBrowserPath("A"), "A/");
  EXPECT_EQ(NormaliseBrowserPath(""), "");
  EXPECT_EQ(NormaliseBrowserPath(std::string(130, 'x')).size(), 121u);

  EXPECT_EQ(LastPathComponent("/home/user/DWG/"), "DWG/");
  EXPECT_EQ(LastPathComponent("DWG/"), "DWG/");
  EXPECT_EQ(LastPathComponent(""), "");

  EXPECT_EQ(ThousandsText(0), "0k");
  EXPECT_EQ(ThousandsText(999), "0k");
  EXPECT_EQ(ThousandsText(123456), "123k");
  EXPECT_EQ(ThousandsText(1234567), "1,234k");
  EXPECT_EQ(ThousandsText(4294967295u), "4,294,967k");

  EXPECT_EQ(BrowserTitle("DWG/", 8, 20), "DWG/" + std::string(26, ' ') + " #9 of 20");

  EXPECT_EQ(FinishedFileName(".VLX", "DRAWING1"), "DRAWING1.VLX");
  EXPECT_EQ(FinishedFileName(".VLX", "A.B"), "A.B");
  EXPECT_EQ(FinishedFileName(".VLX", "LONGDRAWIN"), "LONGDRAW.VLX");
  // Blanks inside a name stay; those around it go, also where the cut leaves one at the end.
  EXPECT_EQ(FinishedFileName(".VLX", " MY PLAN "), "MY PLAN.VLX");
  EXPECT_EQ(FinishedFileName(".VLX", "My Plan.VLX "), "My Plan.VLX");
  EXPECT_EQ(FinishedFileName(".VLX", "MY LONG PLAN"), "MY LONG.VLX");
  EXPECT_EQ(FinishedFileName(".VLX", "  "), "");  // no name stays no name
  EXPECT_EQ(FinishedFileName("", "PLAN"), "PLAN");
}

// [SECTION] The dialog

using platform::KEY_DOWN, platform::KEY_ENTER, platform::KEY_ESC, platform::KEY_UP;
using namespace dialog_test;

class FileBrowserTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    char pattern[] = "/tmp/quenzel-browser-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = std::string(pattern) + "/";
    FileBrowser = FileBrowserState{};
    FileBrowser.base = dir_;
  }
  void TearDown() override {
    fs::remove_all(dir_);
    FileBrowser = FileBrowserState{};
    DialogTest::TearDown();
  }
  void MakeFile(const std::string& name, int size) {
    std::ofstream(dir_ + name, std::ios::binary) << std::string(static_cast<size_t>(size), 'x');
  }
  void MakeDirectory(const std::string& name) { fs::create_directories(dir_ + name); }

  // The text of list row i (0..8) as the screen shows it.
  static std::string EntryRow(int i) {
    static const int kLines[9][2] = {{7, 0},  {8, 2},  {9, 4},  {10, 6}, {12, 0},
                                     {13, 2}, {14, 4}, {15, 6}, {17, 0}};
    return ScreenText(27 + FormDialog.shift, kLines[i][0], kFileEntryWidth, true,
                      kLines[i][1] * Cell() / 8);
  }

  std::string dir_;
};

TEST_F(FileBrowserTest, TypedNameGetsTheExtensionAndTheScreenComesBack) {
  MakeFile("B.VLX", 2000);
  MakeFile("A.VLX", 1000);
  MakeDirectory("X");
  PaintBackground();
  const std::vector<uint8_t> before = Frame();
  Check([] {
    EXPECT_EQ(EntryRow(0), "A           ");
    EXPECT_EQ(EntryRow(1), "B           ");
    EXPECT_EQ(EntryRow(2), "/..         ");
    EXPECT_EQ(EntryRow(3), "/X          ");
    EXPECT_EQ(EntryRow(4), std::string(12, ' '));
    EXPECT_EQ(ScreenText(43 + FormDialog.shift, 13, 18, true), " | FILE - BYTES | ");
    EXPECT_EQ(ScreenText(43 + FormDialog.shift, 14, 18, true), " |   3k         | ");
  });
  Keys({'N'});
  Type("DRAWING1");
  Keys({KEY_ENTER, 'S'});
  std::string name = "OLD.VLX";
  BrowseFiles(".VLX", &name, "SAVE");
  EXPECT_EQ(name, "DRAWING1.VLX");
  EXPECT_EQ(LastKey, KEY_ENTER);
  EXPECT_EQ(BrowsedFilePath(name), dir_ + "DRAWING1.VLX");
  EXPECT_EQ(Frame(), before);
}

TEST_F(FileBrowserTest, PathRowNamesTheDirectoryThePathStandsFor) {
  const std::string start_name = fs::path(dir_).parent_path().filename().string() + "/";
  struct Case {
    std::string path, shown;
  };
  const Case cases[] = {
      {"", start_name},  // the start directory, where drawings are read and written
      {"../", "tmp/"},
      {"SUB/", "SUB/"},
  };
  MakeDirectory("SUB");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FileBrowser.CurrentPath = c.path;
    const std::string want = PadText("PATH| " + c.shown, 19);
    Check([want] { EXPECT_EQ(ScreenText(43 + FormDialog.shift, 9, 19, true), want); });
    Keys({KEY_ESC});
    std::string name;
    BrowseFiles(".VLX", &name, "LOAD ");
  }
}

TEST_F(FileBrowserTest, EscKeepsTheName) {
  Keys({'N'});
  Type("OTHER");
  Keys({KEY_ENTER, KEY_ESC});
  std::string name = "MY PLAN.VLX";
  BrowseFiles(".VLX", &name, "LOAD ");
  EXPECT_EQ(name, "MY PLAN.VLX");
  EXPECT_EQ(LastKey, KEY_ESC);
}

TEST_F(FileBrowserTest, ChoosingAFileTakesItsNameOnDisk) {
  MakeFile("plan.vlx", 10);
  // Row 1 is UP; the entries start two rows down: "/..", then "plan" (lower case sorts last).
  Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER, 'A'});
  std::string name;
  BrowseFiles(".VLX", &name, "");
  EXPECT_EQ(name, "plan.vlx");
  // A name typed in another case finds the file too; a new name stays as typed.
  EXPECT_EQ(BrowsedFilePath("plan.VLX"), dir_ + "plan.vlx");
  EXPECT_EQ(BrowsedFilePath("PLAN.VLX"), dir_ + "plan.vlx");
  EXPECT_EQ(BrowsedFilePath("PLANS.VLX"), dir_ + "PLANS.VLX");
}

TEST_F(FileBrowserTest, ANameWithBlanksIsTakenAsItIsOnDisk) {
  MakeFile(" lead.VLX", 10);
  MakeFile("My Plan.VLX", 10);
  // The list: " lead", "My Plan", "/..", from row 3 on.
  struct Case {
    int downs;
    const char* name;
  };
  for (const Case& c : {Case{2, " lead.VLX"}, Case{3, "My Plan.VLX"}}) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < c.downs; ++i) Keys({KEY_DOWN});
    Keys({KEY_ENTER, 'A'});
    std::string name = "OTHER.VLX";
    BrowseFiles(".VLX", &name, "");
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(BrowsedFilePath(name), dir_ + c.name);
  }
  // Typed, the blanks inside the name stay.
  Keys({'N'});
  Type("My Plan");
  Keys({KEY_ENTER, 'A'});
  std::string name;
  BrowseFiles(".VLX", &name, "");
  EXPECT_EQ(name, "My Plan.VLX");
}

TEST_F(FileBrowserTest, PagingShowsEightMoreAndBeepsAtTheEnd) {
  for (int i = 1; i <= 19; ++i) MakeFile("F" + std::to_string(100 + i) + ".VLX", 1);
  // 19 files and the parent: 20 entries.
  Keys({KEY_DOWN, KEY_ENTER});  // DN
  Check([] {
    EXPECT_EQ(EntryRow(0), "F109        ");
    EXPECT_EQ(EntryRow(8), "F117        ");
    EXPECT_TRUE(script.tones.empty());
  });
  Keys({KEY_ENTER});  // DN again: entries 14 to 22
  Check([] {
    EXPECT_EQ(EntryRow(0), "F114        ");
    EXPECT_EQ(EntryRow(5), "F119        ");
    EXPECT_EQ(EntryRow(6), "/..         ");
    EXPECT_EQ(EntryRow(7), std::string(12, ' '));
    EXPECT_EQ(script.tones, (std::vector<std::pair<int, int>>{{660, 5}}));
  });
  Keys({'U', 'U'});  // UP to 5, UP to 0 with a beep: U chooses at once
  Check([] { EXPECT_EQ(EntryRow(0), "F101        "); });
  Keys({KEY_ESC});
  std::string name;
  BrowseFiles(".VLX", &name, "LOAD ");
  EXPECT_EQ(script.tones.size(), 2u);
}

TEST_F(FileBrowserTest, DirectoriesAndThePathField) {
  MakeDirectory("SUB");
  MakeFile("SUB/IN.VLX", 5);
  MakeFile("TOP.VLX", 5);
  // List: TOP, /.., /SUB. Enter the subdirectory (third entry).
  Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
  Check([] {
    EXPECT_EQ(FileBrowser.CurrentPath, "SUB/");
    EXPECT_EQ(EntryRow(0), "IN          ");
    EXPECT_EQ(EntryRow(1), "/..         ");
  });
  // Back up through the parent entry (one row up), then type the path instead.
  Keys({KEY_UP, KEY_ENTER});
  Check([] {
    EXPECT_EQ(FileBrowser.CurrentPath, "");
    EXPECT_EQ(EntryRow(0), "TOP         ");
  });
  Keys({'P'});
  Type("SUB");
  Keys({KEY_ENTER});
  Check([] {
    EXPECT_EQ(FileBrowser.CurrentPath, "SUB/");
    EXPECT_EQ(ScreenText(43 + FormDialog.shift, 9, 10, false), "PATH| SUB/");  // highlighted
  });
  // Up from PATH to the first entry, IN, and accept.
  for (int i = 0; i < 10; ++i) Keys({KEY_UP});
  Keys({KEY_ENTER, 'L'});
  std::string name;
  BrowseFiles(".VLX", &name, "LOAD ");
  EXPECT_EQ(name, "IN.VLX");
  EXPECT_EQ(BrowsedFilePath(name), dir_ + "SUB/IN.VLX");
  // A path that does not exist lists nothing.
  FileBrowser.CurrentPath = "NOWHERE/";
  ScanFiles(".VLX");
  EXPECT_TRUE(FileBrowser.FileList.empty());
}

}  // namespace
