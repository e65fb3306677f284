#include "database/undo_buffer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "database/memory_budget.h"
#include "database/object_dump.h"
#include "database/object_geometry.h"
#include "database/record_fixture.h"

namespace {

std::vector<int> erased, drawn;

class UndoBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    erased.clear();
    drawn.clear();
    EraseObjectHook = [](int index) { erased.push_back(index); };
    DrawObjectByIndex = [](int index) { drawn.push_back(index); };
    UndoRedrawHook = nullptr;  // every object erased and drawn by itself
  }
  void TearDown() override {
    ResetAll();
    EraseObjectHook = NoObjectHook;
    DrawObjectByIndex = NoObjectHook;
  }
  static void ResetAll() {
    ResetUndoBuffer();
    ResetStoreAndSymbols();
  }

  // A line, a text, a complex line and a circle: objects 1..4.
  static void AddFourObjects() {
    ObjectRef line = NewObject(OBJ_LINE);
    line->DX = 10;
    ObjectRef text = NewObject(OBJ_STRING);
    text->Xr = 5;
    text->DX = 2;
    ASSERT_TRUE(SetObjectText(text, "HELLO"));
    ASSERT_TRUE(SetPolylineVertices(NewObject(OBJ_COMPLX),
                                    std::vector<WorldPoint>{{0, 0}, {4, 0}, {4, 3}}));
    ObjectRef circle = NewObject(OBJ_CIRCLE);
    circle->DX = 3;
    circle->A = 1;
  }
  static void AddLines(int n) { AddLinesFrom(1, n); }
  static void AddLinesFrom(int x, int n) {
    for (int i = 0; i < n; ++i) NewObject(OBJ_LINE)->Xr = x + i;
  }
  // The objects of the store as text, in any order: those at Xr 100 and beyond (drawn after an
  // edit) or the others.
  static std::multiset<std::string> Objects(bool drawn_later) {
    std::multiset<std::string> objects;
    for (int i = 1; i <= ObjectStore.count; ++i) {
      const ObjectRecord* r = ObjectAt(i);
      if (r && (r->Xr >= 100.0) == drawn_later) objects.insert(ObjectAsText(*r));
    }
    return objects;
  }
  // Selected objects: the last n of the store.
  static void MoveLast(int n, double dx, double dy) {
    for (int i = ObjectStore.count - n + 1; i <= ObjectStore.count; ++i) {
      MoveObject(*ObjectAt(i), dx, dy);
    }
  }
};

TEST_F(UndoBufferTest, CopiesAreChargedLikeAnyRecordAndReleasedByTheNextRecord) {
  AddFourObjects();
  const int64_t free = FreeMemory();
  ASSERT_TRUE(UndoRecord(3));
  EXPECT_EQ(UndoBuffer.copies.size(), 3u);
  EXPECT_EQ(UndoBuffer.recorded_count, 4);
  EXPECT_EQ(ObjectStore.count, 4);  // taken out of the store again
  EXPECT_EQ(ObjectAt(5), nullptr);
  EXPECT_EQ(FreeMemory(), free - (46 + 6) - (46 + 24) - 46);
  ASSERT_TRUE(UndoRecord(0));
  EXPECT_TRUE(UndoBuffer.copies.empty());
  EXPECT_EQ(FreeMemory(), free);
}

TEST_F(UndoBufferTest, RestoreAfterAChangeInPlaceBringsBackTheDrawing) {
  AddFourObjects();
  const std::string before = StoreAsText();
  const int64_t free = FreeMemory();
  ASSERT_TRUE(UndoRecord(3));
  UndoBuffer.mode = UNDO_RESTORE;
  MoveLast(3, 5, -5);
  ScaleObject(*ObjectAt(3), 2, 2, 0, 0);
  ASSERT_NE(StoreAsText(), before);

  EXPECT_EQ(UndoRun(), UNDO_DONE);
  EXPECT_EQ(StoreAsText(), before);
  EXPECT_EQ(FreeMemory(), free);  // the edited versions freed, the copies handed back
  EXPECT_EQ(erased, (std::vector<int>{4, 3, 2}));
  EXPECT_EQ(drawn, (std::vector<int>{2, 3, 4}));
  EXPECT_TRUE(UndoBuffer.copies.empty());
  EXPECT_EQ(UndoBuffer.mode, UNDO_NONE);

  // A second undo does nothing.
  EXPECT_EQ(UndoRun(), UNDO_NOTHING);
  EXPECT_EQ(StoreAsText(), before);
}

