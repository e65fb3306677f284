/*
 * Exercises the object store together with the memory budget it draws on: parsing and accounting
 * of the budget, sizing of the object table, making records that take the current drawing
 * attributes, charging and releasing text and point lists, and reordering, cloning, appending,
 * deleting and clearing records. Each fixture test starts from reset tables and a 400 KB budget,
 * and most call SizeObjectStore first, because an unsized store refuses records. Charges are read
 * through FreeMemory before and after each call: 30 bytes for a LINE record, 46 for CIRCLE,
 * STRING, COMPLX and SPLINE, text at its length plus one, and 12 bytes per point step.
 */
#include "database/object_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "database/config_block.h"
#include "database/drawing.h"
#include "database/memory_budget.h"
#include "database/object_dump.h"
#include "database/object_geometry.h"
#include "database/slide_table.h"
#include "database/symbol_table.h"

namespace {

class ObjectStoreTest : public ::testing::Test {
 protected:
  // 400 * 1024 is 409600 bytes, so the table limit is near 409600 / 49, or 8359 entries. TearDown
  // puts the default back so the tests without a fixture start from it.
  void SetUp() override { ResetAll(400 * 1024); }
  void TearDown() override { ResetAll(kDefaultMemoryBudget); }

  // ResetMemoryBudget runs after the other resets, so the budget starts with nothing used whatever
  // they released. SetMemoryBudget comes last so the requested size replaces the default that the
  // reset installs.
  static void ResetAll(int64_t budget) {
    ResetConfig();
    ResetObjectStore();
    ResetSymbolTable();
    ResetSlideTable();
    ResetDrawingAttributes();
    ResetMemoryBudget();
    SetMemoryBudget(budget);
  }

  // Appends objects whose Xr is 1, 2, ... n, so that their order can be read back.
  static void AppendNumbered(int n) {
    // NewObject returns null on an unsized store, so callers must run SizeObjectStore first. Each
    // circle charges 46 bytes.
    for (int i = 1; i <= n; ++i) NewObject(OBJ_CIRCLE)->Xr = i;
  }

