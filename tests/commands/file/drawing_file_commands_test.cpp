/*
 * Drives the LOAD and SAVE drawing commands through scripted input: each test queues keys with
 * Keys and Type, and prompt checks with Check, before calling the command, which uses them up as
 * it asks its questions. The fixture makes a fresh directory under /tmp with mkdtemp, points the
 * drawing directory at it and removes it afterwards. Library files are built in memory (a symbol
 * table and an object store), encoded with EncodeDrawing and written, then both are cleared so
 * that the file is the only copy. The tests then look at the store, the symbol table, the
 * settings, the error flag, the prompts, the tones and the files on disk.
 */
#include "commands/file/drawing_file_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/drawing.h"
#include "database/slide_table.h"
#include "database/symbol_table.h"
#include "graphics/render.h"
#include "interaction/dialog_fixture.h"
#include "interaction/file_browser.h"
#include "platform/files.h"
#include "platform/temp_directory.h"

namespace dialog_test {
namespace {

namespace fs = std::filesystem;
using platform::KEY_ENTER, platform::KEY_ESC;

class DrawingCommandsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    SizeObjectStore();
    // mkdtemp overwrites the six X's in place, so the pattern must be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/quenzel-drawing-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // The trailing slash lets file names be appended directly, as in dir_ + "PLAN.VLX".
    dir_ = std::string(pattern) + "/";
    SetDrawingDirectory(dir_);
  }
  void TearDown() override {
    // remove_all deletes the links the tests make but not their targets outside the tree, and it
    // also deletes the fifo and the private subdirectory.
    fs::remove_all(dir_);
    DialogTest::TearDown();
  }

  // The file answering "NAME" in the browser, then the accept row's hot key.
  static void ChooseInBrowser(const std::string& name, uint16_t accept) {
    // The keys are only queued here; they take effect when the command that follows runs, so this
    // must be called before that command.
    Keys({'N'});
    Type(name);
    Keys({KEY_ENTER, accept});
  }

  // A file with one symbol and one instance of it, and the given settings.
  void WriteLibraryFile(const std::string& name, const DrawingSettings& settings) {
    // The pre-increment fills entries from index 1, so count is also the index of the last symbol;
    // after one call to an empty table, DOOR is number 1.
    SymbolEntry& entry = SymbolTable.entries[++SymbolTable.count];
    entry.name = "DOOR";
    ObjectRecord line{};
    line.type = OBJ_LINE;
    line.DX = 1;
    entry.members.push_back(CloneRecord(line));
    ObjectRef instance = NewObject(OBJ_SYMBOL);
    // PTS names the symbol number, here 1, meaning DOOR; the load tests check how this number is
    // renumbered.
    instance->PTS = 1;
    const std::vector<uint8_t> bytes = EncodeDrawing(settings, DrawingWriteOptions{});
    ASSERT_TRUE(platform::WriteFileReplacing(dir_ + name, bytes));
    // Clearing both the drawing and the library leaves the written file as the only source of DOOR
    // and its instance.
    FreeDrawing();
    ResetSymbolTable();
  }

  static void DefineEmptySymbols(int n) {
    // These nameless-content entries only take up library slots, so a kept library pushes the
    // file's symbols to higher numbers.
    for (int i = 0; i < n; ++i) SymbolTable.entries[++SymbolTable.count].name = "OLD";
  }

  std::string dir_;
};

