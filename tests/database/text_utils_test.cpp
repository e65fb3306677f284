/*
 * Tests the text helpers by example: repeating a character, fitting text to a width, dropping
 * blanks, upper-casing in place, measuring without a trailing run, and adding a default extension.
 */
#include "database/text_utils.h"

#include <gtest/gtest.h>

namespace {

TEST(TextUtils, RepeatChar) {
  EXPECT_EQ(RepeatChar('-', 3), "---");
  EXPECT_EQ(RepeatChar('x', 0), "");
  // A negative count behaves like zero and gives an empty string.
  EXPECT_EQ(RepeatChar('x', -2), "");
}

TEST(TextUtils, PadText) {
  struct Case {
    const char* text;
    int width;
    const char* expected;
  };
  // A positive width pads on the right and a negative one on the left. Both cut longer text to the
  // width's size from its start, so "ABCDEF" at -4 is "ABCD".
  const Case cases[] = {
      {"F1 HELP", 11, "F1 HELP    "},
      {"F8 ORTH.~", -11, "  F8 ORTH.~"},
      {"ABCDEF", 4, "ABCD"},
      {"ABCDEF", -4, "ABCD"},
      {"ABCD", 4, "ABCD"},
      {"", 3, "   "},
      {"AB", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " " << c.width);
    EXPECT_EQ(PadText(c.text, c.width), c.expected);
  }
}

TEST(TextUtils, BlanksCaseAndTrailingRuns) {
  EXPECT_EQ(RemoveBlanks("  3.281 FT "), "3.281FT");
  std::string text = "plan.vlx 1a-Z";
  UpperCase(text);
  EXPECT_EQ(text, "PLAN.VLX 1A-Z");
  EXPECT_EQ(LengthWithout("AB___", '_'), 2);
  // Only the trailing run is left out, so an inner '_' still counts.
  EXPECT_EQ(LengthWithout("A_B", '_'), 3);
  EXPECT_EQ(LengthWithout("___", '_'), 0);
  EXPECT_EQ(LengthWithout("", '_'), 0);
}

TEST(TextUtils, DefaultExtension) {
  struct Case {
    const char* ext;
    const char* name;
    const char* expected;
  };
  // A file part with no dot is cut to eight characters before the extension is added. Any dot,
  // even a trailing one, keeps the name as given, and an empty extension never cuts.
  const Case cases[] = {
      {".VLX", "LONGDRAWING", "LONGDRAW.VLX"},
      {".VLX", "PLAN", "PLAN.VLX"},
      {".VLX", "A.B", "A.B"},
      {".VLX", "PLAN.", "PLAN."},
      {"", "LONGDRAWING", "LONGDRAWING"},
      {"", "A.B", "A.B"},
      // A directory in front is kept whole and its dots do not count.
      {".VLX", "old.d/longdrawing", "old.d/longdraw.VLX"},
      {".VLX", "../plan", "../plan.VLX"},
      {".VLX", "dir/plan.vlx", "dir/plan.vlx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DefaultExtension(c.ext, c.name), c.expected);
  }
}

}  // namespace
