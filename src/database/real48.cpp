// Real48 conversions and the numeric helpers every geometric unit shares.
#include "database/real48.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <utility>

#include "database/error_flag.h"

// The conversions work on the IEEE bits directly: a Real48 is a double whose 52-bit fraction has
// its low 13 bits clear and whose exponent lies in the 6-byte range. They run for every stored
// value, so they avoid the library's frexp/ldexp.
namespace {

constexpr uint64_t kSignBit = uint64_t{1} << 63;
constexpr uint64_t kFraction52 = (uint64_t{1} << 52) - 1;

double FromBits(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

uint64_t ToBits(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

// |value| rounded to 39 fraction bits (to nearest, ties to even; a carry moves into the
// exponent), clamped to the range, as IEEE bits without the sign; 0 for magnitudes below the
// range. NaN gives 0 and an infinity the largest value, both with the error flag.
uint64_t RoundedMagnitudeBits(double value) {
  if (std::isnan(value)) {
    SetErrorFlag();
    return 0;
  }
  const double magnitude = std::fabs(value);
  if (magnitude < kReal48Min) return 0;
  if (std::isinf(magnitude)) SetErrorFlag();  // an overflow happened upstream
  if (magnitude >= kReal48Max) return ToBits(kReal48Max);
  uint64_t bits = ToBits(magnitude);
  const uint64_t rest = bits & ((uint64_t{1} << kReal48DroppedBits) - 1);
  bits -= rest;
  const uint64_t half = uint64_t{1} << (kReal48DroppedBits - 1);
  if (rest > half || (rest == half && (bits & (uint64_t{1} << kReal48DroppedBits)))) {
    bits += uint64_t{1} << kReal48DroppedBits;
  }
  return std::min(bits, ToBits(kReal48Max));
}

}  // namespace

Real48Bytes DoubleToReal48(double value) {
  Real48Bytes out{};
  const uint64_t bits = RoundedMagnitudeBits(value);
  if (bits == 0) return out;
  const uint64_t fraction39 = (bits & kFraction52) >> kReal48DroppedBits;
  out[0] = static_cast<uint8_t>(static_cast<int>(bits >> 52) - 1023 + 129);
  out[1] = static_cast<uint8_t>(fraction39);
  out[2] = static_cast<uint8_t>(fraction39 >> 8);
  out[3] = static_cast<uint8_t>(fraction39 >> 16);
  out[4] = static_cast<uint8_t>(fraction39 >> 24);
  out[5] = static_cast<uint8_t>(((fraction39 >> 32) & 0x7F) | (std::signbit(value) ? 0x80 : 0));
  return out;
}

double RoundToReal48OutOfRange(double value) {
  const uint64_t bits = RoundedMagnitudeBits(value);
  if (bits == 0) return 0.0;
  return FromBits(bits | (std::signbit(value) ? kSignBit : 0));
}

void Real48::StoreBytes(uint8_t* out) const {
  // A stored value is already exact: take its bits as they are. Anything else (a value set
  // directly rather than through the constructor) goes through the rounding conversion.
  const uint64_t bits = ToBits(value);
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023 + 129;
  if ((bits & ((uint64_t{1} << kReal48DroppedBits) - 1)) != 0 || exponent < 1 || exponent > 255) {
    const Real48Bytes rounded = DoubleToReal48(value);
    std::memcpy(out, rounded.data(), rounded.size());
    return;
  }
  const uint64_t fraction39 = (bits & kFraction52) >> kReal48DroppedBits;
  // Byte 0 the exponent, bytes 1-4 the low fraction, byte 5 the high fraction and the sign.
  const uint64_t packed = static_cast<uint64_t>(exponent) | ((fraction39 & 0xFFFFFFFF) << 8) |
                          ((((fraction39 >> 32) & 0x7F) | ((bits >> 56) & 0x80)) << 40);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &packed, 6);
  } else {
    for (int i = 0; i < 6; ++i) out[i] = static_cast<uint8_t>(packed >> (8 * i));
  }
}