TEST_F(UndoBufferTest, RestoreAfterAnEraseBringsTheObjectsBack) {
  AddFourObjects();
  AddLines(1);
  const std::string before = StoreAsText();
  ASSERT_TRUE(UndoRecord(3));
  UndoBuffer.mode = UNDO_RESTORE;
  for (int k = 0; k < 3; ++k) DeleteLastObject();
  erased.clear();

  EXPECT_EQ(UndoRun(), UNDO_DONE);
  EXPECT_TRUE(erased.empty());  // the count went down: nothing is removed
  EXPECT_EQ(ObjectStore.count, 5);
  EXPECT_EQ(StoreAsText(), before);
  EXPECT_EQ(drawn, (std::vector<int>{3, 4, 5}));
}

TEST_F(UndoBufferTest, RemoveAddedTakesAwayEveryCopy) {
  AddFourObjects();
  const std::string before = StoreAsText();
  const int64_t free = FreeMemory();
  ASSERT_TRUE(UndoRecord(2));
  UndoBuffer.mode = UNDO_REMOVE_ADDED;
  // Three copies of the two selected objects, each set placed from the last.
  for (int drop = 0; drop < 3; ++drop) {
    const int last = ObjectStore.count;
    for (int i = last - 1; i <= last; ++i) MoveObject(*CloneObject(*ObjectAt(i)), 10, 0);
  }
  ASSERT_EQ(ObjectStore.count, 10);

  EXPECT_EQ(UndoRun(), UNDO_DONE);
  EXPECT_EQ(ObjectStore.count, 4);
  EXPECT_EQ(erased, (std::vector<int>{10, 9, 8, 7, 6, 5}));
  EXPECT_EQ(StoreAsText(), before);
  EXPECT_EQ(FreeMemory(), free);
}

TEST_F(UndoBufferTest, RemoveAddedNeverGrowsAShorterStore) {
  AddLines(4);
  ASSERT_TRUE(UndoRecord(2));
  UndoBuffer.mode = UNDO_REMOVE_ADDED;
  DeleteLastObject();
  erased.clear();
  EXPECT_EQ(UndoRun(), UNDO_NOTHING);
  EXPECT_EQ(ObjectStore.count, 3);
  EXPECT_TRUE(erased.empty());
}

TEST_F(UndoBufferTest, AnEditOfManyObjectsIsUndoneWhole) {
  AddLines(50);
  const std::string before = StoreAsText();
  AddLines(250);
  ASSERT_TRUE(UndoRecord(250));
  EXPECT_EQ(UndoBuffer.copies.size(), 250u);  // no cap below the store's own limits
  UndoBuffer.mode = UNDO_RESTORE;
  MoveLast(250, 0, 1);
  // ERASE of the first 50, after the edit, in another record would replace this one; here the
  // first 50 stay as they are and only the 250 edited come back.
  EXPECT_EQ(UndoRun(), UNDO_DONE);
  ASSERT_EQ(ObjectStore.count, 300);
  for (int i = 51; i <= 300; ++i) EXPECT_EQ(ObjectAt(i)->Yr, 0.0) << i;
  EXPECT_EQ(StoreAsText().substr(0, before.size()), before);
}

