// Formula compiler and stack machine: any text gives a value and the error flag, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "calc/formula.h"
#include "database/error_flag.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetFormula();
  const Real48 value = EvaluateFormula(std::string(reinterpret_cast<const char*>(data), size));
  // Whatever the text, the result is a value the 6-byte format can hold.
  if (value.value != RoundToReal48(value.value)) __builtin_trap();
  ClearErrorFlag();
  return 0;
}
