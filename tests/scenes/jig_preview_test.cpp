// The jig scene's live preview on rendered frames: jig found and status good in the distance
// band, move-farther / move-closer guidance outside it, the automatic capture countdown, and the
// capture that levels the last preview frame and finds the marks precisely.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "app/arabic_text_shaper.h"
#include "app/text_language.h"
#include "engine/operation_code.h"
#include "platform/input/input.h"
#include "scenes/jig/vr_motion.h"
#include "jig_preview_rig.h"

namespace {

TEST(JigPreview, FindsTheJigAndReportsGoodAt43cm) {
  JigPreviewRig rig;
  rig.Show(430);
  rig.Build();
  // RunUntilGood returns the count of frames run, or -1 after 60 frames without a good position,
  // so anything above 0 means the state checked below was really reached.
  ASSERT_GT(rig.RunUntilGood(), 0);
  JigDetectCameraPreview& p = *rig.preview;
  EXPECT_EQ(p.width, 1080);
  EXPECT_EQ(p.height, 1920);
  EXPECT_NEAR(p.lastDistanceCm(), 43.0, 0.5) << "camera model set up from the real frame";
  EXPECT_TRUE(p.go_jigResults->activeSelf());
  // The expected text is the message key itself, since this rig registers no assets folder for the
  // host.
  EXPECT_EQ(p.text_status->text, "DESC_PREVIEW_GOOD");
  EXPECT_FALSE(p.text_DistStatus->sceneObject().activeSelf());
  // Manual mode is the default: the capture button is offered, no countdown.
  EXPECT_TRUE(p.go_autoButton->activeSelf());
  EXPECT_TRUE(p.go_captureButton->activeSelf());
  EXPECT_FALSE(p.go_disableButton->activeSelf());
  EXPECT_FALSE(p.IsAutoCaptureCounting());
}

TEST(JigPreview, GuidesTooNearAndTooFarAndNeverOffersTheCapture) {
  struct Case {
    double distance_mm;
    const char* key;
  };
  // 36 cm and 50 cm lie on either side of the 40 to 45 cm band. Each case builds its own rig, so
  // nothing from the near case carries into the far one.
  for (const Case& c : {Case{360, "DESC_PREVIEW_MOVE_FAR"}, Case{500, "DESC_PREVIEW_MOVE_CLOSER"}}) {
    JigPreviewRig rig;
    rig.Show(c.distance_mm);
    rig.Build();
    // A fixed number of frames, because a good position is not expected here and RunUntilGood
    // would only use up its limit.
    rig.host.RunFrames(15);
    JigDetectCameraPreview& p = *rig.preview;
    EXPECT_TRUE(p.go_jigResults->activeSelf()) << c.distance_mm;
    // The 0.7 cm tolerance cannot blur the cases: 36.7 is still below the band and 49.3 still
    // above it.
    EXPECT_NEAR(p.lastDistanceCm(), c.distance_mm / 10, 0.7) << c.distance_mm;
    EXPECT_TRUE(p.text_DistStatus->sceneObject().activeSelf()) << c.distance_mm;
    EXPECT_EQ(p.text_DistStatus->text, c.key);
    EXPECT_FALSE(p.isPositionGood()) << c.distance_mm;
    EXPECT_EQ(p.text_status->text, "");
    EXPECT_FALSE(p.go_captureButton->activeSelf()) << c.distance_mm;
    EXPECT_TRUE(p.go_disableButton->activeSelf()) << c.distance_mm;
  }
}

TEST(JigPreview, GoodDistanceWindowIncludesBoth40And45cm) {
  // Both ends count as good, and the values 0.01 cm outside them do not. NaN is listed because
  // every ordered comparison with it is false: a test for "below 40 or above 45" would let it
  // through as good.
  const struct {
    float cm;
    bool good;
  } cases[] = {{39.99f, false}, {40.0f, true}, {42.5f, true},         {45.0f, true},
               {45.01f, false}, {0.0f, false}, {std::nanf(""), false}};
  for (const auto& c : cases) EXPECT_EQ(JigDetectCameraPreview::IsGoodDistance(c.cm), c.good) << c.cm;
}

TEST(JigPreview, AutomaticCountdownFiresAfterTenStepsAndANotGoodFrameCancelsIt) {
  JigPreviewRig rig;
  // The option is stored before the first frame runs, so it is already there when the preview
  // starts.
  rig.host.preferences().SetString("AUTO_CAPTURE_MODE", "TRUE");
  rig.Show(430);
  rig.Build();
  int fired = 0;
  double firedAt = -1;
  ASSERT_GT(rig.RunUntilGood(), 0);
  JigDetectCameraPreview& p = *rig.preview;
  EXPECT_FALSE(p.go_autoButton->activeSelf()) << "automatic mode from the stored option";
  EXPECT_FALSE(p.go_captureButton->activeSelf());
  p.SetListenerAutoCapture([&] {
    ++fired;
    firedAt = rig.Now();
  });
  // The countdown started on the first good frame; hold good for half a second, then one frame
  // out of the distance band stops it.
  ASSERT_TRUE(p.IsAutoCaptureCounting());
  rig.host.RunFrames(25);
  rig.Show(500);
  // A single frame at 50 cm must be enough to cancel; the countdown may not wait for a second bad
  // one.
  rig.host.RunFrames(1);
  EXPECT_FALSE(p.isPositionGood());
  EXPECT_FALSE(p.IsAutoCaptureCounting());
  rig.Show(430);
  const int frames = rig.RunUntilGood();
  ASSERT_GT(frames, 0);
  // RunUntilGood stops right after the first good frame, so this is the time of the frame that
  // starts the new countdown.
  const double restart = rig.Now();
  ASSERT_TRUE(p.IsAutoCaptureCounting());
  // With 25 frames to half a second, 70 frames are 1.4 s. The countdown ends after 50 of them, and
  // a wrongly started second one would still be counting at the check below.
  rig.host.RunFrames(70);
  EXPECT_EQ(fired, 1);
  EXPECT_NEAR(firedAt - restart, 1.0, 1e-6) << "ten 0.1 s steps from the good frame";
  EXPECT_TRUE(p.isPositionGood());
  EXPECT_FALSE(p.IsAutoCaptureCounting()) << "ended; no second countdown while remembered";
}

TEST(JigPreview, CaptureLevelsTheLastPreviewFrameAndFindsTheMarksPrecisely) {
  JigPreviewRig rig;
  const double roll = 3.0;
  rig.Show(430, roll);
  rig.Build();
  rig.host.RunFrames(5);
  JigDetectCameraPreview& p = *rig.preview;
  ASSERT_TRUE(p.jigSearchResult.isSearch);
  // The preview is paused first and no frame runs before UpdateCapture, so the capture works on
  // the last frame the preview took.
  p.PausePreview();
  p.UpdateCapture();
  ASSERT_TRUE(p.jigSearchExResult.isSearch);
  ASSERT_TRUE(p.rulerEx.bReady);
  EXPECT_NEAR(p.leveller.angleDegrees(), roll, 0.3);
  // The truth carried into the levelled picture by the rotation the capture applied.
  const cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(1080 / 2, 1920 / 2), p.leveller.angleDegrees(), 1.0);
  // The distance and roll must match those given to Show: they are the key under which the rig
  // keeps the truth of that very frame.
  const fixtures::JigTruth& truth = rig.Truth(430, roll);
  // Applies the 2x3 matrix by hand. The picture centre (540, 960) stays put; at 3 degrees a point
  // 100 px to its right, (640, 960), goes to about (639.9, 954.8).
  for (int i = 0; i < 5; ++i) {
    const cv::Point2d t = truth.marks[i];
    const double x = m.at<double>(0, 0) * t.x + m.at<double>(0, 1) * t.y + m.at<double>(0, 2);
    const double y = m.at<double>(1, 0) * t.x + m.at<double>(1, 1) * t.y + m.at<double>(1, 2);
    EXPECT_LT(std::hypot(p.rulerEx.dbX[i] - x, p.rulerEx.dbY[i] - y), 1.5) << "mark " << i;
  }
  // Marks 0 and 4 are compared for height only. If the 3 degree roll were left in, two marks 400
  // px apart would differ by about 21 px.
  EXPECT_LT(std::fabs(p.rulerEx.dbY[4] - p.rulerEx.dbY[0]), 1.5) << "the bar lies level";
}

