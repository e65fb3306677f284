// The help file reader, the viewer's moves between topics, and the help file the build makes.
#include "interaction/help.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/memory_budget.h"

namespace {

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMemoryBudget();
    ResetHelp();
  }
  void TearDown() override { ResetHelp(); }
};

// A help file of the given topics, each at its well-formed place, with `lines` text lines.
std::string HelpFile(const std::vector<int>& topics, int lines = 1) {
  std::string text = "first line, ignored\n";
  for (int n : topics) {
    text += std::to_string(n) + "," + std::to_string((n - 1) / 7 + 1) + "," +
            std::to_string((n - 1) % 7 + 1) + "\nT" + std::to_string(n) + "\n";
    for (int k = 1; k <= lines; ++k) text += " line " + std::to_string(k) + "\n";
    text += "-\n";
  }
  return text;
}

TEST_F(HelpTest, ReadsTopicsTitlesAndLines) {
  ParseHelpText(
      "Help\r\n"
      " 8 , 2 , 1 \r\n"
      "A TITLE LONGER THAN FIFTEEN\r\n"
      " first\r\n"
      "\r\n"
      " third\r\n"
      "separator\r\n"
      "2,1,2\n"
      "TWO\n"
      " only line\n");
  ASSERT_TRUE(Help.available);
  const HelpTopic& eight = Help.topics[8];
  EXPECT_EQ(eight.title, "A TITLE LONGER ");
  EXPECT_EQ(eight.column, 2);
  EXPECT_EQ(eight.row, 1);
  ASSERT_EQ(eight.line_count, 3);
  EXPECT_EQ(eight.lines[0], " first");
  EXPECT_EQ(eight.lines[1], "");  // an empty line counts as a line
  EXPECT_EQ(eight.lines[2], " third");
  EXPECT_EQ(Help.grid[1][2], 8);
  EXPECT_EQ(Help.topics[2].title, "TWO");  // the block after the separator, to the end
  EXPECT_EQ(Help.topics[2].line_count, 1);
  EXPECT_EQ(HelpTopicInCell(8), 8);
  EXPECT_EQ(HelpTopicInCell(2), 2);
  EXPECT_EQ(HelpTopicInCell(3), 0);
}

TEST_F(HelpTest, KeepsFifteenLinesAndChargesThem) {
  ParseHelpText(HelpFile({1}, 20));
  EXPECT_EQ(Help.topics[1].line_count, kHelpLines);
  EXPECT_EQ(Help.topics[1].lines[14], " line 15");
  int64_t expected = 0;
  for (int k = 0; k < kHelpLines; ++k) expected += Help.topics[1].lines[k].size() + 1;
  EXPECT_EQ(Help.charged, expected);
  EXPECT_EQ(MemoryBudget.used, expected);
  ResetHelp();
  EXPECT_EQ(MemoryBudget.used, 0);
}

