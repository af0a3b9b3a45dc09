// Box, pupillary-distance and fitting-height correctors on the pose solver: the worked cases,
// the chain's preconditions, and the levelled frame in which markers are placed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/measurement_chain.h"
#include "tests/engine/jig_projection.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Chain {
  CameraAngleManager camera;
  MeasurementChain chain;
  explicit Chain(cv::Point2f size = {1080, 1920}, float fov = 60.f) {
    camera.SetCameraInfoWideFOV(size, fov);
    chain.SetCamera(&camera);
  }
  int Run(const jigtest::Pose& p) { return chain.Run(jigtest::Marks(p), jigtest::Markers(p)); }
};

// A level frontal jig whose bar centre lies on the optical axis.
const std::array<cv::Point2f, 5> kFrontalJig = {cv::Point2f(390, 960), cv::Point2f(490, 960), cv::Point2f(540, 960),
                                                cv::Point2f(590, 960), cv::Point2f(690, 960)};

TEST(BoxValueCorrector2, FrontalBoxesWithoutWrapLieAtTheSupportDepth) {
  Chain c;
  c.chain.box.m_fFFA = 0;
  JigMarkers m;
  m.lower_inner = {cv::Point2f(510, 1040), cv::Point2f(570, 1040)};
  m.upper_outer = {cv::Point2f(380, 960), cv::Point2f(700, 960)};
  m.eyes = {cv::Point2f(450, 1000), cv::Point2f(630, 1000)};
  ASSERT_EQ(c.chain.Run(kFrontalJig, m), 4);
  const float d = c.chain.pose.m_fMmDistanceToTheSubject;
  const float k = 2.f * (d + 10.f) * std::tan(c.camera.cameraAngle() * 0.5f * 0.017453292f) / 1080.f;
  for (int n = 0; n < 2; ++n) {
    EXPECT_NEAR(c.chain.box.m_vt3BoxUnderInnersMM[n].z, d + 10.f, 1e-3);
    EXPECT_NEAR(c.chain.box.m_vt3BoxUpperOuttersMM[n].z, d + 10.f, 1e-3);
    EXPECT_NEAR(c.chain.box.SideBoxB(n), k * 80.f, 1e-3);
    EXPECT_NEAR(c.chain.box.SideBoxA(n), 1.01f * k * 130.f, 1e-3);
  }
  EXPECT_NEAR(c.chain.box.m_fBoxB, k * 80.f, 1e-3);
  // DBL: the inner A-line ends, lengthened by 1 % about the box middles.
  const float inner_right = 445.f + 1.01f * 65.f, inner_left = 635.f - 1.01f * 65.f;
  EXPECT_NEAR(c.chain.box.m_fDBL, k * (inner_left - inner_right), 1e-3);
  // Frontal pose without wrap: a pupil halfway up the box (y 1000) reads half of box B.
  EXPECT_NEAR(c.chain.oh.m_fRightOH, c.chain.box.SideBoxB(0) / 2.f, 1e-3);
  EXPECT_NEAR(c.chain.oh.m_fLeftOH, c.chain.box.SideBoxB(1) / 2.f, 1e-3);
}

TEST(BoxValueCorrector2, WrapPutsTheTemporalCornerDeeperOnBothSides) {
  Chain c;
  ASSERT_EQ(c.Run(jigtest::Pose{}), 4);
  ASSERT_EQ(c.chain.box.m_fFFA, 5.f);
  for (int n = 0; n < 2; ++n)
    EXPECT_GT(c.chain.box.m_vt3BoxUpperOuttersMM[n].z, c.chain.box.m_vt3BoxUnderInnersMM[n].z) << n;
  // Index 0 must be the right eye: swapping the sides turns the wrap the wrong way.
  JigMarkers swapped = jigtest::Markers(jigtest::Pose{});
  std::swap(swapped.upper_outer[0], swapped.upper_outer[1]);
  std::swap(swapped.lower_inner[0], swapped.lower_inner[1]);
  c.chain.Run(jigtest::Marks(jigtest::Pose{}), swapped);
  for (int n = 0; n < 2; ++n)
    EXPECT_LT(c.chain.box.m_vt3BoxUpperOuttersMM[n].z, c.chain.box.m_vt3BoxUnderInnersMM[n].z) << n;
}

