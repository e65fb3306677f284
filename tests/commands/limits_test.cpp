// Every command that makes objects, run with the object store full (32 757 objects, as many as
// its limit of 32 766 entries lets NewObject make) and with the memory budget spent (the store
// nearly empty, no memory above the reserve): the command ends with the memory message, the
// drawing keeps what it had, the store's invariants hold, and a save and a load of the drawing
// give back the same objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "commands/draw/basic_shapes.h"
#include "commands/draw/curves.h"
#include "commands/draw/function_generator.h"
#include "commands/draw/text_commands.h"
#include "commands/edit/alter_commands.h"
#include "commands/edit/cutting_edits.h"
#include "commands/edit/transform_edits.h"
#include "commands/edit/undo_command.h"
#include "commands/file/drawing_file_commands.h"
#include "commands/file/interchange_commands.h"
#include "commands/measure/measure_commands.h"
#include "commands/symbol/symbol_commands.h"
#include "database/drawing_dump.h"
#include "database/drawing_file.h"
#include "database/memory_budget.h"
#include "database/slide_table.h"
#include "database/store_invariants.h"
#include "database/symbol_table.h"
#include "database/undo_buffer.h"
#include "interaction/point_fixture.h"
#include "interaction/selection.h"
#include "output/foreign_import.h"
#include "platform/temp_directory.h"

