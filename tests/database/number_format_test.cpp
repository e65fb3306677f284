#include "database/number_format.h"

#include <gtest/gtest.h>

#include <cmath>

#include "database/config_block.h"
#include "database/error_flag.h"

namespace {

class NumberFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetConfig();
    ClearErrorFlag();
  }
  void TearDown() override { ResetConfig(); }
};

// A length in metres given in feet and inches, through the stored FEET factor.
double FeetInches(double feet, double inches) {
  return (feet + inches / 12.0) / UnitFactor(UNIT_FEET).value;
}

TEST_F(NumberFormatTest, Defaults) {
  EXPECT_EQ(Config.unit_code, UNIT_FEET);
  EXPECT_EQ(Config.fix, 3);
  EXPECT_EQ(Config.coord_width, 6);
  Config.unit_code = UNIT_MM;
  Config.fix = 1;
  ResetConfig();
  EXPECT_EQ(FormatCoordinate(1.0), " 3.281 FT");
}

TEST_F(NumberFormatTest, UnitTable) {
  struct Case {
    UnitCode unit;
    const char* name;
    const char* short_name;
  };
  const Case cases[] = {
      {UNIT_MM, "MM", "MM"},     {UNIT_METER, "METER", "M"},    {UNIT_KM, "KM", "KM"},
      {UNIT_INCH, "INCH", "IN"}, {UNIT_FTIN, "FT.IN", "FT.IN"}, {UNIT_FEET, "FEET", "FT"},
      {UNIT_YARD, "YARD", "YD"}, {UNIT_MILE, "MILE", "MI"},     {UNIT_NONE, "NONE", "DIM"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(UnitEntry(c.unit).name, c.name);
    EXPECT_STREQ(UnitEntry(c.unit).short_name, c.short_name);
  }
  // The factors are the stored ones, held in 6 bytes.
  EXPECT_EQ(UnitFactor(UNIT_INCH).Bytes(), DoubleToReal48(39.3696));
  EXPECT_EQ(UnitFactor(UNIT_MILE).Bytes(), DoubleToReal48(0.000621363));
  // A damaged unit code reads as FEET instead of leaving the table.
  EXPECT_EQ(&UnitEntry(0), &UnitEntry(UNIT_FEET));
  EXPECT_EQ(&UnitEntry(200), &UnitEntry(UNIT_FEET));
}

TEST_F(NumberFormatTest, FormatCoordinate) {
  struct Case {
    UnitCode unit;
    int fix, width;
    double x;
    const char* expected;
  };
  const Case cases[] = {
      {UNIT_FEET, 3, 6, 1.0, " 3.281 FT"},
      {UNIT_FEET, 0, 6, 1.0, "     3 FT"},
      {UNIT_FEET, 3, 10, -1.0, "    -3.281 FT"},
      {UNIT_METER, 3, 6, 1.0, " 1.000 M"},
      {UNIT_MM, 3, 6, 1.0, "1000.000 MM"},  // wider than W
      {UNIT_KM, 2, 6, 1500.0, "  1.50 KM"},
      {UNIT_INCH, 3, 6, 1.0, "39.370 IN"},
      {UNIT_YARD, 4, 7, 1.0, " 1.0936 YD"},
      {UNIT_MILE, 3, 6, 1000.0, " 0.621 MI"},
      {UNIT_NONE, 3, 6, 2.5, " 2.500  "},  // two blanks as the suffix
      // Feet and inches with the fraction in 32nds, reduced.
      {UNIT_FTIN, 3, 6, 1.0, "3' 3-3/8\""},
      {UNIT_FTIN, 3, 6, 0.3048, "1' 0\""},
      {UNIT_FTIN, 3, 6, FeetInches(3, 3), "3' 3\""},
      {UNIT_FTIN, 3, 6, FeetInches(0, 6.5), "0' 6-1/2\""},
      {UNIT_FTIN, 3, 6, FeetInches(12, 11.0 + 3.0 / 32), "12' 11-3/32\""},
      // A fraction that rounds to 32/32 is carried into the inches, 12 inches into the feet.
      {UNIT_FTIN, 3, 6, FeetInches(3, 2.975), "3' 3\""},
      {UNIT_FTIN, 3, 6, FeetInches(3, 11.99), "4' 0\""},
      {UNIT_FTIN, 3, 6, FeetInches(1000, 3), "1000' 3\""},
      // Below zero the magnitude is written and the sign put in front once.
      {UNIT_FTIN, 3, 6, -1.0, "-3' 3-3/8\""},
      {UNIT_FTIN, 3, 6, FeetInches(-750, 0), "-750' 0\""},
      {UNIT_FTIN, 3, 6, FeetInches(0, -0.5), "-0' 0-1/2\""},
      {UNIT_FTIN, 3, 6, FeetInches(-2, -3.5), "-2' 3-1/2\""},
      {UNIT_FTIN, 3, 6, FeetInches(0, -2.2), "-0' 2-7/32\""},  // as 2.2 in shows
      {UNIT_FTIN, 3, 6, FeetInches(-3, -2.975), "-3' 3\""},
      {UNIT_FTIN, 3, 6, -1.0e-9, "0' 0\""},  // what shows as zero has no sign
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Config.unit_code = c.unit;
    Config.fix = c.fix;
    Config.coord_width = c.width;
    EXPECT_EQ(FormatCoordinate(c.x), c.expected);
  }
  EXPECT_FALSE(ErrorFlag);
}

TEST_F(NumberFormatTest, FeetInchesWholeFeet) {
  // When the biased value is a whole number of feet there are no inches at all: foot mark and
  // a blank. Look for an x that lands there exactly in double arithmetic.
  Config.unit_code = UNIT_FTIN;
  const double factor = UnitFactor(UNIT_FTIN).value;
  const double bias = Real48(0.001302).value;
  double x = (2.0 - bias) / factor;
  bool found = false;
  for (int i = 0; i < 8 && !found; ++i) {
    found = x * factor + bias == 2.0;
    if (!found) x = std::nextafter(x, (x * factor + bias < 2.0) ? 10.0 : 0.0);
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(FormatCoordinate(x), "2' ");
}

TEST_F(NumberFormatTest, FormatDimension) {
  // A dimension's own unit and decimals; FT.IN in feet and inches like the coordinate readout,
  // every other unit like a dialog length.
  struct Case {
    UnitCode unit;
    int fix;
    double x;
    const char* expected;
  };
  const Case cases[] = {
      {UNIT_FTIN, 3, FeetInches(1000, 3), "1000' 3\""},
      {UNIT_FTIN, 0, 1.0, "3' 3-3/8\""},
      {UNIT_FTIN, 3, FeetInches(3, 2.975), "3' 3\""},
      {UNIT_FEET, 3, FeetInches(1000, 3), "1000.250"},
      {UNIT_METER, 2, 2.5, "2.50"},
      {UNIT_MM, 3, 12.0e6, "1.200E+10"},
  };
  Config.unit_code = UNIT_METER;  // the record's unit counts, not the current one
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    NumberFormatState format = CurrentNumberFormat();
    format.unit = c.unit;
    format.fix = c.fix;
    EXPECT_EQ(FormatDimension(c.x, format), c.expected);
  }
}

TEST_F(NumberFormatTest, FormatLength) {
  struct Case {
    UnitCode unit;
    int fix;
    double x;
    const char* expected;
  };
  const Case cases[] = {
      {UNIT_FEET, 3, 1.0, "3.281"},
      {UNIT_METER, 3, -2.5, "-2.500"},
      {UNIT_METER, 3, 123456.0, "123456.000"},  // exactly 10 characters: still fixed
      {UNIT_METER, 3, 1234567.0, "1.235E+06"},
      {UNIT_MM, 3, 12.0e6, "1.200E+10"},
      {UNIT_MM, 0, 1.2e6, "1200000000"},
      {UNIT_MM, 3, -12.0e6, "-1.200E+10"},
      {UNIT_INCH, 1, 1.0, "39.4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Config.unit_code = c.unit;
    Config.fix = c.fix;
    EXPECT_EQ(FormatLength(c.x), c.expected);
  }
}

TEST_F(NumberFormatTest, FormatFactor) {
  Config.unit_code = UNIT_MM;  // no unit conversion
  EXPECT_EQ(FormatFactor(0.5), "0.500");
  EXPECT_EQ(FormatFactor(-1234567.0), "-1234567.000");
  Config.fix = 1;
  EXPECT_EQ(FormatFactor(1.26), "1.3");
}

TEST_F(NumberFormatTest, FormatGeneral) {
  struct Case {
    double x;
    const char* expected;
  };
  const Case cases[] = {
      {0.0, "0"},
      {0.5, "0.5"},
      {2.0, "2"},
      {-0.25, "-0.25"},
      {1.0 / 3.0, "0.33333333333"},
      {1.0e6, "1000000"},
      {1.0e-6, "0.000001"},
      {12345678.0, " 1.2345678E+07"},  // the sign position stays
      {-2.0e7, "-2E+07"},
      {5.0e-7, " 5E-07"},
      {1.5e-30, " 1.5E-30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(FormatGeneral(Real48(c.x)), c.expected);
  }
}

TEST_F(NumberFormatTest, IntToText) {
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(-32768), "-32768");
  EXPECT_EQ(IntToText(2147483647), "2147483647");
}

}  // namespace
