// The iris scene's result screen: the measurement from the typed frame sizes and the marker
// positions, the frame-type allowance, the 0.2 s recompute, rounding and the empty values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/renderer.h"
#include "platform/runtime/headless_host.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "scenes/result/distance_result.h"

namespace {

using platform::Vec3;

// The rig builds a result screen with markers, texts and inputs on a headless host, and the tests
// move markers or type sizes, run a pass and read the texts back. A pass turns the typed sizes
// into millimetres across the outer corners, scales the marker distances by them, adds an
// allowance and writes the rounded values. Most tests call the pass directly, while the timing
// tests let the host's frames drive it. Each rig has its own host, so no state passes from one to
// the next.
struct IrisRig {
  // Declared first because the constructor creates every object through it. The pointers below
  // refer to objects of its runtime, and the rig deletes none of them.
  platform::HeadlessHost host;
  DistanceResult* result = nullptr;
  platform::ToggleGroup* group = nullptr;

  platform::SceneObject* Obj(const std::string& name, Vec3 p = {}) {
    platform::SceneObject* o = host.runtime().CreateObject(name);
    o->SetLocalPosition(p);
    return o;
  }
  platform::Text* Txt(const std::string& name) { return Obj(name)->AddComponent<platform::Text>(); }
  platform::InputField* Input(const std::string& name) { return Obj(name)->AddComponent<platform::InputField>(); }
  // The object's name matters: the screen reports the chosen frame type by it. The group must
  // already be set, so this can be called only once the rig is built.
  platform::Toggle* Tog(const std::string& name) {
    auto* t = Obj(name)->AddComponent<platform::Toggle>();
    t->SetGroup(group);
    return t;
  }