TEST(JigPreview, CaptureWithoutAJigInTheLastFrameIsNotFoundAndNotLevelled) {
  JigPreviewRig rig;
  rig.Show(430, 3.0);
  rig.Build();
  rig.host.RunFrames(5);
  JigDetectCameraPreview& p = *rig.preview;
  p.PausePreview();
  p.UpdateCapture();
  // The first capture has to succeed, otherwise there would be no earlier points that the second
  // one could wrongly reuse.
  ASSERT_TRUE(p.jigSearchExResult.isSearch);
  // Retake, the jig leaves the picture, capture again: the earlier points are not reused.
  p.ResumePreview();
  // Distance 0 selects the plain grey frame without a jig.
  rig.Show(0);
  rig.host.RunFrames(4);
  ASSERT_FALSE(p.jigSearchResult.isSearch);
  p.PausePreview();
  // A deep copy is needed: assigning a cv::Mat shares its pixels, and the comparison below would
  // then hold a picture against itself.
  const cv::Mat before = p.rgbaPreviewMat.clone();
  p.UpdateCapture();
  EXPECT_FALSE(p.jigSearchExResult.isSearch);
  EXPECT_FALSE(p.rulerEx.bReady);
  EXPECT_EQ(cv::norm(before, p.rgbaPreviewMat, cv::NORM_INF), 0.0) << "no levelling";
  EXPECT_FALSE(p.go_jigResults->activeSelf());
}

