// The selfie countdown: the numbers it shows (rounded halves to even, nothing under 1), the
// flash at under half a second left, and the capture on every deactivation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/headless_host.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "scenes/flow/ui_control.h"
#include "scenes/widgets/count_down.h"

namespace {

struct CountDownRig {
  platform::HeadlessHost host;
  UIControl* flow = nullptr;
  CountDown* countDown = nullptr;
  platform::SceneObject* flash = nullptr;

  explicit CountDownRig(double frameStep) {
    host.SetFrameStep(frameStep);
    auto& rt = host.runtime();
    flow = rt.CreateObject("UIControl")->AddComponent<UIControl>();
    platform::SceneObject* object = rt.CreateObject("SelfiCountdown");
    object->SetActive(false);
    countDown = object->AddComponent<CountDown>();
    countDown->uicontol = flow;
    countDown->text = rt.CreateObject("Number", object)->AddComponent<platform::Text>();
    flash = rt.CreateObject("Flash");
    countDown->falshImage = flash->AddComponent<platform::Image>();
    flash->SetActive(false);
    host.RunFrames(2);  // the flow is in Capture; frames now advance by frameStep
  }
  bool Captured() const { return flow->currentMode == UIControl::MODE::Detect; }
  bool Counting() const { return countDown->sceneObject().activeSelf(); }
};

TEST(CountDown, ShowsFourToOneThenFlashesAndCaptures) {
  CountDownRig rig(0.25);                        // quarter-second frames keep every time left exact
  rig.countDown->sceneObject().SetActive(true);  // the first step runs at once
  std::vector<std::string> shown{rig.countDown->text->text};
  while (!rig.flash->activeSelf() && rig.host.framesRun() < 40) {
    EXPECT_FALSE(rig.Captured());
    rig.host.RunFrames(1);
    shown.push_back(rig.countDown->text->text);
  }
  // Left: 3.75 3.5 3.25 3 2.75 2.5 2.25 2 1.75 1.5 1.25 1 0.75 0.5, then the flash at 0.25.
  const std::vector<std::string> expected{"4", "4", "3", "3", "3", "2", "2", "2", "2", "2", "1", "1", "", "", ""};
  EXPECT_EQ(shown, expected);
  EXPECT_FLOAT_EQ(rig.countDown->timeLeft, 0.25f);
  EXPECT_TRUE(rig.Counting()) << "the flash shows for a moment first";
  EXPECT_FALSE(rig.Captured());
  rig.host.RunFrames(1);
  EXPECT_FALSE(rig.flash->activeSelf());
  EXPECT_FALSE(rig.Counting());
  EXPECT_TRUE(rig.Captured());
}

TEST(CountDown, FlashesAboutThreeAndAHalfSecondsAfterShowing) {
  CountDownRig rig(0.02);
  rig.countDown->sceneObject().SetActive(true);
  const int frames = rig.host.RunUntil([&] { return rig.flash->activeSelf(); }, 300);
  EXPECT_NEAR(frames * 0.02, 3.5, 0.05);
  rig.host.RunFrames(1);  // 0.01 s: over by the next frame
  EXPECT_FALSE(rig.flash->activeSelf());
  EXPECT_TRUE(rig.Captured());
}

TEST(CountDown, NoTimeSetEndsAtOnceWithoutFlashOrCapture) {
  for (float setTime : {0.0f, -1.0f}) {
    CountDownRig rig(0.02);
    rig.countDown->setTime = setTime;
    rig.countDown->sceneObject().SetActive(true);
    rig.host.RunFrames(20);
    EXPECT_TRUE(rig.Counting());
    EXPECT_FALSE(rig.flash->activeSelf());
    EXPECT_FALSE(rig.Captured());
  }
}

TEST(CountDown, HidingItEarlyStillCaptures) {
  CountDownRig rig(0.02);
  rig.countDown->sceneObject().SetActive(true);
  rig.host.RunFrames(50);
  rig.countDown->sceneObject().SetActive(false);
  EXPECT_TRUE(rig.Captured());
  EXPECT_FALSE(rig.flash->activeSelf());
}

}  // namespace
