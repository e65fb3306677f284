// The accounting heap: a budget in bytes and what is taken from it.
#include "database/memory_budget.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

int64_t MemoryBudgetFromKilobytes(const std::string& text) {
  if (text.empty()) return kDefaultMemoryBudget;
  char* end = nullptr;
  errno = 0;
  const long long kb = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || kb <= 0 || kb > INT64_MAX / 1024) return kDefaultMemoryBudget;
  return static_cast<int64_t>(kb) * 1024;
}

void ResetMemoryBudget(int64_t budget) {
  MemoryBudget.budget = budget;
  MemoryBudget.used = 0;
}

void SetMemoryBudget(int64_t bytes) {
  MemoryBudget.budget = bytes > 0 ? bytes : 0;
}

bool ChargeMemory(int64_t bytes) {
  if (bytes < 0 || bytes > FreeMemory()) return false;
  MemoryBudget.used += bytes;
  return true;
}

// Never below zero: blocks charged before a reset may be released after it.
void ReleaseMemory(int64_t bytes) {
  if (bytes <= 0) return;
  MemoryBudget.used = bytes < MemoryBudget.used ? MemoryBudget.used - bytes : 0;
}

int64_t FreeMemory() {
  const int64_t free = MemoryBudget.budget - MemoryBudget.used;
  return free > 0 ? free : 0;
}

size_t LargestReadableFile() {
  const int64_t budget = std::clamp<int64_t>(MemoryBudget.budget, 0, int64_t{1} << 40);
  return static_cast<size_t>(budget) * 16 + (size_t{16} << 20);
}