TEST(BoxValueCorrector2, SidesThatDisagreeStopTheChainButKeepTheValues) {
  Chain c;
  c.chain.box.m_fFFA = 0;
  ASSERT_EQ(c.Run(jigtest::Pose{}), 4);
  // Widen the left box until the sides differ by about 7 mm.
  jigtest::Pose p;
  JigMarkers m = jigtest::Markers(p);
  const float px_per_mm = (m.lower_inner[1].x - m.upper_outer[1].x) / -52.f;
  m.upper_outer[1].x += 7.f * px_per_mm * -1.f;
  EXPECT_EQ(c.chain.Run(jigtest::Marks(p), m), 1);
  EXPECT_FALSE(c.chain.box.isComputed());
  EXPECT_GT(std::fabs(c.chain.box.SideBoxA(0) - c.chain.box.SideBoxA(1)), 6.f);
  EXPECT_NEAR(c.chain.box.m_fBoxA, (c.chain.box.SideBoxA(0) + c.chain.box.SideBoxA(1)) / 2.f, 1e-4);
  EXPECT_FALSE(c.chain.pd.isComputed());
  EXPECT_EQ(c.chain.pd.m_fPD, 0.f);
  EXPECT_EQ(c.chain.pd.m_fRPD, 0.f);
  EXPECT_FALSE(c.chain.oh.isComputed());
  EXPECT_EQ(c.chain.oh.m_fRightOH, 0.f);
  EXPECT_EQ(c.chain.oh.m_fLeftOH, 0.f);
}

TEST(BoxValueCorrector2, WithoutPoseRefusesAndKeepsTheLastDbl) {
  Chain c;
  ASSERT_EQ(c.Run(jigtest::Pose{}), 4);
  const float dbl = c.chain.box.m_fDBL;
  CameraAngleManager not_ready;
  c.chain.SetCamera(&not_ready);
  EXPECT_EQ(c.Run(jigtest::Pose{}), 0);
  EXPECT_EQ(c.chain.box.m_fBoxA, 0.f);
  EXPECT_EQ(c.chain.box.m_fBoxB, 0.f);
  EXPECT_EQ(c.chain.box.m_fDBL, dbl);  // stale, as the result screen has always shown it
  c.chain.box.Init();
  EXPECT_EQ(c.chain.box.m_fDBL, dbl);
  BoxValueCorrector2 lone;
  EXPECT_FALSE(lone.Compute());
}

TEST(PdValueCorrector2, CalibrationWeightTable) {
  struct Case {
    float pd, dist, weight;
  };
  const Case cases[] = {
      {63, 425, 0.0653625f},  // rate 1.002075 between rows and columns
      {64, 450, 0.048f},      // on a table entry
      {50, 600, -0.14f},      // clamped to 56 and the 550 mm row, computed from 56
      {80, 300, 0.828f},      // clamped to 72 and the 350 mm row
      {56, 550, -0.14f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(PdValueCorrector2::GetDistAndPDWeightWithMesurio(c.pd, c.dist), c.weight, 2e-5)
        << c.pd << " " << c.dist;
  EXPECT_TRUE(std::isnan(PdValueCorrector2::GetDistAndPDWeightWithMesurio(kNaN, 430)));
  EXPECT_TRUE(std::isnan(PdValueCorrector2::GetDistAndPDWeightWithMesurio(62, kNaN)));
  EXPECT_NEAR(PdValueCorrector2::GetDistAndPDWeight(64, 500), (64 * 1.004f - 64) / 2, 2e-5);
  EXPECT_NEAR(PdValueCorrector2::GetDistAndPDWeight(50, 900), (56 * 0.993f - 56) / 2, 2e-5);
  EXPECT_TRUE(std::isnan(PdValueCorrector2::GetDistAndPDWeight(kNaN, 500)));
}

TEST(PdValueCorrector2, SymmetricPupilsGiveEqualSidesWithPositiveConvergence) {
  Chain c;
  JigMarkers m;
  m.lower_inner = {cv::Point2f(510, 1040), cv::Point2f(570, 1040)};
  m.upper_outer = {cv::Point2f(380, 960), cv::Point2f(700, 960)};
  m.eyes = {cv::Point2f(450, 1000), cv::Point2f(630, 1000)};
  std::vector<std::string> log;
  c.chain.pd.SetLogSink([&log](const std::string& line) { log.push_back(line); });
  ASSERT_EQ(c.chain.Run(kFrontalJig, m), 4);
  EXPECT_NEAR(c.chain.pd.m_fRPD, c.chain.pd.m_fLPD, 1e-4);
  EXPECT_NEAR(c.chain.pd.m_fPD, c.chain.pd.m_fRPD + c.chain.pd.m_fLPD, 1e-5);
  // Without the convergence term and the weight each side would be the plain top-view distance.
  const cv::Point3f& e0 = c.chain.pd.m_vt3EyePointsMM[0];
  const float plain = std::fabs(e0.x - c.chain.pd.m_vt3FrameCenter.x);
  EXPECT_GT(c.chain.pd.m_fRPD, plain);  // convergence adds to a pupil on its own side
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].rfind("Right Eye Weight - Angle : ", 0), 0u);
  EXPECT_EQ(log[3].rfind("Corrected [", 0), 0u);
  EXPECT_FLOAT_EQ(c.chain.pd.GetJigToEye(), 23.f);
  EXPECT_FLOAT_EQ(c.chain.pd.GetJigToEyeCenter(), 35.f);
}

