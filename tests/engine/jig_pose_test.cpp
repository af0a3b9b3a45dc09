// Jig pose solver: distance, roll, inclination and turn from the five marks, the levelled marks,
// the supports, and its refusals.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera_angle_manager.h"
#include "engine/simple_angle_check2.h"
#include "tests/engine/jig_projection.h"

namespace {

struct Solver {
  CameraAngleManager camera;
  SimpleAngleCheck2 pose;
  Solver() {
    camera.SetCameraInfoWideFOV({1080, 1920}, 60.f);
    pose.m_angleManager = &camera;
  }
  // A level bar 300 px long centred in the picture, the sub-marks at thirds, the Center mark
  // offset by (dx, dy) px from the bar centre.
  bool Solve(float dx = 0, float dy = 0) {
    pose.m_vt2JigPoints = {cv::Point2f(390, 960), cv::Point2f(490, 960), cv::Point2f(540 + dx, 960 + dy),
                           cv::Point2f(590, 960), cv::Point2f(690, 960)};
    return pose.Compute();
  }
};

TEST(SimpleAngleCheck2, LevelFrontalJigOnTheAxis) {
  Solver s;
  ASSERT_TRUE(s.Solve());
  EXPECT_TRUE(s.pose.isComputed());
  EXPECT_NEAR(s.pose.m_fMmDistanceToTheSubject, 598.60f, 0.01f);
  EXPECT_EQ(s.pose.m_fTA, 0.f);
  EXPECT_NEAR(s.pose.m_fIA, 0.f, 1e-4);
  EXPECT_NEAR(s.pose.m_fRA, 0.f, 1e-4);
  const float d = s.pose.m_fMmDistanceToTheSubject;
  EXPECT_NEAR(s.pose.m_vt3CenterPointMM.x, 0.f, 1e-4);
  for (int n = 0; n < 2; ++n) {
    EXPECT_NEAR(s.pose.m_vt3SupporterMM[n].x, n == 0 ? -47.f : 47.f, 1e-3);
    EXPECT_NEAR(s.pose.m_vt3SupporterMM[n].z, d + 10.f, 1e-3);
    EXPECT_NEAR(s.pose.m_vt3SupporterMM[n].y, 0.f, 1e-4);
  }
  // The outer marks end up on the bar 108 mm apart.
  EXPECT_NEAR(s.pose.m_vt3JigPointsMM[4].x - s.pose.m_vt3JigPointsMM[0].x, 108.f, 1e-2);
}

TEST(SimpleAngleCheck2, CenterMarkOffsetGivesTurnAndInclination) {
  Solver s;
  ASSERT_TRUE(s.Solve(10, 0));
  EXPECT_NEAR(s.pose.m_vt3ProtrusionSeparationMM.x, 3.4617f, 1e-3);
  EXPECT_NEAR(s.pose.m_fRA, -8.656f, 2e-3);
  EXPECT_NEAR(s.pose.m_fIA, 0.f, 1e-4);
  ASSERT_TRUE(s.Solve(0, 10));
  EXPECT_NEAR(s.pose.m_fIA, 8.656f, 2e-3);
  EXPECT_NEAR(s.pose.m_fRA, 0.f, 1e-4);
  // Beyond the 23 mm protrusion the arcsine has no answer: NaN, still reported as computed.
  ASSERT_TRUE(s.Solve(80, 0));
  EXPECT_TRUE(std::isnan(s.pose.m_fRA));
  EXPECT_TRUE(s.pose.isComputed());
}

TEST(SimpleAngleCheck2, RollIsMeasuredAndTheMarksLevelled) {
  Solver s;
  const jigtest::Pose level;
  jigtest::Pose rolled;
  rolled.roll = 7;
  s.pose.m_vt2JigPoints = jigtest::Marks(rolled);
  ASSERT_TRUE(s.pose.Compute());
  EXPECT_NEAR(s.pose.m_fTA, 7.f, 1e-3);  // the bar centre lies on the axis, so no perspective tilt
  EXPECT_NEAR(s.pose.m_vt2JigCorrectTA[0].y, s.pose.m_vt2JigCorrectTA[4].y, 1e-3);
  const float rolled_distance = s.pose.m_fMmDistanceToTheSubject;
  s.pose.m_vt2JigPoints = jigtest::Marks(level);
  ASSERT_TRUE(s.pose.Compute());
  EXPECT_NEAR(rolled_distance, s.pose.m_fMmDistanceToTheSubject, 1e-2);
  EXPECT_NEAR(s.pose.m_fMmDistanceToTheSubject, 430.f, 0.5f);
}

TEST(SimpleAngleCheck2, RefusesWithoutUsableCameraModel) {
  SimpleAngleCheck2 pose;
  pose.m_vt2JigPoints = {cv::Point2f(390, 960), cv::Point2f(490, 960), cv::Point2f(540, 960), cv::Point2f(590, 960),
                         cv::Point2f(690, 960)};
  EXPECT_FALSE(pose.Compute());  // no model linked
  CameraAngleManager not_ready;
  pose.m_angleManager = &not_ready;
  EXPECT_FALSE(pose.Compute());
  // The bridge reported no field of view: the model stays not ready and nothing is solved.
  CameraAngleManager no_fov;
  EXPECT_FALSE(no_fov.SetCameraInfoWideFOV({1080, 1920}, 0.f));
  pose.m_angleManager = &no_fov;
  EXPECT_FALSE(pose.Compute());
  EXPECT_EQ(pose.m_fMmDistanceToTheSubject, 0.f);
  EXPECT_FALSE(pose.isComputed());
  // A narrow frame turns a usable long-side angle into less than 1 degree across the width.
  CameraAngleManager narrow;
  ASSERT_TRUE(narrow.SetCameraInfoWideFOV({100, 10000}, 1.5f));
  ASSERT_LT(narrow.cameraAngle(), 1.f);
  pose.m_angleManager = &narrow;
  EXPECT_FALSE(pose.Compute());
  EXPECT_EQ(pose.m_fMmDistanceToTheSubject, 0.f);
  EXPECT_EQ(pose.m_fTA, 0.f);
  EXPECT_EQ(pose.m_fIA, 0.f);
  EXPECT_EQ(pose.m_fRA, 0.f);
}

TEST(SimpleAngleCheck2, FailedComputeClearsOutputsButKeepsArrays) {
  Solver s;
  ASSERT_TRUE(s.Solve(10, 0));
  const cv::Point3f centre = s.pose.m_vt3CenterPointMM;
  CameraAngleManager not_ready;
  s.pose.m_angleManager = &not_ready;
  EXPECT_FALSE(s.pose.Compute());
  EXPECT_EQ(s.pose.m_fRA, 0.f);
  EXPECT_EQ(s.pose.m_vt3CenterPointMM, centre);
  s.pose.Init();
  EXPECT_FALSE(s.pose.isComputed());
}

// The bar centre is taken from the ratio of the outer spacings, which moves it off the true
// centre toward the nearer side when the head turns, so the turn reads more than the true turn:
// by about 1 + 127 mm / distance (1.37 at 34 cm, 1.29 at 43 cm). Kept as the app measures it;
// this pins the factor.
TEST(SimpleAngleCheck2, TurnReadsMoreThanTheTrueTurnByTheBarCentreRule) {
  Solver s;
  struct Case {
    double distance, factor;
  };
  const Case cases[] = {{340, 1.372}, {400, 1.316}, {430, 1.294}, {450, 1.281}, {600, 1.211}};
  for (const Case& c : cases) {
    for (double turn : {-3.0, -1.5, 1.5, 3.0}) {
      jigtest::Pose p;
      p.distance = c.distance;
      p.turn = turn;
      s.pose.m_vt2JigPoints = jigtest::Marks(p);
      ASSERT_TRUE(s.pose.Compute());
      EXPECT_NEAR(s.pose.m_fRA / turn, c.factor, 0.01) << c.distance << " mm, " << turn << " deg";
    }
  }
}

}  // namespace

