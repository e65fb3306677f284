#include "database/real48.h"

#include <gtest/gtest.h>

TEST(Real48, OneRoundTrips) {
  const Real48Bytes one{0x81, 0, 0, 0, 0, 0};
  EXPECT_EQ(DoubleToReal48(1.0), one);
  EXPECT_EQ(Real48ToDouble(one), 1.0);
}