Real48Bytes Real48::Bytes() const {
  Real48Bytes out;
  StoreBytes(out.data());
  return out;
}

// 1.0e30 rounded to 6 bytes: E4 04 CD C9 F2 49.
constinit const Real48 kOverflowSubstitute = Real48::Exact(0xC9F2C9CD04p60);

namespace {

// Checks a computed double: NaN or infinity is an arithmetic fault.
double Checked(double value) {
  if (!std::isfinite(value)) SetErrorFlag();
  return value;
}

// The guarded conversion: in range when the magnitude is below `bound`, else 1 and the error flag.
// The negated comparison also sends NaN out of range.
bool InRange(double value, double bound) {
  if (std::fabs(value) < bound) return true;
  SetErrorFlag();
  return false;
}

}  // namespace

int16_t RoundToInt16(double value) {
  return InRange(value, 32767.0) ? static_cast<int16_t>(std::round(value)) : 1;
}

int32_t RoundToInt32(double value) {
  return InRange(value, 2147483647.0) ? static_cast<int32_t>(std::round(value)) : 1;
}

int16_t TruncToInt16(double value) {
  return InRange(value, 32767.0) ? static_cast<int16_t>(std::trunc(value)) : 1;
}

int32_t TruncToInt32(double value) {
  return InRange(value, 2147483647.0) ? static_cast<int32_t>(std::trunc(value)) : 1;
}

Real48 GuardedMultiply(Real48 a, Real48 b) {
  // The exponent bytes tell whether the product could leave the range before multiplying.
  if (a.Bytes()[0] + b.Bytes()[0] >= 384) return kOverflowSubstitute;
  return Real48(a.value * b.value);
}

void OrderPair(Real48& a, Real48& b) {
  if (a.value > b.value) SwapPair(a, b);
}

void OrderPair(int16_t& a, int16_t& b) {
  if (a > b) SwapPair(a, b);
}

void SwapPair(Real48& a, Real48& b) {
  std::swap(a, b);
}
void SwapPair(int16_t& a, int16_t& b) {
  std::swap(a, b);
}

Real48 Hypot(double dx, double dy) {
  return Real48(Checked(std::sqrt(dx * dx + dy * dy)));
}

Real48 VectorAngle(double dx, double dy) {
  constexpr double kPi = std::numbers::pi;
  if (std::isnan(dx) || std::isnan(dy)) {
    SetErrorFlag();
    return Real48(0.0);
  }
  if (dx == 0.0) return Real48(dy > 0.0 ? kPi / 2 : 3 * kPi / 2);
  const double t = std::atan(std::fabs(dy / dx));
  if (dx > 0.0) return Real48(dy >= 0.0 ? t : 2 * kPi - t);
  if (dy > 0.0) return Real48(kPi - t);
  if (dy < 0.0) return Real48(kPi + t);
  return Real48(kPi);
}

namespace {

std::string Printf(const char* format, int width, int precision, double value) {
  const int n = std::snprintf(nullptr, 0, format, width, precision, value);
  std::string text(n > 0 ? n : 0, '\0');
  std::snprintf(text.data(), text.size() + 1, format, width, precision, value);
  return text;
}

}  // namespace

std::string FixedText(double value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  std::string text = Printf("%*.*f", width, decimals, value);
  // A negative value that rounds to zero is shown as zero, without a sign.
  if (std::signbit(value) && text.find_first_of("123456789") == std::string::npos &&
      text.find_first_of("0") != std::string::npos) {
    text = Printf("%*.*f", width, decimals, 0.0);
  }
  return text;
}

std::string ExponentText(double value, int width) {
  const int digits = width - 7 > 1 ? width - 7 : 1;  // at least one digit after the point
  std::string text = Printf("%*.*E", 0, digits, std::fabs(value));
  return (std::signbit(value) && value != 0.0 ? "-" : " ") + text;
}
