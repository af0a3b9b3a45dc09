// The marker fine-tuning pad: 0.1 mm steps on the result screen's scale (the jig's, or the typed
// frame width's on the iris screen), one step per tap, once per frame after a 0.2 s hold plus one
// at the release, the highlight and the reset when shown or hidden.
#include <gtest/gtest.h>

#include "app/singleton_settings.h"
#include "platform/render/renderer.h"
#include "platform/runtime/headless_host.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/rect_transform.h"
#include "scenes/result/distance_result.h"
#include "scenes/result/finetuning.h"
#include "scenes/result/jig_distance_result.h"

namespace {

using platform::Vec3;

struct PadRig {
  platform::HeadlessHost host;
  Finetuning* pad = nullptr;
  DistanceResult* result = nullptr;
  platform::SceneObject* marker = nullptr;
  platform::SceneObject* ring = nullptr;
  platform::SceneObject* locked = nullptr;
  platform::PointerEventData e;

  // The jig screen with a jig `jigLength` px long; with `iris` the iris screen instead.
  explicit PadRig(float jigLength = 540, bool iris = false) {
    SingletonSettings::getInstance().jigDistance(jigLength);
    auto& rt = host.runtime();
    platform::SceneObject* resultObject = rt.CreateObject("Result");
    result = iris ? resultObject->AddComponent<DistanceResult>() : resultObject->AddComponent<JigDistanceResult>();
    marker = rt.CreateObject("Eye0");
    marker->SetLocalPosition({100, 50, 0});
    ring = rt.CreateObject("Ring", marker);
    locked = rt.CreateObject("Pupil(Lock)", marker);
    for (auto* o : {marker, ring, locked})
      o->AddComponent<platform::SpriteRenderer>()->material()->SetMainColor({0, 0, 1, 0.5f});
    result->IrisPoint = {marker};
    platform::SceneObject* padObject = rt.CreateObject("Pad");
    padObject->AddComponent<platform::RectTransform>()->SetSizeDelta({200, 200});
    pad = padObject->AddComponent<Finetuning>();
    pad->distanceresult = result;
    pad->Stick = rt.CreateObject("Knob", padObject);
    pad->JoystickBlock = rt.CreateObject("Block");
    host.RunFrames(1);
    pad->MoveObject = marker;  // the marker drag makes the dragged group the target
  }
  float X() const { return marker->worldPosition().x; }
  float Y() const { return marker->worldPosition().y; }
  // Holds an arrow for `frames` frames and releases it.
  void Hold(void (Finetuning::*arrow)(const platform::PointerEventData&), int frames) {
    (pad->*arrow)(e);
    host.RunFrames(frames);
    pad->OnPointerUp(e);
  }
};

TEST(Finetuning, ATapMovesOneTenthOfAMillimetreOnTheJigScale) {
  struct Case {
    void (Finetuning::*arrow)(const platform::PointerEventData&);
    float dx, dy;
  };
  const Case cases[] = {{&Finetuning::OnPointerDown_Up, 0, 0.5f},
                        {&Finetuning::OnPointerDown_Down, 0, -0.5f},
                        {&Finetuning::OnPointerDown_Left, -0.5f, 0},
                        {&Finetuning::OnPointerDown_Right, 0.5f, 0}};
  for (const Case& c : cases) {
    PadRig rig;            // 540 px jig: 5 px per mm
    rig.Hold(c.arrow, 5);  // 0.1 s: shorter than the hold delay
    EXPECT_FLOAT_EQ(rig.X(), 100 + c.dx);
    EXPECT_FLOAT_EQ(rig.Y(), 50 + c.dy);
    EXPECT_FALSE(rig.pad->MoveFlag);
    EXPECT_EQ(rig.pad->JoyVec, (Vec3{}));
  }
}

TEST(Finetuning, OnTheIrisScreenATapIsATenthOfTheTypedFrameWidthsMillimetre) {
  PadRig rig(540, true);
  auto& rt = rig.host.runtime();
  platform::SceneObject* outerLeft = rt.CreateObject("ZigLeftOut");
  platform::SceneObject* outerRight = rt.CreateObject("ZigRightOut");
  outerLeft->SetLocalPosition({248, 0, 0});
  outerRight->SetLocalPosition({-248, 0, 0});
  rig.result->ZigPointL = {outerLeft};
  rig.result->ZigPointR = {outerRight};
  rig.result->mdSum = 124;  // 2 x 53 + 18 mm over 496 px: 4 px per mm
  rig.Hold(&Finetuning::OnPointerDown_Left, 5);
  EXPECT_FLOAT_EQ(rig.X(), 100 - 0.4f);
  // Without the outer corners there is no scale: the pad moves nothing.
  rig.result->ZigPointL.clear();
  rig.Hold(&Finetuning::OnPointerDown_Left, 5);
  EXPECT_FLOAT_EQ(rig.X(), 100 - 0.4f);
}

TEST(Finetuning, HoldingRepeatsEveryFrameAfterAFifthOfASecond) {
  PadRig rig;
  rig.pad->OnPointerDown_Right(rig.e);
  rig.host.RunFrames(9);
  EXPECT_FLOAT_EQ(rig.X(), 100) << "nothing before 0.2 s";
  rig.host.RunFrames(1);
  EXPECT_FLOAT_EQ(rig.X(), 100.5f);
  rig.host.RunFrames(15);
  EXPECT_FLOAT_EQ(rig.X(), 100 + 16 * 0.5f) << "once per frame";
  const Vec3 knob = rig.pad->Stick->worldPosition();
  EXPECT_FLOAT_EQ(knob.x, rig.pad->StickFirstPos.x + 5 * rig.pad->Radius) << "knob pushed right";
  EXPECT_FLOAT_EQ(rig.pad->Radius, 40.f);
  rig.pad->OnPointerUp(rig.e);
  EXPECT_FLOAT_EQ(rig.X(), 100 + 17 * 0.5f) << "plus one at the release";
  EXPECT_EQ(rig.pad->Stick->worldPosition(), rig.pad->StickFirstPos);
  rig.host.RunFrames(20);
  EXPECT_FLOAT_EQ(rig.X(), 108.5f) << "the repeat stopped";
}

TEST(Finetuning, HighlightsTheGroupButLockedParts) {
  PadRig rig;
  rig.Hold(&Finetuning::OnPointerDown_Up, 1);
  const platform::Color y = Finetuning::COLOR_MOVING;
  EXPECT_EQ(rig.ring->GetComponent<platform::Renderer>()->material()->color(), (platform::Color{y.r, y.g, y.b, 0.5f}));
  EXPECT_EQ(rig.marker->GetComponent<platform::Renderer>()->material()->color(),
            (platform::Color{y.r, y.g, y.b, 0.5f}));
  EXPECT_EQ(rig.locked->GetComponent<platform::Renderer>()->material()->color(), (platform::Color{0, 0, 1, 0.5f}));
  // Hiding the pad restores the normal colours and forgets the target.
  rig.pad->sceneObject().SetActive(false);
  const platform::Color n = rig.result->COLOR_NORMAL;
  EXPECT_EQ(rig.ring->GetComponent<platform::Renderer>()->material()->color(), (platform::Color{n.r, n.g, n.b, 0.5f}));
  EXPECT_FALSE(rig.pad->MoveObject);
}

TEST(Finetuning, WithoutATargetOrAJigNothingMoves) {
  PadRig rig(0);  // no jig measured yet: the step is 0
  rig.Hold(&Finetuning::OnPointerDown_Left, 15);
  EXPECT_FLOAT_EQ(rig.X(), 100);
  EXPECT_FALSE(rig.pad->JoystickBlock->activeSelf()) << "a target: no cover";
  rig.pad->ResetMoveObject();
  rig.Hold(&Finetuning::OnPointerDown_Left, 1);
  EXPECT_TRUE(rig.pad->JoystickBlock->activeSelf()) << "no target: the cover is shown";
}

}  // namespace
