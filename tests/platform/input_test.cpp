// The input state of a frame: touch phases and deltas, finger ids, presses seen for one frame
// at least, the mouse that follows the first touch, keys and sensors.
#include "platform/input/input.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { InputSystem::Get().Reset(); }
  void TearDown() override { InputSystem::Get().Reset(); }
  InputSystem& in = InputSystem::Get();
};

TEST_F(InputTest, TouchRunsThroughItsPhasesWithDeltas) {
  in.TouchDown(3, 10, 20);
  in.NewFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  in.NewFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  in.TouchMove(3, 15, 18);
  in.NewFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 5);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.y, -2);
  in.TouchUp(3, 15, 18);
  in.NewFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  in.NewFrame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, APressAndReleaseInOneFrameAreSeenInTwoFramesInOrder) {
  in.TouchDown(0, 1, 1);
  in.TouchUp(0, 1, 1);
  in.Key(KeyCode::Escape, true);  // queued after the release: keeps its place in time
  in.Key(KeyCode::Escape, false);
  in.NewFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));  // the first touch is the mouse
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  in.NewFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  in.NewFrame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  EXPECT_EQ(in.pendingEvents(), 0u);
}

TEST_F(InputTest, TwoFingersKeepTheirOrderAndTheMouseFollowsTheFirst) {
  in.TouchDown(1, 100, 100);
  in.TouchDown(2, 200, 100);
  in.NewFrame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 100);
  EXPECT_FALSE(Input::mousePresent());  // no real mouse
  in.TouchMove(1, 90, 100);
  in.TouchMove(2, 210, 100);
  in.NewFrame();
  EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, -10);
  EXPECT_FLOAT_EQ(Input::GetTouch(1).deltaPosition.x, 10);
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // outside the range: a default touch
}

TEST_F(InputTest, TextWheelAndSensorsLastOneFrameOrUntilChanged) {
  in.Text("a\b");
  in.MouseWheel(0, 2);
  in.SetAcceleration({0, 0, -0.1f});
  in.NewFrame();
  EXPECT_EQ(Input::inputString(), "a\b");
  EXPECT_FLOAT_EQ(Input::mouseScrollDelta().y, 2);
  EXPECT_FLOAT_EQ(Input::acceleration().z, -0.1f);
  in.NewFrame();
  EXPECT_EQ(Input::inputString(), "");
  EXPECT_FLOAT_EQ(Input::mouseScrollDelta().y, 0);
  EXPECT_FLOAT_EQ(Input::acceleration().z, -0.1f);
  Input::SetGyroEnabled(true);
  EXPECT_TRUE(Input::gyroEnabled());
}

}  // namespace
}  // namespace platform
