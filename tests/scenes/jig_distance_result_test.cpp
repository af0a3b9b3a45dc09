// The jig scene's result screen on a rendered capture: markers on the renderer's truth give the
// solver chain's values, the 0.2 s recompute, the "F1" values and "--.-" without a jig, the
// warning colours, the jig-scaled layout and the language notice.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/prefs_defines.h"
#include "app/singleton_settings.h"
#include "engine/measurement_chain.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/text.h"
#include "scenes/result/jig_distance_result.h"
#include "jig_preview_rig.h"

namespace {

using platform::Vec2;
using platform::Vec3;

// A captured jig picture at 43 cm with the result screen wired to the preview's camera model.
class JigResultRig {
 public:
  // The order matters: the preview must find the jig, be paused and run its capture pass before
  // the ruler marks are read, because the result screen and the reference solver both start from
  // those marks. The checks in here are EXPECT, since gtest's ASSERT macros return from the
  // function and cannot be used in a constructor.
  JigResultRig() {
    rig.Show(430);
    rig.Build();
    EXPECT_GT(rig.RunUntilGood(), 0);
    JigDetectCameraPreview& p = *rig.preview;
    p.PausePreview();
    p.UpdateCapture();
    EXPECT_TRUE(p.rulerEx.bReady);
    truth = rig.Truth(430);

    r = Obj("JigDistanceResult")->AddComponent<JigDistanceResult>();
    r->cameraPreview = rig.preview;
    // The screen takes the size of the picture itself, so one overlay unit is one picture pixel
    // and Overlay() needs no scale factor.
    r->nScreenWidth = p.width;
    r->nScreenHeight = p.height;
    r->fScreenHalfW = p.width / 2.f;
    r->fScreenHalfH = p.height / 2.f;
    for (int i = 0; i < 5; ++i) {
      // The ruler holds doubles. The screen and the jig array get the same values narrowed to
      // float, so both solver runs compared later start from identical marks.
      r->SetJigResultValue(i, {static_cast<float>(p.rulerEx.dbX[i]), static_cast<float>(p.rulerEx.dbY[i])});
      jig[i] = {static_cast<float>(p.rulerEx.dbX[i]), static_cast<float>(p.rulerEx.dbY[i])};
    }
    r->SetJigResults(true);
    // Eye marker 0 and the left corners belong to the subject's left eye (truth index 1).
    r->IrisPoint = {Marker("Eye0", truth.eyes[1]), Marker("Eye1", truth.eyes[0])};
    // In both corner lists entry 0 is the upper outer corner and entry 1 the lower inner one;
    // swapping them would change the box and the fitting heights.
    r->ZigPointL = {Marker("LOut", truth.upper_outer[1]), Marker("LIn", truth.lower_inner[1])};
    r->ZigPointR = {Marker("ROut", truth.upper_outer[0]), Marker("RIn", truth.lower_inner[0])};
    // Each value has two labels. The tests read the text from either, but the colour from entry 1.
    r->text_PD = {Txt("PD"), Txt("PD2")};
    r->text_RPD = {Txt("RPD"), Txt("RPD2")};
    r->text_LPD = {Txt("LPD"), Txt("LPD2")};
    r->text_ROH = {Txt("ROH"), Txt("ROH2")};
    r->text_LOH = {Txt("LOH"), Txt("LOH2")};
    r->text_Avg = Txt("Avg");
    r->text_boxb = Txt("BoxB");
    r->texts_pd_unit = {Txt("PdUnit")};
    r->texts_fh_unit = {Txt("FhUnit")};
    r->ResultTxt = {Txt("Diag")};
    r->go_warning_text = Obj("Warning");
    r->go_jigResults = Obj("JigResults");
    for (int i = 0; i < 5; ++i) {
      r->gos_jigResult[i] = Obj("Cross");
      r->gos_jigResult_x[i] = Obj("CrossX");
      r->gos_jigResult_y[i] = Obj("CrossY");
    }
  }

