// Typed coordinates: any text is a point (absolute, relative, polar, bearing or the start point)
// or refused, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "database/error_flag.h"
#include "database/number_format.h"
#include "interaction/input.h"
#include "interaction/point_input.h"
#include "interaction/typed_coordinates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetConfig();
  ResetPointInput();
  if (size > 0) Config.unit_code = 1 + data[0] % 9;  // every unit, FT.IN among them
  Real48 x = 1.5, y = -2.5;
  LastKey = 0;
  ParseTypedCoordinate(std::string(reinterpret_cast<const char*>(data), size), &x, &y);
  // Whatever the text, the point holds values the 6-byte format can store.
  if (x.value != RoundToReal48(x.value) || y.value != RoundToReal48(y.value)) __builtin_trap();
  ClearErrorFlag();
  return 0;
}