namespace {

// Started with the component: outputs cleared, then one Compute after one fixed step on the
// points as they are then, and never again; the routine refuses a reset.
TEST(SimpleAngleCheck2, StartComputesOnceAfterOneFixedStep) {
  Solver s;
  ASSERT_TRUE(s.Solve(10, 0));
  s.pose.Start();
  EXPECT_FALSE(s.pose.isComputed());
  EXPECT_EQ(s.pose.m_fMmDistanceToTheSubject, 0);
  EXPECT_EQ(s.pose.m_fRA, 0);
  EXPECT_TRUE(s.pose.isDelayComputePending());
  EXPECT_FALSE(s.pose.ResetDelayCompute());
  EXPECT_TRUE(s.pose.isDelayComputePending());

  // The points change before the step: the routine computes what is there when it runs.
  s.pose.m_vt2JigPoints = {cv::Point2f(390, 960), cv::Point2f(490, 960), cv::Point2f(540, 960), cv::Point2f(590, 960),
                           cv::Point2f(690, 960)};
  EXPECT_TRUE(s.pose.DelayComputeStep());
  EXPECT_TRUE(s.pose.isComputed());
  EXPECT_NEAR(s.pose.m_fRA, 0, 1e-4);
  EXPECT_NEAR(s.pose.m_fMmDistanceToTheSubject, 598.6, 0.1);
  EXPECT_FALSE(s.pose.isDelayComputePending());

  // Once only: later steps leave the outputs alone.
  s.pose.m_vt2JigPoints[2].x += 10;
  EXPECT_FALSE(s.pose.DelayComputeStep());
  EXPECT_NEAR(s.pose.m_fRA, 0, 1e-4);
}

}  // namespace