  platform::SceneObject* Obj(const std::string& name) { return rig.host.runtime().CreateObject(name); }
  platform::Text* Txt(const std::string& name) { return Obj(name)->AddComponent<platform::Text>(); }
  // A marker at a picture pixel, in overlay coordinates.
  platform::SceneObject* Marker(const std::string& name, cv::Point2d px) {
    platform::SceneObject* o = Obj(name);
    o->SetLocalPosition(Overlay(px));
    return o;
  }
  // Moves the origin from the top left corner to the picture's centre and turns y upward. On a
  // 1080 x 1920 picture, pixel (540, 800) becomes (0, 160).
  Vec3 Overlay(cv::Point2d px) const {
    return {static_cast<float>(px.x) - rig.kWidth / 2.f, rig.kHeight / 2.f - static_cast<float>(px.y), 0};
  }
  // The same truth points as the scene markers, but left in picture pixels with index 0 for the
  // right eye. A reference run on these therefore also checks the way the screen turns its overlay
  // markers back into pixels.
  JigMarkers TruthMarkers() const {
    JigMarkers m;
    for (int e = 0; e < 2; ++e) {
      m.eyes[e] = truth.eyes[e];
      m.upper_outer[e] = truth.upper_outer[e];
      m.lower_inner[e] = truth.lower_inner[e];
    }
    return m;
  }

