// The precise mark detector: its set-up, the local threshold from the four probes, the search's
// own lists and log lines.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "engine/capture_leveller.h"
#include "engine/detection_areas.h"
#include "engine/detection_elements.h"
#include "engine/precise_detection.h"
#include "tools/lib/jig_scene.h"

namespace {

cv::Mat Render(const fixtures::JigScene& scene) {
  cv::Mat rgba;
  fixtures::JigTruth truth;
  EXPECT_TRUE(fixtures::RenderJigScene(scene, rgba, truth));
  return rgba;
}

void InitForFrame(PreciseDetection& d, const cv::Mat& frame) {
  const DetectionAreas areas = DetectionAreas::ForFrame(frame.cols, frame.rows);
  ASSERT_TRUE(d.Init(frame.cols, frame.rows, 4 * frame.cols, Definition::detectionTypeDistance, &areas.capture, 2));
}

TEST(PreciseDetection, KeepsThePatternMultipleWithinOneToFour) {
  const struct { int given, kept; } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {2, 2}, {4, 4}, {7, 4}};
  PreciseDetection d;
  for (const auto& c : cases) {
    d.Init(1080, 1920, 4 * 1080, Definition::detectionTypeDistance, nullptr, c.given);
    EXPECT_EQ(d.PatternMultiple(), c.kept) << c.given;
  }
}

TEST(PreciseDetection, ClampsTheSearchRectangleToTheFrame) {
  PreciseDetection d;
  const DetectionAreas areas = DetectionAreas::ForFrame(1080, 1920);  // capture -60 .. 1140
  ASSERT_TRUE(d.Init(1080, 1920, 4 * 1080, Definition::detectionTypeDistance, &areas.capture, 2));
  EXPECT_EQ(d.SearchArea().left, 0);
  EXPECT_EQ(d.SearchArea().right, 1079);
  EXPECT_EQ(d.SearchArea().top, 667);
  EXPECT_EQ(d.SearchArea().bottom, 1200);

  // Without a rectangle the whole frame is searched.
  ASSERT_TRUE(d.Init(1080, 1920, 4 * 1080, Definition::detectionTypeDistance, nullptr, 2));
  EXPECT_EQ(d.SearchArea().left, 0);
  EXPECT_EQ(d.SearchArea().top, 0);
  EXPECT_EQ(d.SearchArea().right, 1080);
  EXPECT_EQ(d.SearchArea().bottom, 1920);
}

TEST(PreciseDetection, SetSlopeTakesOnlyTheLoadedKernels) {
  PreciseDetection d;
  EXPECT_TRUE(d.SetSlope(0));
  EXPECT_TRUE(d.SetSlope(2));
  EXPECT_FALSE(d.SetSlope(3));
  EXPECT_FALSE(d.SetSlope(-1));
}

// A 30 x 30 grey image holding one X-corner at (15, 15) whose quadrants have the given levels:
// upper right l1 and lower left l2 (light), upper left d1 and lower right d2 (dark). The scan's
// 14-pixel margin leaves one pixel to score, (14, 14), and its four probes lie wholly inside the
// four quadrants, so they read exactly these levels.
MyImageEx Quadrants(int l1, int l2, int d1, int d2) {
  std::vector<std::uint8_t> px(30 * 30);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      const bool right = x >= 15;
      const bool lower = y >= 15;
      px[30 * y + x] = static_cast<std::uint8_t>(lower ? (right ? d2 : l2) : (right ? l1 : d1));
    }
  }
  MyImageEx img;
  img.create(px.data(), 30, 30, 8, 30);
  return img;
}

