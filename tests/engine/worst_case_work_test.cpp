// The mark detectors on the worst pictures (tools/lib/clutter_frames.h): the work they do is
// bounded by counts, not by time, and the jig is still found when clutter stands near it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/capture_measurement.h"
#include "engine/detection_areas.h"
#include "engine/detection_elements.h"
#include "engine/lattice_filter.h"
#include "engine/precise_detection.h"
#include "engine/preview_detection.h"
#include "tools/lib/clutter_frames.h"
#include "tools/lib/jig_scene.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

const std::vector<fixtures::ClutterFrame>& WorstFrames() {
  static const std::vector<fixtures::ClutterFrame> frames =
      fixtures::WorstCaseFrames(kWidth, kHeight, KESTRALON_SOURCE_DIR "/tests/tools/data/astronaut.png");
  return frames;
}

// Every worst-case frame: the list never holds more than its cap, the grade index is never built
// while the detectors fill it (building it per add made a checked strip cost seconds), the
// verifier's pairs stay within the square of the candidate list and every pixel scored costs
// at most the five (preview) or four (capture) kernel positions.
TEST(WorstCaseFrames, DetectorWorkIsBounded) {
  const DetectionAreas areas = DetectionAreas::ForFrame(kWidth, kHeight);
  ASSERT_GE(WorstFrames().size(), 20u);
  long long mostHypotheses = 0;
  for (const fixtures::ClutterFrame& f : WorstFrames()) {
    PreviewDetection preview;
    ASSERT_TRUE(preview.Init(kWidth, kHeight, 4 * kWidth, Definition::detectionTypeDistance, areas.preview));
    const long long scanned =
        ((preview.GrayImage().width() - 22) / 2 + 1) * ((preview.GrayImage().height() - 22) / 2 + 1);
    for (int i = 0; i < 5; ++i) {  // the cycler's five levels
      preview.Detection(f.rgba, -1);
      EXPECT_LE(preview.Hypotheses().GetSize(), DetectionElements::MAX_ELEMENTS) << f.name;
      EXPECT_EQ(preview.Hypotheses().IndexBuilds(), 0) << f.name;
      EXPECT_LE(preview.VerifyWork().pairs, 15 * 15) << f.name;  // halves of 30 clusters
      EXPECT_LE(preview.KernelScores(), 5 * scanned) << f.name;
      mostHypotheses = std::max(mostHypotheses, preview.VerifyWork().hypotheses);
    }

    PreciseDetection precise;
    ASSERT_TRUE(precise.Init(kWidth, kHeight, 4 * kWidth, Definition::detectionTypeDistance, &areas.capture, 2));
    DetectionElements elements;
    const int n = precise.Detection(elements, f.rgba);
    EXPECT_LE(n, precise.VerifyWork().hypotheses) << f.name;
    EXPECT_LE(elements.GetSize(), DetectionElements::MAX_ELEMENTS) << f.name;
    EXPECT_EQ(elements.IndexBuilds(), 0) << f.name;
    EXPECT_EQ(precise.RulerOrg().GetSize(), elements.GetSize()) << f.name;
    EXPECT_LE(precise.VerifyWork().pairs, 45 * 45) << f.name;  // halves of 90 clusters
    const long long scannedGrey =
        (precise.GrayImage().width() - 28) / 2 * ((precise.GrayImage().height() - 28) / 2 + 1);
    EXPECT_LE(precise.KernelScores(), 4 * scannedGrey) << f.name;
    mostHypotheses = std::max(mostHypotheses, precise.VerifyWork().hypotheses);
  }
  // The set holds a frame that offers more hypotheses than the list keeps.
  EXPECT_GT(mostHypotheses, DetectionElements::MAX_ELEMENTS);
}

