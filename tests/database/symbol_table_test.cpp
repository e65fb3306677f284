// The symbol table's own operations: looking a name up, defining and redefining an entry, and
// deleting a symbol with its instances and the renumbering of the later ones.
#include "database/symbol_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/record_fixture.h"
#include "database/undo_buffer.h"

namespace {

class SymbolTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetUndoBuffer();
    ResetStoreAndSymbols();
  }
  void TearDown() override {
    ResetUndoBuffer();
    ResetStoreAndSymbols();
  }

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
  // Symbol k gets an instance of symbol `pts` as a further member.
  static void Nest(int k, int pts) {
    ObjectRecord nested = Record(OBJ_SYMBOL, 0, 0, 1, 1);
    nested.PTS = static_cast<uint8_t>(pts);
    SymbolTable.entries[k].members.push_back(CloneRecord(nested));
  }
  // The symbol numbers the SYMBOL members of entry k show, in member order.
  static std::vector<int> NestedNumbers(int k) {
    std::vector<int> out;
    for (const OwnedObject& m : SymbolTable.entries[k].members) {
      if (m->type == OBJ_SYMBOL) out.push_back(m->PTS);
    }
    return out;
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

TEST_F(SymbolTableTest, DeleteRenumbersTheCopiesTheUndoBufferHolds) {
  Define(1, "A");
  Define(2, "B");
  Define(3, "C");
  Place(2, 20);
  Place(3, 30);
  // ERASE of both instances, then DELETE of B, then UNDO!.
  ASSERT_TRUE(UndoRecord(2));
  UndoBuffer.mode = UNDO_RESTORE;
  for (int i = 0; i < 2; ++i) {
    OwnedObject erased = TakeLastObject();
    FreeObject(erased);
  }
  UndoSeal();
  DeleteSymbol(2);
  ASSERT_EQ(UndoRun(), UNDO_DONE);
  // C came back as C (now number 2); B's instance shows nothing rather than another symbol.
  const std::vector<std::pair<int, double>> expected = {{0, 20}, {2, 30}};
  EXPECT_EQ(Instances(), expected);
}

TEST_F(SymbolTableTest, SymbolsThatHoldThemselvesAreFoundAndCut) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> nesting;  // (symbol, number of a member instance)
    bool shows_one;                            // does symbol 1 hold itself?
    std::vector<std::vector<int>> after_cut;   // SYMBOL members of entries 1..3 after the cut
    int cut;
  };
  const Case cases[] = {
      {"no nesting", {}, false, {{}, {}, {}}, 0},
      {"1 holds 2 holds 3", {{1, 2}, {2, 3}}, false, {{2}, {3}, {}}, 0},
      {"1 holds itself twice", {{1, 1}, {1, 2}, {1, 1}}, true, {{0, 2, 0}, {}, {}}, 2},
      {"1 holds 2 holds 3 holds 1", {{1, 2}, {2, 3}, {3, 1}}, true, {{2}, {3}, {0}}, 1},
      {"3 holds itself, 1 holds 3", {{1, 3}, {3, 3}}, false, {{3}, {}, {0}}, 1},
      {"numbers beyond the table show nothing", {{1, 9}, {2, 0}}, false, {{9}, {0}, {}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetStoreAndSymbols();
    Define(1, "A");
    Define(2, "B");
    Define(3, "C");
    for (const auto& [k, pts] : c.nesting) Nest(k, pts);
    EXPECT_EQ(SymbolShows(1, 1), true);  // a number shows its own symbol
    bool holds_itself = false;
    for (const OwnedObject& m : SymbolTable.entries[1].members) {
      if (m->type == OBJ_SYMBOL && SymbolShows(m->PTS, 1)) holds_itself = true;
    }
    EXPECT_EQ(holds_itself, c.shows_one);
    EXPECT_EQ(CutSymbolCycles(), c.cut);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(NestedNumbers(k), c.after_cut[k - 1]) << k;
    for (int k = 1; k <= 3; ++k) {
      for (int pts : NestedNumbers(k)) {
        EXPECT_FALSE(SymbolShows(pts, k)) << k;
      }
    }
  }
}

TEST_F(SymbolTableTest, ATakenNameBecomesOneThatSaysWhereItCameFrom) {
  Define(1, "S1");
  Define(2, "DOORLEFT");
  Define(3, "S1@PLAN");
  struct Case {
    std::string name, source, expected;
  };
  const Case cases[] = {
      {"S2", "PLAN.VLX", "S2"},                // free: kept
      {"DOORLEFT", "office.vlx", "DOOR@OFF"},  // the name's start and the file's
      {"S1", "PLAN.VLX", "S1@PLAN2"},          // S1@PLAN is taken too: numbered
      {"S1", "dir/sub.dir/A B.VLX", "S1@AB"},  // the directory and blanks are left out
      {"DOORLEFT", "", "DOORLEF@"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FreeSymbolName(c.name, c.source), c.expected) << c.name << " " << c.source;
  }
}

TEST_F(SymbolTableTest, DeleteOutsideTheTableChangesNothing) {
  Define(1, "A");
  Place(1, 10);
  for (int a : {0, 2, -3, 250}) DeleteSymbol(a);
  EXPECT_EQ(SymbolTable.count, 1);
  EXPECT_EQ(ObjectStore.count, 1);
}

}  // namespace