TEST_F(UndoBufferTest, ObjectsDrawnAfterTheEditStay) {
  struct Case {
    const char* name;
    UndoMode mode;
    void (*edit)();
  };
  const Case cases[] = {
      {"MOVE", UNDO_RESTORE, [] { MoveLast(2, 7, 7); }},
      {"ERASE", UNDO_RESTORE, [] { DeleteLastObject(), DeleteLastObject(); }},
      {"COPY", UNDO_REMOVE_ADDED,
       [] { MoveObject(*CloneObject(*ObjectAt(ObjectStore.count)), 1, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAll();
    AddFourObjects();
    const std::multiset<std::string> before = Objects(false);
    ASSERT_TRUE(UndoRecord(2));
    UndoBuffer.mode = c.mode;
    c.edit();
    UndoSeal();            // the command has returned
    AddLinesFrom(100, 3);  // drawn afterwards
    EXPECT_EQ(UndoRun(), UNDO_DONE);
    EXPECT_EQ(Objects(false), before);
    EXPECT_EQ(Objects(true).size(), 3u);  // the new lines are all kept
  }
}

TEST_F(UndoBufferTest, TheOrderBeforeTheCommandComesBack) {
  // A selection of objects 1 and 3 moves them to the end; undo of an ERASE, a MOVE or a COPY of
  // them gives back the store exactly as it was before the command.
  struct Case {
    const char* name;
    UndoMode mode;
    void (*edit)();
  };
  const Case cases[] = {
      {"ERASE", UNDO_RESTORE, [] { DeleteLastObject(), DeleteLastObject(); }},
      {"MOVE", UNDO_RESTORE, [] { MoveLast(2, 3, 0); }},
      {"COPY", UNDO_REMOVE_ADDED, [] { CloneObject(*ObjectAt(ObjectStore.count)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAll();
    AddFourObjects();
    const std::string before = StoreAsText();
    UndoNoteOrder();
    SwapObjects(3, 4);
    SwapObjects(1, 3);  // the store now runs 4, 2, 1, 3
    ASSERT_TRUE(UndoRecord(2));
    UndoBuffer.mode = c.mode;
    c.edit();
    EXPECT_EQ(UndoRun(), UNDO_DONE);
    EXPECT_EQ(StoreAsText(), before);
  }
}

TEST_F(UndoBufferTest, AnUndoOfMostOfTheDrawingRedrawsItOnce) {
  static int redraws = 0;
  redraws = 0;
  UndoRedrawHook = [] { ++redraws; };
  AddLines(2);
  AddFourObjects();
  const std::string before = StoreAsText();
  ASSERT_TRUE(UndoRecord(4));
  UndoBuffer.mode = UNDO_RESTORE;
  MoveLast(4, 1, 0);
  EXPECT_EQ(UndoRun(), UNDO_DONE);
  EXPECT_EQ(StoreAsText(), before);
  EXPECT_EQ(redraws, 1);
  EXPECT_TRUE(erased.empty());
  EXPECT_TRUE(drawn.empty());
  // One object of six: erased and drawn by itself.
  ASSERT_TRUE(UndoRecord(1));
  UndoBuffer.mode = UNDO_RESTORE;
  MoveLast(1, 1, 0);
  EXPECT_EQ(UndoRun(), UNDO_DONE);
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(erased, std::vector<int>{6});
  EXPECT_EQ(drawn, std::vector<int>{6});
}

TEST_F(UndoBufferTest, ObjectsOfTheEditGoneSinceMeanNothingIsUndone) {
  AddFourObjects();
  ASSERT_TRUE(UndoRecord(2));
  UndoBuffer.mode = UNDO_RESTORE;
  MoveLast(2, 1, 1);
  UndoSeal();
  DeleteLastObject();  // an edited object goes without a record of its own
  const std::string now = StoreAsText();
  erased.clear();
  EXPECT_EQ(UndoRun(), UNDO_DRAWING_CHANGED);
  EXPECT_EQ(StoreAsText(), now);
  EXPECT_TRUE(erased.empty());
  EXPECT_EQ(UndoBuffer.mode, UNDO_NONE);
  EXPECT_TRUE(UndoBuffer.copies.empty());
}

TEST_F(UndoBufferTest, TrimmedLinesComeBackAfterSeveralTrims) {
  // Trims that shorten lines in place and cut one in two, each line recorded as it is picked.
  AddLines(5);
  const std::multiset<std::string> before = Objects(false);
  ASSERT_TRUE(UndoRecord(0));
  UndoBuffer.mode = UNDO_RESTORE;
  ASSERT_TRUE(UndoAdd(2));
  ObjectAt(2)->DX = 0.5;
  ASSERT_TRUE(UndoAdd(4));
  ObjectAt(4)->DX = 0.25;
  MoveObject(*CloneObject(*ObjectAt(4)), 0.5, 0);  // the other piece
  UndoSeal();
  AddLinesFrom(100, 1);  // drawn afterwards
  EXPECT_EQ(UndoRun(), UNDO_DONE);
  EXPECT_EQ(ObjectStore.count, 6);
  EXPECT_EQ(Objects(false), before);
  EXPECT_EQ(Objects(true).size(), 1u);
}

TEST_F(UndoBufferTest, AFullStoreRefusesTheCopiesAndLeavesNothingHalfRecorded) {
  AddFourObjects();
  // No entry free above the store's reserve of ten...
  const std::string before = StoreAsText();
  const int64_t free = FreeMemory();
  ObjectStore.limit = static_cast<int16_t>(ObjectStore.count + 9);
  EXPECT_FALSE(UndoRecord(2));
  EXPECT_TRUE(ObjectStore.clone_refused);
  EXPECT_TRUE(UndoBuffer.copies.empty());
  EXPECT_EQ(ObjectStore.count, 4);
  EXPECT_EQ(FreeMemory(), free);

  // ...or memory for the first copy (the complex line) but not for the second.
  ObjectStore.limit = 100;
  SetMemoryBudget(MemoryBudget.used + 8192 + 46);
  EXPECT_FALSE(UndoRecord(2));
  EXPECT_TRUE(UndoBuffer.copies.empty());
  EXPECT_EQ(ObjectStore.count, 4);
  EXPECT_EQ(FreeMemory(), 8192 + 46);

  // An edit recorded this way cannot be undone, and undo changes nothing.
  UndoBuffer.mode = UNDO_RESTORE;
  MoveLast(2, 1, 1);
  const std::string edited = StoreAsText();
  ASSERT_NE(edited, before);
  EXPECT_EQ(UndoRun(), UNDO_NOT_RECORDED);
  EXPECT_EQ(StoreAsText(), edited);
}

TEST_F(UndoBufferTest, UndoAddCopiesOneObjectAtATime) {
  AddFourObjects();
  const std::string before = StoreAsText();
  ASSERT_TRUE(UndoRecord(0));
  UndoBuffer.mode = UNDO_RESTORE;
  EXPECT_TRUE(UndoAdd(4));
  EXPECT_TRUE(UndoAdd(9));  // an empty entry adds nothing
  ASSERT_EQ(UndoBuffer.copies.size(), 1u);
  ObjectAt(4)->DX = 99;
  EXPECT_EQ(UndoRun(), UNDO_DONE);
  EXPECT_EQ(StoreAsText(), before);

  // A refused copy leaves the record as it was: what was changed before is still undone.
  UndoNoteOrder();
  ASSERT_TRUE(UndoRecord(0));
  UndoBuffer.mode = UNDO_RESTORE;
  EXPECT_TRUE(UndoAdd(3));
  ASSERT_TRUE(SetPolylineVertices(ObjectAt(3), std::vector<WorldPoint>{{1, 1}, {2, 2}}));
  const int16_t limit = ObjectStore.limit;
  ObjectStore.limit = static_cast<int16_t>(ObjectStore.count + 9);
  EXPECT_FALSE(UndoAdd(4));
  EXPECT_EQ(UndoBuffer.copies.size(), 1u);
  ObjectStore.limit = limit;
  EXPECT_EQ(UndoRun(), UNDO_DONE);
  EXPECT_EQ(StoreAsText(), before);
}

TEST_F(UndoBufferTest, UndoAddCopiesEachObjectOnceAndNothingTheEditMade) {
  // An object changed twice comes back once, as it was before the first change; an object the
  // edit made is removed, not copied.
  AddFourObjects();
  const std::string before = StoreAsText();
  UndoNoteOrder();
  ASSERT_TRUE(UndoRecord(0));
  UndoBuffer.mode = UNDO_RESTORE;
  ASSERT_TRUE(UndoAdd(1));
  ObjectAt(1)->DX = 5;
  ASSERT_TRUE(UndoAdd(1));
  ObjectAt(1)->DX = 2;
  ObjectRef piece = CloneObject(*ObjectAt(1));
  ASSERT_NE(piece, nullptr);
  ASSERT_TRUE(UndoAdd(ObjectStore.count));
  piece->Xr = 7;
  EXPECT_EQ(UndoBuffer.copies.size(), 1u);
  EXPECT_EQ(UndoRun(), UNDO_DONE);
  EXPECT_EQ(StoreAsText(), before);
}

TEST_F(UndoBufferTest, CopiesWithoutRoomInTheStoreChangeNothing) {
  AddLines(5);
  ASSERT_TRUE(UndoRecord(3));
  UndoBuffer.mode = UNDO_RESTORE;
  for (int k = 0; k < 3; ++k) DeleteLastObject();
  ObjectStore.limit = 4;  // one free entry left: two of the three copies would be lost
  const int64_t start = FreeMemory();
  erased.clear();
  EXPECT_EQ(UndoRun(), UNDO_NO_ROOM);
  EXPECT_EQ(ObjectStore.count, 2);
  EXPECT_TRUE(erased.empty());
  EXPECT_EQ(FreeMemory(), start + 3 * 30);  // the copies are released with the record
}

}  // namespace
