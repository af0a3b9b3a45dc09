// The eye locator on drawn eyes whose pupil centre is known to a fraction of a pixel: the start
// it takes from the outline and the candidates, the iris-edge fit across lids, catch-lights,
// tones and gaze, and its refusals.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "engine/eye_locator.h"

namespace {

constexpr int kShift = 4;  // fixed-point bits of the drawn centres

cv::Point Fixed(cv::Point2f p) {
  return {static_cast<int>(std::lround(p.x * (1 << kShift))), static_cast<int>(std::lround(p.y * (1 << kShift)))};
}

int Length(float v) {
  return static_cast<int>(std::lround(v * (1 << kShift)));
}

// One drawn eye: an opening of half-width w with lids `upper` above and `lower` below its
// centre, an iris of radius r on the pupil, skin around it.
struct DrawnEye {
  cv::Point2f pupil{160.37f, 100.61f};
  cv::Point2f openingOffset{0, 0};  // opening centre minus pupil, px
  float w = 70, upper = 24, lower = 24, r = 30;
  int skin = 170, sclera = 228, iris = 80;
  bool catchLight = true;
  float catchLightAt = 0.45f;  // × r, up and to the left
  bool twoSteps = false;       // the iris's right edge shaded in two steps

  cv::Point2f OpeningCentre() const { return pupil + openingOffset; }

  cv::Mat Picture() const {
    cv::Mat grey(200, 320, CV_8UC1, cv::Scalar(skin));
    const cv::Point2f c = OpeningCentre();
    std::vector<cv::Point> outline;
    for (int i = 0; i <= 40; ++i) {
      const float u = -1 + i / 20.f;
      outline.push_back(Fixed(c + cv::Point2f(u * w, -upper * std::sqrt(1 - u * u))));
    }
    for (int i = 39; i > 0; --i) {
      const float u = -1 + i / 20.f;
      outline.push_back(Fixed(c + cv::Point2f(u * w, lower * std::sqrt(1 - u * u))));
    }
    cv::Mat layer(grey.size(), CV_8UC1, cv::Scalar(sclera));
    cv::circle(layer, Fixed(pupil), Length(r), cv::Scalar(iris), cv::FILLED, cv::LINE_AA, kShift);
    cv::circle(layer, Fixed(pupil), Length(0.3f * r), cv::Scalar(15), cv::FILLED, cv::LINE_AA, kShift);
    if (catchLight) {
      cv::circle(layer, Fixed(pupil + cv::Point2f(-0.6f, -0.8f) * (catchLightAt * r)), Length(0.08f * r),
                 cv::Scalar(250), cv::FILLED, cv::LINE_AA, kShift);
    }
    if (twoSteps) {
      // The outer fifth of the iris's right side, halfway to the white.
      cv::ellipse(layer, Fixed(pupil), cv::Size(Length(0.9f * r), Length(0.9f * r)), 0, -40, 40,
                  cv::Scalar((iris + sclera) / 2), static_cast<int>(std::lround(0.2f * r)), cv::LINE_AA, kShift);
    }
    cv::Mat mask(grey.size(), CV_8UC1, cv::Scalar(0));
    cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{outline}, cv::Scalar(255), cv::LINE_AA, kShift);
    layer.copyTo(grey, mask);
    cv::GaussianBlur(grey, grey, cv::Size(0, 0), 0.8);
    return grey;
  }

  // The six landmarks as the shape predictor places them: corners, lids at a third of the width.
  std::array<cv::Point2f, 6> Outline() const {
    const cv::Point2f c = OpeningCentre();
    const float s = std::sqrt(1 - 1 / 9.f);
    return {c + cv::Point2f(-w, 0), c + cv::Point2f(-w / 3, -upper * s), c + cv::Point2f(w / 3, -upper * s),
            c + cv::Point2f(w, 0),  c + cv::Point2f(w / 3, lower * s),   c + cv::Point2f(-w / 3, lower * s)};
  }
};