TEST(JigPreview, CaptureThatThePreciseSearchMissesCarriesThePreviewPointsIntoTheLevelledPicture) {
  JigPreviewRig rig;
  rig.Show(430, 3.0);
  rig.Build();
  rig.host.RunFrames(5);
  JigDetectCameraPreview& p = *rig.preview;
  ASSERT_TRUE(p.jigSearchResult.isSearch);
  p.PausePreview();
  // Only the kept picture is wiped. The points in jigSearchResult stay, so the capture still has
  // an angle and marks to carry over.
  p.rgbaPreviewMat.setTo(cv::Scalar(128, 128, 128, 255));  // nothing left for the precise search
  p.UpdateCapture();
  EXPECT_FALSE(p.jigSearchExResult.isSearch) << "carried points do not count as found";
  ASSERT_TRUE(p.rulerEx.bReady);
  const cv::Point2f p0(p.jigSearchResult.getXAtIndex(0), p.jigSearchResult.getYAtIndex(0));
  const cv::Point2f p4(p.jigSearchResult.getXAtIndex(4), p.jigSearchResult.getYAtIndex(4));
  // Repeats the expected path from the preview points: the angle comes from the line through marks
  // 0 and 4, then each mark is turned about the picture centre. Both sides start from the same
  // points, so 0.01 px is enough tolerance.
  const float b = OperationCode::getAngleForPreviewImage(p0, p4);
  for (int i = 0; i < 5; ++i) {
    const cv::Point2f q = OperationCode::getRotatePoint(
        {1080 * 0.5f, 1920 * 0.5f}, {p.jigSearchResult.getXAtIndex(i), p.jigSearchResult.getYAtIndex(i)}, b);
    EXPECT_NEAR(p.rulerEx.dbX[i], q.x, 0.01) << i;
    EXPECT_NEAR(p.rulerEx.dbY[i], q.y, 0.01) << i;
  }
  EXPECT_NEAR(p.rulerEx.dbY[4], p.rulerEx.dbY[0], 0.01) << "level in the levelled picture";
}

