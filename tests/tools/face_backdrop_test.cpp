/*
 * Renders the jig scene over the astronaut photograph and checks by brightness that the
 * photograph's eyes land on the computed pupil pixels, both plain and mirrored. A second test
 * checks that a missing file leaves the scene without a backdrop.
 */
#include "tools/lib/face_backdrop.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

int Grey(const cv::Mat& rgba, const cv::Point2d& p) {
  // Mat::at takes the row first, hence y before x. The rounded point must lie inside the picture.
  const cv::Vec4b v = rgba.at<cv::Vec4b>(cvRound(p.y), cvRound(p.x));
  return (v[0] + v[1] + v[2]) / 3;
}

// The darkest grey within r pixels of p (the photograph's irises carry a catch light).
int DarkestNear(const cv::Mat& rgba, const cv::Point2d& p, int r) {
  int darkest = 255;
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) darkest = std::min(darkest, Grey(rgba, p + cv::Point2d(dx, dy)));
  return darkest;
}

TEST(FaceBackdrop, PhotographedPupilsLandOnTheRenderedEyes) {
  for (bool mirror : {false, true}) {
    fixtures::JigScene scene;
    ASSERT_TRUE(fixtures::SetAstronautBackdrop(KESTRALON_TEST_DATA "/astronaut.png", scene));
    scene.roll_deg = 4;
    scene.turn_deg = 2;
    scene.mirror = mirror;
    cv::Mat rgba;
    fixtures::JigTruth truth;
    ASSERT_TRUE(fixtures::RenderJigScene(scene, rgba, truth));
    // Focal length over depth gives pixels per millimetre: at 1600 px and 480 mm, 15 mm becomes 50
    // px.
    for (int n = 0; n < 2; ++n) {
      // The dark iris at the pupil, the light cheek 15 mm below it.
      const double cheek = 15.0 * truth.focal_px / truth.pupils_mm[n].z;
      EXPECT_LT(DarkestNear(rgba, truth.eyes[n], 6), 70) << "eye " << n << " mirror " << mirror;
      EXPECT_GT(Grey(rgba, truth.eyes[n] + cv::Point2d(0, cheek)), 140) << "eye " << n;
    }
  }
}

TEST(FaceBackdrop, RefusesAnotherPicture) {
  fixtures::JigScene scene;
  EXPECT_FALSE(fixtures::SetAstronautBackdrop(KESTRALON_TEST_DATA "/missing.png", scene));
  EXPECT_TRUE(scene.backdrop.empty());
  // A negative x marks eye positions that were not set.
  EXPECT_LT(scene.backdrop_eyes[0].x, 0);
}

}  // namespace