std::vector<EyeLocator::Candidate> Candidates(cv::Point2f pupil, cv::Point2f shift = {0, 0}) {
  // Two close to the pupil (or both shifted), one on the lid, one far off and one without a circle.
  return {{pupil + shift + cv::Point2f(1.5f, -1), 29},
          {pupil + shift + cv::Point2f(-2, 2), 31},
          {pupil + cv::Point2f(6, -24), 30},
          {pupil + cv::Point2f(-90, 40), 30},
          {{0, 0}, 0}};
}

}  // namespace

TEST(EyeLocator, FitsTheIrisEdgeOntoThePupilCentre) {
  struct Case {
    const char* name;
    DrawnEye eye;
    bool candidates;
    cv::Point2f shift{0, 0};  // of the two agreeing candidates, px
  };
  std::vector<Case> cases;
  auto add = [&cases](const char* name, bool candidates, auto&& change, cv::Point2f shift = {0, 0}) {
    Case c{name, DrawnEye{}, candidates, shift};
    change(c.eye);
    cases.push_back(c);
  };
  add("open eye, candidates", true, [](DrawnEye&) {});
  add("open eye, no candidates", false, [](DrawnEye&) {});
  add("droopy upper lid over the iris", true, [](DrawnEye& e) { e.upper = 16; });
  add("narrow opening, lids on both sides", false, [](DrawnEye& e) {
    e.upper = 18;
    e.lower = 20;
  });
  add("pupil low in the opening", true, [](DrawnEye& e) { e.openingOffset = {0, -5}; });
  add("looking aside", false, [](DrawnEye& e) { e.openingOffset = {-14, 0}; });
  add("dark iris, dark skin", true, [](DrawnEye& e) {
    e.skin = 70;
    e.sclera = 200;
    e.iris = 40;
  });
  add("catch-light on the iris", true, [](DrawnEye& e) { e.catchLightAt = 0.75f; });
  add("small iris far from the start", false, [](DrawnEye& e) {
    e.r = 24;
    e.openingOffset = {9, 3};
  });
  add("limbus shaded in two steps on one side", true, [](DrawnEye& e) { e.twoSteps = true; });
  // Half an iris radius off: no iris edge near their median, the fit starts from the contour.
  add("candidates agreeing off the iris", true, [](DrawnEye&) {}, {-16, 0});
  EyeLocator locator;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const cv::Mat picture = c.eye.Picture();
    const std::vector<EyeLocator::Candidate> candidates = Candidates(c.eye.pupil, c.shift);
    EyeLocator::Result r;
    ASSERT_TRUE(locator.Locate(picture, {0, 0}, c.eye.Outline(), c.candidates ? candidates.data() : nullptr,
                               c.candidates ? candidates.size() : 0, r));
    const bool fromCandidates = c.candidates && c.shift == cv::Point2f(0, 0);
    EXPECT_EQ(r.source, fromCandidates ? EyeLocator::Source::kCandidates : EyeLocator::Source::kContour);
    EXPECT_TRUE(r.refined);
    EXPECT_LT(cv::norm(r.point - c.eye.pupil), 0.3) << r.point;
    EXPECT_NEAR(r.irisRadius, c.eye.r, 1.5);
  }
}

