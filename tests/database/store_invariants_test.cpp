#include "database/store_invariants.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "database/config_block.h"
#include "database/memory_budget.h"
#include "database/object_store.h"
#include "database/slide_table.h"
#include "database/symbol_table.h"
#include "database/undo_buffer.h"

namespace {

class StoreInvariantsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetConfig();
    ResetMemoryBudget();
    ResetObjectStore();
    ResetSymbolTable();
    ResetSlideTable();
    ResetDrawingAttributes();
    SizeObjectStore();
    // One of each kind of owned data: a plain record, a text, a point list.
    NewObject(OBJ_LINE);
    ASSERT_TRUE(SetObjectText(NewObject(OBJ_STRING), "ABC"));
    const std::vector<WorldPoint> points = {{0, 0}, {1, 1}, {2, 0}};
    ASSERT_NE(MakePolyline(points, 3, OBJ_COMPLX), nullptr);
  }
  void TearDown() override {
    ResetObjectStore();
    ResetMemoryBudget();
  }
};

TEST_F(StoreInvariantsTest, AValidStoreHoldsEveryInvariant) {
  EXPECT_EQ(CheckStoreInvariants(true), "");
  // A record standing for a while as no type is allowed in the middle of a command only.
  ObjectAt(1)->type = 0;
  EXPECT_EQ(CheckStoreInvariants(false), "");
  EXPECT_NE(CheckStoreInvariants(true), "");
}

// Each fault the soak test looks for, made by hand: the checker names it.
TEST_F(StoreInvariantsTest, EachBrokenInvariantIsFound) {
  struct Case {
    const char* fault;
    std::function<void()> make;
    const char* named;
  };
  const std::vector<Case> cases = {
      {"count beyond the limit", [] { ObjectStore.count = ObjectStore.limit + 1; }, "count"},
      {"negative count", [] { ObjectStore.count = -1; }, "count"},
      {"boundary beyond the count", [] { ObjectStore.boundary = ObjectStore.count + 1; },
       "boundary"},
      {"a record beyond the count", [] { ObjectStore.count = 2; }, "beyond the count"},
      {"a type with A and B in a LINE's 30 bytes", [] { ObjectAt(1)->type = OBJ_CIRCLE; },
       "record bytes"},
      {"PTS disagreeing with the point list", [] { ObjectAt(3)->PTS = 7; }, "PTS 7"},
      {"a point list charged wrong", [] { ObjectAt(3)->charge.list = 12; }, "charged 12"},
      {"a text charged wrong", [] { ObjectAt(2)->charge.text = 2; }, "charged 2"},
      {"a text grown behind the charge's back", [] { ObjectAt(2)->text += "DEF"; }, "charged 4"},
      {"a point list on a type that has none", [] { ObjectAt(3)->type = OBJ_CIRCLE; },
       "owns a point list"},
      {"memory use below what the records are charged", [] { MemoryBudget.used = 10; },
       "memory used"},
      {"memory use beyond the budget", [] { MemoryBudget.used = MemoryBudget.budget + 1; },
       "memory used"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    SetUp();
    c.make();
    const std::string found = CheckStoreInvariants(true);
    EXPECT_NE(found.find(c.named), std::string::npos) << found;
    // Put the store right before the records are freed, so the budget is not misled.
    ObjectStore.count = 3;
    ObjectStore.boundary = 0;
    ObjectAt(1)->type = OBJ_LINE;
    ObjectAt(3)->type = OBJ_COMPLX;
    ObjectAt(3)->PTS = 2;
    ObjectAt(3)->charge.list = 24;
    ObjectAt(2)->text = "ABC";
    ObjectAt(2)->charge.text = 4;
    TearDown();
  }
}

// A selection's boundary stays within the objects when objects go: the last one deleted, the
// store compacted, an edit's objects taken back by UNDO!.
TEST_F(StoreInvariantsTest, TheBoundaryFollowsTheCountDown) {
  const std::vector<std::pair<const char*, std::function<void()>>> removals = {
      {"DeleteLastObject", [] { DeleteLastObject(); }},
      {"TakeLastObject", [] { OwnedObject last = TakeLastObject(); }},
      {"CompactStore",
       [] {
         OwnedObject gone = TakeObjectAt(3);
         CompactStore();
       }},
  };
  for (const auto& [name, remove] : removals) {
    SCOPED_TRACE(name);
    SetUp();
    ObjectStore.boundary = ObjectStore.count;  // a selection began with every object
    remove();
    EXPECT_EQ(ObjectStore.boundary, ObjectStore.count);
    EXPECT_EQ(CheckStoreInvariants(true), "");
    TearDown();
  }
}

}  // namespace
