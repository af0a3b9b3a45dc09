// The method against the physical truth of rendered scenes: render, detect, solve, and compare
// with the values the scene was built with. Prints the table kept in docs/accuracy.md and pins
// the systematic deviations the eye and lens models give (not errors of the code: the chain on
// the true mark positions gives the same within 0.3 mm, see capture_measurement_test).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/capture_measurement.h"
#include "tools/lib/jig_scene.h"

namespace {

struct Row {
  double distance, turn, inclination, roll;
  bool converge;
  // measured minus physical
  double d_distance, turn_ratio, d_inclination, d_pd, d_rpd, d_lpd, d_fhr, d_fhl, d_boxa, d_boxb, d_dbl;
  double d_sight_r, d_sight_l;  // measured fitting height minus the line-of-sight height
};

// Height above the box bottom at which the straight line from the pupil to the camera crosses
// the lens plane (the plane of the box corners that holds the head's vertical), mm.
double SightHeight(const fixtures::JigTruth& t, const fixtures::JigScene& s, int n) {
  const double r = s.roll_deg * CV_PI / 180, i = s.inclination_deg * CV_PI / 180, u = s.turn_deg * CV_PI / 180;
  // Head y axis in the camera frame: Rz(roll) Rx(inclination) Ry(turn) (0, 1, 0).
  const cv::Vec3d a(0, std::cos(i), std::sin(i));
  const cv::Vec3d v(-a[1] * std::sin(r), a[1] * std::cos(r), a[2]);
  (void)u;  // the turn is about the head's own vertical axis
  const cv::Vec3d li(t.lower_inner_mm[n].x, t.lower_inner_mm[n].y, t.lower_inner_mm[n].z);
  const cv::Vec3d uo(t.upper_outer_mm[n].x, t.upper_outer_mm[n].y, t.upper_outer_mm[n].z);
  const cv::Vec3d p(t.pupils_mm[n].x, t.pupils_mm[n].y, t.pupils_mm[n].z);
  const cv::Vec3d normal = (uo - li).cross(v);
  const cv::Vec3d hit = p * (normal.dot(li) / normal.dot(p));
  return (li - hit).dot(v);
}

bool Measure(double distance, double turn, double inclination, double roll, bool converge, Row& row) {
  fixtures::JigScene s;
  s.distance_mm = distance;
  s.turn_deg = turn;
  s.inclination_deg = inclination;
  s.roll_deg = roll;
  s.converge = converge;
  s.blur_sigma = 0.8;
  s.noise_sigma = 2.0;
  s.light_gradient = 0.2;
  cv::Mat rgba;
  fixtures::JigTruth t;
  if (!fixtures::RenderJigScene(s, rgba, t)) return false;
  CaptureMeasurement capture;
  if (!capture.Init(t.width, t.height, static_cast<float>(t.fov_deg)) || capture.CaptureFrame(rgba) <= 0) return false;
  JigMarkers m;
  for (int n = 0; n < 2; ++n) {
    m.eyes[n] = cv::Point2f(t.eyes[n]);
    m.upper_outer[n] = cv::Point2f(t.upper_outer[n]);
    m.lower_inner[n] = cv::Point2f(t.lower_inner[n]);
  }
  if (capture.Measure(m) != 4) return false;
  const MeasurementChain& c = capture.chain;
  row = {distance,
         turn,
         inclination,
         roll,
         converge,
         c.pose.m_fMmDistanceToTheSubject - t.distance_mm,
         turn != 0 ? c.pose.m_fRA / t.turn_deg : NAN,
         c.pose.m_fIA - t.inclination_deg,
         c.pd.m_fPD - t.pd_total_mm,
         c.pd.m_fRPD - t.pd_right_mm,
         c.pd.m_fLPD - t.pd_left_mm,
         c.oh.m_fRightOH - t.fh_right_mm,
         c.oh.m_fLeftOH - t.fh_left_mm,
         (c.box.SideBoxA(0) + c.box.SideBoxA(1)) / 2 - (t.box_a_right_mm + t.box_a_left_mm) / 2,
         (c.box.SideBoxB(0) + c.box.SideBoxB(1)) / 2 - (t.box_b_right_mm + t.box_b_left_mm) / 2,
         c.box.m_fDBL - t.dbl_mm,
         c.oh.m_fRightOH - SightHeight(t, s, 0),
         c.oh.m_fLeftOH - SightHeight(t, s, 1)};
  return true;
}

TEST(Accuracy, AgainstThePhysicalTruthOfRenderedScenes) {
  struct Scene {
    double distance, turn, inclination, roll;
    bool converge;
  };
  const Scene scenes[] = {
      {430, 0, 0, 0, true},   {400, 0, 0, 0, true}, {450, 0, 0, 0, true},  {430, 3, 0, 0, true},
      {430, -3, 0, 0, true},  {430, 0, 5, 0, true}, {430, 0, 10, 0, true}, {400, 3, 10, 4, true},
      {450, -3, 5, -4, true}, {430, 0, 0, 8, true}, {430, 0, 0, 0, false}, {430, 0, 10, 0, false},
  };
  std::vector<Row> rows;
  for (const Scene& s : scenes) {
    Row r{};
    ASSERT_TRUE(Measure(s.distance, s.turn, s.inclination, s.roll, s.converge, r)) << s.distance << " " << s.turn;
    rows.push_back(r);
  }
  std::printf(
      "| dist mm | turn | incl | roll | eyes | d dist | turn ratio | d incl | d PD | d PD R | d PD L | d FH R | d FH L "
      "| sight R | sight L | d A | d B | d DBL |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const Row& r : rows) {
    const std::string ratio = std::isnan(r.turn_ratio) ? "-" : std::to_string(r.turn_ratio).substr(0, 4);
    std::printf(
        "| %.0f | %+.0f | %.0f | %+.0f | %s | %+.2f | %s | %+.2f | %+.2f | %+.2f | %+.2f | %+.2f | %+.2f | %+.2f | "
        "%+.2f | %+.2f | %+.2f | %+.2f |\n",
        r.distance, r.turn, r.inclination, r.roll, r.converge ? "near" : "far", r.d_distance, ratio.c_str(),
        r.d_inclination, r.d_pd, r.d_rpd, r.d_lpd, r.d_fhr, r.d_fhl, r.d_sight_r, r.d_sight_l, r.d_boxa, r.d_boxb,
        r.d_dbl);
  }
  // The systematic deviations, pinned loosely so a change of method shows here first.
  for (const Row& r : rows) {
    EXPECT_NEAR(r.d_distance, 0, 3.0);
    if (r.converge) {
      EXPECT_NEAR(r.d_pd, -0.7, 0.3);  // the eye model reads the total PD somewhat low
    }
    EXPECT_GT(r.d_fhr, 0.0);           // the line of sight meets the lens below the
    EXPECT_GT(r.d_fhl, 0.0);           //   pupil's own height: fitting heights read high
    EXPECT_NEAR(r.d_sight_r, 0, 0.7);  // ... and follow the line of sight through the lens
    EXPECT_NEAR(r.d_sight_l, 0, 0.7);
  }
}

}  // namespace
