// FILE/XTRACT DWG and FILE/IMPORT DWG driven through their prompts, with the real point input and
// window selection on the VGA display (one pixel per metre, drawing origin at the window's
// bottom-left corner).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "commands/file/drawing_file_commands.h"
#include "database/drawing.h"
#include "database/slide_table.h"
#include "database/symbol_table.h"
#include "interaction/file_browser.h"
#include "interaction/point_fixture.h"
#include "interaction/selection.h"
#include "platform/files.h"
#include "platform/temp_directory.h"

namespace dialog_test {
namespace {

namespace fs = std::filesystem;
using platform::KEY_ENTER, platform::KEY_ESC;

class ImportExtractTest : public PointTest {
 protected:
  void SetUp() override {
    PointTest::SetUp();
    Selection.get_window = GetWindow;
    Selection.get_point = GetPickPoint;
    Config.pick_window = true;  // window selection
    SetDrawingDirectory(dir_);
  }

  static void ChooseInBrowser(const std::string& name, uint16_t accept) {
    Keys({'N'});
    Type(name);
    Keys({KEY_ENTER, accept});
  }
  static void Point(const std::string& text) {
    Type(text);
    Keys({KEY_ENTER});
  }
  // One selection window between two drawing points, then Esc to end the selection.
  static void SelectWindow(int x1, int y1, int x2, int y2) {
    MoveTo(x1, Height() - y1);
    Keys({KEY_ENTER});
    MoveTo(x2, Height() - y2);
    Keys({KEY_ENTER, KEY_ESC});
  }
  // XTRACT of the objects inside the window to `name`, reference point typed as `reference`.
  static void Extract(const std::string& name, int x1, int y1, int x2, int y2,
                      const std::string& reference) {
    ChooseInBrowser(name, 'X');
    SelectWindow(x1, y1, x2, y2);
    Check([] { EXPECT_EQ(LastPrompt(), "FILE/XTRACT:Indicate Reference Pt, Press ENTER"); });
    Point(reference);
    ExtractDrawingCommand();
  }
  static void Import(const std::string& name, const std::string& position) {
    ChooseInBrowser(name, 'I');
    Check([] { EXPECT_EQ(LastPrompt(), "Indicate Position of Drawing, Press ENTER"); });
    Point(position);
    ImportDrawingCommand();
  }
  static void ExpectLine(int index, double xr, double yr, double dx, double dy) {
    SCOPED_TRACE(index);
    const ObjectRecord* o = ObjectAt(index);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->type, OBJ_LINE);
    EXPECT_EQ(o->Xr, xr);
    EXPECT_EQ(o->Yr, yr);
    EXPECT_EQ(o->DX, dx);
    EXPECT_EQ(o->DY, dy);
  }