TEST_F(DrawingCommandsTest, LoadAsksBeforeDiscardingTheLibrary) {
  struct Case {
    uint16_t answer;
    int symbols;
    int instance;  // the instance's symbol number after loading
  };
  // With 'Y' the library is discarded, so DOOR becomes number 1 and the instance keeps 1; with 'C'
  // the two OLD entries are kept, DOOR is appended as number 3 and the instance is renumbered from
  // 1 to 3.
  for (const Case& c : {Case{'Y', 1, 1}, Case{'C', 3, 3}}) {
    WriteLibraryFile("LIB.VLX", CaptureDrawingSettings());
    DefineEmptySymbols(2);
    // After the load the store holds one object, the symbol instance, so this line does not
    // survive.
    NewObject(OBJ_LINE);  // the drawing that LOAD replaces
    ChooseInBrowser("LIB", 'L');
    Check([] { EXPECT_EQ(LastPrompt(), " DISCARD SYMBOL LIBRARY ? "); });
    Keys({c.answer});
    LoadDrawingCommand();
    EXPECT_EQ(SymbolTable.count, c.symbols);
    EXPECT_EQ(SymbolTable.entries[c.symbols].name, "DOOR");
    ASSERT_EQ(ObjectStore.count, 1);
    EXPECT_EQ(ObjectAt(1)->type, OBJ_SYMBOL);
    EXPECT_EQ(ObjectAt(1)->PTS, c.instance);
    EXPECT_EQ(StatusLines.file_name, "LIB.VLX");
    // WriteLibraryFile adds to the symbol table, so both the table and the store are emptied
    // before the next case.
    FreeDrawing();
    ResetSymbolTable();
  }
}

TEST_F(DrawingCommandsTest, LoadTellsWhatDidNotFitTheSymbolLibrary) {
  // A file with one symbol: beside a kept library of 199 it fits; beside one of 200 it is left
  // out, and LOAD says so.
  WriteLibraryFile("LIB.VLX", CaptureDrawingSettings());
  // 199 kept plus the file's 1 gives 200, which still fits; the second half starts from 200, and
  // the symbol is refused.
  DefineEmptySymbols(199);
  ChooseInBrowser("LIB", 'L');
  Check([] { EXPECT_EQ(LastPrompt(), " DISCARD SYMBOL LIBRARY ? "); });
  Keys({'C'});
  LoadDrawingCommand();
  EXPECT_EQ(script.starved, 0);  // no further question
  EXPECT_EQ(SymbolTable.count, 200);
  EXPECT_EQ(SymbolTable.entries[200].name, "DOOR");

  FreeDrawing();
  ResetSymbolTable();
  DefineEmptySymbols(200);
  ChooseInBrowser("LIB", 'L');
  Keys({'C'});
  // The note appears only after the 'C' answer, once the kept library is known to be full.
  Check([] { EXPECT_EQ(LastPrompt(), " Symbol Library FULL: 1 not read "); });
  Keys({KEY_ENTER});
  LoadDrawingCommand();
  EXPECT_EQ(SymbolTable.count, 200);
  EXPECT_EQ(SymbolTable.entries[200].name, "OLD");
  ASSERT_EQ(ObjectStore.count, 1);
  // The instance is still loaded, but its symbol number is 0 because its symbol was not read.
  EXPECT_EQ(ObjectAt(1)->PTS, 0);  // its symbol was not read: it draws nothing
  FreeDrawing();
  ResetSymbolTable();
}

TEST_F(DrawingCommandsTest, LoadTakesTheFilesSettingsButNotItsBlackAndWhite) {
  DrawingSettings file = CaptureDrawingSettings();
  file.OriginX = 100;
  file.ScaleX = 4;
  file.unit_code = UNIT_MM;
  file.decimals = 1;
  file.toggles[TOGGLE_BW] = 1;
  file.toggles[TOGGLE_MARK] = 0;
  file.ortho = 1;
  file.active_layers = 8;
  WriteLibraryFile("SET.VLX", file);
  // The file carries BW = 1, while the live setting is 0 and must stay 0 after the load.
  Config.toggles[TOGGLE_BW] = 0;
  View.Aspect = 2.0;
  ChooseInBrowser("SET", 'L');
  LoadDrawingCommand();
  EXPECT_EQ(View.OriginX, 100.0);
  EXPECT_EQ(View.ScaleX, 4.0);
  EXPECT_EQ(View.ScaleY, 2.0);
  EXPECT_EQ(Config.unit_code, UNIT_MM);
  // The file's decimals setting arrives in Config.fix.
  EXPECT_EQ(Config.fix, 1);
  EXPECT_EQ(Config.toggles[TOGGLE_MARK], 0);
  EXPECT_TRUE(Config.ortho_on);
  EXPECT_EQ(Config.active_layers, 8);
  EXPECT_EQ(Config.toggles[TOGGLE_BW], 0);  // put back as it was before the LOAD
  EXPECT_FALSE(ErrorFlag);
}

