// A click that starts and ends between two looks at the mouse must still be seen once.
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

// Runs the door without a backend, so ReadMouse looks at the state only.
struct NoBackend : ::testing::Test {
  const platform::Backend* saved = platform::InstalledBackend();
  void SetUp() override {
    platform::InstallBackend(nullptr);
    platform::ResetPlatformState();
  }
  void TearDown() override {
    platform::ResetPlatformState();
    platform::InstallBackend(saved);
  }
};

using MouseClick = NoBackend;

}  // namespace

TEST_F(MouseClick, QuickClickShowsAsHeldOnce) {
  platform::SetMouseFromBackend(10, 20, platform::BUTTON_LEFT);
  platform::SetMouseFromBackend(12, 20, 0);
  EXPECT_EQ(platform::PeekMouse().buttons, 0);  // peeking does not take the click
  const platform::MouseState first = platform::ReadMouse();
  EXPECT_EQ(first.buttons, platform::BUTTON_LEFT);
  EXPECT_EQ(first.x, 12);
  EXPECT_EQ(platform::ReadMouse().buttons, 0);
}

TEST_F(MouseClick, HeldButtonStaysHeldAndChordsCombine) {
  platform::SetMouseButtons(platform::BUTTON_RIGHT);
  EXPECT_EQ(platform::ReadMouse().buttons, platform::BUTTON_RIGHT);
  platform::SetMouseButtons(platform::BUTTON_RIGHT | platform::BUTTON_MIDDLE);
  platform::SetMouseButtons(platform::BUTTON_RIGHT);
  EXPECT_EQ(platform::ReadMouse().buttons, platform::BUTTON_RIGHT | platform::BUTTON_MIDDLE);
  EXPECT_EQ(platform::ReadMouse().buttons, platform::BUTTON_RIGHT);
  platform::SetMouseButtons(0);
  EXPECT_EQ(platform::ReadMouse().buttons, 0);
}

TEST_F(MouseClick, ResetForgetsAnUnseenClick) {
  platform::SetMouseButtons(platform::BUTTON_LEFT);
  platform::SetMouseButtons(0);
  EXPECT_TRUE(platform::ResetMouse());
  EXPECT_EQ(platform::ReadMouse().buttons, 0);
}
