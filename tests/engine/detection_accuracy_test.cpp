// The two mark detectors on rendered captures of the jig: where they find it and where they must
// not. Frames are the app's portrait 1080 x 1920, laid out with the jig preview's detection areas.
#include <cmath>
#include <ostream>
#include <string>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/detection_areas.h"
#include "engine/detection_elements.h"
#include "engine/precise_detection.h"
#include "engine/preview_detection.h"
#include "tools/lib/jig_scene.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr double kPreviewTolerancePx = 5.0;
constexpr double kPreciseTolerancePx = 1.5;

struct Marks {
  bool found = false;
  cv::Point2d at[fixtures::kMarkCount];
};

// Runs the preview the way the jig preview does, frame after frame on the same picture, until a
// frame finds the jig itself (not the held ruler of the frame before). Five frames let the
// threshold cycler try each of its levels once.
Marks RunPreview(const cv::Mat& rgba, int frames = 5) {
  const DetectionAreas areas = DetectionAreas::ForFrame(rgba.cols, rgba.rows);
  PreviewDetection preview;
  EXPECT_TRUE(preview.Init(rgba.cols, rgba.rows, 4 * rgba.cols, Definition::detectionTypeDistance, areas.preview));
  Marks m;
  for (int i = 0; i < frames && !m.found; ++i) {
    preview.Detection(rgba, -1);
    if (preview.GetLastSearchStatus() != 5) continue;
    tagRulerExInfo ruler;
    m.found = preview.GetRuler(0, ruler);
    for (int k = 0; k < fixtures::kMarkCount; ++k) m.at[k] = {ruler.dbX[k], ruler.dbY[k]};
  }
  return m;
}

Marks RunPrecise(const cv::Mat& rgba) {
  const DetectionAreas areas = DetectionAreas::ForFrame(rgba.cols, rgba.rows);
  PreciseDetection precise;
  EXPECT_TRUE(precise.Init(rgba.cols, rgba.rows, 4 * rgba.cols, Definition::detectionTypeDistance, &areas.capture, 2));
  DetectionElements elements(Definition::detectionTypeDistance);
  Marks m;
  m.found = precise.Detection(elements, rgba) > 0;
  if (!m.found) return m;
  elements.GetLeft(0, m.at[0].x, m.at[0].y);
  elements.GetLeftSub(0, m.at[1].x, m.at[1].y);
  elements.GetCenter(0, m.at[2].x, m.at[2].y);
  elements.GetRightSub(0, m.at[3].x, m.at[3].y);
  elements.GetRight(0, m.at[4].x, m.at[4].y);
  return m;
}

struct Pose {
  const char* name;
  double distance_mm, turn_deg, roll_deg, blur, noise, light;
};

// Names the pose in test output instead of dumping its bytes.
void PrintTo(const Pose& p, std::ostream* os) {
  *os << p.name;
}

// A lean sweep over the capture window: distance 40 to 45 cm, turn and roll at their ends,
// blur and noise up to the worst a phone preview shows, uneven light.
const Pose kPoses[] = {
    {"frontal_43cm", 430, 0, 0, 0.0, 0.0, 0.0},       {"near_40cm", 400, 0, 0, 0.6, 2.0, 0.0},
    {"far_45cm", 450, 0, 0, 0.6, 2.0, 0.0},           {"turn_left", 420, -5, 0, 0.8, 3.0, 0.0},
    {"turn_right", 440, 5, 0, 0.8, 3.0, 0.0},         {"roll_down", 430, 0, 10, 0.8, 3.0, 0.0},
    {"roll_up", 430, 0, -10, 0.8, 3.0, 0.0},          {"turn_and_roll", 410, 5, -10, 1.0, 4.0, 0.2},
    {"blur_noise", 430, -3, 6, 1.2, 6.0, 0.0},        {"uneven_light", 440, 2, -4, 1.0, 4.0, 0.4},
    {"far_rolled_noisy", 450, -5, 10, 1.2, 6.0, 0.3}, {"near_turned_blurred", 400, 4, -7, 1.2, 5.0, 0.2},
};

class DetectorsFindJig : public ::testing::TestWithParam<Pose> {};