TEST_F(HelpTest, PassesOverBlocksOutsideTheMenu) {
  const struct {
    const char* position;
  } cases[] = {{"0,1,1"},
               {"43,1,1"},
               {"-1,1,1"},
               {"5,7,1"},
               {"5,1,8"},
               {"5,0,1"},
               {"5,,1"},
               {"x,1,1"},
               {"5"},
               {"5,1"},
               {"99999999999999,1,1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    ParseHelpText(std::string("Help\n") + c.position + "\nBAD\n text\n-\n3,1,3\nGOOD\n ok\n");
    EXPECT_EQ(Help.topics[3].title, "GOOD");  // reading goes on after the passed block
    for (int n = 1; n <= kHelpTopics; ++n) {
      if (n != 3) {
        EXPECT_TRUE(Help.topics[n].title.empty()) << n;
      }
    }
    int placed = 0;
    for (int r = 1; r <= kHelpRows; ++r)
      for (int col = 1; col <= kHelpColumns; ++col) placed += Help.grid[r][col] != 0;
    EXPECT_EQ(placed, 1);
  }
}

// A topic given twice keeps its last block and only its last place in the menu.
TEST_F(HelpTest, ATopicGivenTwiceLeavesItsFirstPlace) {
  ParseHelpText("Help\n9,1,1\nFIRST\n one\n-\n9,2,1\nSECOND\n two\n-\n");
  EXPECT_EQ(Help.topics[9].title, "SECOND");
  EXPECT_EQ(Help.grid[1][1], 0);
  EXPECT_EQ(Help.grid[1][2], 9);
}

// A file giving one topic again and again charges no more than a full help text could, whatever
// the budget; the topic is the last block given.
TEST_F(HelpTest, ATopicGivenAgainAndAgainTakesNoMoreThanAFullHelpText) {
  ResetMemoryBudget(int64_t{64} << 20);
  std::string block = "1,1,1\nONE\n";
  for (int k = 0; k < kHelpLines; ++k) block += " " + std::string(kHelpLineLength, 'x') + "\n";
  block += "-\n";
  std::string text = "Help\n";
  for (int k = 0; k < 200; ++k) text += block;
  text += "1,1,1\nLAST\n one\n-\n";
  ParseHelpText(text);
  EXPECT_LE(Help.charged, kMostHelpCharge);
  EXPECT_LE(MemoryBudget.used, kMostHelpCharge);
  EXPECT_EQ(Help.topics[1].title, "LAST");
}

TEST_F(HelpTest, MovesOnAFileWithTopicsOneTwoAndEight) {
  ParseHelpText(HelpFile({1, 2, 8}));
  EXPECT_EQ(HelpDown(2), 8);
  EXPECT_EQ(HelpDown(8), 1);
  EXPECT_EQ(HelpRight(1), 8);
  EXPECT_EQ(HelpUp(1), 1);
  EXPECT_EQ(HelpUp(8), 2);
  EXPECT_EQ(HelpLeft(8), 1);
  EXPECT_EQ(HelpLeft(1), 2);  // 43, one Up to 8, one Up to 2
}

TEST_F(HelpTest, MovesWithAllTopics) {
  std::vector<int> all;
  for (int n = 1; n <= kHelpTopics; ++n) all.push_back(n);
  ParseHelpText(HelpFile(all));
  const struct {
    int (*move)(int);
    int from, to;
  } cases[] = {{HelpRight, 40, 2}, {HelpLeft, 3, 41}, {HelpUp, 1, 1},     {HelpDown, 42, 1},
               {HelpRight, 1, 8},  {HelpLeft, 15, 8}, {HelpRight, 36, 1}, {HelpDown, 7, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    EXPECT_EQ(c.move(c.from), c.to);
  }
}

TEST_F(HelpTest, MovesStayInTheMenuWithoutTopics) {
  ParseHelpText("only a first line\n");
  for (int n : {1, 20, 42}) {
    for (int next : {HelpUp(n), HelpDown(n), HelpLeft(n), HelpRight(n)}) {
      EXPECT_GE(next, 1);
      EXPECT_LE(next, kHelpTopics);
    }
  }
}

// The help file the build makes from data/quenzel-help.txt: every topic filled, in its own
// place, within what the viewer shows.
TEST_F(HelpTest, TheShippedHelpFileFillsAllTopics) {
  std::ifstream in(std::string(QUENZEL_BUILD_DATA_DIR) + "/" + kHelpFileName);
  ASSERT_TRUE(in) << "the build makes the help file";
  std::stringstream text;
  text << in.rdbuf();
  ParseHelpText(text.str());
  for (int n = 1; n <= kHelpTopics; ++n) {
    SCOPED_TRACE(n);
    const HelpTopic& topic = Help.topics[n];
    EXPECT_FALSE(topic.title.empty());
    EXPECT_LE(topic.title.size(), 11u);  // the menu shows a blank and 11 characters
    EXPECT_EQ(HelpTopicInCell(n), n);
    EXPECT_GT(topic.line_count, 0);
    for (int k = 0; k < topic.line_count; ++k) {
      EXPECT_LE(topic.lines[k].size(), static_cast<size_t>(kHelpTextWidth)) << topic.lines[k];
    }
  }
}

}  // namespace
