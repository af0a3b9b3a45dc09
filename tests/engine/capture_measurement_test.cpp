// A capture measured end to end on rendered pictures: preview roll, levelling, precise detection
// and the chain, compared with the chain on the true mark positions and with the mirrored scene.
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <string>

#include "engine/capture_leveller.h"
#include "engine/capture_measurement.h"
#include "tools/lib/jig_scene.h"

namespace {

JigMarkers TrueMarkers(const fixtures::JigTruth& t) {
  JigMarkers m;
  for (int n = 0; n < 2; ++n) {
    m.eyes[n] = cv::Point2f(static_cast<float>(t.eyes[n].x), static_cast<float>(t.eyes[n].y));
    m.upper_outer[n] = cv::Point2f(static_cast<float>(t.upper_outer[n].x), static_cast<float>(t.upper_outer[n].y));
    m.lower_inner[n] = cv::Point2f(static_cast<float>(t.lower_inner[n].x), static_cast<float>(t.lower_inner[n].y));
  }
  return m;
}

std::array<cv::Point2f, 5> TrueMarks(const fixtures::JigTruth& t) {
  std::array<cv::Point2f, 5> m;
  for (int i = 0; i < 5; ++i) m[i] = cv::Point2f(static_cast<float>(t.marks[i].x), static_cast<float>(t.marks[i].y));
  return m;
}

fixtures::JigScene Scene(double distance, double turn, double inclination, double roll) {
  fixtures::JigScene s;
  s.distance_mm = distance;
  s.turn_deg = turn;
  s.inclination_deg = inclination;
  s.roll_deg = roll;
  s.blur_sigma = 0.8;
  s.noise_sigma = 2.0;
  s.light_gradient = 0.2;
  s.pd_right_mm = 31.0;
  s.pd_left_mm = 32.5;
  return s;
}

struct Measured {
  bool found = false;
  int links = 0;
  float pd = 0, rpd = 0, lpd = 0, roh = 0, loh = 0, ra = 0, roll = 0;
};

Measured MeasureRendered(const fixtures::JigScene& scene, fixtures::JigTruth& truth) {
  Measured r;
  cv::Mat rgba;
  if (!fixtures::RenderJigScene(scene, rgba, truth)) return r;
  CaptureMeasurement capture;
  if (!capture.Init(truth.width, truth.height, static_cast<float>(truth.fov_deg))) return r;
  r.found = capture.CaptureFrame(rgba) > 0;
  if (!r.found) return r;
  r.links = capture.Measure(TrueMarkers(truth));
  const MeasurementChain& c = capture.chain;
  r.pd = c.pd.m_fPD, r.rpd = c.pd.m_fRPD, r.lpd = c.pd.m_fLPD;
  r.roh = c.oh.m_fRightOH, r.loh = c.oh.m_fLeftOH, r.ra = c.pose.m_fRA, r.roll = capture.RollDegrees();
  return r;
}

// Render, detect, solve: within 0.3 mm of what the chain gives on the true mark positions, over
// the capture window (40 to 45 cm, turn within 3 degrees, inclination 0 to 10, rolled pictures).
TEST(CaptureMeasurement, RenderedCapturesMatchTheChainOnTrueMarks) {
  int cases = 0;
  for (double distance : {400.0, 425.0, 450.0})
    for (double turn : {-3.0, 0.0, 3.0})
      for (double inclination : {0.0, 5.0, 10.0}) {
        const double roll = (cases % 5) * 2.5 - 5.0;  // -5 .. +5 degrees across the table
        ++cases;
        const fixtures::JigScene scene = Scene(distance, turn, inclination, roll);
        fixtures::JigTruth truth;
        const Measured m = MeasureRendered(scene, truth);
        const std::string at = std::to_string(distance) + " mm, turn " + std::to_string(turn) + ", incl " +
                               std::to_string(inclination) + ", roll " + std::to_string(roll);
        ASSERT_TRUE(m.found) << at;
        ASSERT_EQ(m.links, 4) << at;
        CameraAngleManager camera;
        ASSERT_TRUE(camera.SetCameraInfoWideFOV({1080, 1920}, 60.f));
        MeasurementChain reference;
        reference.SetCamera(&camera);
        ASSERT_EQ(reference.Run(TrueMarks(truth), TrueMarkers(truth)), 4) << at;
        EXPECT_NEAR(m.pd, reference.pd.m_fPD, 0.3) << at;
        EXPECT_NEAR(m.roh, reference.oh.m_fRightOH, 0.3) << at;
        EXPECT_NEAR(m.loh, reference.oh.m_fLeftOH, 0.3) << at;
        EXPECT_NEAR(m.roll, reference.pose.m_fTA, 0.3) << at;
      }
}

TEST(CaptureMeasurement, MirroredSceneGivesMirroredValues) {
  for (double turn : {-2.0, 2.5}) {
    fixtures::JigScene scene = Scene(430, turn, 6, 2);
    scene.fh_right_mm = 19.0;
    scene.fh_left_mm = 22.0;
    fixtures::JigScene mirrored = scene;
    mirrored.mirror = true;
    fixtures::JigTruth t1, t2;
    const Measured a = MeasureRendered(scene, t1);
    const Measured b = MeasureRendered(mirrored, t2);
    ASSERT_TRUE(a.found && b.found);
    ASSERT_EQ(a.links, 4);
    ASSERT_EQ(b.links, 4);
    EXPECT_NEAR(b.pd, a.pd, 0.3) << turn;
    EXPECT_NEAR(b.rpd, a.lpd, 0.3) << turn;
    EXPECT_NEAR(b.lpd, a.rpd, 0.3) << turn;
    EXPECT_NEAR(b.roh, a.loh, 0.3) << turn;
    EXPECT_NEAR(b.loh, a.roh, 0.3) << turn;
    EXPECT_NEAR(b.ra, -a.ra, 0.3) << turn;
    EXPECT_NEAR(b.roll, -a.roll, 0.3) << turn;
  }
}

// The camera model takes the real frame size: other frames of the same camera give the same
// millimetres (a model fixed at 1080 x 1920 would scale a 720 x 1280 capture by 1.5).
TEST(CaptureMeasurement, CameraModelFollowsTheFrameSize) {
  fixtures::JigTruth t;
  const Measured app = MeasureRendered(Scene(430, 1, 4, 2), t);
  ASSERT_TRUE(app.found);
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{720, 1280}, Size{1920, 1080}}) {
    fixtures::JigScene scene = Scene(430, 1, 4, 2);
    scene.width = size.width;
    scene.height = size.height;
    cv::Mat rgba;
    ASSERT_TRUE(fixtures::RenderJigScene(scene, rgba, t));
    CaptureMeasurement capture;
    ASSERT_TRUE(capture.Init(size.width, size.height, 60.f));
    ASSERT_GT(capture.CaptureFrame(rgba), 0) << size.width;
    ASSERT_EQ(capture.Measure(TrueMarkers(t)), 4);
    EXPECT_EQ(capture.camera().cameraPixels(),
              cv::Point2f(static_cast<float>(size.width), static_cast<float>(size.height)));
    EXPECT_NEAR(capture.chain.pose.m_fMmDistanceToTheSubject, 430, 2.0) << size.width;
    EXPECT_NEAR(capture.chain.pd.m_fPD, app.pd, 0.5) << size.width;
    EXPECT_NEAR(capture.chain.oh.m_fRightOH, app.roh, 0.5) << size.width;
  }
}