// The first half loads nothing (Esc in the browser); the second half names a file that does not
// exist.
TEST_F(DrawingCommandsTest, LoadEscAndAMissingFileKeepTheDrawing) {
  NewObject(OBJ_LINE);
  Config.toggles[TOGGLE_BW] = 0;
  Config.toggles[TOGGLE_AUTO] = 1;
  Keys({KEY_ESC});
  LoadDrawingCommand();
  EXPECT_EQ(ObjectStore.count, 1);
  EXPECT_EQ(Config.toggles[TOGGLE_BW], 0);
  // AUTO starts the slide show: CYCLE, PLAY.
  EXPECT_TRUE(Macro.playing);
  EXPECT_EQ(Macro.playback, "CP");
  ResetMacro();

  // With AUTO off, the missing file sets the error flag and no playback begins.
  Config.toggles[TOGGLE_AUTO] = 0;
  ChooseInBrowser("NONE", 'L');
  LoadDrawingCommand();
  EXPECT_EQ(ObjectStore.count, 1);
  EXPECT_TRUE(ErrorFlag);
  EXPECT_FALSE(Macro.playing);
}

TEST_F(DrawingCommandsTest, SaveAsksBeforeReplacing) {
  // A real drawing encodes to more than these 3 bytes, so a file size above 3 shows that SAVE
  // replaced the file.
  ASSERT_TRUE(platform::WriteFileReplacing(dir_ + "PLAN.VLX", std::vector<uint8_t>{1, 2, 3}));
  NewObject(OBJ_LINE)->DX = 5;
  struct Case {
    uint16_t answer;
    bool replaced;
  };
  for (const Case& c : {Case{'C', false}, Case{'R', true}}) {
    ChooseInBrowser("PLAN", 'S');
    Check([this] { EXPECT_EQ(LastPrompt(), "File > " + dir_ + "PLAN.VLX Exists: "); });
    Keys({c.answer});
    // Clearing the tones first means only this SAVE's tones are compared; both answers hear the
    // error beep at the Exists question.
    script.tones.clear();
    SaveDrawingCommand();
    EXPECT_EQ(script.tones, kErrorBeep);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(dir_ + "PLAN.VLX", &bytes));
    EXPECT_EQ(bytes.size() > 3, c.replaced);
  }
  // Neither cancelling nor replacing may leave a temporary file beside PLAN.VLX.
  EXPECT_EQ(TemporaryFilesIn(dir_), 0);
}

