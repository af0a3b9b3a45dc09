// Near PD corrector: the older weight table lookup, the plain top-view distances without the
// far PD's convergence and calibration terms, and its independence of the box corrector.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/measurement_chain.h"
#include "engine/near_pd_value_corrector2.h"
#include "tests/engine/jig_projection.h"

namespace {

TEST(NearPdValueCorrector2, OlderWeightUsesTheTableEndsButTheGivenPd) {
  struct Case {
    float pd, dist, expected;
  } cases[] = {
      {50.f, 300.f, 0.f},                         // first column and row: rate 1
      {64.f, 400.f, (64.f * 1.008f - 64.f) / 2},  // column 2, row 0
      {64.f, 600.f, 0.f},                         // rate 1 at 600 mm
      {80.f, 800.f, (80.f * 1.004f - 80.f) / 2},  // last column and row, computed with 80
      {58.f, 450.f, (58.f * 0.999f - 58.f) / 2},  // halfway in both directions
  };
  for (const Case& c : cases)
    EXPECT_NEAR(NearPdValueCorrector2::GetDistAndNearPDWeight(c.pd, c.dist), c.expected, 1e-5) << c.pd << " " << c.dist;
  EXPECT_TRUE(std::isnan(NearPdValueCorrector2::GetDistAndNearPDWeight(NAN, 400.f)));
}

TEST(NearPdValueCorrector2, NeedsOnlyAComputedPose) {
  CameraAngleManager camera;
  camera.SetCameraInfoWideFOV({1080, 1920}, 60.f);
  SimpleAngleCheck2 pose;
  pose.m_angleManager = &camera;
  NearPdValueCorrector2 near;
  near.m_fNearPD = 7;
  EXPECT_FALSE(near.Compute());  // no pose linked
  EXPECT_EQ(near.m_fNearPD, 0.f);
  near.m_angleChecked = &pose;
  EXPECT_FALSE(near.Compute());  // pose not computed
  pose.m_vt2JigPoints = jigtest::Marks(jigtest::Pose{});
  ASSERT_TRUE(pose.Compute());
  EXPECT_TRUE(near.Compute());
  EXPECT_TRUE(near.isComputed());
}

TEST(NearPdValueCorrector2, SymmetricPupilsGiveEqualPlainDistances) {
  CameraAngleManager camera;
  camera.SetCameraInfoWideFOV({1080, 1920}, 60.f);
  SimpleAngleCheck2 pose;
  pose.m_angleManager = &camera;
  pose.m_vt2JigPoints = {cv::Point2f(390, 960), cv::Point2f(490, 960), cv::Point2f(540, 960), cv::Point2f(590, 960),
                         cv::Point2f(690, 960)};
  ASSERT_TRUE(pose.Compute());
  NearPdValueCorrector2 near;
  std::vector<std::string> lines;
  near.SetLogSink([&](const std::string& l) { lines.push_back(l); });
  near.m_angleChecked = &pose;
  near.m_vt2BoxUnderInners = {cv::Point2f(510, 1040), cv::Point2f(570, 1040)};
  near.m_vt2EyePoints = {cv::Point2f(450, 1000), cv::Point2f(630, 1000)};
  ASSERT_TRUE(near.Compute());
  EXPECT_NEAR(near.m_fNearRPD, near.m_fNearLPD, 1e-4);
  EXPECT_FLOAT_EQ(near.m_fNearPD, near.m_fNearRPD + near.m_fNearLPD);
  // Frontal and level: the pupils' offset from the centre line at the pupils' depth, nothing added.
  const float z = pose.m_fMmDistanceToTheSubject + 23.f;
  const float expected = camera.GetScreenTo3D({540, 1000}, z).x - camera.GetScreenTo3D({450, 1000}, z).x;
  EXPECT_NEAR(near.m_fNearRPD, expected, 1e-3);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("Corrected 1 => Near RPD : ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(" , Near PD : "), std::string::npos);
}

TEST(NearPdValueCorrector2, PlacesPointsAsTheFarCorrectorDoesOnATurnedRolledHead) {
  jigtest::Pose p;
  p.roll = 5;
  p.turn = 4;
  p.inclination = 7;
  CameraAngleManager camera;
  camera.SetCameraInfoWideFOV({1080, 1920}, 60.f);
  MeasurementChain chain;
  chain.SetCamera(&camera);
  const JigMarkers m = jigtest::Markers(p);
  ASSERT_EQ(chain.Run(jigtest::Marks(p), m), 4);
  NearPdValueCorrector2 near;
  near.m_angleChecked = &chain.pose;
  near.m_vt2BoxUnderInners = m.lower_inner;
  near.m_vt2EyePoints = m.eyes;
  ASSERT_TRUE(near.Compute());
  for (int n = 0; n < 2; ++n) {
    EXPECT_NEAR(near.m_vt3EyePointsMM[n].x, chain.pd.m_vt3EyePointsMM[n].x, 1e-3) << n;
    EXPECT_NEAR(near.m_vt3EyePointsMM[n].z, chain.pd.m_vt3EyePointsMM[n].z, 1e-3) << n;
  }
  EXPECT_NEAR(near.m_vt3FrameCenter.x, chain.pd.m_vt3FrameCenter.x, 1e-3);
  // The far PD adds the convergence and calibration terms; the near one is the plain distance.
  EXPECT_LT(near.m_fNearPD, chain.pd.m_fPD);
  EXPECT_NEAR(near.m_fNearPD, p.pd_right + p.pd_left, 1.0);
}

}  // namespace