TEST(CaptureMeasurement, NoJigNoValues) {
  fixtures::JigScene scene = Scene(430, 0, 0, 0);
  scene.inverted = true;
  fixtures::JigTruth truth;
  const Measured m = MeasureRendered(scene, truth);
  EXPECT_FALSE(m.found);
  CaptureMeasurement capture;
  EXPECT_EQ(capture.Measure(TrueMarkers(truth)), 0);  // nothing captured
  ASSERT_TRUE(capture.Init(1080, 1920, 60.f));
  EXPECT_EQ(capture.CaptureFrame(cv::Mat()), -1);
  EXPECT_EQ(capture.CaptureFrame(cv::Mat(100, 100, CV_8UC4, cv::Scalar::all(128))), -1);
  EXPECT_EQ(capture.CaptureFrame(cv::Mat(1920, 1080, CV_8UC3, cv::Scalar::all(128))), -1);
  EXPECT_FALSE(capture.Init(1080, 1920, 0.5f));
  EXPECT_FALSE(capture.Init(0, 1920, 60.f));
}

TEST(CaptureLeveller, RotatesAboutTheCentreAsTheCaptureDoes) {
  // The roll of the Left -> Right bar: positive when the Right mark is lower.
  EXPECT_NEAR(CaptureLeveller::RollDegrees({100, 100}, {200, 110}), 5.7106f, 1e-3);
  EXPECT_NEAR(CaptureLeveller::RollDegrees({100, 100}, {200, 100}), 0.f, 1e-6);

  cv::Mat frame(64, 48, CV_8UC4, cv::Scalar(0, 0, 0, 255));
  cv::circle(frame, {40, 20}, 2, cv::Scalar(255, 255, 255, 255), -1);
  CaptureLeveller leveller;
  EXPECT_FALSE(leveller.Level(frame, frame));  // not prepared
  ASSERT_TRUE(leveller.Prepare(frame.size(), 30.0));
  cv::Mat whole, area;
  ASSERT_TRUE(leveller.Level(frame, whole));
  // A point follows the pixels: the bright dot's levelled position is where MapToLevelled puts it.
  const cv::Point2f dot = leveller.MapToLevelled({40, 20});
  EXPECT_EQ(whole.at<cv::Vec4b>(cvRound(dot.y), cvRound(dot.x))[0], 255);
  const cv::Point2f back = leveller.MapToCaptured(dot);
  EXPECT_NEAR(back.x, 40.f, 1e-4);
  EXPECT_NEAR(back.y, 20.f, 1e-4);
  // Rotating only an area gives that area's pixels of the whole rotation.
  const cv::Rect r(5, 10, 30, 20);
  ASSERT_TRUE(leveller.LevelArea(frame, r, area));
  ASSERT_EQ(area.size(), frame.size());
  cv::Mat diff;
  cv::absdiff(whole(r), area(r), diff);
  double worst = 0;
  cv::minMaxLoc(diff.reshape(1), nullptr, &worst);
  EXPECT_LE(worst, 1.0);
  EXPECT_FALSE(leveller.LevelArea(frame, cv::Rect(100, 100, 5, 5), area));
  EXPECT_FALSE(leveller.Level(cv::Mat(10, 10, CV_8UC4), whole));  // other size
  EXPECT_FALSE(leveller.Prepare(frame.size(), std::nan("")));
  // An angle of 0 leaves the picture and the points as they are.
  ASSERT_TRUE(leveller.Prepare(frame.size(), 0.0));
  ASSERT_TRUE(leveller.Level(frame, whole));
  EXPECT_EQ(cv::norm(whole, frame, cv::NORM_INF), 0.0);
  EXPECT_EQ(leveller.MapToLevelled({12.5f, 7.25f}), cv::Point2f(12.5f, 7.25f));
}

}  // namespace
