#include "tools/lib/jig_scene.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace {

using fixtures::JigScene;
using fixtures::JigTruth;
using fixtures::kMarkCount;

constexpr double kPi = 3.14159265358979323846;

double Dist(const cv::Point2d& a, const cv::Point2d& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(JigSceneProjection, LevelJigMatchesAHandPinholeProjection) {
  struct Case {
    int width, height;
    double fov, distance;
  } cases[] = {
      {1080, 1920, 60, 430}, {1080, 1920, 60, 400}, {1080, 1920, 70, 450}, {1280, 720, 60, 430}, {720, 1280, 55, 600}};
  const double along[kMarkCount] = {-54, -18, 0, 18, 54};
  for (const Case& c : cases) {
    JigScene scene;
    scene.width = c.width;
    scene.height = c.height;
    scene.fov_deg = c.fov;
    scene.distance_mm = c.distance;
    JigTruth truth;
    ASSERT_TRUE(fixtures::ComputeJigTruth(scene, truth));
    const double f = 0.5 * std::max(c.width, c.height) / std::tan(c.fov * kPi / 360.0);
    EXPECT_NEAR(truth.focal_px, f, 1e-9);
    for (int i = 0; i < kMarkCount; ++i) {
      const double z = i == 2 ? c.distance - 23.0 : c.distance;
      EXPECT_NEAR(truth.marks[i].x, c.width / 2.0 + f * along[i] / z, 1e-9) << fixtures::kMarkNames[i];
      EXPECT_NEAR(truth.marks[i].y, c.height / 2.0, 1e-9) << fixtures::kMarkNames[i];
    }
    // The bar spans 108 mm at the bar's depth, as the solver reads the distance from it.
    EXPECT_NEAR(truth.marks[4].x - truth.marks[0].x, f * 108.0 / c.distance, 1e-9);
  }
}

TEST(JigSceneProjection, RollTurnsTheMarksAboutTheBarCentrePixel) {
  // The roll turns the head about the optical-axis direction through the bar centre. The four
  // bar marks share the bar centre's depth, so their pixels turn about the bar centre's pixel,
  // clockwise on the screen; the Center mark lies on that axis and keeps its pixel. With the
  // jig on the optical axis both points are the picture centre.
  const double offsets[][2] = {{0, 0}, {40, -25}, {-120, 60}};
  for (const auto& o : offsets) {
    JigScene level;
    level.center_dx_px = o[0];
    level.center_dy_px = o[1];
    JigScene rolled = level;
    rolled.roll_deg = 10;
    JigTruth a, b;
    ASSERT_TRUE(fixtures::ComputeJigTruth(level, a));
    ASSERT_TRUE(fixtures::ComputeJigTruth(rolled, b));
    const cv::Point2d c(540 + o[0], 960 + o[1]);
    const double t = 10 * kPi / 180;
    for (int i : {0, 1, 3, 4}) {
      const cv::Point2d d = a.marks[i] - c;
      const cv::Point2d expected(c.x + d.x * std::cos(t) - d.y * std::sin(t),
                                 c.y + d.x * std::sin(t) + d.y * std::cos(t));
      EXPECT_LT(Dist(b.marks[i], expected), 1e-9) << fixtures::kMarkNames[i] << " dx " << o[0];
    }
    EXPECT_LT(Dist(b.marks[2], a.marks[2]), 1e-9) << "dx " << o[0];
    EXPECT_GT(b.marks[4].y, b.marks[0].y);  // positive roll: the Right mark lower
    EXPECT_DOUBLE_EQ(b.roll_deg, 10);
  }
}

TEST(JigSceneProjection, PoseSignsFollowTheSolverConventions) {
  JigScene turned;
  turned.turn_deg = 4;
  JigTruth t;
  ASSERT_TRUE(fixtures::ComputeJigTruth(turned, t));
  EXPECT_LT(t.marks_mm[4].z, t.marks_mm[0].z);  // positive turn: the Right mark nearer
  EXPECT_LT(t.marks[2].x, 540.0);               // and the Center mark left of the bar centre
  EXPECT_NEAR(std::asin((t.marks_mm[2].x - t.bar_center_mm.x) / 23.0) * 180 / kPi, -4, 1e-9);

  JigScene inclined;
  inclined.inclination_deg = 6;
  ASSERT_TRUE(fixtures::ComputeJigTruth(inclined, t));
  EXPECT_GT(t.marks[2].y, 960.0);  // positive inclination: the Center mark lower
  EXPECT_NEAR(std::asin((t.marks_mm[2].y - t.bar_center_mm.y) / 23.0) * 180 / kPi, 6, 1e-9);
}

TEST(JigSceneProjection, MirroredSceneGivesMirroredTruth) {
  JigScene scene;
  scene.roll_deg = 4;
  scene.turn_deg = 3;
  scene.inclination_deg = 5;
  scene.center_dx_px = 30;
  scene.center_dy_px = 12;
  scene.pd_right_mm = 30;
  scene.pd_left_mm = 33.5;
  scene.fh_right_mm = 19;
  scene.fh_left_mm = 22;
  JigScene mirrored = scene;
  mirrored.mirror = true;
  JigTruth a, b;
  ASSERT_TRUE(fixtures::ComputeJigTruth(scene, a));
  ASSERT_TRUE(fixtures::ComputeJigTruth(mirrored, b));
  const double w = scene.width;
  auto mirror = [w](const cv::Point2d& p) { return cv::Point2d(w - p.x, p.y); };
  for (int i = 0; i < kMarkCount; ++i)
    EXPECT_LT(Dist(b.marks[i], mirror(a.marks[4 - i])), 1e-9) << fixtures::kMarkNames[i];
  for (int n = 0; n < 2; ++n) {
    EXPECT_LT(Dist(b.eyes[n], mirror(a.eyes[1 - n])), 1e-9);
    EXPECT_LT(Dist(b.upper_outer[n], mirror(a.upper_outer[1 - n])), 1e-9);
    EXPECT_LT(Dist(b.lower_inner[n], mirror(a.lower_inner[1 - n])), 1e-9);
  }
  EXPECT_LT(b.marks[0].x, b.marks[4].x);
  EXPECT_DOUBLE_EQ(b.pd_right_mm, 33.5);
  EXPECT_DOUBLE_EQ(b.pd_left_mm, 30);
  EXPECT_DOUBLE_EQ(b.fh_right_mm, 22);
  EXPECT_DOUBLE_EQ(b.fh_left_mm, 19);
  EXPECT_DOUBLE_EQ(b.roll_deg, -4);
  EXPECT_DOUBLE_EQ(b.turn_deg, -3);
  EXPECT_DOUBLE_EQ(b.inclination_deg, 5);
  EXPECT_TRUE(b.mirrored);
}

// The eyes and the lens boxes sit where the head model puts them, relative to the bar centre.
TEST(JigSceneHead, EyesAndBoxCornersFollowTheHeadModel) {
  JigScene scene;
  scene.converge = false;
  scene.ffa_deg = 0;
  scene.pd_right_mm = 31;
  scene.pd_left_mm = 33;
  scene.pupil_drop_mm = 21;
  scene.box_a_mm = 50;
  scene.box_b_mm = 34;
  scene.dbl_mm = 17;
  scene.fh_right_mm = 18;
  scene.fh_left_mm = 19;
  JigTruth t;
  ASSERT_TRUE(fixtures::ComputeJigTruth(scene, t));
  const cv::Point3d c = t.bar_center_mm;
  EXPECT_NEAR(t.pupils_mm[0].x - c.x, -31, 1e-9);
  EXPECT_NEAR(t.pupils_mm[1].x - c.x, 33, 1e-9);
  EXPECT_NEAR(t.pupils_mm[0].y - c.y, 21, 1e-9);
  EXPECT_NEAR(t.pupils_mm[0].z - c.z, 23, 1e-9);  // pupils 23 mm behind the bar
  EXPECT_NEAR(t.supports_mm[0].x - c.x, -47, 1e-9);
  EXPECT_NEAR(t.supports_mm[1].z - c.z, 10, 1e-9);
  EXPECT_NEAR(t.lower_inner_mm[1].x - t.lower_inner_mm[0].x, 17, 1e-9);  // DBL
  EXPECT_NEAR(t.lower_inner_mm[1].z - c.z, 10, 1e-9);                    // frame plane 10 mm behind the bar
  EXPECT_NEAR(t.upper_outer_mm[1].x - t.lower_inner_mm[1].x, 50, 1e-9);  // box A
  EXPECT_NEAR(t.lower_inner_mm[0].y - t.upper_outer_mm[0].y, 34, 1e-9);  // box B
  EXPECT_NEAR(t.lower_inner_mm[0].y - t.pupils_mm[0].y, 18, 1e-9);       // fitting heights
  EXPECT_NEAR(t.lower_inner_mm[1].y - t.pupils_mm[1].y, 19, 1e-9);
  EXPECT_DOUBLE_EQ(t.pd_total_mm, 64);
  // Index 0 is the right eye, on the picture's left; its upper outer corner lies on the temple
  // side (left of the lower inner corner) and above it.
  EXPECT_LT(t.eyes[0].x, t.eyes[1].x);
  EXPECT_LT(t.upper_outer[0].x, t.lower_inner[0].x);
  EXPECT_GT(t.upper_outer[1].x, t.lower_inner[1].x);
  EXPECT_LT(t.upper_outer[0].y, t.lower_inner[0].y);

  // With a face-form angle the temple side lies deeper on both sides.
  scene.ffa_deg = 5;
  ASSERT_TRUE(fixtures::ComputeJigTruth(scene, t));
  for (int n = 0; n < 2; ++n) EXPECT_GT(t.upper_outer_mm[n].z, t.lower_inner_mm[n].z);
  EXPECT_NEAR(std::hypot(t.upper_outer_mm[1].x - t.lower_inner_mm[1].x, t.upper_outer_mm[1].z - t.lower_inner_mm[1].z),
              50, 1e-9);

  // Eyes that look at the camera turn their pupils toward the nose by about
  // 10 mm x sin(sight angle).
  JigTruth converged;
  scene.converge = true;
  ASSERT_TRUE(fixtures::ComputeJigTruth(scene, converged));
  const double shift_r = converged.pupils_mm[0].x - t.pupils_mm[0].x;
  const double shift_l = converged.pupils_mm[1].x - t.pupils_mm[1].x;
  EXPECT_NEAR(shift_r, 10 * 31 / std::hypot(31.0, 463.0), 0.01);
  EXPECT_NEAR(shift_l, -10 * 33 / std::hypot(33.0, 463.0), 0.01);
  EXPECT_DOUBLE_EQ(converged.pd_total_mm, 64);  // the physical PD is the far PD
}

// Finds the X-corner near a guess to a fraction of a pixel.
cv::Point2d CornerNear(const cv::Mat& rgba, const cv::Point2d& guess) {
  cv::Mat grey;
  cv::cvtColor(rgba, grey, cv::COLOR_RGBA2GRAY);
  std::vector<cv::Point2f> pts = {cv::Point2f(static_cast<float>(guess.x), static_cast<float>(guess.y))};
  cv::cornerSubPix(grey, pts, cv::Size(5, 5), cv::Size(-1, -1),
                   cv::TermCriteria(cv::TermCriteria::EPS | cv::TermCriteria::COUNT, 50, 0.001));
  return {pts[0].x, pts[0].y};
}

TEST(JigSceneRender, CheckerCornersLandOnTheTruthPixels) {
  struct Case {
    double roll, turn, inclination, distance, blur;
  } cases[] = {{0, 0, 0, 430, 0}, {8, 0, 0, 400, 0}, {-6, 4, 7, 450, 1.0}, {0, -5, 0, 420, 0.6}};
  for (const Case& c : cases) {
    JigScene scene;
    scene.roll_deg = c.roll;
    scene.turn_deg = c.turn;
    scene.inclination_deg = c.inclination;
    scene.distance_mm = c.distance;
    scene.blur_sigma = c.blur;
    cv::Mat rgba;
    JigTruth truth;
    ASSERT_TRUE(fixtures::RenderJigScene(scene, rgba, truth));
    for (int i = 0; i < kMarkCount; ++i) {
      const cv::Point2d found = CornerNear(rgba, truth.marks[i] + cv::Point2d(1.4, -1.1));
      EXPECT_LT(Dist(found, truth.marks[i]), 0.2)
          << fixtures::kMarkNames[i] << " roll " << c.roll << " turn " << c.turn;
    }
  }
}

TEST(JigSceneRender, UpperLeftCellIsDarkUnlessInverted) {
  for (bool inverted : {false, true}) {
    JigScene scene;
    scene.inverted = inverted;
    cv::Mat rgba;
    JigTruth truth;
    ASSERT_TRUE(fixtures::RenderJigScene(scene, rgba, truth));
    const double cell = 0.5 * 4.0 * truth.focal_px / scene.distance_mm;  // half a 4 mm cell
    for (int i = 0; i < kMarkCount; ++i) {
      const cv::Point2d m = truth.marks[i];
      auto grey = [&](double dx, double dy) {
        const cv::Vec4b p = rgba.at<cv::Vec4b>(cvRound(m.y + dy), cvRound(m.x + dx));
        return (p[0] + p[1] + p[2]) / 3;
      };
      const bool ul_dark = grey(-cell, -cell) < 80 && grey(cell, cell) < 80;
      const bool ur_light = grey(cell, -cell) > 180 && grey(-cell, cell) > 180;
      if (!inverted) {
        EXPECT_TRUE(ul_dark && ur_light) << fixtures::kMarkNames[i];
      } else {
        EXPECT_TRUE(grey(-cell, -cell) > 180 && grey(cell, -cell) < 80) << fixtures::kMarkNames[i];
      }
    }
    EXPECT_TRUE(truth.inverted == inverted);
  }
}

TEST(JigSceneRender, PictureIsOpaqueRgbaAndDeterministicPerSeed) {
  JigScene scene;
  scene.blur_sigma = 1.0;
  scene.noise_sigma = 5;
  scene.light_gradient = 0.3;
  scene.seed = 7;
  cv::Mat a, b, c;
  JigTruth t;
  ASSERT_TRUE(fixtures::RenderJigScene(scene, a, t));
  ASSERT_TRUE(fixtures::RenderJigScene(scene, b, t));
  scene.seed = 8;
  ASSERT_TRUE(fixtures::RenderJigScene(scene, c, t));
  EXPECT_EQ(a.type(), CV_8UC4);
  EXPECT_EQ(a.size(), cv::Size(1080, 1920));
  std::vector<cv::Mat> channels;
  cv::split(a, channels);
  double lo = 0, hi = 0;
  cv::minMaxLoc(channels[3], &lo, &hi);
  EXPECT_EQ(lo, 255);
  EXPECT_EQ(cv::norm(a, b, cv::NORM_INF), 0);
  EXPECT_GT(cv::norm(a, c, cv::NORM_INF), 0);
  // The light runs from dim on the left to bright on the right of the plain wall.
  const cv::Vec4b left = a.at<cv::Vec4b>(100, 20), right = a.at<cv::Vec4b>(100, 1060);
  EXPECT_GT(right[0] - left[0], 60);
}

// A backdrop with a red dot on its right eye and a blue dot on its left eye.
cv::Mat DotBackdrop(cv::Point2d eyes[2]) {
  cv::Mat bd(200, 240, CV_8UC4, cv::Scalar(200, 200, 200, 255));
  eyes[0] = {100, 90};
  eyes[1] = {140, 92};
  cv::circle(bd, cv::Point(100, 90), 3, cv::Scalar(255, 0, 0, 255), cv::FILLED);
  cv::circle(bd, cv::Point(140, 92), 3, cv::Scalar(0, 0, 255, 255), cv::FILLED);
  return bd;
}

TEST(JigSceneRender, FittedBackdropPutsItsPupilsOnTheRenderedOnes) {
  for (bool mirror : {false, true}) {
    JigScene scene;
    scene.backdrop = DotBackdrop(scene.backdrop_eyes);
    scene.roll_deg = 5;
    scene.turn_deg = 2;
    scene.mirror = mirror;
    cv::Mat rgba;
    JigTruth truth;
    ASSERT_TRUE(fixtures::RenderJigScene(scene, rgba, truth));
    const cv::Vec4b right_eye = rgba.at<cv::Vec4b>(cvRound(truth.eyes[0].y), cvRound(truth.eyes[0].x));
    const cv::Vec4b left_eye = rgba.at<cv::Vec4b>(cvRound(truth.eyes[1].y), cvRound(truth.eyes[1].x));
    // Mirrored, the picture's left eye is the photograph's left eye, flipped.
    const int red = mirror ? 2 : 0, blue = mirror ? 0 : 2;
    EXPECT_GT(right_eye[red], 200) << "mirror " << mirror;
    EXPECT_LT(right_eye[blue], 60) << "mirror " << mirror;
    EXPECT_GT(left_eye[blue], 200) << "mirror " << mirror;
  }
}

TEST(JigSceneRender, RefusesScenesOutOfRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    void (*change)(JigScene&);
  } cases[] = {
      {"zero width", [](JigScene& s) { s.width = 0; }},
      {"huge height", [](JigScene& s) { s.height = 9000; }},
      {"narrow fov", [](JigScene& s) { s.fov_deg = 0.5; }},
      {"close distance", [](JigScene& s) { s.distance_mm = 40; }},
      {"negative blur", [](JigScene& s) { s.blur_sigma = -1; }},
      {"too much light", [](JigScene& s) { s.light_gradient = 1.5; }},
      {"grey backdrop", [](JigScene& s) { s.backdrop = cv::Mat(10, 10, CV_8UC1, cv::Scalar(0)); }},
      {"backdrop pupils on one point",
       [](JigScene& s) {
         s.backdrop = cv::Mat(10, 10, CV_8UC4, cv::Scalar(0, 0, 0, 255));
         s.backdrop_eyes[0] = s.backdrop_eyes[1] = {5, 5};
       }},
      {"head behind the camera",
       [](JigScene& s) {
         s.distance_mm = 60;
         s.turn_deg = 60;
       }},
  };
  for (const Case& c : cases) {
    JigScene scene;
    c.change(scene);
    cv::Mat rgba(4, 4, CV_8UC4);
    JigTruth truth;
    truth.width = 99;
    EXPECT_FALSE(fixtures::RenderJigScene(scene, rgba, truth)) << c.name;
    EXPECT_TRUE(rgba.empty()) << c.name;
    EXPECT_EQ(truth.width, 0) << c.name;
  }
  JigScene scene;
  scene.roll_deg = nan;
  JigTruth truth;
  EXPECT_FALSE(fixtures::ComputeJigTruth(scene, truth));
  EXPECT_TRUE(std::isnan(fixtures::ProjectToPicture(scene, {0, 0, -5}).x));
}

}  // namespace
