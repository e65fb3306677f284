/*
 * Tests the QUERY command: the dialog title built from the type table, the text of each attribute
 * slot, and QueryObject selecting by window and showing the first object found. The fixture points
 * the selection at window and pick input so typed corners select.
 */
#include "commands/draw/object_query.h"

#include <gtest/gtest.h>

#include <string>

#include "database/object_geometry.h"
#include "interaction/point_fixture.h"
#include "interaction/selection.h"

namespace query_test {
namespace {

using dialog_test::Cell;
using dialog_test::Check;
using dialog_test::Keys;
using dialog_test::ScreenText;
using dialog_test::Type;
using platform::KEY_ENTER, platform::KEY_ESC;

// The point-input fixture (VGA, unit METER), selecting by window.
class QueryTest : public dialog_test::PointTest {
 protected:
  void SetUp() override {
    PointTest::SetUp();
    Selection.get_window = GetWindow;
    Selection.get_point = GetPickPoint;
  }
};

TEST_F(QueryTest, EveryTypeIsNamedInTheTitle) {
  for (const ObjectTypeInfo& info : kObjectTypes) {
    ObjectRecord r;
    r.type = info.code;
    EXPECT_EQ(QueryTitle(r), std::string(" ") + info.name + " Attributes (M) ");
  }
  ObjectRecord unused;
  // A code the loop above does not cover falls back to its number in the title.
  unused.type = 20;
  EXPECT_EQ(QueryTitle(unused), " TYPE 20 Attributes (M) ");
}

TEST_F(QueryTest, SlotsShowLengthsAndAPointListItsVertexCount) {
  struct Case {
    ObjectType type;
    uint8_t pts;
    const char* a;
    const char* b;
  };
  // Slot 4 shows A and slot 5 shows B as lengths; a LINE shows neither, and point-list types show
  // PTS in slot 4 instead of A.
  const Case cases[] = {
      {OBJ_CIRCLE, 0, "1.500", "-2.000"},  // angles and ratios too, as lengths
      {OBJ_LINE, 0, "", ""},               // no A and B in a LINE record
      {OBJ_COMPLX, 4, "4", "-2.000"},
      {OBJ_SPLINE, 7, "7", "-2.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ObjectTypeName(c.type));
    ObjectRecord r;
    r.type = c.type;
    r.PTS = c.pts;
    r.Xr = 10.0;
    r.DY = 0.25;
    r.A = 1.5;
    r.B = -2.0;
    EXPECT_EQ(QuerySlotText(r, 0), "10.000");
    EXPECT_EQ(QuerySlotText(r, 3), "0.250");
    EXPECT_EQ(QuerySlotText(r, 4), c.a);
    EXPECT_EQ(QuerySlotText(r, 5), c.b);
  }
  // In millimetres the same slot shows 0.5 m as 500.000, so slots convert from metres.
  Config.unit_code = UNIT_MM;
  ObjectRecord r;
  r.type = OBJ_ARC;
  r.Xr = 0.5;
  EXPECT_EQ(QuerySlotText(r, 0), "500.000");
}

TEST_F(QueryTest, ShowsTheFirstObjectSelected) {
  // A window round both: the line, found first, ends last in the store.
  ObjectRecord* line = Add(OBJ_LINE, 10, 10, 20, 0);
  line->LAYER = 5;
  line->STYLE = 2;
  Add(OBJ_CIRCLE, 50, 50, 5, 0, 1);
  Type("0,0");
  Keys({KEY_ENTER});
  Type("100,100");
  Keys({KEY_ENTER, KEY_ESC});
  Check([] {
    // The line, found first, sits last in the store once the selection is made.
    EXPECT_EQ(ObjectAt(ObjectStore.count)->type, OBJ_LINE);
    EXPECT_EQ(ScreenText(31 + FormDialog.shift, 9, 9, true), "LAYER|5  ");
    EXPECT_EQ(ScreenText(31 + FormDialog.shift, 10, 9, true, 2 * Cell() / 8), "STYLE|2  ");
    EXPECT_EQ(ScreenText(48 + FormDialog.shift, 9, 14, true), "Xr|10.000     ");
    EXPECT_EQ(ScreenText(48 + FormDialog.shift, 14, 14, true), "A |           ");
  });
  // Rows other than ACCEPT change nothing; Esc ends.
  Keys({'X', KEY_ESC});
  QueryObject();
  EXPECT_EQ(ObjectStore.count, 2);
  // Not saved: no attribute was written back.
  EXPECT_FALSE(FormDialog.saved);
}

TEST_F(QueryTest, NothingSelectedShowsNothing) {
  Add(OBJ_LINE, 10, 10, 20, 0);
  // The window lies away from the line, so nothing is selected.
  Type("200,200");
  Keys({KEY_ENTER});
  Type("300,300");
  Keys({KEY_ENTER, KEY_ESC});
  QueryObject();
  // The last prompt only starts with QUERY; no attribute dialog follows.
  EXPECT_EQ(LastPrompt().rfind("QUERY", 0), 0u);
}

}  // namespace
}  // namespace query_test
