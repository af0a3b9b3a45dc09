// Camera model: field-of-view set-up from the real frame size, projection into the camera frame
// and the plane helpers the solver shares.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/camera_angle_manager.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(CameraAngleManager, WideFovIsConvertedForPortraitSizesOnly) {
  struct Case {
    cv::Point2f size;
    float wide;
    float expected;
  };
  const Case cases[] = {
      {{1080, 1920}, 60.f, 35.983f},  // the app's portrait frame
      {{1920, 1080}, 60.f, 60.f},     // landscape: unchanged
      {{1000, 1000}, 60.f, 60.f},     // square: unchanged within rounding
      {{720, 1280}, 60.f, 35.983f},   // same aspect, other size
      {{480, 640}, 60.f, 46.826f},    // 3:4 frame of another camera
  };
  for (const Case& c : cases) {
    CameraAngleManager camera;
    ASSERT_TRUE(camera.SetCameraInfoWideFOV(c.size, c.wide));
    EXPECT_TRUE(camera.isReady());
    EXPECT_NEAR(camera.cameraAngle(), c.expected, 2e-3) << c.size.x << "x" << c.size.y;
    EXPECT_EQ(camera.cameraPixels(), c.size);
  }
}

TEST(CameraAngleManager, RefusesUnusableAngleOrSizeAndStaysNotReady) {
  const float angles[] = {kNaN, kInf, -kInf, 0.f, 0.99f, -30.f};
  for (float a : angles) {
    CameraAngleManager camera;
    EXPECT_FALSE(camera.SetCameraInfoWideFOV({1080, 1920}, a)) << a;
    EXPECT_FALSE(camera.SetCameraInfo({1080, 1920}, a)) << a;
    EXPECT_FALSE(camera.isReady()) << a;
    EXPECT_FLOAT_EQ(camera.cameraAngle(), 40.2f);
  }
  const cv::Point2f sizes[] = {{0, 1920}, {1080, 0}, {-5, 10}, {kNaN, 100}};
  for (cv::Point2f s : sizes) {
    CameraAngleManager camera;
    EXPECT_FALSE(camera.SetCameraInfoWideFOV(s, 60.f));
    EXPECT_FALSE(camera.isReady());
  }
  // A ready model keeps its values when a later set-up is refused.
  CameraAngleManager camera;
  ASSERT_TRUE(camera.SetCameraInfo({1920, 1080}, 60.f));
  EXPECT_FALSE(camera.SetCameraInfo({1920, 1080}, kNaN));
  EXPECT_TRUE(camera.isReady());
  EXPECT_FLOAT_EQ(camera.cameraAngle(), 60.f);
}

TEST(CameraAngleManager, CalibratesFromJigOnlyWithinDistanceWindow) {
  CameraAngleManager camera;
  EXPECT_FALSE(camera.CalCameraAnlge({1080, 1920}, 300, 99.f));
  EXPECT_FALSE(camera.CalCameraAnlge({1080, 1920}, 300, 2001.f));
  EXPECT_FALSE(camera.CalCameraAnlge({1080, 1920}, 0, 500.f));
  EXPECT_FALSE(camera.isReady());
  ASSERT_TRUE(camera.CalCameraAnlge({1080, 1920}, 300, 598.6f));
  EXPECT_NEAR(camera.cameraAngle(), 35.983f, 5e-3);  // the pose solver's worked example, inverted
}

TEST(CameraAngleManager, ProjectsPicturePointsAtDepth) {
  CameraAngleManager camera;
  ASSERT_TRUE(camera.SetCameraInfoWideFOV({1080, 1920}, 60.f));
  const cv::Point3f centre = camera.GetScreenTo3D({540, 960}, 500.f);
  EXPECT_EQ(centre, cv::Point3f(0, 0, 500.f));
  const float half = std::tan(camera.cameraAngle() * 0.5f * 0.017453292f);
  const cv::Point3f edge = camera.GetScreenTo3D({1080, 960}, 500.f);
  EXPECT_NEAR(edge.x, 500.f * half, 1e-3);
  EXPECT_NEAR(edge.y, 0.f, 1e-6);
  EXPECT_EQ(camera.GetScreenTo3D({10, 20}, 0.f), cv::Point3f(0, 0, 0));
  const cv::Point2f view = camera.GetScreenSizeMM(500.f);
  EXPECT_NEAR(view.x, 1000.f * half, 1e-3);
  EXPECT_NEAR(view.y, view.x * 1920.f / 1080.f, 1e-3);
}

TEST(CameraAngleManager, PlaneHelpers) {
  const cv::Point2f r = CameraAngleManager::Vector2Rotation({0, 0}, {1, 0}, 90.f);
  EXPECT_NEAR(r.x, 0.f, 1e-6);
  EXPECT_NEAR(r.y, -1.f, 1e-6);
  const cv::Point2f s = CameraAngleManager::Vector2Scale({1, 1}, {3, 5}, 1.5f);
  EXPECT_EQ(s, cv::Point2f(4, 7));

  struct Case {
    cv::Point2f a1, a2, b1, b2;
    bool hit;
    cv::Point2f point;
  };
  const Case cases[] = {
      {{0, 0}, {2, 0}, {1, -1}, {1, 1}, true, {1, 0}},
      {{0, 0}, {2, 0}, {2, 0}, {2, 5}, true, {2, 0}},    // ends count as inside
      {{0, 0}, {2, 0}, {0, 0}, {0, 5}, false, {0, 0}},   // segments starting at the same point
      {{0, 0}, {2, 0}, {0, 1}, {2, 1}, false, {0, 0}},   // parallel
      {{0, 0}, {2, 0}, {3, -1}, {3, 1}, false, {0, 0}},  // crossing beyond A's end
      {{0, 0}, {0, 0}, {1, -1}, {1, 1}, false, {0, 0}},  // degenerate
  };
  for (const Case& c : cases) {
    cv::Point2f out(9, 9);
    EXPECT_EQ(CameraAngleManager::GetIntersectPoint(out, c.a1, c.a2, c.b1, c.b2), c.hit);
    EXPECT_NEAR(out.x, c.point.x, 1e-6);
    EXPECT_NEAR(out.y, c.point.y, 1e-6);
  }
}

TEST(CameraAngleManager, RateLookupInterpolatesAndClamps) {
  const std::vector<float> t = {1, 2, 3};
  EXPECT_FLOAT_EQ(CameraAngleManager::GetRateValue(t, 0.5f), 1.5f);
  EXPECT_FLOAT_EQ(CameraAngleManager::GetRateValue(t, 1.25f), 2.25f);
  EXPECT_FLOAT_EQ(CameraAngleManager::GetRateValue(t, -1.f), 1.f);
  EXPECT_FLOAT_EQ(CameraAngleManager::GetRateValue(t, 5.f), 3.f);
  // A single entry is the answer whatever the index, a NaN index included.
  for (float index : {3.f, -2.f, 0.f, kNaN})
    EXPECT_FLOAT_EQ(CameraAngleManager::GetRateValue(std::vector<float>{7}, index), 7.f) << index;
  EXPECT_TRUE(std::isnan(CameraAngleManager::GetRateValue(std::vector<float>{}, 0.5f)));
  // A NaN index reads no slot: NaN, not an out-of-range index.
  EXPECT_TRUE(std::isnan(CameraAngleManager::GetRateValue(t, kNaN)));
}

}  // namespace