TEST(PreciseDetection, LocalThresholdFromTheFourProbes) {
  const struct {
    const char* why;
    int l1, l2, d1, d2;
    bool corner;
  } cases[] = {
      {"light probes 25 apart", 100, 125, 40, 40, false},
      {"light probes 24 apart", 100, 124, 40, 40, true},
      {"dark probes 33 apart", 120, 120, 40, 73, false},
      {"dark probes 32 apart", 120, 120, 40, 72, true},
      {"contrast 28", 90, 95, 60, 62, false},
      {"threshold 80", 100, 110, 40, 60, true},
      {"threshold 140", 240, 250, 30, 40, true},
      {"light below 60", 59, 59, 10, 10, false},
      {"dark above 200", 255, 255, 201, 201, false},
      // t = 225 is lowered to 200, so the dark cells (200) count as light: no corner.
      {"threshold lowered to 200", 250, 250, 200, 200, false},
  };
  // Scale 1: a 1024-pixel-wide rectangle.
  PreciseDetection d;
  MERect rect;
  rect.SetRect(0, 0, 1023, 99);
  ASSERT_TRUE(d.Init(1024, 100, 4096, Definition::detectionTypeDistance, &rect, 2));
  MyImageEx scratch;
  ASSERT_TRUE(d.MakeGrayscaleImage(cv::Mat(100, 1024, CV_8UC4, cv::Scalar::all(0)), scratch));
  ASSERT_DOUBLE_EQ(d.DetectionScale(), 1.0);
  for (const auto& c : cases) {
    const MyImageEx grey = Quadrants(c.l1, c.l2, c.d1, c.d2);
    CSearchPoint found(90);
    const int n = d.SearchPatternVariable(&grey, &found, 60, 200);
    EXPECT_EQ(n > 0, c.corner) << c.why << ": " << n << " candidates";
  }
}

TEST(PreciseDetection, FourMarksAreTooFewToVerify) {
  // Four 2 x 2 checkers along a bar: four clusters, below the five a jig needs.
  cv::Mat frame(1920, 1080, CV_8UC4, cv::Scalar(200, 200, 200, 255));
  for (int i = 0; i < 4; ++i) {
    const int cx = 300 + 150 * i;
    const int cy = 960;
    frame(cv::Rect(cx - 15, cy - 15, 15, 15)).setTo(cv::Scalar(30, 30, 30, 255));
    frame(cv::Rect(cx, cy, 15, 15)).setTo(cv::Scalar(30, 30, 30, 255));
  }
  PreciseDetection d;
  std::vector<std::string> lines;
  d.SetLogSink([&](const std::string& line) { lines.push_back(line); });
  InitForFrame(d, frame);
  DetectionElements elements;
  EXPECT_EQ(d.Detection(elements, frame), 0);
  EXPECT_EQ(elements.GetSize(), 0);
  int finals = 0;
  for (const std::string& l : lines) {
    if (l.rfind("[Final Pattern : ", 0) == 0) ++finals;
    EXPECT_EQ(l.find("Result =>"), std::string::npos) << l;
  }
  EXPECT_EQ(finals, 4);
}

TEST(PreciseDetection, WritesItsLogLinesToTheSinkGiven) {
  const cv::Mat jig = Render(fixtures::JigScene{});
  PreciseDetection d;
  std::vector<std::string> lines;
  d.SetLogSink([&](const std::string& line) { lines.push_back(line); });
  InitForFrame(d, jig);
  DetectionElements elements;
  const int n = d.Detection(elements, jig);
  ASSERT_GT(n, 0);
  ASSERT_GE(lines.size(), 8u);
  // 1080 columns (clamped) and 534 rows at 1024 / 1080.
  EXPECT_EQ(lines[0], "[Ruler Detection] ** Start Ruler Detection (w=1024, h=506)");
  EXPECT_EQ(lines[1], "[Ruler Detection] ** Search Pattern.. (Try : 1)");
  EXPECT_EQ(lines[2].rfind("[Final Pattern : 0] ", 0), 0u) << lines[2];
  const int clusters = static_cast<int>(lines.size()) - 3;
  EXPECT_EQ(lines.back(), "[Ruler Detection] Try 1 Result => SearchPattern : " + std::to_string(clusters) +
                              ",  Verify : " + std::to_string(n));
}