TEST(JigPreview, ArabicGuidanceGoesThroughTheShaperInVisualOrder) {
  JigPreviewRig rig;
  rig.host.preferences().SetString("LANGUAGE_CODE", "ARABIC");
  rig.Show(360);
  rig.Build();
  // The shaper is added after Build has made the text object but before any frame runs, so the
  // preview meets it from its first frame.
  auto* shaper = rig.preview->text_DistStatus->sceneObject().AddComponent<ArabicTextShaper>();
  rig.host.RunFrames(15);
  EXPECT_TRUE(shaper->enabled());
  EXPECT_TRUE(shaper->sceneObject().activeSelf());
  EXPECT_EQ(shaper->sourceText(), TextLanguage::FixArabText("DESC_PREVIEW_MOVE_FAR"));
  rig.Show(430);
  rig.host.RunFrames(3);
  // Back in the band the guidance is hidden and its source text emptied, so no old message can
  // reappear with the object.
  EXPECT_FALSE(shaper->sceneObject().activeSelf());
  EXPECT_EQ(shaper->sourceText(), "");
}

// The screen-flow controller as the preview sees it, in a fixed mode.
class FixedModeFlow : public JigPreviewFlow {
 public:
  explicit FixedModeFlow(int mode) : mode_(mode) {}
  int currentMode() const override { return mode_; }
  bool bTutorialDelay() const override { return false; }
  bool IsTutorialDone(int) const override { return false; }
  void CheckTutorialStep(int mode, bool bDone, bool) override {
    // Keeps only the steps reported as done; calls with bDone false leave no trace.
    if (bDone) done.push_back(mode);
  }
  void _CheckTutorialStep(int, bool) override {}
  std::vector<int> done;

 private:
  int mode_;
};

TEST(JigPreview, NoCountdownInATutorialModeWhileTheStepsAreReported) {
  JigPreviewRig rig;
  rig.host.preferences().SetString("AUTO_CAPTURE_MODE", "TRUE");
  FixedModeFlow flow(JigPreviewFlow::MODE_Tutorial_Step1);
  rig.Show(430);
  rig.Build();
  rig.preview->ui_control = &flow;
  // The position is good and automatic mode is on, as in the countdown test, so the tutorial mode
  // is what must hold the countdown back.
  ASSERT_GT(rig.RunUntilGood(), 0);
  rig.host.RunFrames(5);
  EXPECT_FALSE(rig.preview->IsAutoCaptureCounting());
  // The list is searched rather than compared whole, since a step may be reported on several
  // frames.
  EXPECT_NE(std::find(flow.done.begin(), flow.done.end(), JigPreviewFlow::MODE_Tutorial_Step1), flow.done.end())
      << "distance step done in the band";
}

TEST(JigPreview, ATiltedDeviceIsNeverGood) {
  JigPreviewRig rig;
  rig.Show(430);
  rig.Build();
  rig.preview->motion = rig.host.runtime().CreateObject("Motion")->AddComponent<vrMotion>();
  rig.preview->go_crossArrowUp = rig.host.runtime().CreateObject("ArrowUp");
  platform::InputSystem::Get().SetAcceleration({0, -0.9f, -0.2f});  // screen tilted back by 18
  // The jig is at a good 43 cm throughout, so -1 after 30 frames shows that tilt alone withholds
  // the good position.
  EXPECT_EQ(rig.RunUntilGood(30), -1);
  EXPECT_TRUE(rig.preview->go_crossArrowUp->activeSelf());
  platform::InputSystem::Get().SetAcceleration({0, -1, 0});
  EXPECT_GT(rig.RunUntilGood(30), 0) << "upright again";
  EXPECT_FALSE(rig.preview->go_crossArrowUp->activeSelf());
  // The input system is shared by the whole process, so the acceleration set here would otherwise
  // reach later tests.
  platform::InputSystem::Get().Reset();
}

