// The jig preview's set-up from the real frame and its two capture options with the reminder.
#include <gtest/gtest.h>

#include "jig_preview_rig.h"
#include "platform/ui/rect_transform.h"

namespace {

TEST(JigPreviewSetUp, LaysOutTheAreasForTheRealFrameAndStartsInManualMode) {
  JigPreviewRig rig;
  rig.Show(0);
  rig.Build();
  // The labels must be attached before the first frames, because the camera initialisation sets
  // their font sizes.
  rig.preview->text_autoCount = rig.TextObject("AutoCount");
  rig.preview->text_autoCapture = rig.TextObject("AutoCapture");
  rig.host.RunFrames(2);
  JigDetectCameraPreview& p = *rig.preview;
  // The area is centred across the 1080 px frame: 140 px stay free on each side of its 800 px.
  EXPECT_EQ(p.rtDetectArea.left, 140);
  EXPECT_EQ(p.rtDetectArea.top, 667);
  EXPECT_EQ(p.rtDetectArea.right, 940);
  EXPECT_EQ(p.rtDetectArea.bottom, 1066);
  EXPECT_EQ(p.rtDetectExArea.left, -60) << "passed on past the frame's side";
  EXPECT_EQ(p.rtDetectExArea.bottom, 1200);
  EXPECT_EQ(p.text_autoCount->fontSize, 160);
  EXPECT_EQ(p.text_autoCapture->fontSize, 80);
  EXPECT_FLOAT_EQ(p.fCameraFOV, 67.0f) << "the back camera's field of view from the bridge";
  // The visible button is the one that switches to the other mode, so manual mode shows the auto
  // button.
  EXPECT_TRUE(p.go_autoButton->activeSelf()) << "no stored option: manual";
  EXPECT_FALSE(p.go_menualButton->activeSelf());
  // The default is also written back, so the option is stored from the first start on.
  EXPECT_EQ(rig.host.preferences().GetString("AUTO_CAPTURE_MODE"), "FALSE");

  p.OnClicked_AutoCapture();
  EXPECT_FALSE(p.go_autoButton->activeSelf());
  EXPECT_EQ(rig.host.preferences().GetString("AUTO_CAPTURE_MODE"), "TRUE");
}

TEST(JigPreviewSetUp, EachCameraInitialisationScalesFromTheLayoutOfTheStart) {
  JigPreviewRig rig;
  rig.Show(0);
  rig.Build();
  rig.preview->text_autoCapture = rig.TextObject("AutoCapture");
  auto* rt = rig.preview->text_autoCapture->sceneObject().AddComponent<platform::RectTransform>();
  rt->sceneObject().SetLocalPosition({0, 100, 0});
  rt->SetSizeDelta({300, 60});
  int initialisations = 0;
  // Added before the first frames so that the initial initialisation is counted too.
  rig.preview->onInitialized.AddListener([&] { ++initialisations; });
  rig.host.RunFrames(2);
  // 1080 x 1920 frames: s = 1920 / 720.
  const float s = 1920.0f / 720.0f;
  // With s = 2.667 the height of 100 must stay at 266.7 each time. Scaling the already scaled
  // layout would give 711.1 on the second round.
  for (int init = 0; init < 3; ++init) {
    if (init > 0) {
      rig.preview->SwitchCamera();
      rig.host.RunFrames(3);
    }
    ASSERT_EQ(initialisations, init + 1);
    EXPECT_NEAR(rt->sceneObject().localPosition().y, 100 * s, 1e-3) << "initialisation " << init;
    EXPECT_NEAR(rt->sizeDelta().y, 60 * s, 1e-3) << "initialisation " << init;
    // Only the height and the vertical position scale; the width keeps its layout value.
    EXPECT_FLOAT_EQ(rt->sizeDelta().x, 300);
  }
}

TEST(JigPreviewSetUp, WearingMaskOpensTheReminderForThreeSeconds) {
  JigPreviewRig rig;
  // Stored before the preview is built, because the initialisation reads it to decide on the
  // reminder.
  rig.host.preferences().SetString("WEARING_MASK", "TRUE");
  rig.Show(0);
  rig.Build();
  rig.host.RunFrames(2);
  JigDetectCameraPreview& p = *rig.preview;
  ASSERT_TRUE(p.go_panelDownPopup->activeSelf()) << "opened at the camera initialisation";
  const double opened = rig.Now();
  // The limit of 400 frames is 8 s at 20 ms each, well past the expected 3 s, so a popup that
  // stays open fails the time check instead of looping forever.
  rig.host.RunUntil([&] { return !p.go_panelDownPopup->activeSelf(); }, 400);
  // The tolerance allows for one 20 ms frame, as the popup can only close on a frame.
  EXPECT_NEAR(rig.Now() - opened, 3.0, 0.021);

  p.OnClicked_WearMask();
  EXPECT_TRUE(p.go_panelDownPopup->activeSelf());
  p.OnClicked_NoMask();
  EXPECT_FALSE(p.go_panelDownPopup->activeSelf()) << "closed at once";
  EXPECT_EQ(rig.host.preferences().GetString("WEARING_MASK"), "FALSE");

  // From here on an instructions panel is present, which holds back the reminder but not the
  // storing of the choice.
  p.go_panelInstructions = rig.host.runtime().CreateObject("Instructions");
  p.OnClicked_WearMask();
  EXPECT_FALSE(p.go_panelDownPopup->activeSelf()) << "not over the instructions";
  EXPECT_EQ(rig.host.preferences().GetString("WEARING_MASK"), "TRUE");
}

}  // namespace