TEST(EyeLocator, StartsFromTheMedianOfTheCandidatesThatAgreeWithTheOutline) {
  DrawnEye eye;
  const std::array<cv::Point2f, 6> outline = eye.Outline();
  const cv::Point2f centre = EyeLocator::ContourCentre(outline);
  EXPECT_LT(cv::norm(centre - eye.pupil), 1e-3);
  // Without a picture the start is the result: the median of those within one iris radius
  // (0.21 × 140 px), whatever the order; strays, circles of no radius and NaN do not count.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<EyeLocator::Candidate> candidates;
    cv::Point2f start;
    int agreeing;
  };
  const Case cases[] = {
      {"three agree",
       {{centre + cv::Point2f(10, 4), 20}, {centre + cv::Point2f(2, -1), 20}, {centre + cv::Point2f(-3, 2), 20}},
       centre + cv::Point2f(2, 2),
       3},
      {"two agree, the median is their middle",
       {{centre + cv::Point2f(4, 2), 20}, {centre + cv::Point2f(-2, 0), 20}, {centre + cv::Point2f(80, 0), 20}},
       centre + cv::Point2f(1, 1),
       2},
      {"one agrees: the contour centre",
       {{centre + cv::Point2f(4, 2), 20}, {centre + cv::Point2f(4, 2), 0}, {{nan, nan}, 20}},
       centre,
       1},
      {"none", {}, centre, 0},
  };
  EyeLocator locator;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EyeLocator::Result r;
    ASSERT_TRUE(locator.Locate(cv::Mat(), {0, 0}, outline, c.candidates.data(), c.candidates.size(), r));
    EXPECT_EQ(r.agreeing, c.agreeing);
    EXPECT_LT(cv::norm(r.start - c.start), 1e-4) << r.start;
    EXPECT_EQ(r.point, r.start);
    EXPECT_FALSE(r.refined);
  }
}

TEST(EyeLocator, SamePointOnACutAsOnTheWholePictureAndEveryTime) {
  DrawnEye eye;
  const cv::Mat picture = eye.Picture();
  const std::vector<EyeLocator::Candidate> candidates = Candidates(eye.pupil);
  EyeLocator locator;
  EyeLocator::Result whole, again, cut;
  ASSERT_TRUE(locator.Locate(picture, {0, 0}, eye.Outline(), candidates.data(), candidates.size(), whole));
  ASSERT_TRUE(locator.Locate(picture, {0, 0}, eye.Outline(), candidates.data(), candidates.size(), again));
  const cv::Rect around(10, 5, 300, 190);
  ASSERT_TRUE(locator.Locate(picture(around), around.tl(), eye.Outline(), candidates.data(), candidates.size(), cut));
  EXPECT_EQ(whole.point, again.point);
  EXPECT_EQ(whole.point, cut.point);
  EXPECT_TRUE(whole.refined);
}

TEST(EyeLocator, RefusesUnusableLandmarksAndKeepsTheStartWithoutAnIris) {
  DrawnEye eye;
  std::array<cv::Point2f, 6> nan = eye.Outline();
  nan[4].y = std::numeric_limits<float>::quiet_NaN();
  std::array<cv::Point2f, 6> pinched = eye.Outline();
  pinched[3] = pinched[0] + cv::Point2f(4, 0);  // corners 4 px apart: no iris radius
  EyeLocator locator;
  EyeLocator::Result r;
  for (const auto& outline : {nan, pinched}) {
    EXPECT_FALSE(locator.Locate(eye.Picture(), {0, 0}, outline, nullptr, 0, r));
    EXPECT_EQ(r.source, EyeLocator::Source::kNone);
  }
  // A plain picture, one of another type and one that does not reach the eye: no fit.
  const cv::Mat plain(200, 320, CV_8UC1, cv::Scalar(128));
  const cv::Mat colour(200, 320, CV_8UC3, cv::Scalar(128, 128, 128));
  const cv::Mat elsewhere = eye.Picture();
  for (const auto& [picture, origin] : {std::pair{plain, cv::Point(0, 0)}, std::pair{colour, cv::Point(0, 0)},
                                        std::pair{elsewhere, cv::Point(2000, 2000)}}) {
    ASSERT_TRUE(locator.Locate(picture, origin, eye.Outline(), nullptr, 0, r));
    EXPECT_FALSE(r.refined);
    EXPECT_EQ(r.point, EyeLocator::ContourCentre(eye.Outline()));
  }
}