namespace dialog_test {
namespace {

namespace fs = std::filesystem;
using platform::KEY_ENTER, platform::KEY_ESC;

constexpr const char* kMemoryOut = "ERROR: Memory OUT";

enum Limit {
  STORE_FULL,    // NewObject refuses every record: the count is at the limit less 9
  MEMORY_SPENT,  // no memory above the reserve NewObject keeps
  ROOM_FOR_ONE,  // the store takes one more record
};

// A point typed as a coordinate and accepted.
void Point(const std::string& text) {
  Type(text);
  Keys({KEY_ENTER});
}
// A selection window between two typed corners, then Esc ends the selection.
void Window(const std::string& a, const std::string& b) {
  Point(a);
  Point(b);
  Keys({KEY_ESC});
}
// A file chosen in the browser by its name, taken with the browser's accept key.
void Browse(const std::string& name, uint16_t accept) {
  Keys({'N'});
  Type(name);
  Keys({KEY_ENTER, accept});
}
void GoOnWithoutUndo() {
  Keys({'G'});  // "UNDO: No memory for the copies, this edit cannot be undone": GO ON
}
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
ObjectRef Make(ObjectType type, double xr, double yr, double dx, double dy, double a = 0) {
  ObjectRef r = NewObject(type);
  if (!r) return nullptr;
  r->Xr = xr;
  r->Yr = yr;
  r->DX = dx;
  r->DY = dy;
  if (type != OBJ_LINE) r->A = a;
  return r;
}

// [SECTION] What the commands work on, and the input shared by several cases

void OneLine(const std::string&) {
  Make(OBJ_LINE, 100, 100, 20, 0);
}
void TwoLines(const std::string&) {
  Make(OBJ_LINE, 100, 100, 20, 0);
  Make(OBJ_LINE, 100, 105, 20, 0);
}
void OneCircle(const std::string&) {
  Make(OBJ_CIRCLE, 200, 200, 50, 0, 1);
}
// Symbol 1, "S", of one line.
void OneSymbol(const std::string&) {
  Make(OBJ_LINE, 0, 0, 20, 0);
  std::vector<OwnedObject> members;
  members.push_back(TakeLastObject());
  ASSERT_TRUE(DefineSymbol(1, "S", std::move(members)));
}
// Twelve lines erased by EDIT ERASE: UNDO! has their copies to put back.
void TwelveLinesErased(const std::string&) {
  for (int i = 0; i < 12; ++i) Make(OBJ_LINE, 100, 100 + i, 20, 0);
  Window("90,90", "130,120");
  UndoNoteOrder();
  EditErase();
  UndoSeal();
  ASSERT_EQ(ObjectStore.count, 0);
  ASSERT_EQ(UndoBuffer.copies.size(), 12u);
}
// PART.VLX, a drawing of two objects.
void DrawingOfTwo(const std::string& dir) {
  Make(OBJ_LINE, 0, 0, 20, 0);
  Make(OBJ_CIRCLE, 0, 0, 5, 0, 1);
  const std::vector<uint8_t> bytes = EncodeDrawing(CaptureDrawingSettings(), {});
  WriteFile(dir + "PART.VLX", std::string(bytes.begin(), bytes.end()));
  FreeStoreObjects();
}
// T.PRN, two text lines.
void TwoTextLines(const std::string& dir) {
  WriteFile(dir + "T.PRN", "AB\nCD\n");
}

// The file chosen in the browser, then the point it is placed at.
void BrowseAndPlace(const std::string& name, uint16_t accept) {
  Browse(name, accept);
  Point("10,10");
}
// The first symbol of the list, its scale and rotation as they are.
void ChooseSymbolS() {
  Keys({KEY_ENTER, 'A'});
}
void SelectTheLines() {
  Window("90,90", "130,110");
}
// The selection, then FROM and TO of the copy.
void CopyUp() {
  SelectTheLines();
  Point("100,100");
  Point("110,150");
}
// The selection, then a linear array of 3 copies 20 apart.
void ArrayOfThree() {
  SelectTheLines();
  Keys({'T'});
  Type("3");
  Keys({KEY_ENTER, 'O'});
  Point("100,100");
  Point("100,120");
}
// The text menu's PLACE, a point and a text.
void PlaceTextAB() {
  Keys({KEY_ENTER});
  Point("10,10");
  Type("AB");
  Keys({KEY_ENTER});
}
void LeaveTheMenu() {
  Keys({KEY_ESC});
}

// [SECTION] A case

struct Case {
  const char* name;
  // The objects, symbols and files the command works on, made while there is room.
  std::function<void(const std::string& dir)> prepare = nullptr;
  // The input up to the point where the command makes its first object.
  std::function<void()> input;
  // Run as the menu runs it.
  std::function<void()> run;
  // The input after the message has been answered (the command's own menu, left with Esc).
  std::function<void()> after = [] {};
  // What the user is told.
  const char* message = kMemoryOut;
  // UNDO! puts back copies it holds already: it needs entries in the store, not memory.
  bool needs_memory = true;
  // With room for one more record: the objects the command keeps (what it made before the
  // refusal; 0 for a command that makes all or nothing).
  int kept = 0;
};

// [SECTION] The tables

const Case kCases[] = {
    // [DRAW]
    {"Line", nullptr, [] {}, DrawLine},
    {"Box", nullptr, [] {}, DrawBox},
    {"CircleRadius", nullptr, [] { Keys({KEY_ENTER}); }, CircleCommand, LeaveTheMenu},
    {"CircleThreePoints", [](const std::string&) { BasicShapes.circle_mode = CIRCLE_POINT; },
     [] {
       Keys({KEY_ENTER});
       Point("0,0");
       Point("2,2");
       Point("4,0");
     },
     CircleCommand, LeaveTheMenu},
    {"Text", nullptr, PlaceTextAB, TextCommand, LeaveTheMenu},
    {"TextFit", [](const std::string&) { Config.text_placement = TEXT_FIT; },
     [] {
       Keys({KEY_ENTER});
       Point("10,10");
       Point("50,10");
       Type("AB");
       Keys({KEY_ENTER});
     },
     TextCommand, LeaveTheMenu},
    {"Arc", nullptr, [] {}, ArcCommand},
    {"Polygon", nullptr, [] {}, DrawPolygon},
    {"Bezier", nullptr, [] {}, DrawBezier},
    {"Mark", nullptr, [] { Point("10,10"); }, [] { DrawMark(OBJ_MARK); }},
    {"Arrow", nullptr, [] { Keys({KEY_ENTER}); }, ArrowCommand, LeaveTheMenu},
    {"ComplexLine", [](const std::string&) { Config.complex_line_type = COMPLEX_LINES; },
     [] {
       Point("0,0");
       Point("10,0");
       Keys({KEY_ESC});
     },
     PlaceComplex},
    {"Spline", [](const std::string&) { Config.complex_line_type = COMPLEX_SPLINE; },
     [] {
       Point("0,0");
       Point("10,0");
       Point("10,10");
       Keys({KEY_ESC});
     },
     PlaceComplex},
    {"Freehand", [](const std::string&) { Config.complex_line_type = COMPLEX_FREEHAND; },
     FreehandStroke, PlaceComplex},
    {"Formula", [](const std::string&) { ResetFunctionGenerator(); },
     [] {
       Keys({'A'});
       Point("0,0");
     },
     FunctionGeneratorCommand},
    // [MEASURE]
    {"DimLinear", nullptr, [] { Point("0,0"); }, [] { DrawDimension(DIM_LINEAR); }},
    {"DimRadius", nullptr, [] { Point("0,0"); }, [] { DrawDimension(DIM_RADIUS); }},
    {"DimDiameter", nullptr, [] { Point("0,0"); }, [] { DrawDimension(DIM_DIAMETER); }},
    {"Coord", nullptr, [] { Point("10,10"); }, [] { DrawMark(OBJ_COORD); }},
    {"AngleDim", nullptr, [] {}, AngleDimension},
    {"Leader", nullptr, [] {}, DrawLeader},
    // [SYMBOL]
    {"SymbolUse", OneSymbol, ChooseSymbolS, UseSymbol},
    {"SymbolMake", OneLine,
     [] {
       SelectTheLines();
       Type("S");
       Keys({KEY_ENTER});
       Point("100,100");
     },
     MakeSymbol},
    // [EDIT]
    {"Copy", OneLine, CopyUp, EditCopy},
    {"Array", OneLine, ArrayOfThree, EditArray},
    {"MirrorCopy", OneLine,
     [] {
       SelectTheLines();
       Point("200,100");
       Keys({'A'});  // COPY AND MIRROR: undo removes the copies, it needs no copies of its own
     },
     EditMirror},
    {"BreakLine", [](const std::string&) { Make(OBJ_LINE, 100, 100, 100, 0); },
     [] {
       Keys({platform::KEY_F4});  // PICK mode
       Point("150,100");
       Point("130,100");
       Point("160,100");
       GoOnWithoutUndo();
     },
     EditBreak},
    {"BreakComplex",
     [](const std::string&) {
       const std::vector<WorldPoint> v = {{100, 100}, {150, 100}, {150, 150}, {200, 150}};
       ASSERT_NE(MakePolyline(v, 4, OBJ_COMPLX), nullptr);
     },
     [] {
       Keys({platform::KEY_F4});
       Point("150,120");
       Point("150,100");
       Point("150,101");
       GoOnWithoutUndo();
     },
     EditBreak},
    {"Fillet",
     [](const std::string&) {
       Make(OBJ_LINE, 100, 200, 0, -100);
       Make(OBJ_LINE, 100, 100, 100, 0);
     },
     [] {
       Window("90,90", "110,110");
       Keys({'A'});  // the radius as it is
       GoOnWithoutUndo();
     },
     EditFillet},
    {"Explode", OneCircle,
     [] {
       Window("190,190", "210,210");
       GoOnWithoutUndo();
     },
     EditExplode},
    {"Join",
     [](const std::string&) {
       Make(OBJ_LINE, 100, 100, 100, 0);
       Make(OBJ_LINE, 200, 100, 0, 100);
     },
     [] {
       Window("90,90", "210,210");
       GoOnWithoutUndo();
     },
     AlterJoin},
    // The store filled after the erase: the twelve copies no longer fit back in.
    {"UndoErase", TwelveLinesErased, [] {}, EditUndo, [] {}, kMemoryOut, false},
    // [FILE/IMPORT]
    {"ImportDrawing", DrawingOfTwo, [] { BrowseAndPlace("PART", 'I'); }, ImportDrawingCommand,
     [] {}, "Drawing INCOMPLETE! 0 of 2 objects"},
    {"ImportAscii", TwoTextLines, [] { BrowseAndPlace("T.PRN", 'L'); }, ImportAsciiCommand},
    {"ImportValue",
     [](const std::string& dir) { WriteFile(dir + "V.PRN", "0,0\n10,0\n10,10\n\n"); },
     [] { BrowseAndPlace("V.PRN", 'L'); }, ImportValueCommand},
    {"ImportHpgl",
     [](const std::string& dir) {
       WriteFile(dir + "P.PLT", "PU;PA100,200,PD300,200;PD;PA300,500;PU;");
     },
     [] { BrowseAndPlace("P.PLT", 'L'); }, ImportHpglCommand},
    {"ImportPic",
     [](const std::string& dir) {
       std::string bytes(reinterpret_cast<const char*>(kPicHeader), kPicHeaderSize);
       for (const int b : {0xA0, 0, 0, 0, 0, 0xA2, 0, 5, 0, 5, 0x60}) bytes += static_cast<char>(b);
       WriteFile(dir + "P.PIC", bytes);
     },
     [] { Browse("P.PIC", 'L'); }, ImportPicCommand},
    {"ImportDxf",
     [](const std::string& dir) {
       WriteFile(dir + "D.DXF",
                 "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n10\n"
                 "0\nENDSEC\n0\nEOF\n");
     },
     [] { BrowseAndPlace("D.DXF", 'I'); }, ImportDxfCommand},
};

// The commands that make more than one object, with room for one more: those that make all or
// nothing keep nothing, the others keep what they made before the store refused, and all of them
// end with the message.
const Case kRoomForOneCases[] = {
    {.name = "LineChain",
     .input =
         [] {
           Point("0,0");
           Point("10,0");
         },
     .run = DrawLine,
     .kept = 1},
    {.name = "Text",
     .input =
         [] {
           PlaceTextAB();
           Type("CD");
           Keys({KEY_ENTER});
         },
     .run = TextCommand,
     .after = LeaveTheMenu,
     .kept = 1},
    {.name = "Mark",
     .input =
         [] {
           Point("10,10");
           Point("20,10");
         },
     .run = [] { DrawMark(OBJ_MARK); },
     .kept = 1},
    {.name = "DimLinear",
     .input =
         [] {
           Point("0,0");
           Point("50,0");
         },
     .run = [] { DrawDimension(DIM_LINEAR); }},
    {.name = "DimRadius",
     .input =
         [] {
           Point("0,0");
           Point("50,0");
         },
     .run = [] { DrawDimension(DIM_RADIUS); }},
    {.name = "AngleDim",
     .input =
         [] {
           Point("100,100");
           Point("150,100");
           Point("100,50");
         },
     .run = AngleDimension},
    {.name = "SymbolUse",
     .prepare = OneSymbol,
     .input =
         [] {
           ChooseSymbolS();
           Keys({KEY_ENTER});  // one instance placed where it starts
         },
     .run = UseSymbol,
     .kept = 1},
    {.name = "CopyTwo", .prepare = TwoLines, .input = CopyUp, .run = EditCopy, .kept = 1},
    {.name = "Array", .prepare = OneLine, .input = ArrayOfThree, .run = EditArray, .kept = 1},
    {.name = "MirrorCopyTwo",
     .prepare = TwoLines,
     .input =
         [] {
           SelectTheLines();
           Point("200,100");
           Keys({'A'});  // COPY AND MIRROR
         },
     .run = EditMirror,
     .kept = 1},
    {.name = "Explode",
     .prepare = OneCircle,
     .input = [] { Window("190,190", "210,210"); },
     .run = EditExplode},
    {.name = "UndoErase", .prepare = TwelveLinesErased, .input = [] {}, .run = EditUndo},
    {.name = "ImportDrawing",
     .prepare = DrawingOfTwo,
     .input = [] { BrowseAndPlace("PART", 'I'); },
     .run = ImportDrawingCommand,
     .message = "Drawing INCOMPLETE! 1 of 2 objects",
     .kept = 1},
    {.name = "ImportAscii",
     .prepare = TwoTextLines,
     .input = [] { BrowseAndPlace("T.PRN", 'L'); },
     .run = ImportAsciiCommand,
     .kept = 1},
};

// The store's objects and symbols as KeptText lines in sorted order: a selection may reorder the
// objects, which is no change to the drawing.
std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

class LimitsFixture : public PointTest {
 protected:
  void SetUp() override {
    PointTest::SetUp();
    // Room for the largest table: the limit is 32 766 entries.
    ResetMemoryBudget(4 * 1024 * 1024);
    SizeObjectStore();
    ASSERT_EQ(ObjectStore.limit, 32766);
    UseEditSelection();
    SetDrawingDirectory(dir_);
  }
  void TearDown() override {
    ResetUndoBuffer();
    ResetSelection();
    PointTest::TearDown();
  }

