// The time of day as seconds, from the backend's clock.
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

platform::TimeOfDay FixedTime() {
  return platform::TimeOfDay{13, 45, 7, 25};
}

TEST(Clock, SecondsOfDay) {
  platform::Backend clock{};
  clock.name = "clock";
  clock.time_of_day = FixedTime;
  const platform::Backend* previous = platform::InstalledBackend();
  platform::InstallBackend(&clock);
  const double seconds = platform::SecondsOfDay();
  platform::InstallBackend(previous);
  EXPECT_DOUBLE_EQ(seconds, 13 * 3600 + 45 * 60 + 7.25);
}

}  // namespace
