/*
 * Tests the text of the measure results and the AreaSum accumulator, calling them directly with no
 * input. The fixture resets the configuration and asks for three decimals, then resets it again so
 * each unit set here ends with the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/measure/measure_commands.h"
#include "database/config_block.h"
#include "database/number_format.h"

namespace measure_commands_test {
namespace {

class MeasureText : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetConfig();
    Config.fix = 3;
  }
  void TearDown() override { ResetConfig(); }
};

TEST_F(MeasureText, LengthInTheCurrentUnit) {
  struct Case {
    int unit;
    double dx, dy;
    const char* text;
  };
  // The length is the vector's magnitude in the current unit: 30,40 gives 50 m, 0,-0.25 gives a
  // positive 250 mm, 0.3048 m gives 1 ft, and FTIN shows it as 1' 0".
  const Case cases[] = {
      {UNIT_METER, 30, 40, "LENGTH is :50.000 M"},    {UNIT_MM, 0, -0.25, "LENGTH is :250.000 MM"},
      {UNIT_FEET, 0.3048, 0, "LENGTH is : 1.000 FT"}, {UNIT_FTIN, 0.3048, 0, "LENGTH is :1' 0\""},
      {UNIT_METER, 0, 0, "LENGTH is : 0.000 M"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Config.unit_code = static_cast<int16_t>(c.unit);
    EXPECT_EQ(LengthResult(c.dx, c.dy), c.text);
  }
}

// The angle runs clockwise from LINE1 to LINE2 within one turn, and the rest of the turn follows:
// never a negative angle, never more than a turn.
TEST_F(MeasureText, AngleWithinOneTurn) {
  struct Case {
    WorldPoint v, p1, p2;
    const char* text;
  };
  // The bracketed value is the rest of the turn, 360 less the first: at vertex 5,5, LINE1 toward
  // 15,15 points at 45° and LINE2 toward 15,5 at 0°, so clockwise is 45 and the rest 315; lines in
  // one direction give 0 and 360.
  const Case cases[] = {
      {{0, 0}, {10, 0}, {0, 10}, " ANGLE is: 270.000( 90.000 ) degrees "},
      {{0, 0}, {0, 10}, {10, 0}, " ANGLE is: 90.000( 270.000 ) degrees "},
      {{5, 5}, {15, 15}, {15, 5}, " ANGLE is: 45.000( 315.000 ) degrees "},
      {{0, 0}, {10, 0}, {20, 0}, " ANGLE is: 0.000( 360.000 ) degrees "},
      {{0, 0}, {-10, 0}, {10, 0}, " ANGLE is: 180.000( 180.000 ) degrees "},
      // A point on the intersection has the direction straight down.
      {{0, 0}, {0, 0}, {10, 0}, " ANGLE is: 270.000( 90.000 ) degrees "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AngleResult(c.v, c.p1, c.p2), c.text);
  }
}

TEST_F(MeasureText, AreaOfThePointsClosedBackToTheFirst) {
  struct Case {
    const char* name;
    std::vector<WorldPoint> points;
    double area;
  };
  // The area comes from the points closed back to the first: the 10 by 10 square gives 100 either
  // way round, a repeated first point adds nothing, the triangle gives 10 × 20 / 2 = 100, and
  // fewer than three points give 0.
  const Case cases[] = {
      {"square, last point on the first", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 100},
      {"square, closed by the sum", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 100},
      {"square the other way round", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 100},
      {"triangle off the origin", {{100, 100}, {110, 100}, {100, 120}}, 100},
      {"one point", {{3, 4}}, 0},
      {"two points", {{0, 0}, {10, 10}}, 0},
      {"no point", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AreaSum sum;
    for (const WorldPoint& p : c.points) sum.Add(p);
    EXPECT_DOUBLE_EQ(sum.Area(), c.area);
  }
}

TEST_F(MeasureText, AreaInSquareUnits) {
  struct Case {
    int unit;
    double area;
    const char* text;
  };
  // Square metres convert by the square of the unit: 0.01 m² is 10 000 mm², 100 m² (1e8 mm²) goes
  // to exponent form, 1 m² is 10.764 ft², 2.5e6 m² is 2.5 km².
  const Case cases[] = {
      {UNIT_METER, 100, " AREA : 100.000 M^2 "},
      {UNIT_MM, 0.01, " AREA : 10000.000 MM^2 "},  // square metres times 1 000 000
      {UNIT_MM, 100, " AREA : 1.000E+08 MM^2 "},
      {UNIT_FEET, 1, " AREA : 10.764 FT^2 "},
      {UNIT_KM, 2.5e6, " AREA : 2.500 KM^2 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Config.unit_code = static_cast<int16_t>(c.unit);
    EXPECT_EQ(AreaResult(c.area), c.text);
  }
}

}  // namespace
}  // namespace measure_commands_test