  // Lines far outside the window (no selection reaches them) until the count is `count`.
  static void FillStore(int count) {
    for (int i = 0; ObjectStore.count < count; ++i) {
      ASSERT_NE(Make(OBJ_LINE, 50000 + i, 50000, 1, 1), nullptr);
    }
  }

  void Run(const Case& c, Limit limit);

  TempDirectory temp_;
  const std::string dir_ = temp_.path;  // ends with "/"
};

// Before each input step the prompt is noted, so that every question the command asked is known.
std::vector<std::string> prompts_seen;

void NotePromptsBeforeEachStep() {
  std::deque<Step> steps = std::move(script.steps);
  script.steps.clear();
  for (Step& step : steps) {
    Check([] { prompts_seen.push_back(LastPrompt()); });
    script.steps.push_back(std::move(step));
  }
}

// Runs the command at the limit: it ends with the message (unless it needs no memory and only
// memory is short), keeps what it made before the refusal and no more, the store's invariants
// hold, and the drawing saved and loaded back is the same, object by object.
void LimitsFixture::Run(const Case& c, Limit limit) {
  if (c.prepare) c.prepare(dir_);
  ASSERT_TRUE(script.steps.empty()) << "the preparation left input";
  ASSERT_EQ(script.starved, 0);

  int64_t ballast = 0;
  if (limit == STORE_FULL) {
    FillStore(ObjectStore.limit - 9);
    ASSERT_EQ(NewObject(OBJ_LINE), nullptr);
  } else if (limit == ROOM_FOR_ONE) {
    FillStore(ObjectStore.limit - 10);
  } else {
    // What the reserve of NewObject keeps is all that is left.
    ballast = FreeMemory() - 8192;
    ASSERT_TRUE(ChargeMemory(ballast));
  }
  const bool refused = limit != MEMORY_SPENT || c.needs_memory;
  const int kept = limit == ROOM_FOR_ONE ? c.kept : 0;
  const int count = ObjectStore.count;
  const std::vector<std::string> before = SortedLines(KeptObjectsText());

  prompts_seen.clear();
  c.input();
  if (refused) Keys({KEY_ESC});  // the message's question
  c.after();
  NotePromptsBeforeEachStep();
  UndoNoteOrder();  // as the menu loop does around every command
  c.run();
  UndoSeal();

  // The command took its input and no more: it ended rather than waiting.
  EXPECT_TRUE(script.steps.empty()) << script.steps.size() << " steps were not taken";
  EXPECT_EQ(script.starved, 0) << "the command asked for more input than given";
  script.steps.clear();
  script.starved = 0;
  const bool told = std::any_of(prompts_seen.begin(), prompts_seen.end(), [&](const auto& p) {
    return p.find(c.message) != std::string::npos;
  });
  EXPECT_EQ(told, refused) << "prompts seen: " << ::testing::PrintToString(prompts_seen);
  if (refused) {
    EXPECT_EQ(ObjectStore.count, count + kept);
  }
  if (refused && kept == 0) {
    EXPECT_EQ(SortedLines(KeptObjectsText()), before) << "the drawing changed";
  }
  EXPECT_EQ(CheckStoreInvariants(true), "");

  // Saved and loaded back: the same objects, object by object.
  const std::string saved = KeptObjectsText();
  const std::vector<uint8_t> bytes = EncodeDrawing(CaptureDrawingSettings(), {});
  ReleaseMemory(ballast);
  ResetUndoBuffer();
  FreeStoreObjects();
  ResetSymbolTable();
  ResetSlideTable();
  DrawingSettings settings = CaptureDrawingSettings();
  DrawingReadResult result;
  EXPECT_TRUE(ReadDrawing(bytes, &settings, {}, &result));
  EXPECT_FALSE(result.Incomplete());
  EXPECT_EQ(result.record_errors, 0);
  EXPECT_TRUE(KeptObjectsText() == saved) << "the loaded drawing differs";
}

class LimitsTest : public LimitsFixture,
                   public ::testing::WithParamInterface<std::tuple<int, Limit>> {};

TEST_P(LimitsTest, TheCommandEndsWithTheMessageAndTheDrawingStaysWhole) {
  Run(kCases[std::get<0>(GetParam())], std::get<1>(GetParam()));
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, Limit>>& info) {
  return std::string(kCases[std::get<0>(info.param)].name) +
         (std::get<1>(info.param) == STORE_FULL ? "_StoreFull" : "_MemorySpent");
}

class RoomForOneTest : public LimitsFixture, public ::testing::WithParamInterface<int> {};

TEST_P(RoomForOneTest, TheCommandKeepsWhatItMadeAndEndsWithTheMessage) {
  Run(kRoomForOneCases[GetParam()], ROOM_FOR_ONE);
}

INSTANTIATE_TEST_SUITE_P(MoreThanOne, RoomForOneTest,
                         ::testing::Range(0, static_cast<int>(std::size(kRoomForOneCases))),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return kRoomForOneCases[info.param].name;
                         });

INSTANTIATE_TEST_SUITE_P(EveryMaker, LimitsTest,
                         ::testing::Combine(::testing::Range(0,
                                                             static_cast<int>(std::size(kCases))),
                                            ::testing::Values(STORE_FULL, MEMORY_SPENT)),
                         CaseName);

}  // namespace
}  // namespace dialog_test