  // Declared first, so it is destroyed last; its host owns the objects that r and the markers
  // point to.
  JigPreviewRig rig;
  fixtures::JigTruth truth;
  std::array<cv::Point2f, 5> jig;
  JigDistanceResult* r = nullptr;
};

TEST(JigDistanceResult, MarkersOnTheTruthGiveTheSolverChainsValues) {
  JigResultRig t;
  // Runs one pass directly, so the test does not depend on the recompute timer.
  t.r->JigMeasurePass();
  MeasurementChain ref;
  ref.SetCamera(&t.rig.preview->cameraAngleMgr);
  // The reference chain uses the preview's own camera model. A run that ends with another result
  // stops the test here, as the solver fields read below would mean nothing.
  ASSERT_EQ(ref.Run(t.jig, t.TruthMarkers()), 4);
  // The tight tolerance compares two runs of the same calculation; the looser ones of 1 to 1.5 mm
  // further down compare the result with the rendered geometry.
  EXPECT_NEAR(t.r->RPD, ref.pd.m_fRPD, 1e-3);
  EXPECT_NEAR(t.r->LPD, ref.pd.m_fLPD, 1e-3);
  EXPECT_NEAR(t.r->ROH, ref.oh.m_fRightOH, 1e-3);
  EXPECT_NEAR(t.r->LOH, ref.oh.m_fLeftOH, 1e-3);
  EXPECT_NEAR(t.r->BOXB, ref.box.m_fBoxB, 1e-3);
  EXPECT_EQ(t.r->text_RPD[0]->text, DistanceResult::FormatF1(ref.pd.m_fRPD));
  EXPECT_EQ(t.r->text_LPD[1]->text, DistanceResult::FormatF1(ref.pd.m_fLPD));
  // The total PD is formatted from the unrounded sum. Adding the two rounded labels could differ
  // in the last digit: 31.04 and 31.04 show as 31.0 each, but their sum shows as 62.1.
  EXPECT_EQ(t.r->text_PD[0]->text, DistanceResult::FormatF1(ref.pd.m_fRPD + ref.pd.m_fLPD));
  EXPECT_EQ(t.r->text_ROH[0]->text, DistanceResult::FormatF1(ref.oh.m_fRightOH));
  EXPECT_EQ(t.r->text_LOH[0]->text, DistanceResult::FormatF1(ref.oh.m_fLeftOH));
  EXPECT_EQ(t.r->text_Avg->text, DistanceResult::FormatF1((ref.oh.m_fRightOH + ref.oh.m_fLeftOH) / 2));
  EXPECT_EQ(t.r->text_boxb->text, DistanceResult::FormatF1(ref.box.m_fBoxB));
  // And the chain measures the rendered customer.
  EXPECT_NEAR(t.r->RPD, t.truth.pd_right_mm, 1.0);
  EXPECT_NEAR(t.r->LPD, t.truth.pd_left_mm, 1.0);
  EXPECT_NEAR(t.r->BOXB, t.truth.box_b_right_mm, 1.5);
  EXPECT_EQ(t.r->text_PD[1]->color, JigDistanceResult::COLOR_VALUE) << t.r->ResultTxt[0]->text;
  EXPECT_EQ(t.r->text_ROH[1]->color, JigDistanceResult::COLOR_VALUE);
  EXPECT_FALSE(t.r->go_warning_text->activeSelf());
}

TEST(JigDistanceResult, PoseSolverComputesOnceAfterTheFirstFixedStepOfTheScreen) {
  JigResultRig t;
  SimpleAngleCheck2& pose = t.r->simpleChecker;
  pose.m_angleManager = &t.rig.preview->cameraAngleMgr;
  pose.m_vt2JigPoints = t.jig;
  // The screen starts in its first frame; the solver waits for the first fixed step after that.
  for (int frames = 0; frames < 5 && (frames == 0 || pose.isDelayComputePending()); ++frames) t.rig.host.RunFrames(1);
  // The loop above gives up after five frames, so a solver that never runs fails here instead of
  // hanging the test.
  ASSERT_FALSE(pose.isDelayComputePending());
  // A second solver with the same inputs is computed at once. Exact equality is fair because both
  // do the same arithmetic.
  SimpleAngleCheck2 ref;
  ref.m_angleManager = pose.m_angleManager;
  ref.m_vt2JigPoints = pose.m_vt2JigPoints;
  ASSERT_TRUE(ref.Compute());
  EXPECT_TRUE(pose.isComputed());
  EXPECT_EQ(pose.m_fMmDistanceToTheSubject, ref.m_fMmDistanceToTheSubject);
  EXPECT_EQ(pose.m_fTA, ref.m_fTA);
  // Once: the marks moving later change nothing until the screen's own pass.
  pose.m_vt2JigPoints[4].x += 30;
  // Several more frames give a repeated compute the chance to pick up the moved mark, which would
  // change the distance.
  t.rig.host.RunFrames(3);
  EXPECT_EQ(pose.m_fMmDistanceToTheSubject, ref.m_fMmDistanceToTheSubject);
}

TEST(JigDistanceResult, RecomputesEveryFifthOfASecondFromTheCurrentMarkers) {
  JigResultRig t;
  t.r->recomputeStart(true);
  // A frame lasts 20 ms here, so the 0.2 s interval ends on the tenth. Starting the timer does not
  // compute at once, and the label stays empty until then.
  t.rig.host.RunFrames(9);
  EXPECT_EQ(t.r->text_PD[0]->text, "");
  t.rig.host.RunFrames(1);
  const std::string first = t.r->text_PD[0]->text;
  EXPECT_NE(first, "");
  // Drag the left eye 40 px outward: the next pass, not earlier, shows it.
  t.r->IrisPoint[0]->SetLocalPosition(t.r->IrisPoint[0]->localPosition() + Vec3{40, 0, 0});
  // The interval counts from the last pass: nine frames leave the old text although the marker has
  // already moved.
  t.rig.host.RunFrames(9);
  EXPECT_EQ(t.r->text_PD[0]->text, first);
  t.rig.host.RunFrames(1);
  EXPECT_NE(t.r->text_PD[0]->text, first);
  // The wider left PD now differs by more than 3 mm: PD values and their unit turn yellow.
  EXPECT_EQ(t.r->text_PD[1]->color, JigDistanceResult::COLOR_WARNING);
  EXPECT_EQ(t.r->text_LPD[1]->color, JigDistanceResult::COLOR_WARNING);
  EXPECT_EQ(t.r->texts_pd_unit[0]->color, JigDistanceResult::COLOR_WARNING);
  EXPECT_EQ(t.r->text_ROH[1]->color, JigDistanceResult::COLOR_VALUE);
  EXPECT_TRUE(t.r->go_warning_text->activeSelf());
  // Twenty frames would hold two more passes, and with the jig removed each would write "--.-". A
  // label that still shows a number proves that the timer stopped.
  t.r->recomputeStart(false);
  t.r->SetJigResults(false);
  t.rig.host.RunFrames(20);
  EXPECT_NE(t.r->text_PD[0]->text, "--.-") << "stopped";
}

TEST(JigDistanceResult, WarningRuleTable) {
  struct Case {
    float loh, roh, boxB, rpd, lpd;
    bool fh, pd;
  };
  // The rows fit a height limit of half the box plus 8: a box of 30 gives 15 + 8 = 23, and a box
  // of 0 gives 8, which 17 exceeds. Either eye alone can raise a warning, and both limits are
  // exclusive.
  const Case cases[] = {
      {23.0f, 20.0f, 30, 31, 32, false, false},  // limit 23: equal is fine
      {20.0f, 23.1f, 30, 31, 32, true, false},          {23.1f, 20.0f, 30, 31, 32, true, false},
      {20.0f, 20.0f, 30, 30, 33, false, false},  // 3 mm apart is fine
      {20.0f, 20.0f, 30, 33.1f, 30, false, true},       {20.0f, 20.0f, 30, 30, 33.1f, false, true},
      {std::nanf(""), 20.0f, 30, 31, 32, false, false},  // a NaN height raises nothing
      {17.0f, 17.0f, 0, 31, 32, true, false},            // no box: limit 8
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JigDistanceResult::IsFittingHeightWarning(c.loh, c.roh, c.boxB), c.fh) << c.loh << " " << c.roh;
    EXPECT_EQ(JigDistanceResult::IsPdWarning(c.rpd, c.lpd), c.pd) << c.rpd << " " << c.lpd;
  }
}