  TempDirectory temp_;
  const std::string dir_ = temp_.path;  // ends with "/"
};

TEST_F(ImportExtractTest, ExtractRelativeToTheReferenceAndImportAtAPoint) {
  Add(OBJ_LINE, 110, 60, 20, 0);
  Add(OBJ_LINE, 300, 200, 50, 0);  // outside the window: not extracted
  Extract("PART", 100, 50, 140, 70, "100,50");
  EXPECT_FALSE(ErrorFlag);
  ASSERT_TRUE(fs::exists(dir_ + "PART.VLX"));
  EXPECT_EQ(ObjectStore.count, 2);  // XTRACT takes nothing out of the drawing

  FreeDrawing();
  Import("PART", "0,0");
  ASSERT_EQ(ObjectStore.count, 1);
  ExpectLine(1, 10, 10, 20, 0);

  // Into a drawing that has objects: they stay, the file's come after them, moved to the point.
  Import("PART", "5,7");
  ASSERT_EQ(ObjectStore.count, 2);
  ExpectLine(1, 10, 10, 20, 0);
  ExpectLine(2, 15, 17, 20, 0);
  EXPECT_EQ(StatusLines.file_name, "PART.VLX");
  EXPECT_FALSE(ErrorFlag);
}

TEST_F(ImportExtractTest, ExtractLeavesTheScreenAsItWas) {
  Add(OBJ_LINE, 110, 60, 20, 0);
  Add(OBJ_BOX, 200, 100, 30, 20);
  RedrawAll(1, ObjectStore.count);
  const std::vector<uint8_t> before = Frame();
  Extract("PART", 100, 50, 240, 130, "0,0");
  EXPECT_EQ(Differences(before, Frame()), 0);
  EXPECT_FALSE(Display.cursor.visible);
}

TEST_F(ImportExtractTest, ExtractEndsWithoutAFileOnEscOrAnEmptySelection) {
  Add(OBJ_LINE, 110, 60, 20, 0);
  // Esc in the browser.
  Keys({KEY_ESC});
  ExtractDrawingCommand();
  // A window that finds nothing.
  ChooseInBrowser("PART", 'X');
  SelectWindow(300, 300, 320, 320);
  ExtractDrawingCommand();
  // Esc at the reference point.
  ChooseInBrowser("PART", 'X');
  SelectWindow(100, 50, 140, 70);
  Keys({KEY_ESC});
  ExtractDrawingCommand();
  EXPECT_TRUE(fs::is_empty(dir_));
  EXPECT_EQ(ObjectStore.count, 1);
}

TEST_F(ImportExtractTest, ExtractAsksBeforeReplacingAndKeepsADottedName) {
  Add(OBJ_LINE, 110, 60, 20, 0);
  ASSERT_TRUE(platform::WriteFileReplacing(dir_ + "PART.VLX", std::vector<uint8_t>{1, 2, 3}));
  struct Case {
    uint16_t answer;
    bool replaced;
  };
  for (const Case& c : {Case{'C', false}, Case{'R', true}}) {
    ChooseInBrowser("PART", 'X');
    SelectWindow(100, 50, 140, 70);
    Point("0,0");
    Check([this] { EXPECT_EQ(LastPrompt(), "File > " + dir_ + "PART.VLX Exists: "); });
    Keys({c.answer});
    ExtractDrawingCommand();
    EXPECT_EQ(fs::file_size(dir_ + "PART.VLX") > 3, c.replaced);
  }
  Extract("PART.OLD", 100, 50, 140, 70, "0,0");
  EXPECT_TRUE(fs::exists(dir_ + "PART.OLD"));
}

TEST_F(ImportExtractTest, ImportKeepsTheDrawingsSettingsAndRenumbersSymbols) {
  // A file with one symbol, an instance of it, and settings unlike the live ones.
  SymbolEntry& door = SymbolTable.entries[++SymbolTable.count];
  door.name = "DOOR";
  ObjectRecord member{};
  member.type = OBJ_LINE;
  member.DX = 1;
  door.members.push_back(CloneRecord(member));
  NewObject(OBJ_SYMBOL)->PTS = 1;
  DrawingSettings file = CaptureDrawingSettings();
  file.OriginX = 100;
  file.unit_code = UNIT_MM;
  file.ortho = 1;
  file.active_layers = 8;
  ASSERT_TRUE(platform::WriteFileReplacing(dir_ + "LIB.VLX", EncodeDrawing(file, {})));
  FreeDrawing();
  ResetSymbolTable();

  for (int i = 0; i < 2; ++i) SymbolTable.entries[++SymbolTable.count].name = "OLD";
  Add(OBJ_LINE, 1, 2, 3, 4);
  Config.ortho_on = false;
  // No question about the symbol library: IMPORT keeps it.
  Import("LIB", "10,20");
  EXPECT_EQ(SymbolTable.count, 3);
  EXPECT_EQ(SymbolTable.entries[3].name, "DOOR");
  ASSERT_EQ(ObjectStore.count, 2);
  ExpectLine(1, 1, 2, 3, 4);
  EXPECT_EQ(ObjectAt(2)->type, OBJ_SYMBOL);
  EXPECT_EQ(ObjectAt(2)->PTS, 3);
  EXPECT_EQ(ObjectAt(2)->Xr, 10.0);
  EXPECT_EQ(ObjectAt(2)->Yr, 20.0);
  // None of the file's settings is taken, its toggles and mode flags neither.
  EXPECT_FALSE(Config.ortho_on);
  EXPECT_EQ(View.OriginX, 0.0);
  EXPECT_EQ(Config.unit_code, UNIT_METER);
  EXPECT_EQ(Config.active_layers, 1);
}

TEST_F(ImportExtractTest, ImportOfNothingLeavesTheDrawing) {
  Add(OBJ_LINE, 110, 60, 20, 0);
  Extract("PART", 100, 50, 140, 70, "0,0");
  // Esc in the browser; Esc at the position; a missing file.
  Keys({KEY_ESC});
  ImportDrawingCommand();
  ChooseInBrowser("PART", 'I');
  Keys({KEY_ESC});
  ImportDrawingCommand();
  EXPECT_FALSE(ErrorFlag);
  ChooseInBrowser("NONE", 'I');
  ImportDrawingCommand();
  EXPECT_TRUE(ErrorFlag);
  EXPECT_EQ(ObjectStore.count, 1);
}

}  // namespace
}  // namespace dialog_test