TEST(PreciseDetection, OwnListsHoldOnlyTheLatestSearch) {
  const cv::Mat jig = Render(fixtures::JigScene{});
  PreciseDetection d;
  InitForFrame(d, jig);
  DetectionElements elements;
  const int first = d.Detection(elements, jig);
  ASSERT_GT(first, 0);
  EXPECT_EQ(d.Detection(elements, jig), first);
  EXPECT_EQ(elements.GetSize(), first);
  EXPECT_EQ(d.RulerOrg().GetSize(), first);
  EXPECT_EQ(d.RulerProcess().GetSize(), first);

  // The process copy holds the same marks truncated to whole pixels.
  double x = 0, y = 0, tx = 0, ty = 0;
  ASSERT_TRUE(d.RulerOrg().GetCenter(0, x, y));
  ASSERT_TRUE(d.RulerProcess().GetCenter(0, tx, ty));
  EXPECT_EQ(tx, static_cast<double>(static_cast<int>(x)));
  EXPECT_EQ(ty, static_cast<double>(static_cast<int>(y)));
}

// The capture samples its grey image through the levelling instead of rotating the picture; the
// jig scene searches the picture it levelled. Both find the same marks.
TEST(PreciseDetection, APictureLevelledOnTheFlyGivesTheMarksOfTheLevelledPicture) {
  for (const double roll : {-7.0, 0.0, 3.0}) {
    fixtures::JigScene scene;
    scene.roll_deg = roll;
    scene.blur_sigma = 0.8;
    scene.noise_sigma = 2.0;
    cv::Mat rgba;
    fixtures::JigTruth truth;
    ASSERT_TRUE(fixtures::RenderJigScene(scene, rgba, truth));
    CaptureLeveller leveller;
    ASSERT_TRUE(leveller.Prepare(
        rgba.size(), CaptureLeveller::RollDegrees(cv::Point2f(truth.marks[0]), cv::Point2f(truth.marks[4]))));
    cv::Mat levelled;
    ASSERT_TRUE(leveller.Level(rgba, levelled));
    PreciseDetection d;
    InitForFrame(d, rgba);
    DetectionElements onLevelled, onTheFly;
    ASSERT_GT(d.Detection(onLevelled, levelled), 0) << roll;
    ASSERT_GT(d.Detection(onTheFly, rgba, leveller.levelledToTaken()), 0) << roll;
    double x[2][5], y[2][5];
    const DetectionElements* both[2] = {&onLevelled, &onTheFly};
    for (int k = 0; k < 2; ++k) {
      both[k]->GetLeft(0, x[k][0], y[k][0]);
      both[k]->GetLeftSub(0, x[k][1], y[k][1]);
      both[k]->GetCenter(0, x[k][2], y[k][2]);
      both[k]->GetRightSub(0, x[k][3], y[k][3]);
      both[k]->GetRight(0, x[k][4], y[k][4]);
    }
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(x[1][i], x[0][i], 0.5) << roll << " mark " << i;
      EXPECT_NEAR(y[1][i], y[0][i], 0.5) << roll << " mark " << i;
    }
  }
  // Without a levelling the map path is the plain search.
  const cv::Mat jig = Render(fixtures::JigScene{});
  PreciseDetection d;
  InitForFrame(d, jig);
  DetectionElements plain, identity;
  ASSERT_GT(d.Detection(plain, jig), 0);
  ASSERT_EQ(d.Detection(identity, jig, CaptureLeveller().levelledToTaken()), plain.GetSize());
  double px = 0, py = 0, ix = 0, iy = 0;
  plain.GetCenter(0, px, py);
  identity.GetCenter(0, ix, iy);
  EXPECT_EQ(px, ix);
  EXPECT_EQ(py, iy);
}

}  // namespace
