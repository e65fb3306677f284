/*
 * Tests the editing commands that transform objects in the store. Scale, move, mirror, stretch and
 * rotate must refuse any result outside the drawing range and then leave the store's text
 * unchanged. Copies and arrays stop or report a refusal when the store's limit is reached.
 * DeleteLast and the undo buffer give memory back or restore the store. The fixture clears the
 * undo buffer, the store and its symbols before and after each test, and Add clones a Record into
 * the store, where objects are numbered from 1.
 */
#include "commands/edit/transform_edits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "database/memory_budget.h"
#include "database/object_dump.h"
#include "database/object_geometry.h"
#include "database/record_fixture.h"
#include "database/undo_buffer.h"

namespace {

constexpr double kPi = std::numbers::pi;

class TransformEditsTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    ResetUndoBuffer();
    ResetStoreAndSymbols();
  }
  static ObjectRef Add(const ObjectRecord& r) { return CloneObject(r); }
};

TEST_F(TransformEditsTest, ResultsOutsideTheDrawingRangeChangeNothing) {
  Add(Record(OBJ_LINE, 1, 1, 10, 0));
  // A circle at 5e29 lies in range as it stands. A move of 6e29 would take it to 1.1e30, and a
  // mirror about −3e29 to −1.1e30.
  Add(Record(OBJ_CIRCLE, 5e29, 0, 1, 0, 1, 0));
  const std::string before = StoreAsText();
  struct Case {
    const char* name;
    bool (*edit)();
  };
  const Case cases[] = {
      {"scale by 1e30", [] { return ScaleObjects(1, 1e30, 1e30, 0, 0); }},
      {"scale Y towards 0 (the circle's aspect overflows)",
       [] { return ScaleObjects(1, 1, 1e-31, 0, 0); }},
      {"move beyond the range", [] { return MoveObjects(1, 6e29, 0); }},
      {"mirror the far circle beyond the range", [] { return MirrorObjects(1, -3e29); }},
      {"stretch beyond the range", [] { return StretchObjects(1, 0, 2e30); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.edit());
    EXPECT_EQ(StoreAsText(), before);
  }
  // A copy that would leave the range is not made, and the copying stops there.
  EXPECT_EQ(CopyObjects(1, 2, 6e29, 0), 1);
  // The copy of the line, near 6e29, is made and the circle's is not: two objects plus one copy.
  EXPECT_EQ(ObjectStore.count, 3);
  // Turning far objects keeps them in the range.
  EXPECT_TRUE(RotateObjects(1, 0, 0, 2.0));
  // Object 2 is the circle; its centre turns to 5e29 · cos 2, checked to 1e19, about 1e-10 of its
  // size.
  EXPECT_NEAR(ObjectAt(2)->Xr, 5e29 * std::cos(2.0), 1e19);
}

TEST_F(TransformEditsTest, CopiesStopAtTheFirstRefusalAndLeaveTheStoreWhole) {
  for (int i = 0; i < 4; ++i) Add(Record(OBJ_LINE, i, 0, 1, 0));
  // Room for two more objects above the store's reserve of ten.
  ObjectStore.limit = static_cast<int16_t>(ObjectStore.count + 11);
  // Copies of objects 1 to 4 are moved by (0, 5). Those of the lines at X 0 and 1 become objects 5
  // and 6, the third is refused, and the store gains no more.
  EXPECT_EQ(CopyObjects(1, 4, 0, 5), 2);
  EXPECT_TRUE(ObjectStore.clone_refused);
  ASSERT_EQ(ObjectStore.count, 6);
  EXPECT_EQ(ObjectAt(5)->Xr, 0.0);
  EXPECT_EQ(ObjectAt(5)->Yr, 5.0);
  EXPECT_EQ(ObjectAt(6)->Xr, 1.0);
  EXPECT_EQ(ObjectAt(7), nullptr);
}

TEST_F(TransformEditsTest, ArraysPlaceEachCopyFromTheSource) {
  struct Case {
    const char* name;
    ArrayPlan plan;
    double x[3], y[3], dx[3];  // the copies' start and X size
  };
  ArrayPlan linear;
  linear.total = 3;
  linear.step_x = 10;
  ArrayPlan circular;
  circular.circular = true;
  circular.total = 3;
  circular.angle = kPi / 2;
  ArrayPlan scaled = linear;
  scaled.scale = 2;
  scaled.rx = 0;
  scaled.ry = 0;
  ArrayPlan turning = linear;
  turning.rotate = kPi / 2;
  // Worked from the source line at (1, 0) with DX 2. SCALE 2 multiplies copy i by 2^i about (0, 0)
  // and then adds i × 10, so copy 3 starts at 8 + 30 = 38 with DX 16. ROTATE 90 turns copy i by i
  // quarter turns before the step, so copy 2 starts at (−1, 0) + (20, 0) = (19, 0) with DX −2.
  const Case cases[] = {
      {"LINEAR step (10, 0)", linear, {11, 21, 31}, {0, 0, 0}, {2, 2, 2}},
      {"CIRCULAR by 90 about (0, 0)", circular, {0, -1, 0}, {1, 0, -1}, {0, -2, 0}},
      {"LINEAR with SCALE 2: powers of 2", scaled, {12, 24, 38}, {0, 0, 0}, {4, 8, 16}},
      {"LINEAR with ROTATE 90: i quarter turns", turning, {10, 19, 30}, {1, 0, -1}, {0, -2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Add(Record(OBJ_LINE, 1, 0, 2, 0));
    // Starts true so the test sees ArrayCopies clear it when no copy is refused.
    bool refused = true;
    EXPECT_EQ(ArrayCopies(1, 1, c.plan, &refused), 3);
    EXPECT_FALSE(refused);
    ASSERT_EQ(ObjectStore.count, 4);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_NEAR(ObjectAt(i + 2)->Xr, c.x[i], 1e-9);
      EXPECT_NEAR(ObjectAt(i + 2)->Yr, c.y[i], 1e-9);
      EXPECT_NEAR(ObjectAt(i + 2)->DX, c.dx[i], 1e-9);
    }
  }
}

TEST_F(TransformEditsTest, AnArrayTriesEveryCopyAndReportsTheLastRefusal) {
  Add(Record(OBJ_LINE, 0, 0, 1, 0));
  ObjectStore.limit = static_cast<int16_t>(ObjectStore.count + 11);  // two copies fit
  ArrayPlan plan;
  plan.total = 5;
  plan.step_x = 1;
  bool refused = false;
  // Of five copies only two fit. The count holds just those made, and the flag reports that later
  // copies were refused.
  EXPECT_EQ(ArrayCopies(1, 1, plan, &refused), 2);
  EXPECT_TRUE(refused);
  EXPECT_EQ(ObjectStore.count, 3);
}

TEST_F(TransformEditsTest, FitFactorsKeepASideOfNoSize) {
  struct Case {
    double width, height, ex, ey, sx, sy;
  };
  // The factors are the new extents over the sizes without sign, |20 / −10| = 2 and |−20 / 5| = 4;
  // a side of size 0 keeps factor 1.
  for (const Case& c :
       {Case{10, 5, 20, 20, 2, 4}, Case{-10, 5, 20, -20, 2, 4}, Case{0, 5, 20, 20, 1, 4},
        Case{10, 0, 20, 20, 2, 1}, Case{0, 0, 20, 20, 1, 1}}) {
    double sx = 0, sy = 0;
    FitFactors(c.width, c.height, c.ex, c.ey, &sx, &sy);
    EXPECT_EQ(sx, c.sx);
    EXPECT_EQ(sy, c.sy);
  }
}

TEST_F(TransformEditsTest, RubberStretchesTheEndsInTheWindowAndMovesTheRest) {
  Add(Record(OBJ_LINE, 0, 0, 10, 0));            // only the end inside
  Add(Record(OBJ_LINE, 9, 1, 1, 1));             // both ends inside
  Add(Record(OBJ_BEZIER, 10, 5, -20, 0, 1, 1));  // only the start inside
  Add(Record(OBJ_CIRCLE, 10, 0, 3, 0, 1, 0));
  // The window runs from (8, −1) to (12, 6). PTS marks which ends lie in it: 2 for the end alone,
  // 3 for both, 1 for the start alone.
  SetStretchFlags(1, 8, -1, 12, 6);
  EXPECT_EQ(ObjectAt(1)->PTS, 2);
  EXPECT_EQ(ObjectAt(2)->PTS, 3);
  EXPECT_EQ(ObjectAt(3)->PTS, 1);
  ASSERT_TRUE(StretchObjects(1, 0, 4));
  ASSERT_TRUE(StretchObjects(1, 1, 0));  // steps add up
  EXPECT_EQ(ObjectAt(1)->Xr, 0.0);
  EXPECT_EQ(ObjectAt(1)->DX, 11.0);
  EXPECT_EQ(ObjectAt(1)->DY, 4.0);
  const ObjectRecord& both = *ObjectAt(2);
  EXPECT_EQ(both.Xr, 10.0);
  EXPECT_EQ(both.Yr, 5.0);
  EXPECT_EQ(both.DX, 1.0);
  const ObjectRecord& bezier = *ObjectAt(3);
  EXPECT_EQ(bezier.Xr, 11.0);  // the start follows, the end stays at (-10, 5)
  EXPECT_EQ(bezier.Xr + bezier.DX, -10.0);
  EXPECT_EQ(bezier.Yr + bezier.DY, 5.0);
  EXPECT_EQ(ObjectAt(4)->Xr, 11.0);  // moved whole
  EXPECT_EQ(ObjectAt(4)->Yr, 4.0);
}

TEST_F(TransformEditsTest, DeleteLastErasesAndFreesTheLastObjects) {
  for (int i = 0; i < 5; ++i) Add(Record(OBJ_LINE, i, 0, 1, 0));
  const int64_t free = FreeMemory();
  DeleteLast(2);
  EXPECT_EQ(ObjectStore.count, 3);
  EXPECT_EQ(ObjectAt(4), nullptr);
  // Each LINE here gives 30 bytes back to free memory.
  EXPECT_EQ(FreeMemory(), free + 2 * 30);
  DeleteLast(9);  // no more than there are
  EXPECT_EQ(ObjectStore.count, 0);
}

TEST_F(TransformEditsTest, AMoveOfThirtyThousandObjectsUndoesWhenTheBudgetHoldsTheCopies) {
  // A 4 MiB budget, and the store is sized to it before the 30000 lines are added.
  ResetMemoryBudget(4 * 1024 * 1024);
  SizeObjectStore();
  constexpr int kObjects = 30000;
  for (int i = 0; i < kObjects; ++i) ASSERT_NE(Add(Record(OBJ_LINE, i, 0, 1, 1)), nullptr);
  const std::string before = StoreAsText();
  ASSERT_TRUE(UndoRecord(kObjects));
  UndoBuffer.mode = UNDO_RESTORE;
  ASSERT_TRUE(MoveObjects(1, 5, 5));
  EXPECT_EQ(UndoRun(), UNDO_DONE);
  EXPECT_EQ(StoreAsText(), before);

  // Without room for the copies the record is refused whole and the store is as it was; the
  // move still runs (the user was asked), and undo then changes nothing.
  SetMemoryBudget(MemoryBudget.used + 8192 + 30 * 100);
  EXPECT_FALSE(UndoRecord(kObjects));
  UndoBuffer.mode = UNDO_RESTORE;
  EXPECT_EQ(StoreAsText(), before);
  ASSERT_TRUE(MoveObjects(1, 5, 5));
  const std::string moved = StoreAsText();
  // Nothing was recorded, so undo leaves the moved store as it is.
  EXPECT_EQ(UndoRun(), UNDO_NOT_RECORDED);
  EXPECT_EQ(StoreAsText(), moved);
}

}  // namespace