// In a directory shared by everyone (sticky, writable by all): what SAVE may not write is said
// at once, before any question, with the reason; a link of this user's is followed after the
// question, which names the file it leads to.
TEST_F(DrawingCommandsTest, SaveSaysFirstWhatItMayNotWrite) {
  NewObject(OBJ_LINE)->DX = 5;
  // Mode 01777 is the sticky bit plus read, write and search for everyone.
  ASSERT_EQ(chmod(dir_.c_str(), 01777), 0);
  fs::create_directories(dir_ + "private");
  std::ofstream(dir_ + "private/SECRET.VLX") << "secret";
  std::ofstream(dir_ + "LOCKED.VLX") << "locked";
  ASSERT_EQ(chmod((dir_ + "LOCKED.VLX").c_str(), 0444), 0);
  ASSERT_EQ(mkfifo((dir_ + "PIPE.VLX").c_str(), 0600), 0);
  fs::create_symlink(dir_ + "LOCKED.VLX", dir_ + "TOLOCKED.VLX");
  fs::create_symlink(dir_ + "private/SECRET.VLX", dir_ + "MINE.VLX");
  // Links another user put there.
  for (const auto& [link, target] :
       {std::pair<const char*, const char*>{"PLANTED.VLX", "SECRET.VLX"},
        {"DANGLING.VLX", "NEW.VLX"}}) {
    fs::create_symlink(dir_ + "private/" + target, dir_ + link);
    // lchown changes the owner of the link itself, not of its target, so these links belong to
    // another user.
    ASSERT_EQ(lchown((dir_ + link).c_str(), 65534, 65534), 0);
  }
  struct Case {
    const char* name;
    const char* cause;
  };
  const Case cases[] = {
      {"PIPE", "Not a file: a pipe"},
      {"LOCKED", "Permission denied (write-protected)"},
      {"TOLOCKED", "Permission denied (write-protected)"},
      {"PLANTED", "Permission denied (a link of another user)"},
      {"DANGLING", "Permission denied (a link of another user)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChooseInBrowser(c.name, 'S');
    // Each refusal names the file, the cause and ends with a space, and it comes before any Exists
    // question.
    const std::string message = std::string(c.name) + ".VLX:Unable to OPEN! " + c.cause + " ";
    Check([message] { EXPECT_EQ(LastPrompt(), message); });
    Keys({'A'});
    SaveDrawingCommand();
    EXPECT_TRUE(ErrorFlag);
  }
  // MINE is this user's own link, so SAVE follows it and asks about the file it leads to; 'C' then
  // cancels.
  ChooseInBrowser("MINE", 'S');
  Check([this] {
    EXPECT_EQ(LastPrompt(), "File > MINE.VLX -> " + dir_ + "private/SECRET.VLX Exists: ");
  });
  Keys({'C'});
  SaveDrawingCommand();

  std::vector<uint8_t> bytes;
  ASSERT_TRUE(platform::ReadWholeFile(dir_ + "private/SECRET.VLX", &bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "secret");
  ASSERT_TRUE(platform::ReadWholeFile(dir_ + "LOCKED.VLX", &bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "locked");
  // The dangling link's target must not have been created through the link.
  EXPECT_FALSE(fs::exists(dir_ + "private/NEW.VLX"));
  EXPECT_TRUE(fs::is_fifo(dir_ + "PIPE.VLX"));
}

TEST_F(DrawingCommandsTest, SaveWhereNoFileCanBeMadeSaysSo) {
  // The relative directory does not exist, so opening the file fails with ENOENT.
  FileBrowser.CurrentPath = "NOWHERE/";
  ChooseInBrowser("PLAN", 'S');
  Check([] { EXPECT_EQ(LastPrompt(), "PLAN.VLX:Unable to OPEN! No such file or directory "); });
  Keys({'A'});
  SaveDrawingCommand();
  EXPECT_TRUE(ErrorFlag);
  // SAVE does not create the missing directory.
  EXPECT_FALSE(fs::exists(dir_ + "NOWHERE"));
}

TEST_F(DrawingCommandsTest, LoadOfAFileThatIsNoDrawingKeepsTheDrawing) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // Text, an empty file and a 3-byte file are all rejected as not being a drawing.
  const Case cases[] = {
      {"NOTES.VLX", {'n', 'o', 't', 'e', 's', '\n'}},
      {"EMPTY.VLX", {}},
      {"SHORT.VLX", {0, 0, 0}},
  };
  WriteLibraryFile("LIB.VLX", DrawingSettings{});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case first reloads LIB, so a non-empty drawing and library are in place for the failed
    // load to keep.
    ClearDrawing();
    ResetSymbolTable();
    ChooseInBrowser("LIB", 'L');
    LoadDrawingCommand();
    const int16_t objects = ObjectStore.count;
    ASSERT_GT(objects, 0);
    ASSERT_TRUE(platform::WriteFileReplacing(dir_ + c.name, c.bytes));
    ChooseInBrowser(c.name, 'L');
    // No question about the symbol library: nothing is cleared.
    Check([&c] { EXPECT_EQ(LastPrompt(), std::string(c.name) + ":Not a DRAWING! "); });
    Keys({'A'});
    LoadDrawingCommand();
    EXPECT_EQ(ObjectStore.count, objects);
    EXPECT_EQ(SymbolTable.count, 1);
    // The status line still shows the chosen name even though the load was refused.
    EXPECT_EQ(StatusLines.file_name, c.name);
  }
}

TEST_F(DrawingCommandsTest, AnIncompleteLoadSaysSoAndSavingOverItsFileAsksSo) {
  // The 30 lines with distinct lengths give a file too big for the limit set below.
  for (int i = 0; i < 30; ++i) NewObject(OBJ_LINE)->DX = 1.0 + i;
  ASSERT_TRUE(platform::WriteFileReplacing(dir_ + "BIG.VLX", EncodeDrawing(DrawingSettings{}, {})));
  fs::create_symlink(dir_ + "BIG.VLX", dir_ + "LINK.VLX");
  const uintmax_t whole = fs::file_size(dir_ + "BIG.VLX");
  ClearDrawing();
  ObjectStore.limit = 30;  // room for 21 objects

  ChooseInBrowser("BIG", 'L');
  Check([] { EXPECT_EQ(LastPrompt(), " Drawing INCOMPLETE! 21 of 30 objects "); });
  Keys({'A'});
  LoadDrawingCommand();
  EXPECT_EQ(ObjectStore.count, 21);

  // Over the file it came from, also through a link: the question says what would be lost, and
  // through the link it names the file that would be written.
  const std::string big = dir_ + "BIG.VLX";
  // The same file is named directly and through LINK; the prompt names the target only in the
  // linked case.
  for (const auto& [name, named] :
       {std::pair<std::string, std::string>{"BIG", big}, {"LINK", "LINK.VLX -> " + big}}) {
    ChooseInBrowser(name, 'S');
    Check(
        [named] { EXPECT_EQ(LastPrompt(), "File > " + named + " Exists: Drawing INCOMPLETE! "); });
    Keys({'C'});
    SaveDrawingCommand();
    // Cancelling leaves the full 30-object file at its original size.
    EXPECT_EQ(fs::file_size(dir_ + "BIG.VLX"), whole);
  }
  // Replaced, the file holds the drawing: the usual question from then on.
  ChooseInBrowser("BIG", 'S');
  Keys({'R'});
  SaveDrawingCommand();
  // The 21-object drawing encodes to fewer bytes than the 30-object file.
  EXPECT_LT(fs::file_size(dir_ + "BIG.VLX"), whole);
  ChooseInBrowser("BIG", 'S');
  Check([this] { EXPECT_EQ(LastPrompt(), "File > " + dir_ + "BIG.VLX Exists: "); });
  Keys({'C'});
  SaveDrawingCommand();

  // A LOAD that keeps everything ends it too.
  ObjectStore.limit = 1000;
  ChooseInBrowser("LINK", 'L');
  LoadDrawingCommand();
  EXPECT_TRUE(FileCommands.incomplete_source.empty());
}

TEST_F(DrawingCommandsTest, SaveWithoutANameWritesNothing) {
  NewObject(OBJ_LINE)->DX = 5;
  // A name of a single space counts as no name: SAVE plays no tone, raises no error and writes
  // nothing.
  Keys({'N', ' ', KEY_ENTER, 'S'});
  script.tones.clear();
  SaveDrawingCommand();
  EXPECT_TRUE(script.tones.empty());
  EXPECT_FALSE(ErrorFlag);
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(DrawingCommandsTest, SaveOntoADirectorySaysItCannotOpenIt) {
  fs::create_directory(dir_ + "DIR.VLX");
  NewObject(OBJ_LINE)->DX = 5;
  ChooseInBrowser("DIR", 'S');
  Check([] { EXPECT_EQ(LastPrompt(), "DIR.VLX:Unable to OPEN! Is a directory "); });
  Keys({'A'});
  SaveDrawingCommand();
  EXPECT_TRUE(ErrorFlag);
  // The directory that stood in the file's place is left in place and still empty.
  EXPECT_TRUE(fs::is_directory(dir_ + "DIR.VLX"));
  EXPECT_TRUE(fs::is_empty(dir_ + "DIR.VLX"));
}

}  // namespace
}  // namespace dialog_test