TEST(JigDistanceResult, FrameTypeRaisesTheFittingHeightsOnly) {
  JigResultRig t;
  t.r->JigMeasurePass();
  // These are kept from a pass without a frame choice. Each later pass is compared with them, so
  // an offset that added up from pass to pass would show: plastic after metal must give +0.75, not
  // +1.25.
  const float roh = t.r->ROH, loh = t.r->LOH, pd = t.r->correctPD;
  struct Case {
    const char* toggle;
    float offset;
  };
  for (const Case& c : {Case{"Toggle_Metal", 0.5f}, Case{"Toggle_Plastic", 0.75f}, Case{"Toggle_Rimless", 0},
                        Case{"Toggle_halfRimless", 0}, Case{"", 0}}) {
    t.r->FrameType_string = c.toggle;
    t.r->JigMeasurePass();
    EXPECT_FLOAT_EQ(t.r->ROH, roh + c.offset) << c.toggle;
    EXPECT_FLOAT_EQ(t.r->LOH, loh + c.offset) << c.toggle;
    EXPECT_FLOAT_EQ(t.r->correctPD, pd) << c.toggle;
  }
}

TEST(JigDistanceResult, NoValueUntilTheCapturesMarkersAreLaidOut) {
  JigResultRig t;
  t.r->SetLayoutPending();  // a new capture: the markers still sit where the last one left them
  t.r->JigMeasurePass();
  EXPECT_EQ(t.r->text_PD[0]->text, "--.-");
  EXPECT_EQ(t.r->text_boxb->text, "--.-");
  // Laying out the markers is what ends the pending state; the pass itself never does.
  t.r->visibleLines(true);
  t.r->JigMeasurePass();
  EXPECT_NE(t.r->text_PD[0]->text, "--.-");
  EXPECT_EQ(JigDistanceResult::FormatValue(std::nanf("")), "--.-") << "never NaN on screen";
  EXPECT_EQ(JigDistanceResult::FormatValue(31), "31.0");
}

TEST(JigDistanceResult, WithoutAJigEveryValueIsEmptyAndTheCrossesHidden) {
  JigResultRig t;
  t.r->visibleLines(true);
  EXPECT_TRUE(t.r->go_jigResults->activeSelf());
  t.r->SetJigResults(false);
  // Hidden by SetJigResults itself, with no new layout call or frame in between.
  EXPECT_FALSE(t.r->go_jigResults->activeSelf());
  t.r->JigMeasurePass();
  for (const platform::Text* text :
       {t.r->text_PD[0].get(), t.r->text_RPD[1].get(), t.r->text_LPD[0].get(), t.r->text_ROH[0].get(),
        t.r->text_LOH[1].get(), t.r->text_Avg.get(), t.r->text_boxb.get()}) {
    EXPECT_EQ(text->text, "--.-") << text->sceneObject().name();
  }
}

