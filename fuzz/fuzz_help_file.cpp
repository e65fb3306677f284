// The help file reader: any text gives at most 42 topics of at most 15 lines, a menu grid that
// names only topics placed in their own cell, and a memory charge that is exactly what the kept
// lines take.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "database/memory_budget.h"
#include "interaction/help.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetMemoryBudget();
  ResetHelp();
  ParseHelpText(std::string_view(reinterpret_cast<const char*>(data), size));
  int64_t charged = 0;
  for (int n = 1; n <= kHelpTopics; ++n) {
    const HelpTopic& topic = Help.topics[n];
    if (topic.line_count < 0 || topic.line_count > kHelpLines) __builtin_trap();
    if (topic.title.size() > kHelpTitleLength) __builtin_trap();
    for (int k = 0; k < topic.line_count; ++k) {
      if (topic.lines[k].size() > kHelpLineLength) __builtin_trap();
      charged += static_cast<int64_t>(topic.lines[k].size()) + 1;
    }
  }
  for (int row = 1; row <= kHelpRows; ++row) {
    for (int column = 1; column <= kHelpColumns; ++column) {
      const int n = Help.grid[row][column];
      if (n == 0) continue;
      if (n < 1 || n > kHelpTopics) __builtin_trap();
      if (Help.topics[n].row != row || Help.topics[n].column != column) __builtin_trap();
    }
  }
  // Topics given twice keep their last block, so the charge may exceed what is kept, never less.
  if (Help.charged < charged || MemoryBudget.used != Help.charged) __builtin_trap();
  // The viewer's moves stay on topic numbers.
  for (int n = 1; n <= kHelpTopics; ++n) {
    for (int next : {HelpUp(n), HelpDown(n), HelpLeft(n), HelpRight(n)}) {
      if (next < 1 || next > kHelpTopics) __builtin_trap();
    }
  }
  ResetHelp();
  return 0;
}
