// The symbol table's own operations: looking a name up, defining and redefining an entry, and
// deleting a symbol with its instances and the renumbering of the later ones.
#include "database/symbol_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/record_fixture.h"

namespace {

class SymbolTableTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetStoreAndSymbols(); }
  void TearDown() override { ResetStoreAndSymbols(); }

  // Entry k named `name` holding one LINE of length k.
  static void Define(int k, const std::string& name) {
    std::vector<OwnedObject> members;
    members.push_back(CloneRecord(Record(OBJ_LINE, 0, 0, k, 0)));
    ASSERT_TRUE(DefineSymbol(k, name, std::move(members)));
  }
  // An instance of symbol `pts` at (x, 0) appended to the store.
  static void Place(int pts, double x) {
    ObjectRef r = NewObject(OBJ_SYMBOL);
    ASSERT_NE(r, nullptr);
    r->PTS = static_cast<uint8_t>(pts);
    r->Xr = x;
  }
  // (PTS, Xr) of every object in store order.
  static std::vector<std::pair<int, double>> Instances() {
    std::vector<std::pair<int, double>> out;
    for (int i = 1; i <= ObjectStore.count; ++i)
      out.emplace_back(ObjectAt(i)->PTS, ObjectAt(i)->Xr);
    return out;
  }
};

TEST_F(SymbolTableTest, FindSymbolUpperCasesAndAnswersCountPlusOneWhenMissing) {
  Define(1, "DOOR");
  Define(2, "WINDOW");
  std::string name = "window";
  EXPECT_EQ(FindSymbol(&name), 2);
  EXPECT_EQ(name, "WINDOW");
  name = "STAIR";
  EXPECT_EQ(FindSymbol(&name), 3);
  name = "";
  EXPECT_EQ(FindSymbol(&name), 3);
}

TEST_F(SymbolTableTest, DefiningAnExistingNumberRedefinesWithoutGrowing) {
  Define(1, "DOOR");
  std::vector<OwnedObject> members;
  members.push_back(CloneRecord(Record(OBJ_CIRCLE, 5, 5, 2, 1)));
  members.push_back(CloneRecord(Record(OBJ_LINE, 0, 0, 1, 1)));
  ASSERT_TRUE(DefineSymbol(1, "DOOR", std::move(members)));
  EXPECT_EQ(SymbolTable.count, 1);
  ASSERT_EQ(SymbolTable.entries[1].members.size(), 2u);
  EXPECT_EQ(SymbolTable.entries[1].members[0]->type, OBJ_CIRCLE);
}

TEST_F(SymbolTableTest, DefineRefusesNumbersBeyondTheTable) {
  const struct {
    int k;
    int count_before;
  } cases[] = {{0, 0}, {2, 0}, {201, 200}, {-1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.k);
    SymbolTable.count = static_cast<int16_t>(c.count_before);
    std::vector<OwnedObject> members;
    members.push_back(CloneRecord(Record(OBJ_LINE, 0, 0, 1, 0)));
    EXPECT_FALSE(DefineSymbol(c.k, "X", std::move(members)));
    EXPECT_EQ(SymbolTable.count, c.count_before);
  }
  SymbolTable.count = 0;
}

TEST_F(SymbolTableTest, DeletingTheMiddleSymbolRemovesItsInstancesAndRenumbersTheLater) {
  Define(1, "A");
  Define(2, "B");
  Define(3, "C");
  Place(1, 10);
  Place(2, 20);
  Place(3, 30);
  Place(2, 40);
  Place(3, 50);
  DeleteSymbol(2);
  // Object 2 (B) takes the last (C at 50), which is renumbered; object 4 (B) is last by then
  // and simply goes.
  const std::vector<std::pair<int, double>> expected = {{1, 10}, {2, 50}, {2, 30}};
  EXPECT_EQ(Instances(), expected);
  ASSERT_EQ(SymbolTable.count, 2);
  EXPECT_EQ(SymbolTable.entries[1].name, "A");
  EXPECT_EQ(SymbolTable.entries[2].name, "C");
  EXPECT_EQ(SymbolTable.entries[2].members[0]->DX, 3.0);
  EXPECT_TRUE(SymbolTable.entries[3].members.empty());
  EXPECT_TRUE(SymbolTable.entries[3].name.empty());
}

TEST_F(SymbolTableTest, DeleteRenumbersSymbolsNestedInOtherSymbols) {
  Define(1, "A");
  Define(2, "B");
  Define(3, "C");
  // Symbol 1 holds an instance of symbol 3 and one of symbol 2.
  ObjectRecord nested3 = Record(OBJ_SYMBOL, 0, 0, 1, 1);
  nested3.PTS = 3;
  ObjectRecord nested2 = nested3;
  nested2.PTS = 2;
  SymbolTable.entries[1].members.push_back(CloneRecord(nested3));
  SymbolTable.entries[1].members.push_back(CloneRecord(nested2));
  DeleteSymbol(2);
  EXPECT_EQ(SymbolTable.entries[1].members[1]->PTS, 2);  // C is now 2
  EXPECT_EQ(SymbolTable.entries[1].members[2]->PTS, 0);  // B is gone: draws nothing
}

TEST_F(SymbolTableTest, DeleteOutsideTheTableChangesNothing) {
  Define(1, "A");
  Place(1, 10);
  for (int a : {0, 2, -3, 250}) DeleteSymbol(a);
  EXPECT_EQ(SymbolTable.count, 1);
  EXPECT_EQ(ObjectStore.count, 1);
}

}  // namespace