TEST(JigDistanceResult, LayoutFollowsTheJigLengthOnScreen) {
  platform::HeadlessHost host;
  auto obj = [&host](const char* name) { return host.runtime().CreateObject(name); };
  JigDistanceResult* r = obj("Result")->AddComponent<JigDistanceResult>();
  r->SetScreen(1080, 1920);
  // The outer marks are 540 px apart and the layout works at 5 px per mm, so the expected sizes
  // below are millimetres times five: 8 mm crosses give 40, a 10 mm lens 50, a 65 mm box width
  // 325.
  const float xs[5] = {270, 378, 540, 702, 810};  // 540 px from Left to Right
  for (int i = 0; i < 5; ++i) r->SetJigResultValue(i, {xs[i], 800});
  r->SetJigResults(true);
  r->go_jigResults = obj("JigResults");
  for (int i = 0; i < 5; ++i) {
    r->gos_jigResult[i] = obj("Cross");
    r->gos_jigResult_x[i] = obj("CrossX");
    r->gos_jigResult_y[i] = obj("CrossY");
  }
  r->BoxA_R = {obj("A0"), obj("A1")};
  r->BoxB_L = {obj("B0"), obj("B1")};
  r->IrisPoint = {obj("Eye0"), obj("Eye1")};
  r->ZigPointL = {obj("LOut"), obj("LIn")};
  r->ZigPointR = {obj("ROut"), obj("RIn")};
  // Must follow the wiring and the jig values, since this call places and scales the objects from
  // them.
  r->visibleLines(true);
  EXPECT_FLOAT_EQ(SingletonSettings::getInstance().jigDistance(), 540.f);
  EXPECT_FLOAT_EQ(r->gos_jigResult_x[0]->transform().localScale.x, 40.f);
  EXPECT_FLOAT_EQ(r->gos_jigResult_y[0]->transform().localScale.y, 40.f);
  // Row 800 lies 160 above the middle of the 1920 screen and the layout adds 100, so the heights
  // below are counted from 260.
  EXPECT_EQ(r->gos_jigResult[2]->localPosition(), (Vec3{0, 960 - 800 + 100, 0}));
  EXPECT_FLOAT_EQ(r->fLensSize, 50.f);
  EXPECT_FLOAT_EQ(r->BoxA_R[0]->transform().localScale.x, 325.f);
  // Half of the 325 box width.
  EXPECT_FLOAT_EQ(r->BoxA_R[1]->localPosition().x, 162.5f);
  EXPECT_FLOAT_EQ(r->BoxB_L[0]->transform().localScale.y, 225.f);
  // Eye zones 10 mm below the centre mark, 15 mm high, fallback 32 mm to each side.
  EXPECT_FLOAT_EQ(r->zoneLeft.top, 260 - 50);
  EXPECT_FLOAT_EQ(r->zoneLeft.bottom, 260 - 125);
  // The inner zone edges match the marks beside the centre: 702 - 540 = 162 and 378 - 540 = -162.
  EXPECT_FLOAT_EQ(r->zoneLeft.left, 162);
  EXPECT_FLOAT_EQ(r->zoneRight.right, -162);
  // No pupil is known here, so the markers take the fallback point: 32 mm x 5 = 160 to the side
  // and 26 mm x 5 = 130 down.
  EXPECT_EQ(r->IrisPoint[0]->localPosition(), (Vec3{160, 260 - 130, 0}));
  EXPECT_EQ(r->IrisPoint[1]->localPosition(), (Vec3{-160, 260 - 130, 0}));
  EXPECT_TRUE(r->ZigPointL[0]->activeSelf());
  // The outer corner is placed relative to its eye marker, 160 outward and 48 up.
  EXPECT_EQ(r->ZigPointL[0]->localPosition(), (Vec3{160 + 160, 130 + 48, 0}));
}

TEST(JigDistanceResult, LanguageNoticeSwapsTheLayoutGroups) {
  platform::HeadlessHost host;
  // Stored before the component exists, so that its start finds this language.
  PrefsDefines::setPrefsLanguageCode("EN");
  JigDistanceResult* r = host.runtime().CreateObject("Result")->AddComponent<JigDistanceResult>();
  r->gos_common_ui = {host.runtime().CreateObject("Common")};
  r->gos_arabic_ui = {host.runtime().CreateObject("Arabic")};
  r->gos_warning_common_ui = {host.runtime().CreateObject("WarnCommon")};
  r->gos_warning_arabic_ui = {host.runtime().CreateObject("WarnArabic")};
  // The first frame runs the start, which registers the object as message target; without it the
  // language message below would not reach this screen.
  host.RunFrames(1);
  EXPECT_EQ(SingletonSettings::getInstance().GetSendMessageTarget(), &r->sceneObject());
  EXPECT_TRUE(r->gos_common_ui[0]->activeSelf());
  EXPECT_FALSE(r->gos_arabic_ui[0]->activeSelf()) << "the stored language applies at start";
  PrefsDefines::setPrefsLanguageCode("ARABIC");
  // The stored code alone changes nothing on screen; the message makes the screen read it again,
  // and the groups swap without another frame.
  SingletonSettings::getInstance().SendMessage_UpdateLanguage();
  EXPECT_TRUE(r->gos_arabic_ui[0]->activeSelf());
  EXPECT_TRUE(r->gos_warning_arabic_ui[0]->activeSelf());
  EXPECT_FALSE(r->gos_common_ui[0]->activeSelf());
  EXPECT_FALSE(r->gos_warning_common_ui[0]->activeSelf());
}

}  // namespace
