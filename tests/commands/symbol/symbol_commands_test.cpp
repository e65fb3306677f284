// The chooser's paging.
#include "commands/symbol/symbol_commands.h"

#include <gtest/gtest.h>

namespace {

TEST(SymbolChooserTest, MoreWrapsAroundTheSymbolCount) {
  const struct {
    int first, count, next;
  } cases[] = {
      {0, 3, 2},               // 8 mod 3
      {0, 20, 8},              // the next page
      {16, 20, 4}, {0, 8, 0},  // one full page shows itself again
      {0, 0, 0},               // no symbols: no division by zero
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " of " << c.count);
    EXPECT_EQ(NextChooserPage(c.first, c.count), c.next);
  }
}

}  // namespace
