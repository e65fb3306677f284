// The accounting heap, in place of the 640 KB heap the budget stands for: every record, text, point
// list, image, table and work area is charged at its stated size. The budget gives the FREE figure
// of the status line, the object limit and the reserve that NewObject keeps.
//
// Owns MemoryBudget (the budget and what is charged to it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int64_t kDefaultMemoryBudget = 1536 * 1024;  // 1.5 MB; QUENZEL_MEMORY_KB changes it
// The environment variable the program's start takes the budget from, in kilobytes.
constexpr const char* kMemoryBudgetVariable = "QUENZEL_MEMORY_KB";

struct MemoryBudgetState {
  int64_t budget = kDefaultMemoryBudget;
  int64_t used = 0;
};
inline MemoryBudgetState MemoryBudget;

// Sets the budget and clears the use.
void ResetMemoryBudget(int64_t budget = kDefaultMemoryBudget);
// The budget a QUENZEL_MEMORY_KB value asks for: a positive whole number of kilobytes, else (empty,
// not a number, trailing text, 0, negative, too large) the default.
int64_t MemoryBudgetFromKilobytes(const std::string& text);
void SetMemoryBudget(int64_t bytes);
// Takes bytes from the budget; false (nothing taken) when fewer are free.
bool ChargeMemory(int64_t bytes);
void ReleaseMemory(int64_t bytes);
// The largest file a reader takes whole (drawings, imports): 16 times the budget and 16 MB more.
// What a reader keeps of a file is charged to the budget, and no format holds its objects in
// fewer bytes than a sixteenth of what they cost, so a larger file could not be kept; it is
// refused before anything is read or cleared.
size_t LargestReadableFile();
// What the status line shows as FREE, and what stands for the largest free heap block.
int64_t FreeMemory();