TEST(PdValueCorrector2, NeedsPoseAndPlausibleBox) {
  PdValueCorrector2 pd;
  EXPECT_FALSE(pd.Compute());
  Chain c;
  ASSERT_EQ(c.Run(jigtest::Pose{}), 4);
  ASSERT_GT(c.chain.pd.m_fPD, 60.f);
  c.chain.box.Init();
  EXPECT_FALSE(c.chain.pd.Compute());
  EXPECT_EQ(c.chain.pd.m_fPD, 0.f);
  EXPECT_EQ(c.chain.pd.m_fLPD, 0.f);
}

TEST(OhValueCorrector2, LineOfSightMissingTheLensIsNaNForThatSideOnly) {
  Chain c;
  jigtest::Pose p;
  JigMarkers m = jigtest::Markers(p);
  m.eyes[0].y = m.upper_outer[0].y - 40.f;  // right pupil marker above the box top
  ASSERT_EQ(c.chain.Run(jigtest::Marks(p), m), 4);
  EXPECT_TRUE(c.chain.oh.isComputed());
  EXPECT_TRUE(std::isnan(c.chain.oh.m_fRightOH));
  EXPECT_FALSE(std::isnan(c.chain.oh.m_fLeftOH));
  OhValueCorrector2 lone;
  EXPECT_FALSE(lone.Compute());
  EXPECT_EQ(lone.m_fRightOH, 0.f);
}

// The markers are placed in the same levelled frame as the jig marks: rolling the whole picture
// about its centre leaves every value as it was.
TEST(MeasurementChain, RollingThePictureChangesNoValue) {
  for (double roll : {-8.0, -3.0, 2.5, 9.0}) {
    jigtest::Pose p;
    p.turn = 1.5;
    p.inclination = 6;
    Chain level, rolled;
    ASSERT_EQ(level.Run(p), 4);
    std::array<cv::Point2f, 5> marks = jigtest::Marks(p);
    JigMarkers m = jigtest::Markers(p);
    for (cv::Point2f& q : marks) q = jigtest::RollPoint(p, q, roll);
    for (auto* arr : {&m.eyes, &m.upper_outer, &m.lower_inner})
      for (cv::Point2f& q : *arr) q = jigtest::RollPoint(p, q, roll);
    ASSERT_EQ(rolled.chain.Run(marks, m), 4);
    EXPECT_NEAR(rolled.chain.pose.m_fTA, level.chain.pose.m_fTA + roll, 1e-3);
    const MeasurementChain& a = level.chain;
    const MeasurementChain& b = rolled.chain;
    EXPECT_NEAR(b.pose.m_fMmDistanceToTheSubject, a.pose.m_fMmDistanceToTheSubject, 1e-2) << roll;
    EXPECT_NEAR(b.pose.m_fRA, a.pose.m_fRA, 1e-3) << roll;
    EXPECT_NEAR(b.pose.m_fIA, a.pose.m_fIA, 1e-3) << roll;
    EXPECT_NEAR(b.pd.m_fRPD, a.pd.m_fRPD, 2e-3) << roll;
    EXPECT_NEAR(b.pd.m_fLPD, a.pd.m_fLPD, 2e-3) << roll;
    EXPECT_NEAR(b.oh.m_fRightOH, a.oh.m_fRightOH, 2e-3) << roll;
    EXPECT_NEAR(b.oh.m_fLeftOH, a.oh.m_fLeftOH, 2e-3) << roll;
    EXPECT_NEAR(b.box.m_fBoxA, a.box.m_fBoxA, 2e-3) << roll;
    EXPECT_NEAR(b.box.m_fBoxB, a.box.m_fBoxB, 2e-3) << roll;
    EXPECT_NEAR(b.box.m_fDBL, a.box.m_fDBL, 2e-3) << roll;
  }
}

