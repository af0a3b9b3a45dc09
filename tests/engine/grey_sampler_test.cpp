// The grey sampler against a plain bilinear interpolation in double precision on random pictures
// and maps (rotated, scaled, reaching past the picture's edges), and its refusals.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "engine/grey_sampler.h"

namespace {

// Bilinear grey at (x, y), 0 for neighbours outside the picture.
double Reference(const cv::Mat& grey, double x, double y) {
  // Floor rather than a cast, which rounds toward zero, keeps fx in [0, 1) left of the picture
  // too: x = -0.25 gives x0 = -1 and fx = 0.75.
  const int x0 = static_cast<int>(std::floor(x));
  const int y0 = static_cast<int>(std::floor(y));
  const double fx = x - x0, fy = y - y0;
  auto at = [&](int c, int r) {
    // The range check comes before the read, so border points fade toward black: at x = -0.25 on a
    // row inside, an edge pixel of 200 yields 150.
    return c < 0 || r < 0 || c >= grey.cols || r >= grey.rows ? 0.0 : grey.at<std::uint8_t>(r, c);
  };
  return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
         (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
}

// The matrix takes an output pixel to a picture position, so scale is the step in picture pixels
// per output pixel.
cv::Matx23d RotationAndScale(double degrees, double scale, double tx, double ty) {
  const double a = degrees * CV_PI / 180;
  return {scale * std::cos(a), -scale * std::sin(a), tx, scale * std::sin(a), scale * std::cos(a), ty};
}

TEST(GreySampler, FollowsBilinearInterpolationWithinOneGreyLevel) {
  // Noise blurred as a camera's optics blur it: neighbours differ by tens of grey levels.
  cv::Mat rgba(180, 240, CV_8UC4);
  // The fixed seed gives the same picture on every run, so a failure can be repeated.
  cv::RNG rng(11);
  rng.fill(rgba, cv::RNG::UNIFORM, 0, 256);
  cv::GaussianBlur(rgba, rgba, cv::Size(0, 0), 0.8);
  cv::Mat grey;
  cv::cvtColor(rgba, grey, cv::COLOR_RGBA2GRAY);
  struct Case {
    const char* what;
    cv::Matx23d map;
    cv::Size size;
  };
  const Case cases[] = {
      {"levelling by 2 degrees, scaled as the capture", RotationAndScale(2, 1.0537, 3.2, 10.7), {203, 150}},
      {"steep and shrinking", RotationAndScale(-22, 0.6, 40, 60), {101, 77}},
      {"enlarging", RotationAndScale(9, 1.9, 5.5, 2.25), {61, 45}},
      {"reaching past every edge", RotationAndScale(30, 1.3, -50, -40), {250, 190}},
      {"wholly outside", RotationAndScale(0, 1, 1000, 1000), {17, 9}},
  };
  GreySampler sampler;
  for (const Case& c : cases) {
    // The 7 exposes pixels the sampler leaves unwritten: wholly outside the picture the reference
    // is 0, and a leftover 7 exceeds the allowed difference of 1.
    cv::Mat out(c.size, CV_8UC1, cv::Scalar(7));
    ASSERT_TRUE(sampler.Sample(rgba, c.map, out)) << c.what;
    double worst = 0;
    for (int v = 0; v < out.rows; ++v) {
      for (int u = 0; u < out.cols; ++u) {
        const double x = c.map(0, 0) * u + c.map(0, 1) * v + c.map(0, 2);
        const double y = c.map(1, 0) * u + c.map(1, 1) * v + c.map(1, 2);
        // Whole coordinates are pixel centres here, with no half-pixel shift between the map and
        // the reference.
        worst = std::max(worst, std::abs(out.at<std::uint8_t>(v, u) - Reference(grey, x, y)));
      }
    }
    EXPECT_LE(worst, 1.0) << c.what;
  }
}

TEST(GreySampler, WholePixelShiftsCopyTheGreyPicture) {
  cv::Mat rgba(40, 50, CV_8UC4);
  cv::RNG rng(3);
  rng.fill(rgba, cv::RNG::UNIFORM, 0, 256);
  cv::Mat grey;
  cv::cvtColor(rgba, grey, cv::COLOR_RGBA2GRAY);
  cv::Mat out(30, 37, CV_8UC1);
  GreySampler sampler;
  // Output (u, v) reads picture (u + 6, v + 4), columns 6 to 42 and rows 4 to 33 of a 50 by 40
  // picture. No border is touched and both fractions are 0, so equality can be exact.
  ASSERT_TRUE(sampler.Sample(rgba, cv::Matx23d(1, 0, 6, 0, 1, 4), out));
  EXPECT_EQ(cv::norm(out, grey(cv::Rect(6, 4, 37, 30)), cv::NORM_INF), 0.0);
}

TEST(GreySampler, RefusesWhatItCannotSampleAndLeavesTheGreyImage) {
  const cv::Mat rgba(20, 20, CV_8UC4, cv::Scalar::all(200));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  GreySampler sampler;
  cv::Mat out(10, 10, CV_8UC1, cv::Scalar(7));
  const cv::Matx23d identity(1, 0, 0, 0, 1, 0);
  EXPECT_FALSE(sampler.Sample(cv::Mat(), identity, out));
  EXPECT_FALSE(sampler.Sample(cv::Mat(20, 20, CV_8UC3), identity, out));
  EXPECT_FALSE(sampler.Sample(rgba, cv::Matx23d(1, 0, nan, 0, 1, 0), out));
  EXPECT_FALSE(sampler.Sample(rgba, cv::Matx23d(inf, 0, 0, 0, 1, 0), out));
  // Ten output columns at this step would span x from 0 to 90000 in a picture 20 wide.
  EXPECT_FALSE(sampler.Sample(rgba, cv::Matx23d(1e4, 0, 0, 0, 1, 0), out));  // reads far too wide a part
  // Finite, but beyond the range of a 32-bit int, so a finiteness check alone would not catch it.
  EXPECT_FALSE(sampler.Sample(rgba, cv::Matx23d(1, 0, 1e12, 0, 1, 0), out));
  // Checked once after all six refusals, so a write by any one of them shows here.
  EXPECT_EQ(cv::countNonZero(out != 7), 0);
  cv::Mat empty;
  // The caller must allocate the output as 8-bit grey; an empty one is refused, not created.
  EXPECT_FALSE(sampler.Sample(rgba, identity, empty));
  cv::Mat wide(10, 10, CV_16UC1);
  EXPECT_FALSE(sampler.Sample(rgba, identity, wide));
}

}  // namespace
