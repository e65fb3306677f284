/*
 * Checks the six-byte real conversion against fixed byte patterns, random round trips and a second
 * rounding path that must agree with it. It then checks the helpers built on it: 16- and 32-bit
 * rounding and truncation, the guarded multiply, pair ordering, Hypot, VectorAngle and the fixed
 * and exponent text forms. Faults appear only in the global ErrorFlag, so the fixture clears it
 * around each test and case loops clear it per case. A failed integer conversion is expected to
 * return 1 with the flag set.
 */
#include "database/real48.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "database/error_flag.h"

namespace {

constexpr double kPi = std::numbers::pi;

class Real48Test : public ::testing::Test {
 protected:
  void SetUp() override { ClearErrorFlag(); }
  void TearDown() override { ClearErrorFlag(); }
};

// Pairs a double with the six bytes that it must convert to.
struct ReferenceCase {
  double value;
  Real48Bytes bytes;
};

TEST_F(Real48Test, ReferenceBytePatterns) {
  const ReferenceCase cases[] = {
      {1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {-1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x80}},
      {0.5, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {2 * kPi, {0x83, 0x21, 0xA2, 0xDA, 0x0F, 0x49}},
      {-2 * kPi, {0x83, 0x21, 0xA2, 0xDA, 0x0F, 0xC9}},
      {32767.0, {0x8F, 0x00, 0x00, 0x00, 0xFE, 0x7F}},
      {1.0e30, {0xE4, 0x04, 0xCD, 0xC9, 0xF2, 0x49}},
      {0.1, {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},
      {0.0, {0, 0, 0, 0, 0, 0}},
      {-0.0, {0, 0, 0, 0, 0, 0}},
  };
  // The free conversion and the Real48 constructor must give the same bytes, and both zeros give
  // all-zero bytes, so no sign is kept on zero.
  for (const ReferenceCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(DoubleToReal48(c.value), c.bytes);
    EXPECT_EQ(Real48(c.value).Bytes(), c.bytes);
  }
  EXPECT_EQ(kOverflowSubstitute.Bytes(), DoubleToReal48(1.0e30));
  EXPECT_EQ(kOverflowSubstitute.value, Real48(1.0e30).value);
  // None of these values, not even 1e30, counts as a fault.
  EXPECT_FALSE(ErrorFlag);
}

TEST_F(Real48Test, ReadsBackExactly) {
  EXPECT_EQ(Real48ToDouble({0x81, 0, 0, 0, 0, 0}), 1.0);
  EXPECT_EQ(Real48ToDouble({0x8F, 0x00, 0x00, 0x00, 0xFE, 0x7F}), 32767.0);
  EXPECT_EQ(Real48ToDouble({0x80, 0, 0, 0, 0, 0x80}), -0.5);
  // Smallest and largest magnitudes.
  EXPECT_EQ(Real48ToDouble({0x01, 0, 0, 0, 0, 0}), std::ldexp(1.0, -128));
  EXPECT_EQ(Real48ToDouble({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
            std::ldexp(2.0 - std::ldexp(1.0, -39), 126));
  // The least significant fraction bit is byte 1, bit 0.
  EXPECT_EQ(Real48ToDouble({0x81, 0x01, 0, 0, 0, 0}), 1.0 + std::ldexp(1.0, -39));

  const double back = Real48ToDouble({0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C});
  // 0.1 is not exact, but it reads back within 2^-40, half a fraction step.
  EXPECT_LE(std::fabs(back - 0.1) / 0.1, std::ldexp(1.0, -40));
}

TEST_F(Real48Test, ZeroExponentReadsAsZero) {
  // A zero exponent byte makes the value zero whatever the other bytes, sign included, and writing
  // it back gives all-zero bytes.
  EXPECT_EQ(Real48ToDouble({0x00, 0xFF, 0x12, 0x34, 0x56, 0xFF}), 0.0);
  EXPECT_EQ(Real48::FromBytes({0x00, 0x01, 0, 0, 0, 0x80}).Bytes(), (Real48Bytes{}));
}

TEST_F(Real48Test, BytesRoundTrip) {
  // Every pattern with a non-zero exponent is a value; reading and writing it keeps the bytes.
  uint32_t seed = 12345;
  for (int i = 0; i < 2000; ++i) {
    Real48Bytes b;
    for (uint8_t& byte : b) {
      seed = seed * 1103515245u + 12345u;
      // Takes bits 16 to 23 of the state as the next byte.
      byte = static_cast<uint8_t>(seed >> 16);
    }
    if (b[0] == 0) b[0] = 1;
    const Real48 r = Real48::FromBytes(b);
    ASSERT_EQ(r.Bytes(), b) << "pattern " << i;
    // The double from the bytes must also survive a round through the constructor unchanged.
    ASSERT_EQ(Real48(r.value).value, r.value);
  }
}

TEST_F(Real48Test, RoundsToNearestAndCarries) {
  const double ulp = std::ldexp(1.0, -39);  // one fraction step at 1.0
  // 0.4 of a step rounds down and 0.6 rounds up, the same for both signs.
  EXPECT_EQ(RoundToReal48(1.0 + 0.4 * ulp), 1.0);
  EXPECT_EQ(RoundToReal48(1.0 + 0.6 * ulp), 1.0 + ulp);
  EXPECT_EQ(RoundToReal48(-(1.0 + 0.6 * ulp)), -(1.0 + ulp));
  // A carry out of the fraction moves the exponent up.
  EXPECT_EQ(DoubleToReal48(2.0 - std::ldexp(1.0, -45)), DoubleToReal48(2.0));
  EXPECT_EQ(DoubleToReal48(2.0)[0], 0x82);
}

// Rounding a double and converting it to bytes are two paths; they must agree on every value:
// ties either way, carries into the exponent, the ends of the range and both signs.
TEST_F(Real48Test, RoundingAgreesWithTheByteConversion) {
  const double ulp = std::ldexp(1.0, -39);
  // The list covers halfway cases at 0.5, 1.5 and 2.5 steps, a value just below 2, values at and
  // below 2^-128, values near and at the top of the range, 1e300 and both zeros.
  std::vector<double> values = {1.0 + 0.5 * ulp,
                                1.0 + 1.5 * ulp,
                                -(1.0 + 2.5 * ulp),
                                2.0 - std::ldexp(1.0, -45),
                                std::ldexp(1.0, -128),
                                std::ldexp(1.0, -128) * (1 - 1e-16),
                                0x1.fffffffffep+126,
                                0x1.fffffffffefp+126,
                                -0x1.ffffffffff8p+126,
                                1e300,
                                0.0,
                                -0.0};
  std::mt19937_64 random(48);
  for (int i = 0; i < 20000; ++i) {
    // Every exponent the form holds and a few beyond, with random fraction bits.
    const uint64_t exponent = 1023 - 130 + random() % 260;
    values.push_back(std::bit_cast<double>((random() & (uint64_t{1} << 63)) | (exponent << 52) |
                                           (random() & ((uint64_t{1} << 52) - 1))));
  }
  for (const double v : values) {
    ASSERT_EQ(Real48(v).Bytes(), DoubleToReal48(v)) << std::hexfloat << v;
    // A rounded value must already be representable, so building a Real48 from it changes nothing.
    ASSERT_EQ(Real48(RoundToReal48(v)).value, RoundToReal48(v)) << std::hexfloat << v;
  }
}

TEST_F(Real48Test, RangeLimits) {
  const Real48Bytes largest{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
  // 2^-129 is below the smallest value and flushes to zero.
  EXPECT_EQ(DoubleToReal48(std::ldexp(1.0, -129)), (Real48Bytes{}));
  EXPECT_EQ(DoubleToReal48(std::ldexp(1.0, -128)), (Real48Bytes{0x01, 0, 0, 0, 0, 0}));
  // Finite values above the range clamp quietly.
  EXPECT_EQ(DoubleToReal48(1.0e300), largest);
  EXPECT_FALSE(ErrorFlag);
  // Infinity and NaN are the results of faults: clamp or zero, and the flag.
  EXPECT_EQ(DoubleToReal48(std::numeric_limits<double>::infinity()), largest);
  EXPECT_TRUE(ErrorFlag);
  ClearErrorFlag();
  EXPECT_EQ(DoubleToReal48(std::numeric_limits<double>::quiet_NaN()), (Real48Bytes{}));
  EXPECT_TRUE(ErrorFlag);
}

struct IntCase {
  // Both integer widths share this case type. The fault field says whether ErrorFlag must end up
  // set.
  double value;
  int32_t expected;
  bool fault;
};

TEST_F(Real48Test, RoundToInt16) {
  // Inputs must lie strictly inside plus or minus 32767, so 32766.6 rounds to 32767, but 32767.0
  // is a fault. Halves go away from zero, and the largest double below one half still rounds to 0.
  const IntCase cases[] = {
      {32766.6, 32767, false}, {-32766.6, -32767, false},
      {32767.0, 1, true},      {-32767.0, 1, true},
      {40000.0, 1, true},      {2.5, 3, false},
      {-2.5, -3, false},       {0.49999999999999994, 0, false},
      {-0.4, 0, false},        {std::nan(""), 1, true},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.value);
    ClearErrorFlag();
    EXPECT_EQ(RoundToInt16(c.value), c.expected);
    EXPECT_EQ(ErrorFlag, c.fault);
  }
}

TEST_F(Real48Test, RoundToInt32) {
  // The same rules at 32 bits: 2147483647.0 itself faults, while 40000.5 rounds away from zero.
  const IntCase cases[] = {
      {2147483646.6, 2147483647, false},
      {-2147483646.6, -2147483647, false},
      {2147483647.0, 1, true},
      {-2147483647.0, 1, true},
      {1.0e10, 1, true},
      {40000.5, 40001, false},
      {-2.5, -3, false},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.value);
    ClearErrorFlag();
    EXPECT_EQ(RoundToInt32(c.value), c.expected);
    EXPECT_EQ(ErrorFlag, c.fault);
  }
}

TEST_F(Real48Test, TruncGoesTowardZero) {
  // Truncation drops the fraction toward zero for both signs, and the same strict range applies,
  // so 32767.0 and -1e6 fault.
  const IntCase cases16[] = {
      {2.9, 2, false},    {-2.9, -2, false}, {32766.9, 32766, false},
      {32767.0, 1, true}, {-1.0e6, 1, true},
  };
  for (const IntCase& c : cases16) {
    SCOPED_TRACE(c.value);
    ClearErrorFlag();
    EXPECT_EQ(TruncToInt16(c.value), c.expected);
    EXPECT_EQ(ErrorFlag, c.fault);
  }
  const IntCase cases32[] = {
      {-40000.9, -40000, false}, {2147483646.9, 2147483646, false}, {3.0e9, 1, true}};
  for (const IntCase& c : cases32) {
    SCOPED_TRACE(c.value);
    ClearErrorFlag();
    EXPECT_EQ(TruncToInt32(c.value), c.expected);
    EXPECT_EQ(ErrorFlag, c.fault);
  }
}

TEST_F(Real48Test, GuardedMultiply) {
  // 2^126 has exponent byte 255: the sum of the bytes passes 384, so no product is made.
  const Real48 huge(std::ldexp(1.0, 126));
  EXPECT_EQ(GuardedMultiply(huge, huge).Bytes(), kOverflowSubstitute.Bytes());
  // 2^127 is above the range; it clamps to the largest value and is guarded the same way.
  const Real48 above(std::ldexp(1.0, 127));
  EXPECT_EQ(GuardedMultiply(above, above).value, kOverflowSubstitute.value);
  // The guard looks at exponents only: 255 + 129 = 384 gives the substitute even for 2^126 * 1.
  EXPECT_EQ(GuardedMultiply(huge, Real48(1.0)).value, kOverflowSubstitute.value);
  // 254 + 129 = 383 multiplies.
  EXPECT_EQ(GuardedMultiply(Real48(std::ldexp(1.0, 125)), Real48(1.5)).value,
            1.5 * std::ldexp(1.0, 125));
  // Zero times the largest power gives 0, not the substitute.
  EXPECT_EQ(GuardedMultiply(Real48(0.0), huge).value, 0.0);
  EXPECT_EQ(GuardedMultiply(Real48(-3.0), Real48(0.5)).value, -1.5);
  // Even the substitute results leave the flag clear.
  EXPECT_FALSE(ErrorFlag);
}

TEST_F(Real48Test, OrderAndSwapPairs) {
  Real48 a(5.0), b(-2.0);
  // OrderPair puts the smaller value first and leaves an ordered pair alone. SwapPair exchanges
  // the values unconditionally, and both work for Real48 and int16_t alike.
  OrderPair(a, b);
  EXPECT_EQ(a.value, -2.0);
  EXPECT_EQ(b.value, 5.0);
  OrderPair(a, b);  // already ordered: stays
  EXPECT_EQ(a.value, -2.0);
  SwapPair(a, b);
  EXPECT_EQ(a.value, 5.0);
  EXPECT_EQ(b.value, -2.0);

  int16_t i = 7, j = 3;
  OrderPair(i, j);
  EXPECT_EQ(i, 3);
  EXPECT_EQ(j, 7);
  OrderPair(i, j);
  EXPECT_EQ(i, 3);
  SwapPair(i, j);
  EXPECT_EQ(i, 7);
  EXPECT_EQ(j, 3);
}

TEST_F(Real48Test, Hypot) {
  // Results are Real48, so sqrt(2) is compared after rounding. A NaN input sets the flag.
  EXPECT_EQ(Hypot(3.0, -4.0).value, 5.0);
  EXPECT_EQ(Hypot(0.0, 0.0).value, 0.0);
  EXPECT_EQ(Hypot(1.0, 1.0).value, Real48(std::sqrt(2.0)).value);
  EXPECT_FALSE(ErrorFlag);
  Hypot(std::nan(""), 1.0);
  EXPECT_TRUE(ErrorFlag);
}

TEST_F(Real48Test, VectorAngleCases) {
  struct Case {
    double dx, dy, expected;
  };
  const double t = std::atan(0.5);
  // Angles run counterclockwise from +x in [0, 2π), where t = atan(0.5) is the angle for a 2:1
  // ratio. The zero vector gives 3π/2, the same as straight down.
  const Case cases[] = {
      {1, 0, 0},           {2, 1, t},       {2, -1, 2 * kPi - t},  {-2, 1, kPi - t},
      {-2, -1, kPi + t},   {-3, 0, kPi},    {0, 4, kPi / 2},       {0, -4, 3 * kPi / 2},
      {0, 0, 3 * kPi / 2}, {1, 1, kPi / 4}, {-1, -1, 5 * kPi / 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    const Real48 angle = VectorAngle(c.dx, c.dy);
    // The expected angle is rounded through Real48 before it is compared.
    EXPECT_EQ(angle.value, Real48(c.expected).value);
    EXPECT_GE(angle.value, 0.0);
  }
  EXPECT_FALSE(ErrorFlag);
  VectorAngle(1.0, std::nan(""));
  EXPECT_TRUE(ErrorFlag);
}

TEST_F(Real48Test, FixedText) {
  struct Case {
    double value;
    int width, decimals;
    const char* expected;
  };
  // The value is right-aligned in the width and widens the field when it is too long. It is
  // rounded to the given decimals, so 0.9996 shows as 1.000. A negative value that shows as zero
  // loses its sign, and width 0 means no padding.
  const Case cases[] = {
      {3.28084, 6, 3, " 3.281"},
      {-3.0, 6, 0, "    -3"},
      {1234567.891, 6, 3, "1234567.891"},  // longer than the field
      {2.0, 0, 11, "2.00000000000"},
      {0.9996, 6, 3, " 1.000"},
      {-0.0001, 6, 3, " 0.000"},  // no sign on a value that shows as zero
      {-0.4, 3, 0, "  0"},
      {-12.26, 8, 1, "   -12.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FixedText(c.value, c.width, c.decimals), c.expected);
  }
}

TEST_F(Real48Test, ExponentText) {
  struct Case {
    double value;
    int width;
    const char* expected;
  };
  // The decimals are the width less 7: width 10 holds a sign or space, "1.", 3 digits and a signed
  // two-digit exponent. 9.9996 rounds to 10.000 and is shown again as 1.000E+01.
  const Case cases[] = {
      {1.2e10, 10, " 1.200E+10"},
      {-12345678.0, 16, "-1.234567800E+07"},
      {1.0e-7, 16, " 1.000000000E-07"},
      {9.9996, 10, " 1.000E+01"},  // rounding carries into the exponent
      {0.0, 10, " 0.000E+00"},
      {-2.5e-30, 12, "-2.50000E-30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ExponentText(c.value, c.width), c.expected);
  }
}

}  // namespace
