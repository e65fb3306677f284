/*
 * Table tests of LayOutText. It turns a character count, a start point, a FIT end offset and the
 * text settings into one ObjectRecord and the start of the next line, or returns false. Each case
 * checks either the record's start, character size, direction cosines and next-line point, or, for
 * a refusal, that neither output was touched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "commands/draw/text_commands.h"

namespace text_commands_test {
namespace {

constexpr double kPi = std::numbers::pi;

struct LayoutCase {
  const char* name;
  int count;
  TextSettings settings;
  WorldPoint p;
  double fit_dx, fit_dy;
  bool made;
  double xr = 0, yr = 0, dx = 0, dy = 0, a = 0, b = 0;  // expected record fields when made
  double next_x = 0, next_y = 0;                        // expected next line point when made
};

// The placements of the text defaults 20 high, 15 wide, SPACE 1.2, and the texts that cannot be
// made.
TEST(LayOutText, PlacesTextsAndRefusesWhatRecordsCannotHold) {
  // Read in the order the cases use them: placement, a character 15 wide and 20 high, angle 0 and
  // SPACE 1.2, so each next line starts 20 × 1.2 = 24 below.
  const TextSettings left{TEXT_LEFT, 15, 20, 0, 1.2};
  TextSettings center = left, right = left, fit = left, up = left, tiny = left, huge = left;
  center.placement = TEXT_CENTER;
  right.placement = TEXT_RIGHT;
  fit.placement = TEXT_FIT;
  up.angle = kPi / 2;
  tiny.width = 0;
  huge.width = 1e37;
  TextSettings huge_space = left;
  huge_space.space = 1e37;
  huge_space.height = 1e37;
  // Worked cases: CENTER of four starts at −4 × 15 / 2 = −30 and RIGHT at −60. FIT of four over
  // 100 gives 25 a character and 25 × 20 / 15 = 100/3 high. At 90° A and B become 0 and 1, and the
  // next line moves to +X. Five characters of 1e37 span 5e37 and are made, while sixty-five span
  // 6.5e38 and are refused. SPACE 1e37 times height 1e37 would put the next line at 1e74.
  const LayoutCase cases[] = {
      {"LEFT ABC", 3, left, {0, 0}, 0, 0, true, 0, 0, 15, 20, 1, 0, 0, -24},
      {"CENTER ABCD", 4, center, {0, 0}, 0, 0, true, -30, 0, 15, 20, 1, 0, 0, -24},
      {"RIGHT ABCD", 4, right, {0, 0}, 0, 0, true, -60, 0, 15, 20, 1, 0, 0, -24},
      {"LEFT at 90 degrees", 2, up, {0, 0}, 0, 0, true, 0, 0, 15, 20, 0, 1, 24, 0},
      {"FIT to (100, 0)", 4, fit, {0, 0}, 100, 0, true, 0, 0, 25, 100.0 / 3, 1, 0, 0, -24},
      {"FIT upward", 2, fit, {5, 5}, 0, 30, true, 5, 5, 15, 20, 0, 1, 29, 5},
      {"FIT of no length", 4, fit, {5, 5}, 0, 0, false},
      {"no characters", 0, left, {0, 0}, 0, 0, false},
      {"zero width", 3, tiny, {0, 0}, 0, 0, false},
      {"65 characters of 1E37", 65, huge, {0, 0}, 0, 0, false},
      {"5 characters of 1E37", 5, huge, {0, 0}, 0, 0, true, 0, 0, 1e37, 20, 1, 0, 0, -24},
      {"next line beyond the reals", 1, huge_space, {0, 0}, 0, 0, false},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectRecord r;
    // Sentinels: a refused layout must leave Xr at 7 and the next point at (−1, −1).
    r.Xr = 7;
    WorldPoint next{-1, -1};
    ASSERT_EQ(LayOutText(c.count, c.p, c.fit_dx, c.fit_dy, c.settings, &r, &next), c.made);
    if (!c.made) {
      EXPECT_EQ(r.Xr, 7.0);  // left alone
      EXPECT_EQ(next.X, -1.0);
      continue;
    }
    // Relative for DX, so the 1e37 case is held to about 1e31; the other fields use fixed bounds.
    const double tolerance = 1e-6 * std::max(1.0, std::abs(c.dx));
    EXPECT_NEAR(r.Xr, c.xr, 1e-6);
    EXPECT_NEAR(r.Yr, c.yr, 1e-6);
    EXPECT_NEAR(r.DX, c.dx, tolerance);
    EXPECT_NEAR(r.DY, c.dy, 1e-6);
    EXPECT_NEAR(r.A, c.a, 1e-9);
    EXPECT_NEAR(r.B, c.b, 1e-9);
    EXPECT_NEAR(next.X, c.next_x, 1e-6);
    EXPECT_NEAR(next.Y, c.next_y, 1e-6);
  }
}

}  // namespace
}  // namespace text_commands_test