TEST(JigPreview, SkipsAFrameThatDoesNotFitTheCameraSetUp) {
  JigPreviewRig rig;
  rig.Show(430);
  rig.Build();
  ASSERT_GT(rig.RunUntilGood(), 0);
  JigDetectCameraPreview& p = *rig.preview;
  p.PausePreview();
  const cv::Mat kept = p.rgbaPreviewMat.clone();
  // Each call breaks one condition: the first picture has four channels but is 640 x 480, the
  // second has the right size but only three channels.
  p.UpdatePreview(cv::Mat(480, 640, CV_8UC4, cv::Scalar(0, 0, 0, 255)));
  p.UpdatePreview(cv::Mat(1920, 1080, CV_8UC3, cv::Scalar(0, 0, 0)));
  EXPECT_EQ(cv::norm(kept, p.rgbaPreviewMat, cv::NORM_INF), 0.0) << "the kept frame stays the capture picture";
  EXPECT_TRUE(p.isPositionGood());
}

TEST(JigPreview, BoxAndFaceFormAngleSearchesRunOnTheLevelledCapture) {
  JigPreviewRig rig;
  rig.Show(430, 3.0);
  rig.Build();
  rig.host.RunFrames(5);
  JigDetectCameraPreview& p = *rig.preview;
  p.PausePreview();
  p.UpdateCapture();
  ASSERT_TRUE(p.rulerEx.bReady);
  const cv::Mat edge = p.SobelEdgeFilter();
  ASSERT_EQ(edge.type(), CV_8UC1);
  EXPECT_EQ(edge.size(), p.rgbaPreviewMat.size());
  double maxEdge = 0;
  cv::minMaxLoc(edge, nullptr, &maxEdge);
  EXPECT_EQ(maxEdge, 255) << "the checker edges saturate";
  p.UpdateBoxDetection();
  p.UpdateFfaDetection();
  const auto inside = [](double x, double y) { return x >= 0 && x < 1080 && y >= 0 && y < 1920; };
  const PatternSearchResult& r = p.jigSearchExResult;
  // Either all four coordinates are 0, or both points lie inside the picture; a result with just
  // one usable point fails.
  EXPECT_TRUE((r.ffaTopX == 0 && r.ffaTopY == 0 && r.ffaBtmX == 0 && r.ffaBtmY == 0) ||
              (inside(r.ffaTopX, r.ffaTopY) && inside(r.ffaBtmX, r.ffaBtmY)));
  // Equal edges are allowed, so a box left at zero width passes; only reversed edges fail.
  EXPECT_LE(r.leftBoxLeft, r.leftBoxRight);
  EXPECT_LE(r.rightBoxTop, r.rightBoxBottom);
  EXPECT_TRUE(r.isSearch) << "the searches leave the found flag alone";
}

TEST(JigPreview, DistanceFollowsTheRealFrameSize) {
  // The camera model is set from the frame the camera delivers: a smaller portrait camera gives
  // the same distance (a model fixed at 1080 x 1920 would read it 1.5 times too far).
  JigPreviewRig rig;
  // The size must be set before Show, which renders the frame and keeps it under distance and roll
  // only. A later change of size would still get the old picture.
  rig.kWidth = 720;
  rig.kHeight = 1280;
  rig.Show(430);
  rig.Build();
  rig.host.RunFrames(10);
  ASSERT_TRUE(rig.preview->jigSearchResult.isSearch);
  EXPECT_EQ(rig.preview->height, 1280);
  // A model fixed at height 1920 would be off by 1920 / 1280 = 1.5 and read about 64.5 cm, far
  // outside the tolerance.
  EXPECT_NEAR(rig.preview->lastDistanceCm(), 43.0, 0.5);
}

}  // namespace