TEST_P(DetectorsFindJig, MarksLieNearTheTruth) {
  const Pose& p = GetParam();
  fixtures::JigScene scene;
  scene.width = kWidth;
  scene.height = kHeight;
  scene.distance_mm = p.distance_mm;
  scene.turn_deg = p.turn_deg;
  scene.roll_deg = p.roll_deg;
  scene.blur_sigma = p.blur;
  scene.noise_sigma = p.noise;
  scene.light_gradient = p.light;
  scene.light_angle_deg = 30;
  cv::Mat rgba;
  fixtures::JigTruth truth;
  ASSERT_TRUE(fixtures::RenderJigScene(scene, rgba, truth));

  const Marks preview = RunPreview(rgba);
  ASSERT_TRUE(preview.found);
  const Marks precise = RunPrecise(rgba);
  ASSERT_TRUE(precise.found);
  for (int k = 0; k < fixtures::kMarkCount; ++k) {
    const double dp = cv::norm(preview.at[k] - truth.marks[k]);
    const double dq = cv::norm(precise.at[k] - truth.marks[k]);
    EXPECT_LE(dp, kPreviewTolerancePx) << fixtures::kMarkNames[k] << " preview at " << preview.at[k] << " truth "
                                       << truth.marks[k];
    EXPECT_LE(dq, kPreciseTolerancePx) << fixtures::kMarkNames[k] << " precise at " << precise.at[k] << " truth "
                                       << truth.marks[k];
  }
}

INSTANTIATE_TEST_SUITE_P(Poses, DetectorsFindJig, ::testing::ValuesIn(kPoses),
                         [](const ::testing::TestParamInfo<Pose>& info) { return std::string(info.param.name); });

// A light RGBA frame with a checkerboard of cols x rows squares of side px, centred on centre;
// the upper-left square is dark, so every second inner corner has the jig marks' orientation.
cv::Mat Checkerboard(int cols, int rows, int side, cv::Point centre) {
  cv::Mat rgba(kHeight, kWidth, CV_8UC4, cv::Scalar(200, 200, 200, 255));
  const int left = centre.x - cols * side / 2;
  const int top = centre.y - rows * side / 2;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const bool dark = (r + c) % 2 == 0;
      cv::rectangle(rgba, cv::Rect(left + c * side, top + r * side, side, side),
                    dark ? cv::Scalar(30, 30, 30, 255) : cv::Scalar(230, 230, 230, 255), cv::FILLED);
    }
  }
  return rgba;
}

cv::Mat FacePhoto() {
  cv::Mat bgr = cv::imread(std::string(KESTRALON_TEST_DATA) + "/astronaut.png", cv::IMREAD_COLOR);
  EXPECT_FALSE(bgr.empty());
  if (bgr.empty()) return cv::Mat(kHeight, kWidth, CV_8UC4, cv::Scalar(0, 0, 0, 255));
  // Cover the portrait frame: scale the square photo to the frame height, crop the middle.
  cv::Mat scaled;
  cv::resize(bgr, scaled, cv::Size(kHeight, kHeight), 0, 0, cv::INTER_LINEAR);
  cv::Mat rgba;
  cv::cvtColor(scaled(cv::Rect((kHeight - kWidth) / 2, 0, kWidth, kHeight)), rgba, cv::COLOR_BGR2RGBA);
  return rgba;
}

cv::Mat Noise() {
  cv::Mat rgba(kHeight, kWidth, CV_8UC4);
  cv::RNG rng(7);
  rng.fill(rgba, cv::RNG::UNIFORM, 0, 256);
  rgba.forEach<cv::Vec4b>([](cv::Vec4b& p, const int*) { p[3] = 255; });
  return rgba;
}

cv::Mat InvertedJig() {
  fixtures::JigScene scene;
  scene.inverted = true;
  cv::Mat rgba;
  fixtures::JigTruth truth;
  EXPECT_TRUE(fixtures::RenderJigScene(scene, rgba, truth));
  return rgba;
}

TEST(DetectorsFindNoJig, OnFramesWithoutOne) {
  const struct {
    const char* name;
    cv::Mat frame;
  } cases[] = {
      {"blank", cv::Mat(kHeight, kWidth, CV_8UC4, cv::Scalar(128, 128, 128, 255))},
      {"noise", Noise()},
      {"checkerboard 9 x 7", Checkerboard(9, 7, 50, {540, 880})},
      {"face photo", FacePhoto()},
      {"inverted jig", InvertedJig()},
  };
  for (const auto& c : cases) {
    // Ten frames: the preview's threshold cycler tries every level twice.
    EXPECT_FALSE(RunPreview(c.frame, 10).found) << c.name;
    EXPECT_FALSE(RunPrecise(c.frame).found) << c.name;
  }
}

// Known behaviour: a board with 13 or more inner corners in a row holds five corners of the jig
// orientation at the jig's spacing (corners 0, 4, 6, 8 and 12 of a row), so it passes the
// verification as a jig. Nothing in the detectors tells a jig from such a board.
TEST(DetectorsFindJig, AcceptWideCheckerboardAsKnownBehaviour) {
  const cv::Mat board = Checkerboard(15, 5, 50, {540, 880});
  EXPECT_TRUE(RunPreview(board).found);
  EXPECT_TRUE(RunPrecise(board).found);
}

}  // namespace