  // The worked example: eyes at +-150, corners around them; 53 and 18 typed.
  IrisRig() {
    result = Obj("Result")->AddComponent<DistanceResult>();
    group = Obj("FrameTypes")->AddComponent<platform::ToggleGroup>();
    // Lets a test switch the last active toggle off again and so return to no frame type.
    group->allowSwitchOff = true;
    result->togglegroup_FrameType = group;
    // Index 0 is the left eye, on the positive x side, and index 1 the right. The corner lists
    // below hold the outer corner first, then the inner one.
    result->IrisPoint = {Obj("Eye0", {150, 0, 0}), Obj("Eye1", {-150, 0, 0})};
    result->ZigPointL = {Obj("LOut", {300, 45, 0}), Obj("LIn", {45, -120, 0})};
    result->ZigPointR = {Obj("ROut", {-300, 45, 0}), Obj("RIn", {-45, -120, 0})};
    result->text_PD = {Txt("PD"), Txt("PD2")};
    result->text_RPD = {Txt("RPD"), Txt("RPD2")};
    result->text_LPD = {Txt("LPD"), Txt("LPD2")};
    result->text_ROH = {Txt("ROH"), Txt("ROH2")};
    result->text_LOH = {Txt("LOH"), Txt("LOH2")};
    result->text_Avg = Txt("Avg");
    result->ResultTxt = {Txt("Diag")};
    result->measuringDistanceX = Input("X");
    result->measuringDistanceC = Input("C");
    // 2 x 53 + 18 gives 124 mm across the 600 units between the outer corners, or about 0.207 mm
    // per unit.
    result->measuringDistanceX->SetText("53");
    result->measuringDistanceC->SetText("18");
  }
  // Reads the second text of each pair, so a pass that filled only the first would leave these
  // empty.
  std::string Values() const {
    return result->text_PD[1]->text + " " + result->text_RPD[1]->text + " " + result->text_LPD[1]->text + " " +
           result->text_ROH[1]->text + " " + result->text_LOH[1]->text + " " + result->text_Avg->text;
  }
};

TEST(DistanceResult, IrisMeasurementOfTheWorkedExamples) {
  struct Case {
    const char* toggle;    // frame-type toggle switched on, or null
    float leftInnerX;      // x of the left inner corner
    const char* expected;  // total, right, left, right OH, left OH, average
  };
  // First row: the eyes are 300 units apart, 300 x 124 / 600 = 62 mm, and the allowance of 2.2
  // makes 64.2, half for each eye. The heights are 120 units, or 24.8 mm. With the metal toggle
  // the width is 123.25 mm, so the total is 61.625 + 2.2 = 63.825, shown as 63.8.
  const Case cases[] = {
      {nullptr, 45, "64.2 32.1 32.1 24.8 24.8 24.8"},
      {"Toggle_Metal", 45, "63.8 31.9 31.9 24.6 24.6 24.6"},
      {"Toggle_Rimless", 45, "64.2 32.1 32.1 24.8 24.8 24.8"},
      // Unequal boxes: the wider box's eye gives part of its PD to the other.
      {nullptr, 60, "64.2 32.7 31.5 24.8 24.8 24.8"},
  };
  for (const Case& c : cases) {
    IrisRig rig;
    rig.result->ZigPointL[1]->SetLocalPosition({c.leftInnerX, -120, 0});
    if (c.toggle != nullptr) {
      platform::Toggle* t = rig.Tog(c.toggle);
      t->SetIsOn(true);
      // The rig connects no listener, so a test has to report each toggle change to the screen
      // itself.
      rig.result->ToggleValueChanged(t);
    }
    rig.result->IrisMeasurePass();
    EXPECT_EQ(rig.Values(), c.expected) << (c.toggle ? c.toggle : "none") << " " << c.leftInnerX;
    EXPECT_EQ(rig.result->text_PD[0]->text, rig.result->text_PD[1]->text) << "every copy gets the value";
  }
  IrisRig rig;
  rig.result->ZigPointL[1]->SetLocalPosition({60, -120, 0});
  rig.result->IrisMeasurePass();
  // The middle between the inner corners lies at 7.5, so the left eye is 142.5 units away (29.45
  // mm) and the right 157.5 (32.55 mm). The boxes are 240 and 255 units wide; 29.45 x 255 / 240 =
  // 31.29, a gain of 1.84. Of the 2.2 allowance 0.36 remains, and half of it for each eye gives
  // the 31.5 and 32.7 shown above.
  EXPECT_NEAR(rig.result->LPD, 29.45f, 0.01f);
  EXPECT_NEAR(rig.result->RPD, 32.55f, 0.01f);
  EXPECT_NEAR(rig.result->LPD_correct, 31.29f, 0.01f);
  EXPECT_NEAR(rig.result->correctRatio, 1.84f, 0.01f);
  EXPECT_NEAR(rig.result->correctValue, 0.36f, 0.01f);
  EXPECT_FALSE(rig.result->ResultTxt[0]->text.empty());
}

// The allowance added to the PD is 1.5 mm up to a PD of 58 mm, 2.2 mm above it. Eyes at +-x
// with 150 mm across 600 px give a PD of x / 2 mm, exactly.
TEST(DistanceResult, TheAllowanceSteps58mmInclusive) {
  const struct {
    float eyeX;
    const char* pd;
    // The middle row sits on the limit: 116 / 2 = 58 still gets 1.5. The scale of 0.25 mm per unit
    // is exact in binary, so no rounding error decides the comparison. Both boxes are equally
    // wide, so the allowance is left whole.
    float allowance;
  } cases[] = {{115, "59", 1.5f}, {116, "59.5", 1.5f}, {117, "60.7", 2.2f}};
  for (const auto& c : cases) {
    IrisRig rig;
    rig.result->measuringDistanceC->SetText("44");  // 44 + 2 x 53 = 150 mm
    rig.result->IrisPoint[0]->SetLocalPosition({c.eyeX, 0, 0});
    rig.result->IrisPoint[1]->SetLocalPosition({-c.eyeX, 0, 0});
    rig.result->IrisMeasurePass();
    EXPECT_FLOAT_EQ(rig.result->RPD + rig.result->LPD, c.eyeX / 2) << c.eyeX;
    EXPECT_FLOAT_EQ(rig.result->correctValue, c.allowance) << c.eyeX;
    EXPECT_EQ(rig.result->text_PD[1]->text, c.pd) << c.eyeX;
  }
}

TEST(DistanceResult, FrameTypeAllowanceFollowsTheToggles) {
  IrisRig rig;
  platform::Toggle* metal = rig.Tog("Toggle_Metal");
  platform::Toggle* plastic = rig.Tog("Toggle_Plastic");
  metal->SetIsOn(true);
  rig.result->ToggleValueChanged(metal);
  rig.result->IrisMeasurePass();
  // The metal frame takes 0.75 mm off the 124 mm typed, and the plastic one below takes off 1.5
  // mm.
  EXPECT_FLOAT_EQ(rig.result->mdSum, 123.25f);
  EXPECT_EQ(rig.result->_FrameType_string(), "Toggle_Metal");
  EXPECT_EQ(rig.result->currentSelection(), metal);
  plastic->SetIsOn(true);  // the group switches metal off first
  // Both changes are reported, the one switched off first. The report for metal must not stop
  // plastic from becoming the selection.
  rig.result->ToggleValueChanged(metal);
  rig.result->ToggleValueChanged(plastic);
  rig.result->IrisMeasurePass();
  EXPECT_FLOAT_EQ(rig.result->mdSum, 122.5f);
  plastic->SetIsOn(false);
  rig.result->ToggleValueChanged(plastic);
  rig.result->IrisMeasurePass();
  EXPECT_FLOAT_EQ(rig.result->mdSum, 124.f);
  EXPECT_EQ(rig.result->_FrameType_string(), "");
  EXPECT_EQ(rig.result->currentSelection(), nullptr);
}

TEST(DistanceResult, EmptyOrUnreadableSizesShowNoValue) {
  for (const char* x : {"", "abc", "53mm", "nan"}) {
    IrisRig rig;
    // A good pass first, so that the dashes prove old values are replaced and not merely that
    // nothing was ever written.
    rig.result->IrisMeasurePass();
    rig.result->measuringDistanceX->SetText(x);
    rig.result->IrisMeasurePass();
    EXPECT_EQ(rig.Values(), "--.- --.- --.- --.- --.- --.-") << '"' << x << '"';
  }
  IrisRig rig;
  rig.result->IrisMeasurePass();
  rig.result->ResetParameter();
  EXPECT_EQ(rig.result->measuringDistanceX->text(), "");
  EXPECT_EQ(rig.result->measuringDistanceC->text(), "");
  EXPECT_EQ(rig.Values(), "--.- --.- --.- --.- --.- --.-");
}

TEST(DistanceResult, MarkersWithoutAGeometricAnswerShowNoValue) {
  // Each case spoils one thing the measurement divides by or reads.
  struct Case {
    const char* what;
    void (*spoil)(IrisRig&);
  };
  // The first case makes the distance between the outer corners zero, which the scale divides by.
  // The second makes the left box zero units wide, which the comparison of the two boxes divides
  // by.
  const Case cases[] = {
      {"outer corners on one column",
       [](IrisRig& r) {
         r.result->ZigPointR[0]->SetLocalPosition({300, 45, 0});
       }},
      {"a box without width",
       [](IrisRig& r) {
         r.result->ZigPointL[1]->SetLocalPosition({300, -120, 0});
       }},
      {"a destroyed eye marker", [](IrisRig& r) { r.host.runtime().Destroy(r.result->IrisPoint[1].get()); }},
      {"a corner that was never placed", [](IrisRig& r) { r.result->ZigPointL.pop_back(); }},
  };
  for (const Case& c : cases) {
    IrisRig rig;
    rig.result->IrisMeasurePass();
    ASSERT_EQ(rig.Values(), "64.2 32.1 32.1 24.8 24.8 24.8");
    c.spoil(rig);
    rig.result->IrisMeasurePass();
    // Only the total has to turn into dashes here. The other values may differ from case to case,
    // but none may show NaN or Inf.
    EXPECT_EQ(rig.result->text_PD[0]->text, "--.-") << c.what;
    EXPECT_EQ(rig.Values().find("NaN"), std::string::npos) << c.what << ": " << rig.Values();
    EXPECT_EQ(rig.Values().find("Inf"), std::string::npos) << c.what << ": " << rig.Values();
  }
}

TEST(DistanceResult, RecomputesEveryFifthOfASecondUntilStopped) {
  IrisRig rig;
  rig.host.RunFrames(1);
  rig.result->recomputeStart(true);
  // A frame lasts 0.02 s, so nine of them stop just short of the interval and the tenth completes
  // it.
  rig.host.RunFrames(9);  // 0.18 s
  EXPECT_EQ(rig.result->text_PD[0]->text, "") << "no pass before 0.2 s";
  rig.host.RunFrames(1);
  EXPECT_EQ(rig.result->text_PD[0]->text, "64.2");
  // Move the left eye 15 units outward: the next pass, not earlier, shows it.
  rig.result->IrisPoint[0]->SetLocalPosition({165, 0, 0});
  rig.host.RunFrames(9);
  EXPECT_EQ(rig.result->text_PD[0]->text, "64.2");
  rig.host.RunFrames(1);
  // The eyes are now 315 units apart: 315 x 124 / 600 = 65.1, and with 2.2 added 67.3.
  EXPECT_EQ(rig.result->text_PD[0]->text, "67.3");
  rig.result->recomputeStart(false);
  rig.result->IrisPoint[0]->SetLocalPosition({150, 0, 0});
  // 0.6 s, room for three more passes if the routine were still running. A pass would bring back
  // 64.2, as the eye is at its old place again.
  rig.host.RunFrames(30);
  EXPECT_EQ(rig.result->text_PD[0]->text, "67.3") << "stopped at the retake";
}

TEST(DistanceResult, ASecondStartRestartsTheOneRoutine) {
  IrisRig rig;
  rig.host.RunFrames(1);
  rig.result->recomputeStart(true);
  rig.host.RunFrames(5);  // 0.1 s
  // Restarts the wait from zero. Had the first routine survived, its pass would fall due after the
  // next five frames.
  rig.result->recomputeStart(true);
  rig.host.RunFrames(5);  // 0.2 s after the first start, 0.1 s after the second
  EXPECT_EQ(rig.result->text_PD[0]->text, "") << "the first routine was stopped";
  rig.host.RunFrames(5);
  EXPECT_EQ(rig.result->text_PD[0]->text, "64.2");
  rig.result->recomputeStart(false);
  rig.result->IrisPoint[0]->SetLocalPosition({165, 0, 0});
  rig.host.RunFrames(30);
  EXPECT_EQ(rig.result->text_PD[0]->text, "64.2") << "one stop ends it";
}

TEST(DistanceResult, RoundsToATenthHalvesToEven) {
  struct Case {
    float v;
    const char* shortest;
    const char* f1;
  };
  // 62.25 and -1.25 are exact halves and go to the even tenth. 62.35f is stored slightly below the
  // half and 0.05f slightly above, yet they must give 62.4 and 0. Formatting the exact stored
  // value, as printf does, would give 62.3 and 0.1, so it cannot replace this rounding.
  const Case cases[] = {
      {62.25f, "62.2", "62.2"}, {62.35f, "62.4", "62.4"}, {62.0f, "62", "62.0"},    {31.0f, "31", "31.0"},
      {24.8f, "24.8", "24.8"},  {0.05f, "0", "0.0"},      {-1.25f, "-1.2", "-1.2"}, {62.34f, "62.3", "62.3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DistanceResult::FormatShortest(c.v), c.shortest) << c.v;
    EXPECT_EQ(DistanceResult::FormatF1(c.v), c.f1) << c.v;
  }
  // The two formats part ways here: this one lets NaN through as text, while the shortest form
  // turns it into dashes.
  EXPECT_EQ(DistanceResult::FormatF1(std::nanf("")), "NaN");
  EXPECT_EQ(DistanceResult::FormatShortest(INFINITY), "--.-");
  EXPECT_EQ(DistanceResult::FormatShortest(std::nanf("")), "--.-");
}

TEST(DistanceResult, LayoutPlacesTheBoxesAroundTheEyes) {
  IrisRig rig;
  auto* a = rig.Obj("BoxA_R0");
  auto* b = rig.Obj("BoxB_L1");
  rig.result->BoxA_R = {a, rig.Obj("BoxA_R1")};
  rig.result->BoxB_L = {rig.Obj("BoxB_L0"), b};
  rig.result->visibleLines(false);
  EXPECT_FLOAT_EQ(rig.result->Dist[1], 300.f);
  // 270 is 0.9 of the 300 units between the eyes, and the 180 below is 0.6 of them. Each offset is
  // half the size, 135 and 90, so the boxes grow with the eye distance.
  EXPECT_FLOAT_EQ(a->transform().localScale.x, 270.f);
  EXPECT_FLOAT_EQ(a->localPosition().x, -135.f);
  EXPECT_FLOAT_EQ(b->transform().localScale.y, 180.f);
  EXPECT_FLOAT_EQ(b->localPosition().y, 90.f);
  const Vec3 lo = rig.result->ZigPointL[0]->localPosition(), li = rig.result->ZigPointL[1]->localPosition();
  const Vec3 ro = rig.result->ZigPointR[0]->localPosition(), ri = rig.result->ZigPointR[1]->localPosition();
  // These are the corners the rig starts with, so the worked example above describes the default
  // layout for eyes at +-150.
  EXPECT_EQ(lo, (Vec3{300, 45, 0}));
  EXPECT_EQ(li, (Vec3{45, -120, 0}));
  EXPECT_EQ(ro, (Vec3{-300, 45, 0}));
  EXPECT_EQ(ri, (Vec3{-45, -120, 0}));
  // Hiding the lines does not skip the layout: the sizes and positions above were computed by this
  // same call.
  EXPECT_FALSE(rig.result->ZigPointL[0]->activeSelf()) << "no face: corners hidden";
  rig.result->visibleLines(true);
  EXPECT_TRUE(rig.result->ZigPointR[1]->activeSelf());
}

TEST(DistanceResult, ResetLineColorKeepsAlphaAndLockedParts) {
  IrisRig rig;
  platform::SceneObject* eye = rig.result->IrisPoint[0].get();
  auto* ring = rig.Obj("Ring");
  auto* lock = rig.Obj("Pupil(Lock)");
  ring->SetParent(eye);
  lock->SetParent(eye);
  // Both parts start with the same half-transparent red and differ only in name, so the name alone
  // decides which one keeps its colour.
  for (auto* o : {ring, lock}) o->AddComponent<platform::SpriteRenderer>()->material()->SetMainColor({1, 0, 0, 0.5f});
  rig.result->ResetLineColor();
  const platform::Color n = rig.result->COLOR_NORMAL;
  const platform::Color r = ring->GetComponent<platform::Renderer>()->material()->color();
  EXPECT_EQ(r, (platform::Color{n.r, n.g, n.b, 0.5f}));
  EXPECT_EQ(lock->GetComponent<platform::Renderer>()->material()->color(), (platform::Color{1, 0, 0, 0.5f}));
}

}  // namespace
