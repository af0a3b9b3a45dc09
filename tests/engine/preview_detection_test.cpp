// The preview mark detector: its set-up for a detection rectangle, the held ruler, the forced
// threshold, the near mode and where it reports the marks.
#include <cmath>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include "engine/detection_areas.h"
#include "engine/preview_detection.h"
#include "tools/lib/jig_scene.h"

namespace {

cv::Mat Render(const fixtures::JigScene& scene, fixtures::JigTruth* truthOut = nullptr) {
  cv::Mat rgba;
  fixtures::JigTruth truth;
  EXPECT_TRUE(fixtures::RenderJigScene(scene, rgba, truth));
  if (truthOut != nullptr) *truthOut = truth;
  return rgba;
}

void InitForFrame(PreviewDetection& d, const cv::Mat& frame,
                  Definition::DetectionType mode = Definition::detectionTypeDistance) {
  const DetectionAreas areas = DetectionAreas::ForFrame(frame.cols, frame.rows);
  ASSERT_TRUE(d.Init(frame.cols, frame.rows, 4 * frame.cols, mode, areas.preview));
}

TEST(PreviewDetection, ScalesTheDetectionRectangleTo300PixelsWide) {
  PreviewDetection d;
  const DetectionAreas areas = DetectionAreas::ForFrame(1080, 1920);
  ASSERT_TRUE(d.Init(1080, 1920, 4 * 1080, Definition::detectionTypeDistance, areas.preview));
  EXPECT_DOUBLE_EQ(d.DetectionScale(), 300.0 / 801);
  EXPECT_EQ(d.GrayImage().width(), 300);
  EXPECT_EQ(d.GrayImage().height(), 149);  // 400 rows x 300 / 801, truncated

  // The scaled width is a truncated product: 300 / 562 x 562 falls just below 300 in double
  // precision, 300 / 451 x 451 does not.
  const struct { int width, greyWidth; } cases[] = {{451, 300}, {562, 299}, {300, 300}};
  for (const auto& c : cases) {
    MERect rect;
    rect.SetRect(100, 100, 100 + c.width - 1, 300);
    ASSERT_TRUE(d.Init(1080, 1920, 0, Definition::detectionTypeDistance, rect));
    EXPECT_EQ(d.GrayImage().width(), c.greyWidth) << c.width;
  }

  // The side mode scales by height instead: 200 pixels high.
  ASSERT_TRUE(d.Init(1080, 1920, 0, Definition::detectionTypeSide, areas.preview));
  EXPECT_DOUBLE_EQ(d.DetectionScale(), 200.0 / 400);
  EXPECT_EQ(d.GrayImage().height(), 200);
  EXPECT_EQ(d.GrayImage().width(), 400);
}

TEST(PreviewDetection, HoldsAFoundRulerForOneFrame) {
  const cv::Mat jig = Render(fixtures::JigScene{});
  const cv::Mat blank(jig.rows, jig.cols, CV_8UC4, cv::Scalar(128, 128, 128, 255));
  PreviewDetection d;
  InitForFrame(d, jig);
  ASSERT_GT(d.Detection(jig, -1), 0);
  EXPECT_EQ(d.GetLastSearchStatus(), 5);
  tagRulerExInfo found;
  ASSERT_TRUE(d.GetRuler(0, found));

  EXPECT_EQ(d.Detection(blank, -1), 1);
  EXPECT_EQ(d.GetLastSearchStatus(), 0);
  tagRulerExInfo held;
  ASSERT_TRUE(d.GetRuler(0, held));
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(held.dbX[k], found.dbX[k]);
    EXPECT_EQ(held.dbY[k], found.dbY[k]);
  }

  EXPECT_EQ(d.Detection(blank, -1), 0);
  tagRulerExInfo none;
  EXPECT_FALSE(d.GetRuler(0, none));
  EXPECT_FALSE(none.bReady);
}

TEST(PreviewDetection, GivenThresholdOverridesTheCycler) {
  // The whole picture squeezed into grey levels 120..136: only a threshold near 128 tells the
  // checkers' dark cells from their light ones; none of the cycler's five levels does.
  cv::Mat jig = Render(fixtures::JigScene{});
  jig.forEach<cv::Vec4b>([](cv::Vec4b& p, const int*) {
    for (int c = 0; c < 3; ++c) p[c] = static_cast<uchar>(120 + p[c] * 16 / 255);
  });
  PreviewDetection cycled;
  InitForFrame(cycled, jig);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(cycled.Detection(jig, -1), 0) << "frame " << i;

  PreviewDetection forced;
  InitForFrame(forced, jig);
  EXPECT_GT(forced.Detection(jig, 128), 0);
  // Values outside 0..255 fall back to the cycler.
  EXPECT_EQ(forced.Detection(jig, 256), 1);  // the previous find, held
  EXPECT_EQ(forced.Detection(jig, -1), 0);
}

TEST(PreviewDetection, NearModeLooksForTheOppositeChecker) {
  fixtures::JigScene inverted;
  inverted.inverted = true;
  const cv::Mat normalJig = Render(fixtures::JigScene{});
  const cv::Mat invertedJig = Render(inverted);

  PreviewDetection near;
  InitForFrame(near, invertedJig, Definition::detectionTypeNear);
  int found = 0;
  for (int i = 0; i < 5 && found <= 0; ++i) found = near.Detection(invertedJig, -1);
  EXPECT_GT(found, 0);
  EXPECT_EQ(near.GetLastSearchStatus(), 5);

  InitForFrame(near, normalJig, Definition::detectionTypeNear);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(near.Detection(normalJig, -1), 0);
}

TEST(PreviewDetection, ReportsMarksOneScaledPixelLeftOfTheirCorners) {
  // A 300-pixel-wide rectangle searches at scale 1, so the offset is one frame pixel.
  fixtures::JigScene scene;
  scene.width = 1280;
  scene.height = 720;
  fixtures::JigTruth truth;
  const cv::Mat jig = Render(scene, &truth);
  MERect rect;
  rect.SetRect(490, 285, 789, 434);
  PreviewDetection d;
  ASSERT_TRUE(d.Init(1280, 720, 4 * 1280, Definition::detectionTypeDistance, rect));
  ASSERT_DOUBLE_EQ(d.DetectionScale(), 1.0);
  ASSERT_GT(d.Detection(jig, -1), 0);
  tagRulerExInfo ruler;
  ASSERT_TRUE(d.GetRuler(0, ruler));
  double dx = 0;
  double dy = 0;
  for (int k = 0; k < 5; ++k) {
    dx += ruler.dbX[k] - truth.marks[k].x;
    dy += ruler.dbY[k] - truth.marks[k].y;
  }
  // Both axes share the grid's half-pixel bias; x carries the one column more.
  EXPECT_NEAR(dx / 5 - dy / 5, -1.0, 0.35);
}

TEST(PreviewDetection, RemoveForgetsTheSetUp) {
  const cv::Mat jig = Render(fixtures::JigScene{});
  PreviewDetection d;
  InitForFrame(d, jig);
  ASSERT_GT(d.Detection(jig, -1), 0);
  d.Remove();
  EXPECT_TRUE(d.GrayImage().isNull());
  EXPECT_EQ(d.SearchArea().left, -1);
  EXPECT_EQ(d.Detection(jig, -1), -1);
  tagRulerExInfo ruler;
  EXPECT_FALSE(d.GetRuler(0, ruler));
}

}  // namespace
