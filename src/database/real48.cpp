// Real48 conversions and the numeric helpers every geometric unit shares.
#include "database/real48.h"

#include <cmath>
#include <cstring>

#include "database/error_flag.h"

namespace {

// Largest magnitude the 6-byte form holds: (2 - 2^-39) * 2^126.
const double kReal48Max = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);
const double kReal48Min = std::ldexp(1.0, -128);

}  // namespace

double Real48ToDouble(const Real48Bytes& b) {
  if (b[0] == 0) return 0.0;
  uint64_t fraction = (static_cast<uint64_t>(b[5] & 0x7F) << 32) |
                      (static_cast<uint64_t>(b[4]) << 24) | (static_cast<uint64_t>(b[3]) << 16) |
                      (static_cast<uint64_t>(b[2]) << 8) | b[1];
  const double mantissa = 1.0 + std::ldexp(static_cast<double>(fraction), -39);
  const double magnitude = std::ldexp(mantissa, b[0] - 129);
  return (b[5] & 0x80) ? -magnitude : magnitude;
}

Real48Bytes DoubleToReal48(double value) {
  Real48Bytes out{};
  if (std::isnan(value)) {
    SetErrorFlag();
    return out;
  }
  const bool negative = std::signbit(value);
  double magnitude = std::fabs(value);
  if (magnitude < kReal48Min) return out;
  if (magnitude > kReal48Max) magnitude = kReal48Max;
  // magnitude = m * 2^exp with m in [1, 2)
  int exp = 0;
  const double m = std::frexp(magnitude, &exp) * 2.0;  // frexp gives [0.5, 1)
  exp -= 1;
  // 52-bit fraction of the double, rounded to 39 bits, to nearest (ties to even).
  uint64_t bits;
  std::memcpy(&bits, &m, sizeof bits);
  uint64_t fraction52 = bits & ((uint64_t{1} << 52) - 1);
  uint64_t fraction39 = fraction52 >> 13;
  const uint64_t rest = fraction52 & 0x1FFF;
  if (rest > 0x1000 || (rest == 0x1000 && (fraction39 & 1))) ++fraction39;
  if (fraction39 >> 39) {  // carry out of the fraction
    fraction39 = 0;
    ++exp;
  }
  int biased = exp + 129;
  if (biased > 255) {  // rounding carried past the largest value: clamp
    biased = 255;
    fraction39 = (uint64_t{1} << 39) - 1;
  }
  out[0] = static_cast<uint8_t>(biased);
  out[1] = static_cast<uint8_t>(fraction39);
  out[2] = static_cast<uint8_t>(fraction39 >> 8);
  out[3] = static_cast<uint8_t>(fraction39 >> 16);
  out[4] = static_cast<uint8_t>(fraction39 >> 24);
  out[5] = static_cast<uint8_t>(((fraction39 >> 32) & 0x7F) | (negative ? 0x80 : 0));
  return out;
}

double RoundToReal48(double value) {
  return Real48ToDouble(DoubleToReal48(value));
}

Real48 Real48::FromBytes(const Real48Bytes& bytes) {
  Real48 r;
  r.value = Real48ToDouble(bytes);
  return r;
}
