// The cutting edits at the memory budget's reserve: a piece, arc or line the store refuses ends
// the command with "ERROR: Memory OUT" and leaves the objects as they were, with the undo record
// of them whole. MODIFY and DOUBLE undone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "commands/edit/alter_commands.h"
#include "commands/edit/cutting_edits.h"
#include "database/memory_budget.h"
#include "database/undo_buffer.h"
#include "interaction/point_fixture.h"
#include "interaction/selection.h"

namespace cutting_test {
namespace {

using dialog_test::Keys;
using dialog_test::script;
using dialog_test::Type;
using platform::KEY_ENTER, platform::KEY_ESC;

// One pixel a metre, unit METER, WIND selection with typed corners.
class CuttingCommandTest : public dialog_test::PointTest {
 protected:
  void SetUp() override {
    PointTest::SetUp();
    dialog_test::UseEditSelection();
  }
  void TearDown() override {
    ResetUndoBuffer();
    ResetSelection();
    PointTest::TearDown();
  }
  static void Point(const std::string& text) {
    Type(text);
    Keys({KEY_ENTER});
  }
  // A window from corner a to corner b, then Esc ends the selection.
  static void Window(const std::string& a, const std::string& b) {
    Point(a);
    Point(b);
    Keys({KEY_ESC});
  }
  // What is left free above the reserve of NewObject becomes `bytes`.
  static void LeaveAboveReserve(int bytes) {
    ASSERT_TRUE(ChargeMemory(FreeMemory() - 8192 - bytes));
  }
  static std::string Slots(int index) {
    const ObjectRecord& r = *ObjectAt(index);
    return std::to_string(r.type) + " " + std::to_string(double{r.Xr}) + " " +
           std::to_string(double{r.Yr}) + " " + std::to_string(double{r.DX}) + " " +
           std::to_string(double{r.DY}) + " " + std::to_string(double{r.A}) + " " +
           std::to_string(double{r.B});
  }
};

TEST_F(CuttingCommandTest, ARefusedPieceLeavesTheObjectsWhole) {
  struct Case {
    const char* what;
    std::function<void()> make;
    int above_reserve;  // bytes free above the reserve once the objects are made
    std::function<void()> input;
    std::function<void()> run;
  };
  const Case cases[] = {
      // The undo copy of the line takes 30 bytes; the second piece finds no room.
      {"BREAK inside a line", [] { Add(OBJ_LINE, 100, 100, 100, 0); }, 20,
       [] {
         Keys({platform::KEY_F4});  // PICK mode
         Point("150,100");
         Point("130,100");
         Point("160,100");
         Keys({KEY_ENTER});  // "ERROR: Memory OUT"
       },
       EditBreak},
      // The two undo copies take 60 bytes; the arc finds no room.
      {"FILLET",
       [] {
         Add(OBJ_LINE, 100, 200, 0, -100);
         Add(OBJ_LINE, 100, 100, 100, 0);
       },
       50,
       [] {
         Window("90,90", "110,110");
         Keys({'A', KEY_ENTER});  // the RADIUS dialog, then "ERROR: Memory OUT"
       },
       EditFillet},
      // The undo copy of the circle takes 46 bytes; its 48 chords do not fit in what is left.
      {"EXPLODE", [] { Add(OBJ_CIRCLE, 200, 200, 50, 0, 1, 0); }, 46 + 200,
       [] {
         Window("190,190", "210,210");
         Keys({KEY_ENTER});
       },
       EditExplode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreeStoreObjects();
    ResetMemoryBudget();
    SizeObjectStore();
    ResetUndoBuffer();
    Config.pick_window = 1;
    c.make();
    const int count = ObjectStore.count;
    std::vector<std::string> before;
    for (int i = 1; i <= count; ++i) before.push_back(Slots(i));
    LeaveAboveReserve(c.above_reserve);
    c.input();
    c.run();
    EXPECT_TRUE(script.steps.empty());
    ASSERT_EQ(ObjectStore.count, count);
    // The selection may have reordered them; each is still there as it was.
    for (int i = 1; i <= count; ++i) {
      EXPECT_NE(std::find(before.begin(), before.end(), Slots(i)), before.end()) << Slots(i);
    }
    EXPECT_EQ(static_cast<int>(UndoBuffer.copies.size()), count);
    EXPECT_EQ(UndoBuffer.mode, UNDO_RESTORE);
  }
}

// Without room for the copy of the second line picked, TRIM leaves that line as it is and ends
// with "ERROR: Memory OUT"; UNDO! still takes back the trim made before, and only it.
TEST_F(CuttingCommandTest, ATrimWithoutRoomForItsCopyStopsAndTheTrimsBeforeItAreUndone) {
  Add(OBJ_LINE, 100, 100, 100, 0);
  Add(OBJ_LINE, 100, 150, 100, 0);
  Add(OBJ_LINE, 140, 50, 0, 150);  // the cut line X = 140
  std::vector<std::string> before;
  for (int i = 1; i <= 3; ++i) before.push_back(Slots(i));
  UndoNoteOrder();           // as the menu loop does before every command
  LeaveAboveReserve(20);     // room for one copy of a line (30 bytes), not for two
  Keys({platform::KEY_F4});  // PICK mode
  Point("140,120");          // the cut line
  Point("180,100");          // trimmed
  Point("180,150");          // no room for its copy
  Keys({KEY_ENTER});         // "ERROR: Memory OUT"
  EditTrim();
  UndoSeal();
  EXPECT_TRUE(script.steps.empty());
  ASSERT_EQ(ObjectStore.count, 3);
  EXPECT_EQ(Slots(1), "1 100.000000 100.000000 40.000000 0.000000 0.000000 0.000000");
  EXPECT_EQ(Slots(2), before[1]);
  ASSERT_EQ(UndoRun(), UNDO_DONE);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Slots(i), before[i - 1]) << i;
}

// A BREAK whose undo copy does not fit asks before it breaks: CANCEL breaks nothing, GO ON breaks
// the line, and UNDO! then says it was not kept and leaves the line broken.
TEST_F(CuttingCommandTest, ABreakThatCannotBeRecordedAsksFirst) {
  struct Case {
    uint16_t answer;
    double kept_dx;
    UndoOutcome undo;
  };
  const Case cases[] = {{'C', 100, UNDO_NOTHING}, {'G', 30, UNDO_NOT_RECORDED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<char>(c.answer));
    FreeStoreObjects();
    ResetMemoryBudget();
    SizeObjectStore();
    ResetUndoBuffer();
    Config.pick_window = 1;
    Add(OBJ_LINE, 100, 100, 100, 0);
    LeaveAboveReserve(0);  // no room for the copy
    Keys({platform::KEY_F4});
    Point("150,100");
    Point("130,100");
    Point("300,100");  // beyond the line: one piece
    Keys({c.answer});  // "UNDO: No memory for the copies, this edit cannot be undone"
    EditBreak();
    UndoSeal();
    EXPECT_TRUE(script.steps.empty());
    ASSERT_EQ(ObjectStore.count, 1);
    EXPECT_EQ(double{ObjectAt(1)->DX}, c.kept_dx);
    EXPECT_EQ(static_cast<int>(UndoRun()), static_cast<int>(c.undo));
    ASSERT_EQ(ObjectStore.count, 1);
    EXPECT_EQ(double{ObjectAt(1)->DX}, c.kept_dx);
  }
}

// MODIFY and DOUBLE record the line they change, and undo brings it back as it was.
TEST_F(CuttingCommandTest, UndoAfterModifyOrDoubleBringsBackTheLine) {
  struct Case {
    const char* what;
    std::function<void()> input;
    std::function<void()> run;
    std::vector<WorldPoint> edited;
  };
  const Case cases[] = {
      {"MODIFY",
       [] {
         Point("99,99");
         Point("101,101");  // one window ends the selection
         Point("109,99");
         Point("111,101");  // the vertex (110,100)
         Point("110,100");  // FROM
         Point("112,101");  // TO
         Keys({KEY_ESC});
       },
       AlterModify,
       {{100, 100}, {112, 101}, {110, 110}}},
      {"DOUBLE",
       [] {
         Window("99,99", "101,101");
         Type("1");
         Keys({KEY_ENTER});
       },
       AlterDouble,
       {{100, 100}, {110, 100}, {110, 110}, {109, 110}, {109, 101}, {100, 101}}},
  };
  const std::vector<WorldPoint> original = {{100, 100}, {110, 100}, {110, 110}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreeStoreObjects();
    ResetUndoBuffer();
    ASSERT_NE(MakePolyline(original, 3, OBJ_COMPLX), nullptr);
    c.input();
    c.run();
    EXPECT_TRUE(script.steps.empty());
    const ObjectRecord& edited = *ObjectAt(1);
    ASSERT_EQ(edited.PTS + 1, static_cast<int>(c.edited.size()));
    for (int k = 0; k <= edited.PTS; ++k) {
      EXPECT_NEAR(PolylineVertex(edited, k).X, c.edited[k].X, 1e-6) << k;
      EXPECT_NEAR(PolylineVertex(edited, k).Y, c.edited[k].Y, 1e-6) << k;
    }
    EXPECT_EQ(UndoRun(), UNDO_DONE);
    ASSERT_EQ(ObjectStore.count, 1);
    const ObjectRecord& back = *ObjectAt(1);
    ASSERT_EQ(back.PTS, 2);
    for (int k = 0; k <= 2; ++k) {
      EXPECT_EQ(PolylineVertex(back, k).X, original[k].X) << k;
      EXPECT_EQ(PolylineVertex(back, k).Y, original[k].Y) << k;
    }
  }
}

}  // namespace
}  // namespace cutting_test
