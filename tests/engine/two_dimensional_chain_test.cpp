// The earlier two-dimensional correction chain: distance from the 260 px / 425 mm calibration,
// angles from the proud Center mark, and the depth-weighted box B, PD and fitting heights.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/box_value_corrector.h"
#include "engine/oh_value_corrector.h"
#include "engine/pd_value_corrector.h"
#include "engine/simple_angle_check.h"

namespace {

// A level jig centred on a 720 x 1280 picture, outer marks `span` px apart, Center over the bar.
SimpleAngleCheck LevelJig(float span, float centreShift = 0) {
  SimpleAngleCheck a;
  const float cx = 360, cy = 640, h = span / 2;
  a.m_vt2JigPoints = {cv::Point2f(cx - h, cy), cv::Point2f(cx - h / 3, cy), cv::Point2f(cx + centreShift, cy),
                      cv::Point2f(cx + h / 3, cy), cv::Point2f(cx + h, cy)};
  return a;
}

TEST(SimpleAngleCheck, DistanceFromTheTwoPointCalibration) {
  struct Case {
    float span, distance;
  } cases[] = {{260, 425}, {275, 110500.f / 275}, {130, 850}};
  for (const Case& c : cases) {
    SimpleAngleCheck a = LevelJig(c.span);
    ASSERT_TRUE(a.Compute()) << c.span;
    EXPECT_NEAR(a.m_fMmDistanceToTheSubject, c.distance, 1e-2) << c.span;
    EXPECT_NEAR(a.m_f1pxToMillimeter, 108.f / c.span, 1e-6);
  }
  SimpleAngleCheck a = LevelJig(275);
  a.Compute();
  EXPECT_NEAR(a.m_fMmDistanceToTheSubject, 401.8f, 0.05f);
  // The uncalled linear calibration: 400 mm at 275 px, 450 at 245, 0 outside.
  EXPECT_NEAR(LevelJig(275).GetMmDistanceToJig(), 400.f, 1e-3);
  EXPECT_NEAR(LevelJig(260).GetMmDistanceToJig(), 425.f, 1e-3);
  EXPECT_EQ(LevelJig(300).GetMmDistanceToJig(), 0.f);
}

TEST(SimpleAngleCheck, RefusesAPictureWithoutWidthOrCoincidingOuterMarks) {
  SimpleAngleCheck a = LevelJig(260);
  a.m_vt2CameraPixels = {0, 1280};
  EXPECT_FALSE(a.Compute());
  EXPECT_EQ(a.m_fMmDistanceToTheSubject, 0.f);
  SimpleAngleCheck b = LevelJig(0);
  EXPECT_FALSE(b.Compute());
  EXPECT_FALSE(b.isComputed());
}

TEST(SimpleAngleCheck, LevelFrontalJigHasNoAnglesAndACentreRightOfTheBarTurnsPositive) {
  SimpleAngleCheck a = LevelJig(260);
  ASSERT_TRUE(a.Compute());
  EXPECT_NEAR(a.m_fTA, 0, 1e-4);
  EXPECT_NEAR(a.m_fIA, 0, 1e-3);
  EXPECT_NEAR(a.m_fRA, 0, 1e-3);
  EXPECT_NEAR(a.m_vt2RealCenter.x, 360, 1e-3);

  // Center 5 px right of the bar centre: sin RA = 5 px x (D - 23) / D / 23 mm in px.
  SimpleAngleCheck b = LevelJig(260, 5);
  ASSERT_TRUE(b.Compute());
  const float s = 108.f / 260;
  const float expected = std::asin(5.f * (425.f - 23.f) / 425.f / (23.f / s)) * 57.29578f;
  EXPECT_NEAR(b.m_fRA, expected, 1e-3);
  EXPECT_GT(b.m_fRA, 0);

  // Rolling the whole jig by 10 degrees about the picture centre reads TA = 10 and no other angle.
  SimpleAngleCheck c = LevelJig(260);
  for (cv::Point2f& p : c.m_vt2JigPoints) p = SimpleAngleCheck::Vector2Rotation({360, 640}, p, -10.f);
  ASSERT_TRUE(c.Compute());
  EXPECT_NEAR(c.m_fTA, 10.f, 1e-3);
  EXPECT_NEAR(c.m_fIA, 0, 1e-2);
  EXPECT_NEAR(c.m_fRA, 0, 1e-2);
}

struct Chain {
  SimpleAngleCheck pose = LevelJig(260);
  BoxValueCorrector box;
  PdValueCorrector pd;
  OhValueCorrector oh;
  Chain() {
    box.m_angleChecked = &pose;
    pd.m_angleChecked = &pose;
    oh.m_angleChecked = &pose;
  }
};

TEST(TwoDimensionalCorrectors, FrontalWeightsAreTheDepthRatio) {
  Chain c;
  ASSERT_TRUE(c.pose.Compute());
  const float s = 108.f / 260, d = 425.f;
  c.box.m_vt2BoxUnderInners = {cv::Point2f(340, 740), cv::Point2f(380, 740)};
  c.box.m_vt2BoxUpperOutters = {cv::Point2f(230, 660), cv::Point2f(490, 660)};
  ASSERT_TRUE(c.box.Compute());
  EXPECT_NEAR(c.box.m_fRightWeight, (d + 10) / d, 1e-5);
  EXPECT_NEAR(c.box.m_fLeftWeight, (d + 10) / d, 1e-5);
  EXPECT_NEAR(c.box.m_fBoxB, 80 * s * (d + 10) / d, 1e-3);

  c.oh.m_vt2BoxUnderInners = c.box.m_vt2BoxUnderInners;
  c.oh.m_vt2EyePoints = {cv::Point2f(290, 700), cv::Point2f(430, 700)};
  ASSERT_TRUE(c.oh.Compute());
  EXPECT_NEAR(c.oh.m_fRightOH, 40 * s * (d + 10) / d, 1e-3);
  EXPECT_NEAR(c.oh.m_fLeftOH, 40 * s * (d + 10) / d, 1e-3);

  // The PD corrector takes the corners and pupils of a computed fitting-height corrector.
  c.pd.m_ohCorrected = &c.oh;
  ASSERT_TRUE(c.pd.Compute());
  EXPECT_EQ(c.pd.m_vt2EyePoints[0], cv::Point2f(290, 700));
  EXPECT_NEAR(c.pd.m_fRightWeight, (d + 33) / d, 1e-5);
  EXPECT_NEAR(c.pd.m_fRightPD, 70 * s * (d + 33) / d, 1e-3);
  EXPECT_NEAR(c.pd.m_fLeftPD, 70 * s * (d + 33) / d, 1e-3);
  EXPECT_FLOAT_EQ(c.pd.m_fPD, c.pd.m_fRightPD + c.pd.m_fLeftPD);
}

TEST(TwoDimensionalCorrectors, SidesThatDisagreeFailButKeepTheirMean) {
  Chain c;
  ASSERT_TRUE(c.pose.Compute());
  const float s = 108.f / 260, w = 435.f / 425.f;
  // Heights in px that read 30 and 36 mm after the depth weight.
  const float h0 = 30 / (s * w), h1 = 36 / (s * w);
  c.box.m_vt2BoxUnderInners = {cv::Point2f(340, 740), cv::Point2f(380, 740)};
  c.box.m_vt2BoxUpperOutters = {cv::Point2f(230, 740 - h0), cv::Point2f(490, 740 - h1)};
  EXPECT_FALSE(c.box.Compute());
  EXPECT_NEAR(c.box.m_fRightBoxB, 30, 1e-3);
  EXPECT_NEAR(c.box.m_fLeftBoxB, 36, 1e-3);
  EXPECT_NEAR(c.box.m_fBoxB, 33, 1e-3);
}

TEST(TwoDimensionalCorrectors, TurnedHeadWeighsTheFarSideMore) {
  Chain c;
  c.pose = LevelJig(260, 5);
  ASSERT_TRUE(c.pose.Compute());
  ASSERT_GT(c.pose.m_fRA, 0);
  c.pd.m_vt2BoxUnderInners = {cv::Point2f(340, 740), cv::Point2f(380, 740)};
  c.pd.m_vt2EyePoints = {cv::Point2f(290, 700), cv::Point2f(430, 700)};
  ASSERT_TRUE(c.pd.Compute());
  EXPECT_LT(c.pd.m_fRightWeight, (425.f + 33) / 425.f);
  EXPECT_GT(c.pd.m_fLeftWeight, (425.f + 33) / 425.f);
}

TEST(TwoDimensionalCorrectors, RefuseWithoutAComputedPose) {
  Chain c;
  c.box.m_fBoxB = 3;
  EXPECT_FALSE(c.box.Compute());
  EXPECT_EQ(c.box.m_fBoxB, 0.f);
  EXPECT_FALSE(c.pd.Compute());
  EXPECT_FALSE(c.oh.Compute());
  BoxValueCorrector unlinked;
  EXPECT_FALSE(unlinked.Compute());
}

}  // namespace
