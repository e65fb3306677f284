// The text form of objects: texts and names escaped so that a terminal shows them and acts on
// nothing in them.
#include "database/object_dump.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ObjectDump, TextsAreEscapedForTheTerminal) {
  struct Case {
    std::string text, shown;
  };
  const Case cases[] = {
      {"PLAN 1:50", "PLAN 1:50"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"C:\\DRAW", "C:\\\\DRAW"},
      {"a\nb\rc\td", "a\\nb\\rc\\td"},
      {"\x1B[2J\x07", "\\x1B[2J\\x07"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"del\x7F", "del\\x7F"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x82\xAC \xF0\x9F\x99\x82",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x82\xAC \xF0\x9F\x99\x82"},
      {"csi \xC2\x9B"
       "31m",
       "csi \\xC2\\x9B31m"},  // a C1 control written in UTF-8
      {"csi \x9B"
       "31m",
       "csi \\x9B31m"},                                         // the same as a single byte
      {"\xC0\xAF \xE0\x80\xAF", "\\xC0\\xAF \\xE0\\x80\\xAF"},  // overlong forms
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                      // a surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},             // above U+10FFFF
      {"cut \xE2\x82", "cut \\xE2\\x82"},                       // a character cut short
      {"\xE2\x82"
       "A",
       "\\xE2\\x82A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(EscapedText(c.text), c.shown);
  }
}

TEST(ObjectDump, AStringsTextIsQuotedWithItsEscapes) {
  ObjectRecord text{};
  text.type = OBJ_STRING;
  text.LAYER = 1;
  text.text = "A \"B\"\x1B";
  EXPECT_EQ(ObjectAsText(text), "STRING 1 0 0 0 0 0 0 0 0 0 0 \"A \\\"B\\\"\\x1B\"");
}

}  // namespace
