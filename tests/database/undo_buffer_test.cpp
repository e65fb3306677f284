#include "database/undo_buffer.h"

#include <gtest/gtest.h>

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
  static void AddLines(int n) {
    for (int i = 1; i <= n; ++i) NewObject(OBJ_LINE)->Xr = i;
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

  EXPECT_TRUE(UndoRun(nullptr));
  EXPECT_EQ(StoreAsText(), before);
  EXPECT_EQ(FreeMemory(), free);  // the edited versions freed, the copies handed back
  EXPECT_EQ(erased, (std::vector<int>{4, 3, 2}));
  EXPECT_EQ(drawn, (std::vector<int>{2, 3, 4}));
  EXPECT_TRUE(UndoBuffer.copies.empty());
  EXPECT_EQ(UndoBuffer.mode, UNDO_NONE);

  // A second undo does nothing.
  EXPECT_FALSE(UndoRun(nullptr));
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

  EXPECT_TRUE(UndoRun(nullptr));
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

  EXPECT_TRUE(UndoRun(nullptr));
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
  EXPECT_FALSE(UndoRun(nullptr));
  EXPECT_EQ(ObjectStore.count, 3);
  EXPECT_TRUE(erased.empty());
}

TEST_F(UndoBufferTest, AnOverflowingRecordAsksBeforeUndoing) {
  AddLines(250);
  ASSERT_TRUE(UndoRecord(250));
  ASSERT_EQ(UndoBuffer.copies.size(), 200u);  // the first 200 in store order
  EXPECT_EQ(UndoBuffer.copies[199]->Xr, 200.0);
  EXPECT_TRUE(UndoOverflowed());
  MoveLast(250, 0, 1);
  const std::string edited = StoreAsText();

  struct Case {
    const char* name;
    bool (*go_on)();
  };
  for (const Case& c : {Case{"no question", nullptr}, Case{"CANCEL", [] { return false; }}}) {
    SCOPED_TRACE(c.name);
    UndoBuffer.mode = UNDO_RESTORE;
    EXPECT_FALSE(UndoRun(c.go_on));
    EXPECT_EQ(StoreAsText(), edited);
    EXPECT_EQ(UndoBuffer.mode, UNDO_NONE);
    EXPECT_EQ(UndoBuffer.copies.size(), 200u);  // kept until the next record
  }

  // UNDO: the last 200 objects go and the 200 copies come back after the first 50.
  UndoBuffer.mode = UNDO_RESTORE;
  EXPECT_TRUE(UndoRun([] { return true; }));
  ASSERT_EQ(ObjectStore.count, 250);
  EXPECT_EQ(ObjectAt(50)->Yr, 1.0);  // still edited
  EXPECT_EQ(ObjectAt(51)->Xr, 1.0);
  EXPECT_EQ(ObjectAt(51)->Yr, 0.0);
  EXPECT_EQ(ObjectAt(250)->Xr, 200.0);
  EXPECT_EQ(ObjectAt(250)->Yr, 0.0);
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
  EXPECT_FALSE(UndoRun(nullptr));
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
  EXPECT_TRUE(UndoRun(nullptr));
  EXPECT_EQ(StoreAsText(), before);

  // A refused copy empties the buffer.
  ASSERT_TRUE(UndoRecord(0));
  EXPECT_TRUE(UndoAdd(3));
  ObjectStore.limit = static_cast<int16_t>(ObjectStore.count + 9);
  EXPECT_FALSE(UndoAdd(4));
  EXPECT_TRUE(UndoBuffer.copies.empty());
}

TEST_F(UndoBufferTest, CopiesWithoutAFreeTableEntryAreReleased) {
  AddLines(5);
  const int64_t start = FreeMemory();
  ASSERT_TRUE(UndoRecord(3));
  UndoBuffer.mode = UNDO_RESTORE;
  for (int k = 0; k < 3; ++k) DeleteLastObject();
  ObjectStore.limit = 3;  // one free entry left
  EXPECT_TRUE(UndoRun(nullptr));
  EXPECT_EQ(ObjectStore.count, 3);
  EXPECT_EQ(ObjectAt(3)->Xr, 3.0);
  EXPECT_EQ(FreeMemory(), start + 2 * 30);  // the two lines that found no room are freed
}

}  // namespace