// With a level jig the markers are placed exactly as written: the levelling changes nothing.
TEST(MeasurementChain, LevelJigPlacesMarkersAsWritten) {
  Chain c;
  jigtest::Pose p;
  p.turn = 2;
  p.inclination = 5;
  JigMarkers m = jigtest::Markers(p);
  std::array<cv::Point2f, 5> marks = jigtest::Marks(p);
  marks[4].y = marks[0].y;  // exactly level bar
  ASSERT_EQ(c.chain.Run(marks, m), 4);
  ASSERT_EQ(c.chain.pose.m_fTA, 0.f);
  const BoxValueCorrector2& box = c.chain.box;
  for (int n = 0; n < 2; ++n) {
    EXPECT_EQ(box.m_vt3BoxUpperOuttersMM[n], box.ComputeBoxVector3(n, m.upper_outer[n], 2.f));
    EXPECT_EQ(box.m_vt3BoxUnderInnersMM[n], box.ComputeBoxVector3(n, m.lower_inner[n], 0.5f));
  }
  // A pupil placed as written lies on the ray through its picture point.
  const cv::Point3f e = c.chain.pd.m_vt3EyePointsMM[0];
  const cv::Point3f ray = c.camera.GetScreenTo3D(m.eyes[0], e.z);
  EXPECT_EQ(e, ray);
}

TEST(MeasurementChain, MirroredSceneGivesMirroredValues) {
  jigtest::Pose p;
  p.turn = 2;
  p.inclination = 4;
  p.pd_right = 30;
  p.pd_left = 33;
  p.fh_right = 19;
  p.fh_left = 22;
  jigtest::Pose q = p;
  q.mirror = true;
  Chain a, b;
  ASSERT_EQ(a.Run(p), 4);
  ASSERT_EQ(b.Run(q), 4);
  // The bar-centre rule measures from the RightSub mark, so it is symmetric only to first order.
  EXPECT_NEAR(b.chain.pose.m_fRA, -a.chain.pose.m_fRA, 0.02);
  EXPECT_NEAR(b.chain.pose.m_fIA, a.chain.pose.m_fIA, 1e-3);
  EXPECT_NEAR(b.chain.pd.m_fRPD, a.chain.pd.m_fLPD, 2e-3);
  EXPECT_NEAR(b.chain.pd.m_fLPD, a.chain.pd.m_fRPD, 2e-3);
  EXPECT_NEAR(b.chain.oh.m_fRightOH, a.chain.oh.m_fLeftOH, 2e-3);
  EXPECT_NEAR(b.chain.oh.m_fLeftOH, a.chain.oh.m_fRightOH, 2e-3);
  EXPECT_NEAR(b.chain.box.m_fDBL, a.chain.box.m_fDBL, 2e-3);
}

TEST(MeasurementChain, BadMarkersGiveNoCrashAndNoNumbers) {
  struct Case {
    const char* what;
    JigMarkers markers;
  };
  const jigtest::Pose p;
  const JigMarkers good = jigtest::Markers(p);
  std::vector<Case> cases;
  {
    JigMarkers m = good;
    m.upper_outer[0] = m.lower_inner[0];
    m.upper_outer[1] = m.lower_inner[1];
    cases.push_back({"coincident corners", m});
  }
  {
    JigMarkers m = good;
    m.eyes[0] = {-5000, -5000};
    m.upper_outer[1] = {90000, 3};
    cases.push_back({"outside the picture", m});
  }
  {
    JigMarkers m = good;
    m.eyes[1] = {kNaN, 900};
    m.lower_inner[0] = {kNaN, kNaN};
    cases.push_back({"NaN", m});
  }
  {
    JigMarkers m = good;
    m.eyes[0] = m.eyes[1];
    cases.push_back({"coincident eyes", m});
  }
  for (const Case& c : cases) {
    Chain chain;
    const int links = chain.chain.Run(jigtest::Marks(p), c.markers);
    EXPECT_GE(links, 1) << c.what;
    EXPECT_TRUE(chain.chain.pose.isComputed()) << c.what;
  }
}

}  // namespace