  // Table indexes run from 1 to count inclusive, so index count holds the newest record.
  static std::vector<double> XrOrder() {
    std::vector<double> order;
    for (int i = 1; i <= ObjectStore.count; ++i) order.push_back(ObjectAt(i)->Xr);
    return order;
  }
};

// Decimal kilobytes are multiplied by 1024, so "64" gives 65536. Empty text, trailing junk, a
// sign, zero and values too large for 64 bits all fall back to the default budget instead of
// failing.
TEST(MemoryBudgetTest, BudgetFromKilobytesText) {
  struct Case {
    const char* value;
    int64_t budget;
  };
  const Case cases[] = {
      {"64", 64 * 1024},
      {"1", 1024},
      {"", kDefaultMemoryBudget},
      {"abc", kDefaultMemoryBudget},
      {"12x", kDefaultMemoryBudget},
      {"-5", kDefaultMemoryBudget},
      {"0", kDefaultMemoryBudget},
      {"99999999999999999999", kDefaultMemoryBudget},  // beyond the 64-bit range
      {"9007199254740993", kDefaultMemoryBudget},      // kilobytes that overflow as bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MemoryBudgetFromKilobytes(c.value), c.budget) << c.value;
  }
}

TEST(MemoryBudgetTest, ResetTakesTheBudgetAndClearsTheUse) {
  // A nonzero use shows that the reset clears it: free memory then equals the whole new budget.
  MemoryBudget.used = 1;
  ResetMemoryBudget(64 * 1024);
  EXPECT_EQ(MemoryBudget.budget, 64 * 1024);
  EXPECT_EQ(FreeMemory(), 64 * 1024);
  ResetMemoryBudget();
  EXPECT_EQ(MemoryBudget.budget, kDefaultMemoryBudget);
}

// Trace: after 600 of 1000 are charged, 400 are free and a charge of 401 is refused whole, so
// nothing is taken. The next 400 fit exactly, and releasing 5000 more than was used only brings
// the use down to zero.
TEST(MemoryBudgetTest, RefusedChargeTakesNothingAndReleaseStopsAtZero) {
  ResetMemoryBudget();
  SetMemoryBudget(1000);
  EXPECT_TRUE(ChargeMemory(600));
  EXPECT_FALSE(ChargeMemory(401));
  EXPECT_EQ(FreeMemory(), 400);
  EXPECT_TRUE(ChargeMemory(400));
  EXPECT_EQ(FreeMemory(), 0);
  ReleaseMemory(5000);
  EXPECT_EQ(FreeMemory(), 1000);
  // This test has no fixture, so it puts the default budget back itself.
  ResetMemoryBudget();
}

// The limit is free memory over 49, rounded to nearest. 49024 / 49 = 1000.49 gives 1000, and 49025
// / 49 = 1000.51 gives 1001. The table costs 3 bytes per entry, so 1000 entries take 3000 bytes. A
// 10 MiB budget would allow about 213995 entries but is capped at 32766.
TEST_F(ObjectStoreTest, LimitIsFreeSpaceOver49RoundedAndTableIsCharged) {
  struct Case {
    int64_t budget;
    int limit;
  };
  const Case cases[] = {
      {49 * 1000, 1000},
      {49 * 1000 + 24, 1000},
      {49 * 1000 + 25, 1001},
      {10 * 1024 * 1024, 32766},  // the 16-bit limit stays below 32767
  };
  for (const Case& c : cases) {
    SetMemoryBudget(c.budget);
    SizeObjectStore();
    EXPECT_EQ(ObjectStore.limit, c.limit) << c.budget;
    EXPECT_EQ(FreeMemory(), c.budget - 3 * c.limit) << c.budget;
    // Nothing has been made, so even the last index reads as empty.
    EXPECT_EQ(ObjectAt(c.limit), nullptr);
  }
}

TEST_F(ObjectStoreTest, NewObjectKeepsTenEntriesInReserve) {
  SizeObjectStore();
  const int limit = ObjectStore.limit;
  // Count is forced to ten below the limit. One more record brings it to limit - 9, and the next
  // is refused without a charge.
  ObjectStore.count = static_cast<int16_t>(limit - 10);
  ObjectRef made = NewObject(OBJ_LINE);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(ObjectStore.count, limit - 9);
  EXPECT_EQ(ObjectAt(limit - 9), made);

  const int64_t free = FreeMemory();
  EXPECT_EQ(NewObject(OBJ_LINE), nullptr);
  EXPECT_EQ(ObjectStore.count, limit - 9);
  EXPECT_EQ(FreeMemory(), free);
}

TEST_F(ObjectStoreTest, NewObjectKeeps8192BytesInReserve) {
  SizeObjectStore();
  // This leaves exactly 8192 bytes free. A LINE is refused there, and at 8193 bytes free it is
  // accepted even though its 30 bytes then leave less than 8192.
  ASSERT_TRUE(ChargeMemory(FreeMemory() - 8192));
  EXPECT_EQ(NewObject(OBJ_LINE), nullptr);
  EXPECT_EQ(ObjectStore.count, 0);
  EXPECT_EQ(FreeMemory(), 8192);

  ReleaseMemory(1);
  EXPECT_NE(NewObject(OBJ_LINE), nullptr);
  EXPECT_EQ(FreeMemory(), 8193 - 30);
}

TEST_F(ObjectStoreTest, NewObjectIsRefusedByAnUnsizedStore) {
  // The store has no limit until it is sized, so even the first record is refused.
  EXPECT_EQ(NewObject(OBJ_LINE), nullptr);
}

TEST_F(ObjectStoreTest, NewRecordCarriesCurrentAttributesAndZeroSlots) {
  SizeObjectStore();
  ObjectRef first = NewObject(OBJ_ARC);
  ASSERT_NE(first, nullptr);
  // Before the configuration is changed, the record gets the start-up attributes.
  EXPECT_EQ(first->LAYER, 1);  // layer 1 is active at start-up

  Config.active_layers = 0x84;
  Config.fill_pattern = 3;
  Config.style_attribute = 2;
  Config.width_attribute = 1;
  struct Case {
    ObjectType type;
    int64_t bytes;
  };
  // Each type gets its own record size, but all of them copy the same four attributes from Config,
  // start with zero PTS, A and B and empty text and points, and become the newest table entry.
  for (const Case& c :
       {Case{OBJ_LINE, 30}, Case{OBJ_CIRCLE, 46}, Case{OBJ_STRING, 46}, Case{OBJ_COMPLX, 46}}) {
    const int64_t free = FreeMemory();
    ObjectRef rec = NewObject(c.type);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(FreeMemory(), free - c.bytes) << ObjectTypeName(c.type);
    EXPECT_EQ(rec->type, c.type);
    EXPECT_EQ(rec->LAYER, 0x84);
    EXPECT_EQ(rec->FILL, 3);
    EXPECT_EQ(rec->STYLE, 2);
    EXPECT_EQ(rec->WIDTH, 1);
    EXPECT_EQ(rec->PTS, 0);
    EXPECT_EQ(rec->A, 0.0);
    EXPECT_EQ(rec->B, 0.0);
    EXPECT_TRUE(rec->text.empty());
    EXPECT_TRUE(rec->points.empty());
    EXPECT_EQ(ObjectAt(ObjectStore.count), rec);
  }
}

TEST_F(ObjectStoreTest, FreeObjectReturnsEverythingCharged) {
  SizeObjectStore();
  const std::vector<PointStep> steps = {{1, 0}, {0, 1}, {-1, 0}};
  struct Case {
    ObjectType type;
    int64_t charged;
  };
  // The charges trace as 46 plus 6 for "HELLO", 46 plus 3 steps at 12 each, and a bare 30 for
  // LINE. HasPointList decides which types get the steps.
  for (const Case& c : {Case{OBJ_STRING, 46 + 6}, Case{OBJ_COMPLX, 46 + 36},
                        Case{OBJ_SPLINE, 46 + 36}, Case{OBJ_LINE, 30}}) {
    const int64_t free = FreeMemory();
    ObjectRef rec = NewObject(c.type);
    if (c.type == OBJ_STRING) {
      ASSERT_TRUE(SetObjectText(rec, "HELLO"));
    }
    if (HasPointList(c.type)) {
      ASSERT_TRUE(SetPointList(rec, steps));
    }
    EXPECT_EQ(FreeMemory(), free - c.charged) << ObjectTypeName(c.type);

    const int index = ObjectStore.count;
    // The table slot itself is passed so that FreeObject can clear it, and ObjectAt then reads
    // null at that index.
    FreeObject(ObjectStore.table[index]);
    EXPECT_EQ(FreeMemory(), free) << ObjectTypeName(c.type);
    EXPECT_EQ(ObjectAt(index), nullptr);
  }
}

TEST_F(ObjectStoreTest, TextIsChargedAtLengthPlusOneAndReplacedWhole) {
  SizeObjectStore();
  ObjectRef rec = NewObject(OBJ_STRING);
  const int64_t free = FreeMemory();
  ASSERT_TRUE(SetObjectText(rec, "ABC"));
  // Replacing "ABC" returns its 4 bytes, so the net charge is only the 12 for "HELLO WORLD".
  ASSERT_TRUE(SetObjectText(rec, "HELLO WORLD"));
  EXPECT_EQ(rec->text, "HELLO WORLD");
  EXPECT_EQ(FreeMemory(), free - 12);
  // The argument refers to the record's own text, so the new copy has to be taken before the old
  // one is released.
  ASSERT_TRUE(SetObjectText(rec, rec->text));  // its own text survives being set again
  EXPECT_EQ(rec->text, "HELLO WORLD");
  EXPECT_EQ(FreeMemory(), free - 12);

  // Text is cut to 255 characters and charged 256.
  ASSERT_TRUE(SetObjectText(rec, std::string(300, 'x')));
  EXPECT_EQ(rec->text.size(), 255u);
  EXPECT_EQ(FreeMemory(), free - 256);

  FreeObjectText(rec);
  EXPECT_TRUE(rec->text.empty());
  EXPECT_EQ(FreeMemory(), free);
  // A null record is accepted and does nothing.
  FreeObjectText(nullptr);

  // A LINE record has no room for the text reference.
  EXPECT_FALSE(SetObjectText(NewObject(OBJ_LINE), "X"));
  // The refused text charged nothing. Only the LINE record's 30 bytes were taken.
  EXPECT_EQ(FreeMemory(), free - 30);
}

TEST_F(ObjectStoreTest, PolylineIsStoredAsStepsFromTheFirstVertex) {
  SizeObjectStore();
  ObjectRef rec = NewObject(OBJ_COMPLX);
  const std::vector<WorldPoint> vertices = {{0, 0}, {10, 0}, {10, 5}};
  // The first vertex becomes Xr, Yr and each later one is stored as its difference from the one
  // before, so three vertices give PTS 2.
  ASSERT_TRUE(SetPolylineVertices(rec, vertices));
  EXPECT_EQ(rec->Xr, 0.0);
  EXPECT_EQ(rec->Yr, 0.0);
  ASSERT_EQ(rec->PTS, 2);
  ASSERT_EQ(rec->points.size(), 2u);
  EXPECT_EQ(rec->points[0].dX, 10.0);
  EXPECT_EQ(rec->points[0].dY, 0.0);
  EXPECT_EQ(rec->points[1].dX, 0.0);
  EXPECT_EQ(rec->points[1].dY, 5.0);
  // PolylineVertex sums the steps from the start: (0,0) + (10,0) + (0,5) gives (10,5) for index 2.
  const WorldPoint last = PolylineVertex(*rec, 2);
  EXPECT_EQ(last.X, 10.0);
  EXPECT_EQ(last.Y, 5.0);
}

TEST_F(ObjectStoreTest, MakePolylineFromPointsOrSteps) {
  SizeObjectStore();
  struct Case {
    const char* what;
    std::vector<WorldPoint> points;
    int n;
    ObjectType type;
    double xr, yr;
    std::vector<PointStep> list;
  };
  // A positive n takes the first n entries as absolute points. A negative n takes -n entries,
  // where the first is the start and the rest are already steps. One point gives a start and no
  // steps.
  const Case cases[] = {
      {"absolute points", {{0, 0}, {10, 0}, {10, 5}}, 3, OBJ_COMPLX, 0, 0, {{10, 0}, {0, 5}}},
      {"steps", {{5, 5}, {1, 0}, {0, 1}}, -3, OBJ_COMPLX, 5, 5, {{1, 0}, {0, 1}}},
      {"a spline", {{1, 2}, {4, 6}, {4, 0}}, 3, OBJ_SPLINE, 1, 2, {{3, 4}, {0, -6}}},
      {"fewer points than given", {{1, 2}, {4, 6}, {9, 9}}, 2, OBJ_COMPLX, 1, 2, {{3, 4}}},
      {"a single point", {{7, 8}}, 1, OBJ_COMPLX, 7, 8, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int count = ObjectStore.count;
    const ObjectRef r = MakePolyline(c.points, c.n, c.type);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(ObjectStore.count, count + 1);
    EXPECT_EQ(ObjectAt(ObjectStore.count), r);
    EXPECT_EQ(r->type, c.type);
    EXPECT_EQ(r->Xr, c.xr);
    EXPECT_EQ(r->Yr, c.yr);
    EXPECT_EQ(r->PTS, c.list.size());
    ASSERT_EQ(r->points.size(), c.list.size());
    for (size_t i = 0; i < c.list.size(); ++i) {
      EXPECT_EQ(r->points[i].dX, c.list[i].dX) << i;
      EXPECT_EQ(r->points[i].dY, c.list[i].dY) << i;
    }
  }
}

TEST_F(ObjectStoreTest, MakePolylineRefusesWithoutMakingAnything) {
  SizeObjectStore();
  const std::vector<WorldPoint> points = {{0, 0}, {1, 1}, {2, 0}};
  const std::vector<WorldPoint> too_many(257, WorldPoint{1, 1});
  // The refusals are n of zero, n whose size exceeds the points given in either sign, and a type
  // without a point list.
  EXPECT_EQ(MakePolyline(points, 0, OBJ_COMPLX), nullptr);
  EXPECT_EQ(MakePolyline(points, 4, OBJ_COMPLX), nullptr);
  EXPECT_EQ(MakePolyline(points, -4, OBJ_COMPLX), nullptr);
  EXPECT_EQ(MakePolyline(points, 3, OBJ_LINE), nullptr);
  // 257 points would need 256 steps, one more than allowed. 256 points need 255 steps and succeed,
  // which is why the count is 1.
  EXPECT_EQ(MakePolyline(too_many, 257, OBJ_COMPLX), nullptr);
  EXPECT_NE(MakePolyline(too_many, 256, OBJ_COMPLX), nullptr);
  EXPECT_EQ(ObjectStore.count, 1);
  // With the limit only nine above the count, NewObject's reserve leaves no room, and the refusal
  // leaves the count unchanged.
  ObjectStore.limit = static_cast<int16_t>(ObjectStore.count + 9);  // no room for another
  EXPECT_EQ(MakePolyline(points, 3, OBJ_COMPLX), nullptr);
  EXPECT_EQ(ObjectStore.count, 1);
}

TEST_F(ObjectStoreTest, PointListRefusalsLeaveTheRecordAsItWasAndReplacingReleases) {
  SizeObjectStore();
  ObjectRef rec = NewObject(OBJ_SPLINE);
  // The start is (3,4) and the single step is (2,0), which the checks below read back.
  ASSERT_TRUE(SetPolylineVertices(rec, std::vector<WorldPoint>{{3, 4}, {5, 4}}));
  const int64_t free = FreeMemory();

  EXPECT_FALSE(SetPolylineVertices(rec, std::vector<WorldPoint>(257)));  // PTS would be 256
  EXPECT_FALSE(SetPolylineVertices(rec, {}));
  // This leaves 23 bytes free, one short of the 24 that two steps cost. Point lists are refused
  // here even though far fewer than 8192 bytes were free before.
  const int64_t blocked = FreeMemory() - 23;
  ASSERT_TRUE(ChargeMemory(blocked));
  EXPECT_FALSE(SetPointList(rec, std::vector<PointStep>(2)));  // needs 24 bytes
  ReleaseMemory(blocked);

  // None of the three refusals touched the charge, PTS, origin or steps.
  EXPECT_EQ(FreeMemory(), free);
  EXPECT_EQ(rec->PTS, 1);
  EXPECT_EQ(rec->Xr, 3.0);
  EXPECT_EQ(rec->points[0].dX, 2.0);
  EXPECT_FALSE(SetPointList(NewObject(OBJ_LINE), std::vector<PointStep>(1)));

  // A list that replaces another gives the old one's charge back.
  const int64_t before = FreeMemory();
  // The old single step's 12 bytes come back and three steps cost 36, a net charge of 24.
  ASSERT_TRUE(SetPointList(rec, std::vector<PointStep>(3)));
  EXPECT_EQ(rec->PTS, 3);
  EXPECT_EQ(FreeMemory(), before - 24);
}

TEST_F(ObjectStoreTest, CompactStoreKeepsTheOrderOfTheRest) {
  SizeObjectStore();
  AppendNumbered(6);
  // Entries 2 and 5 hold Xr 2 and 5. Freeing them leaves null slots that CompactStore closes up in
  // order.
  FreeObject(ObjectStore.table[2]);
  FreeObject(ObjectStore.table[5]);
  CompactStore();
  EXPECT_EQ(ObjectStore.count, 4);
  EXPECT_EQ(XrOrder(), (std::vector<double>{1, 3, 4, 6}));
  EXPECT_EQ(ObjectAt(5), nullptr);
  EXPECT_EQ(ObjectAt(6), nullptr);
}

TEST_F(ObjectStoreTest, MarkSelectedGathersTheSelectionAtTheEnd) {
  SizeObjectStore();
  AppendNumbered(5);
  int16_t boundary = ObjectStore.count;
  int16_t selected = 0;
  // Trace: from [1,2,3,4,5] with the boundary at 5, entry 2 swaps with entry 5 and the boundary
  // drops to 4. Entry 4 is then the boundary itself, so it stays in place and the boundary drops
  // to 3. Each call adds one to selected.
  MarkSelected(2, boundary, selected);  // object 2 goes to the end
  MarkSelected(4, boundary, selected);  // object 4 already stands at the boundary
  EXPECT_EQ(boundary, 3);
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(XrOrder(), (std::vector<double>{1, 5, 3, 4, 2}));
}

TEST_F(ObjectStoreTest, DeleteLastObjectErasesBeforeFreeing) {
  static int erased_index;
  static bool present_when_erased;
  erased_index = 0;
  present_when_erased = false;
  // The lambda captures nothing, so it reports through statics. It records whether the entry was
  // still in the table when the hook ran.
  EraseObjectHook = [](int index) {
    erased_index = index;
    present_when_erased = ObjectAt(index) != nullptr;
  };
  SizeObjectStore();
  AppendNumbered(2);
  const int64_t free = FreeMemory();
  DeleteLastObject();
  // The hook is restored right after the call, before any check, so later tests never see it.
  EraseObjectHook = NoObjectHook;

  EXPECT_EQ(erased_index, 2);
  EXPECT_TRUE(present_when_erased);
  EXPECT_EQ(ObjectStore.count, 1);
  EXPECT_EQ(ObjectAt(2), nullptr);
  EXPECT_EQ(FreeMemory(), free + 46);
}

TEST_F(ObjectStoreTest, CloneRecordCopiesOwnedDataOrNothing) {
  SizeObjectStore();
  ObjectRef source = NewObject(OBJ_STRING);
  ASSERT_TRUE(SetObjectText(source, "ABCD"));
  source->Xr = 7;

  const int64_t free = FreeMemory();
  // CloneRecord returns a separately owned record charged 46 + 5, since "ABCD" takes 5 bytes.
  OwnedObject copy = CloneRecord(*source);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(FreeMemory(), free - 46 - 5);
  EXPECT_EQ(copy->text, "ABCD");
  EXPECT_EQ(copy->Xr, 7.0);
  // FreeObject releases the copy's charge and nulls the owning pointer, and the source's text
  // stays intact.
  FreeObject(copy);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(source->text, "ABCD");
  EXPECT_EQ(FreeMemory(), free);

  // A record made as a plain value (a reader's, nothing charged) keeps its text in the copy.
  ObjectRecord value{};
  value.type = OBJ_STRING;
  value.text = "EFG";
  copy = CloneRecord(value);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->text, "EFG");
  FreeObject(copy);

  // Room for the record but not its text: no copy, nothing charged.
  ASSERT_TRUE(ChargeMemory(FreeMemory() - 50));
  EXPECT_EQ(CloneRecord(*source), nullptr);
  EXPECT_EQ(FreeMemory(), 50);
}

TEST_F(ObjectStoreTest, CloneObjectAppendsAChargedCopyWithItsOwnData) {
  SizeObjectStore();
  // Config is set apart from the source's own LAYER and STYLE, so equal text forms prove that the
  // copy keeps the source's values.
  Config.active_layers = 4;
  Config.style_attribute = 2;
  struct Case {
    const char* name;
    ObjectType type;
    int32_t charged;  // record and owned data
  };
  const Case cases[] = {
      {"LINE", OBJ_LINE, 30},
      {"STRING", OBJ_STRING, 46 + 5},
      {"COMPLX", OBJ_COMPLX, 46 + 2 * 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectRef source = NewObject(c.type);
    source->LAYER = 2;
    source->STYLE = 1;
    source->Xr = 7;
    source->DY = -3;
    if (c.type == OBJ_STRING) {
      ASSERT_TRUE(SetObjectText(source, "ABCD"));
    }
    if (c.type == OBJ_COMPLX) {
      // Vertices (7,0), (9,1), (9,4) give two steps, the first with dX 2, which the change to the
      // copy must not reach.
      ASSERT_TRUE(SetPolylineVertices(source, std::vector<WorldPoint>{{7, 0}, {9, 1}, {9, 4}}));
    }
    const int count = ObjectStore.count;
    const int64_t free = FreeMemory();
    // Set beforehand so that a successful clone is seen to clear it.
    ObjectStore.clone_refused = true;
    const ObjectRef copy = CloneObject(*source);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(ObjectStore.clone_refused);
    EXPECT_EQ(ObjectStore.count, count + 1);
    EXPECT_EQ(ObjectAt(count + 1), copy);
    EXPECT_EQ(FreeMemory(), free - c.charged);
    // The source's attributes, not the current ones.
    EXPECT_EQ(ObjectAsText(*copy), ObjectAsText(*source));
    // Its own data: changing the copy leaves the source alone.
    if (c.type == OBJ_STRING) {
      ASSERT_TRUE(SetObjectText(copy, "X"));
      EXPECT_EQ(source->text, "ABCD");
    }
    if (c.type == OBJ_COMPLX) {
      copy->points[0].dX = 100;
      EXPECT_EQ(source->points[0].dX, 2.0);
    }
  }
}

TEST_F(ObjectStoreTest, CloneObjectObeysTheStoreLimits) {
  SizeObjectStore();
  ObjectRef source = NewObject(OBJ_STRING);
  ASSERT_TRUE(SetObjectText(source, "ABCD"));
  // Each refusal must set clone_refused and leave the count, the slot after it and the budget
  // unchanged.
  const auto expect_refused = [&](const char* why) {
    SCOPED_TRACE(why);
    const int count = ObjectStore.count;
    const int64_t free = FreeMemory();
    EXPECT_EQ(CloneObject(*source), nullptr);
    EXPECT_TRUE(ObjectStore.clone_refused);
    EXPECT_EQ(ObjectStore.count, count);
    EXPECT_EQ(ObjectAt(count + 1), nullptr);
    EXPECT_EQ(FreeMemory(), free);
  };
  // Ten entries stay in reserve below the limit.
  const int16_t limit = ObjectStore.limit;
  ObjectStore.limit = static_cast<int16_t>(ObjectStore.count + 9);
  expect_refused("count limit");
  ObjectStore.limit = limit;
  // No more than 8192 bytes free.
  ASSERT_TRUE(ChargeMemory(FreeMemory() - 8192));
  expect_refused("memory reserve");
  ReleaseMemory(46 + 5);
  EXPECT_NE(CloneObject(*source), nullptr);
  EXPECT_FALSE(ObjectStore.clone_refused);
}

TEST_F(ObjectStoreTest, AppendObjectUpToTheLimit) {
  SizeObjectStore();
  ASSERT_NE(NewObject(OBJ_LINE), nullptr);
  // AppendObject has no ten-entry reserve. With count 1 and limit 2 it takes one record, and at
  // count equal to the limit it refuses.
  ObjectStore.limit = 2;  // past NewObject's reserve: room for one more
  EXPECT_TRUE(AppendObject(CloneRecord(*ObjectAt(1))));
  EXPECT_EQ(ObjectStore.count, 2);
  const int64_t free = FreeMemory();
  EXPECT_FALSE(AppendObject(CloneRecord(*ObjectAt(1))));
  EXPECT_EQ(ObjectStore.count, 2);
  // The refused clone's 30-byte charge was returned, so the record handed over is freed on
  // refusal.
  EXPECT_EQ(FreeMemory(), free);  // the refused record was freed
}

TEST_F(ObjectStoreTest, ClearStoreEmptiesTableAndSymbolMembers) {
  SizeObjectStore();
  const int64_t free = FreeMemory();
  AppendNumbered(3);
  SymbolTable.count = 1;
  SymbolTable.entries[1].members.push_back(CloneRecord(*ObjectAt(1)));
  // Entry 200 lies beyond SymbolTable.count, yet its members are cleared too.
  SymbolTable.entries[200].members.push_back(CloneRecord(*ObjectAt(2)));

  ClearDrawing();
  EXPECT_EQ(ObjectStore.count, 0);
  EXPECT_EQ(ObjectAt(1), nullptr);
  EXPECT_TRUE(SymbolTable.entries[1].members.empty());
  EXPECT_TRUE(SymbolTable.entries[200].members.empty());
  // The free memory returns to its level just after sizing, so the table's own charge stays while
  // the records and members are released.
  EXPECT_EQ(FreeMemory(), free);
}

TEST_F(ObjectStoreTest, FreeAllReturnsTheBudgetToItsStart) {
  SizeObjectStore();
  const int64_t free = FreeMemory();
  NewObject(OBJ_LINE);
  ASSERT_TRUE(SetObjectText(NewObject(OBJ_STRING), "TEXT"));
  ASSERT_TRUE(
      SetPolylineVertices(NewObject(OBJ_COMPLX), std::vector<WorldPoint>{{0, 0}, {1, 1}, {2, 0}}));
  ASSERT_TRUE(SetSlideImage(1, std::vector<uint8_t>(4 + 3 * 10)));
  SlideTable.count = 1;
  ASSERT_LT(FreeMemory(), free);

  // FreeDrawing releases the records with their text and steps, and the slide image, bringing free
  // memory back to its level after sizing.
  FreeDrawing();
  EXPECT_EQ(FreeMemory(), free);
  EXPECT_EQ(ObjectStore.count, 0);
  EXPECT_EQ(ObjectAt(1), nullptr);
  EXPECT_EQ(SlideTable.count, 0);
  EXPECT_TRUE(SlideTable.slides[1].image.empty());
}

}  // namespace
