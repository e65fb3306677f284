// A click that starts and ends between two looks at the mouse must still be seen once.
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

// Runs the door without a backend, so the mouse calls look at the state only.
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

TEST_F(MouseClick, QuickClickShowsAsHeldOnceToTheButtonTests) {
  platform::SetMouseFromBackend(10, 20, platform::BUTTON_LEFT);
  platform::SetMouseFromBackend(12, 20, 0);
  EXPECT_EQ(platform::PeekMouse().buttons, 0);  // peeking does not take the click
  // Reading the position, as loops do before they test the buttons, does not take it either.
  const platform::MouseState position = platform::ReadMouse();
  EXPECT_EQ(position.x, 12);
  EXPECT_EQ(position.buttons, 0);
  EXPECT_EQ(platform::ReadMouse().buttons, 0);
  // A test for the other buttons sees it but leaves it to the test that takes it.
  EXPECT_EQ(platform::TakeButtons(platform::BUTTON_RIGHT | platform::BUTTON_MIDDLE),
            platform::BUTTON_LEFT);
  EXPECT_EQ(platform::TakeButtons(platform::BUTTON_LEFT), platform::BUTTON_LEFT);
  EXPECT_EQ(platform::TakeButtons(platform::BUTTON_LEFT), 0);
  EXPECT_EQ(platform::UntakenPresses(), 0);
}

TEST_F(MouseClick, HeldButtonStaysHeldAndChordsCombine) {
  platform::SetMouseButtons(platform::BUTTON_RIGHT);
  EXPECT_EQ(platform::TakeButtons(platform::BUTTON_RIGHT), platform::BUTTON_RIGHT);
  EXPECT_EQ(platform::ReadMouse().buttons, platform::BUTTON_RIGHT);
  platform::SetMouseButtons(platform::BUTTON_RIGHT | platform::BUTTON_MIDDLE);
  platform::SetMouseButtons(platform::BUTTON_RIGHT);
  EXPECT_EQ(platform::ReadMouse().buttons, platform::BUTTON_RIGHT);
  EXPECT_EQ(platform::TakeButtons(platform::BUTTON_MIDDLE),
            platform::BUTTON_RIGHT | platform::BUTTON_MIDDLE);
  EXPECT_EQ(platform::TakeButtons(platform::BUTTON_MIDDLE), platform::BUTTON_RIGHT);
  platform::SetMouseButtons(0);
  EXPECT_EQ(platform::TakeButtons(platform::BUTTON_RIGHT), 0);
}

TEST_F(MouseClick, ClickNothingTestsIsForgottenAfterTwoWaitsForInput) {
  // A loop that waits for input before it tests the buttons still gets the click; one that has
  // waited twice since without a test has no use for it, and it must not act somewhere later.
  for (int waits = 0; waits <= 3; ++waits) {
    SCOPED_TRACE(waits);
    platform::SetMouseButtons(platform::BUTTON_LEFT);
    platform::SetMouseButtons(0);
    for (int i = 0; i < waits; ++i) platform::KeyWaiting();
    EXPECT_EQ(platform::TakeButtons(platform::BUTTON_LEFT), waits < 2 ? platform::BUTTON_LEFT : 0);
  }
}

TEST_F(MouseClick, ResetForgetsAnUnseenClick) {
  platform::SetMouseButtons(platform::BUTTON_LEFT);
  platform::SetMouseButtons(0);
  EXPECT_TRUE(platform::ResetMouse());
  EXPECT_EQ(platform::TakeButtons(platform::BUTTON_LEFT), 0);
}

TEST_F(MouseClick, TheTakenPressKeepsWhereItWentDown) {
  int x = 0, y = 0;
  platform::SetMouseFromBackend(10, 20, 0);
  EXPECT_EQ(platform::TakeButtons(platform::BUTTON_LEFT), 0);
  EXPECT_FALSE(platform::TakenPressPosition(&x, &y));
  // Pressed at (30, 40), released after a move; a second press before the test keeps the first.
  platform::SetMouseFromBackend(30, 40, platform::BUTTON_LEFT);
  platform::SetMouseFromBackend(35, 45, 0);
  platform::SetMouseFromBackend(36, 46, platform::BUTTON_LEFT);
  platform::SetMouseFromBackend(37, 47, 0);
  EXPECT_EQ(platform::ReadMouse().x, 37);
  // A test of the other buttons takes no left press.
  platform::TakeButtons(platform::BUTTON_RIGHT);
  EXPECT_FALSE(platform::TakenPressPosition(&x, &y));
  EXPECT_EQ(platform::TakeButtons(platform::BUTTON_LEFT), platform::BUTTON_LEFT);
  ASSERT_TRUE(platform::TakenPressPosition(&x, &y));
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
  EXPECT_EQ(platform::TakeButtons(platform::BUTTON_LEFT), 0);
  EXPECT_FALSE(platform::TakenPressPosition(&x, &y));
}
