#include "database/object_geometry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// [SECTION] Type facts

TEST(ObjectTypeTest, FactsOfEveryCode) {
  struct Case {
    int code;
    const char* name;
    int bytes;
    BodyKind body;
    bool list, fillable, far_point;
  };
  const Case cases[] = {
      {1, "LINE", 30, BODY_LINE, false, false, true},
      {2, "ARROW", 46, BODY_FOUR, false, true, false},
      {3, "CIRCLE", 46, BODY_FOUR, false, true, false},
      {4, "STRING", 46, BODY_STRING, false, false, false},
      {5, "BOX", 46, BODY_FOUR, false, true, false},
      {6, "BEZIER", 46, BODY_FOUR, false, true, true},
      {7, "ARC", 46, BODY_FOUR, false, true, false},
      {8, "POLY", 46, BODY_FOUR, false, true, false},
      {9, "SYMBOL", 46, BODY_FOUR_PTS, false, false, false},
      {12, "DIM", 46, BODY_FOUR_PTS, false, false, true},
      {14, "COMPLX", 46, BODY_LIST, true, true, false},
      {15, "MARK", 46, BODY_MARK, false, false, false},
      {16, "ICON", 46, BODY_NONE, false, false, false},
      {17, "SPLINE", 46, BODY_LIST, true, true, false},
      {18, "COORD", 46, BODY_FOUR_PTS, false, false, false},
      {19, "ANGLE", 46, BODY_FOUR, false, false, false},
      {22, "LEADER", 46, BODY_FOUR_PTS, false, false, true},
  };
  std::set<int> used;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    used.insert(c.code);
    const ObjectTypeInfo& info = TypeInfo(c.code);
    EXPECT_EQ(info.code, c.code);
    EXPECT_STREQ(ObjectTypeName(c.code), c.name);
    EXPECT_EQ(RecordBytes(c.code), c.bytes);
    EXPECT_EQ(info.body, c.body);
    EXPECT_EQ(HasPointList(c.code), c.list);
    EXPECT_EQ(info.fillable, c.fillable);
    EXPECT_EQ(info.far_point, c.far_point);
  }
  // Every other code, and codes outside a byte, names no object and has no file body.
  for (int code = -1; code <= 256; ++code) {
    if (used.count(code)) continue;
    SCOPED_TRACE(code);
    EXPECT_STREQ(ObjectTypeName(code), "");
    EXPECT_EQ(RecordBytes(code), 46);
    EXPECT_EQ(TypeInfo(code).body, BODY_NONE);
    EXPECT_FALSE(HasPointList(code));
    EXPECT_FALSE(TypeInfo(code).fillable);
    EXPECT_FALSE(TypeInfo(code).far_point);
  }
}

}  // namespace