// A checked strip offers thousands of hypotheses: the list keeps the strongest, in the order
// found, and all three lists of the precise detector agree.
TEST(WorstCaseFrames, FullListKeepsTheBestGradedInTheOrderFound) {
  const auto it = std::find_if(WorstFrames().begin(), WorstFrames().end(),
                               [](const fixtures::ClutterFrame& f) { return f.name == "checker_strip_12"; });
  ASSERT_NE(it, WorstFrames().end());
  const DetectionAreas areas = DetectionAreas::ForFrame(kWidth, kHeight);
  PreciseDetection precise;
  ASSERT_TRUE(precise.Init(kWidth, kHeight, 4 * kWidth, Definition::detectionTypeDistance, &areas.capture, 2));
  DetectionElements elements;
  ASSERT_GT(precise.Detection(elements, it->rgba), DetectionElements::MAX_ELEMENTS);
  ASSERT_EQ(elements.GetSize(), DetectionElements::MAX_ELEMENTS);
  EXPECT_GT(elements.Overflow(), 0);
  EXPECT_EQ(precise.RulerOrg().GetSize(), elements.GetSize());
  for (int i = 0; i < elements.GetSize(); ++i) EXPECT_EQ(precise.RulerOrg().GetGrade(i), elements.GetGrade(i));
  EXPECT_EQ(elements.IndexBuilds(), 0);
  // The weakest kept is at least as strong as anything dropped: the index, built once when read,
  // puts the strongest first.
  const double strongest = elements.GetGrade(elements.GetGradeIndex(0));
  const double weakest = elements.GetGrade(elements.GetGradeIndex(elements.GetSize() - 1));
  EXPECT_GE(strongest, weakest);
  EXPECT_EQ(elements.IndexBuilds(), 1);
}

// Clutter near the jig: a checked background or headband above the bar, a patterned collar
// below it. The preview still finds the jig (within the few pixels of its one-scaled-pixel
// offset) and the capture finds its marks within a pixel.
TEST(JigWithClutter, PreviewAndCaptureStillFindTheJig) {
  fixtures::JigScene scene;
  scene.blur_sigma = 0.8;
  scene.noise_sigma = 3.0;
  fixtures::JigTruth truth;
  const std::vector<fixtures::ClutterFrame> frames = fixtures::JigWithClutterFrames(scene, truth);
  ASSERT_EQ(frames.size(), 9u);
  for (const fixtures::ClutterFrame& f : frames) {
    CaptureMeasurement capture;
    ASSERT_TRUE(capture.Init(kWidth, kHeight, 60.f));
    ASSERT_TRUE(capture.FindPreviewJig(f.rgba)) << f.name;
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(capture.previewMarks()[i].x, truth.marks[i].x, 5.0) << f.name << " mark " << i;
      EXPECT_NEAR(capture.previewMarks()[i].y, truth.marks[i].y, 5.0) << f.name << " mark " << i;
    }
    ASSERT_GT(capture.Capture(f.rgba), 0) << f.name;
    for (int i = 0; i < 5; ++i) {
      const cv::Point2f p = capture.leveller().MapToCaptured(capture.levelledMarks()[i]);
      EXPECT_NEAR(p.x, truth.marks[i].x, 1.0) << f.name << " mark " << i;
      EXPECT_NEAR(p.y, truth.marks[i].y, 1.0) << f.name << " mark " << i;
    }
  }
}

// The lattice test leaves candidates alone while the list has room, and drops the corners of a
// checker, not the jig's collinear marks, when it overflows.
TEST(LatticeFilter, DropsCheckerCornersOnlyWhenTheListOverflows) {
  LatticeFilter filter;
  // Five collinear marks 40 px apart and a 6 x 6 lattice of corners 12 px apart above them.
  auto offerAll = [&](bool withLattice) {
    filter.Begin();
    if (withLattice) {
      for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) filter.Offer(20 + 12 * c, 10 + 12 * r, 100);
    }
    for (int i = 0; i < 5; ++i) filter.Offer(20 + 40 * i, 150, 100);
  };
  CSearchPoint roomy(64);
  offerAll(true);
  EXPECT_EQ(filter.Flush(roomy, 3, 25), 41);
  EXPECT_EQ(filter.Dropped(), 0);

  CSearchPoint tight(30);
  offerAll(true);
  const int kept = filter.Flush(tight, 3, 25);
  EXPECT_GT(filter.Dropped(), 0);
  int marks = 0;
  for (int i = 0; i < kept; ++i) marks += tight.GetY(i) == 150 ? 1 : 0;
  EXPECT_EQ(marks, 5);

  // The marks alone overflow a list of four: nothing is a lattice, the scan order decides.
  CSearchPoint four(4);
  offerAll(false);
  EXPECT_EQ(filter.Flush(four, 3, 25), 4);
  EXPECT_EQ(filter.Dropped(), 0);
  EXPECT_EQ(four.GetX(3), 140);
}

}  // namespace
