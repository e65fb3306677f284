// Real48: the 6-byte floating-point format of every coordinate, length, angle and factor, in
// records, drawing files and the configuration. In memory a Real48 is a double that is always
// exactly representable in 6 bytes (it rounds on construction); arithmetic runs in double.
//
// Byte layout: [0] biased exponent (0 = zero), [1..4] fraction bits 0..31, [5] bits 0..6 fraction
// bits 32..38 and bit 7 the sign. Value = (-1)^s * (1 + f / 2^39) * 2^(e - 129).
//
// Owns the format and its conversions; no state.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>

using Real48Bytes = std::array<uint8_t, 6>;

// Exact conversion of the 6-byte form to a double. Inline: every value a drawing file holds is
// read through it.
inline double Real48ToDouble(const Real48Bytes& b) {
  if (b[0] == 0) return 0.0;
  const uint64_t fraction =
      (static_cast<uint64_t>(b[5] & 0x7F) << 32) | (static_cast<uint64_t>(b[4]) << 24) |
      (static_cast<uint64_t>(b[3]) << 16) | (static_cast<uint64_t>(b[2]) << 8) | b[1];
  const uint64_t exponent = static_cast<uint64_t>(b[0] - 129 + 1023);
  const uint64_t bits =
      ((b[5] & 0x80) ? uint64_t{1} << 63 : 0) | (exponent << 52) | (fraction << 13);
  return std::bit_cast<double>(bits);
}
// Nearest 6-byte form: magnitudes below 2^-128 give zero; the fraction rounds to nearest; values
// above the range clamp to the largest magnitude. NaN (zero) and infinity (clamped) are arithmetic
// faults and set the error flag.
Real48Bytes DoubleToReal48(double value);
// The smallest and largest magnitudes of the 6-byte form, and the low fraction bits of a double
// it has no room for (52 - 39).
constexpr double kReal48Max = 0x1.fffffffffep+126;  // (2 - 2^-39) * 2^126
constexpr double kReal48Min = 0x1p-128;
constexpr int kReal48DroppedBits = 13;

// RoundToReal48 for magnitudes outside [kReal48Min, kReal48Max), NaN and infinity.
double RoundToReal48OutOfRange(double value);
// The double rounded to the nearest value the 6-byte form can hold. Inline: every computed
// coordinate is stored through it.
inline double RoundToReal48(double value) {
  constexpr uint64_t kSign = uint64_t{1} << 63;
  constexpr uint64_t kSmallest = std::bit_cast<uint64_t>(kReal48Min);
  constexpr uint64_t kLargest = std::bit_cast<uint64_t>(kReal48Max);
  constexpr uint64_t kDropped = (uint64_t{1} << kReal48DroppedBits) - 1;
  uint64_t bits = std::bit_cast<uint64_t>(value);
  const uint64_t magnitude = bits & ~kSign;
  // As integers, the bits of non-negative doubles order as their values; NaN and infinity lie
  // above the largest.
  if (magnitude < kSmallest || magnitude >= kLargest) return RoundToReal48OutOfRange(value);
  // The dropped bits to nearest, ties to even; a carry moves into the exponent. Below the
  // largest (whose kept bits are all ones), rounding up reaches at most the largest.
  bits += kDropped / 2 + ((bits >> kReal48DroppedBits) & 1);
  bits &= ~kDropped;
  return std::bit_cast<double>(bits);
}

struct Real48 {
  double value = 0.0;

  constexpr Real48() = default;
  Real48(double v) : value(RoundToReal48(v)) {}  // NOLINT: implicit on purpose, like a number
  static Real48 FromBytes(const Real48Bytes& bytes) {
    Real48 r;
    r.value = Real48ToDouble(bytes);
    return r;
  }
  // For constants whose value is already representable in 6 bytes: no rounding, usable in
  // constant initialisation.
  static constexpr Real48 Exact(double v) {
    Real48 r;
    r.value = v;
    return r;
  }
  Real48Bytes Bytes() const;
  // Writes the 6-byte form at `out` (what Bytes() returns, without the temporary).
  void StoreBytes(uint8_t* out) const;
  operator double() const { return value; }  // NOLINT: arithmetic runs in double
};

// The overflow substitute 1.0e30 (nearest Real48) returned by GuardedMultiply.
extern const Real48 kOverflowSubstitute;

// Nearest integer, halves away from zero; out of range (|v| >= 32767.0, resp. 2147483647.0)
// gives 1 and sets the error flag.
int16_t RoundToInt16(double value);
int32_t RoundToInt32(double value);
// Toward zero, with the same range rules.
int16_t TruncToInt16(double value);
int32_t TruncToInt32(double value);
// Product, or the overflow substitute when the exponent bytes sum to 384 or more.
Real48 GuardedMultiply(Real48 a, Real48 b);

// Exchange when a > b (so a <= b afterwards); SwapPair always exchanges.
void OrderPair(Real48& a, Real48& b);
void OrderPair(int16_t& a, int16_t& b);
void SwapPair(Real48& a, Real48& b);
void SwapPair(int16_t& a, int16_t& b);

// Hypot and VectorAngle set the error flag when the result is not a number (NaN or infinite input
// or overflow).
Real48 Hypot(double dx, double dy);
// Direction of (dx, dy) anticlockwise from +X, in [0, 2*pi); the zero vector gives 3*pi/2.
Real48 VectorAngle(double dx, double dy);

// Fixed-point text: `decimals` digits after the point, rounded, right-aligned in `width`
// characters (longer if needed). Exponential: sign position, one digit, point, width - 7 digits,
// "E", exponent sign and two digits. Exact halves go the way of the exact binary value (printf's
// rounding); a negative value that shows as zero loses its sign.
std::string FixedText(double value, int width, int decimals);
std::string ExponentText(double value, int width);
