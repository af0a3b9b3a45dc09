// The jig scene's guided tutorial on a headless host: paging through the sixteen pages, the
// entry delay and the guarded step reports, the step-2 countdown, the two exercises (arrow pad
// with its hold repeat, dragging), the step-8 form, and the live preview reporting its tasks
// through the screen-flow controller while the automatic capture stays off.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/prefs_defines.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/runtime/headless_host.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/frame_services.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "scenes/flow/jig_ui_control.h"
#include "scenes/tutorial/jig_tutorial.h"
#include "scenes/tutorial/tutorial_drag_test.h"
#include "scenes/tutorial/tutorial_fine_tuning.h"
#include "tests/scenes/jig_preview_rig.h"

namespace {

using Mode = UIControl::MODE;
using platform::SceneObject;
using platform::Vec3;
using ObjectRef = platform::Ref<SceneObject>;

constexpr int kFramesPerSecond = 50;  // the host's default 0.02 s frame step

int V(Mode m) {
  return static_cast<int>(m);
}

// The controller with one panel per mode and the tutorial with its task pages, exercises and form.
struct TutorialRig {
  explicit TutorialRig(platform::HeadlessHost& h) : host(h) {
    platform::Runtime& rt = host.runtime();
    SceneObject* uiObject = rt.CreateObject("UIControl");
    ui = uiObject->AddComponent<JigUIControl>();
    for (int i = 0; i <= V(Mode::Tutorial_Step13); ++i)
      ui->Go_Steps.push_back(rt.CreateObject("Step" + std::to_string(i)));
    tutorial = uiObject->AddComponent<JigTutorial>();
    tutorial->ui_control = ui;
    for (auto* pages : {&tutorial->gos_tutorial_step1, &tutorial->gos_tutorial_step2, &tutorial->gos_tutorial_step3,
                        &tutorial->gos_tutorial_step4, &tutorial->gos_tutorial_step6, &tutorial->gos_tutorial_step7,
                        &tutorial->gos_tutorial_step8}) {
      (*pages)[0] = rt.CreateObject("Task");
      (*pages)[1] = rt.CreateObject("Done");
    }
    tutorial->text_tutorial_step2_Timer = rt.CreateObject("Timer")->AddComponent<platform::Text>();
    tutorial->tft_tutorial_step6 = Exercise("Exercise6", 1);
    tutorial->tft_tutorial_step7 = Exercise("Exercise7", 3);
    // Step-8 form: two inputs, three frame-type toggles, and one later page's copies.
    tutorial->if_customer_name = rt.CreateObject("Name")->AddComponent<platform::InputField>();
    tutorial->if_customer_RefNo = rt.CreateObject("RefNo")->AddComponent<platform::InputField>();
    tutorial->go_tutorial_step8_block = rt.CreateObject("Block");
    tutorial->togglegroup_tutorial_frameType = FrameTypes("FrameTypes", true);
    tutorial->ifs_customer_name.push_back(rt.CreateObject("NameCopy")->AddComponent<platform::InputField>());
    tutorial->ifs_customer_RefNo.push_back(rt.CreateObject("RefNoCopy")->AddComponent<platform::InputField>());
    tutorial->togglegroups_tutorial_frameType.push_back(FrameTypes("FrameTypesCopy", false));
    host.RunFrames(1);
  }

  TutorialFineTuning* Exercise(const char* name, int objects) {
    platform::Runtime& rt = host.runtime();
    auto* tft = rt.CreateObject(name)->AddComponent<TutorialFineTuning>();
    tft->ui_control = tutorial;
    for (int i = 0; i < objects; ++i) {
      SceneObject* object = rt.CreateObject("Object" + std::to_string(i));
      object->SetLocalPosition({100.f * static_cast<float>(i), 0, 0});
      object->AddComponent<platform::Image>()->color = {0, 0, 1, 0.5f};
      rt.CreateObject("Pin(Lock)", object)->AddComponent<platform::Image>()->color = {0, 0, 1, 0.5f};
      SceneObject* guide = rt.CreateObject("Guide" + std::to_string(i));
      guide->SetLocalPosition({100.f * static_cast<float>(i), 50, 0});
      tft->OBJ_LIST.push_back(object);
      tft->GUIDE_LIST.push_back(guide);
    }
    return tft;
  }

  platform::ToggleGroup* FrameTypes(const char* name, bool wired) {
    platform::Runtime& rt = host.runtime();
    SceneObject* g = rt.CreateObject(name);
    auto* group = g->AddComponent<platform::ToggleGroup>();
    group->allowSwitchOff = true;
    for (const char* type : {"Full", "Half", "Rimless"}) {
      SceneObject* t = rt.CreateObject(type, g);
      auto* toggle = t->AddComponent<platform::Toggle>();
      toggle->graphic = rt.CreateObject("Checkmark", t)->AddComponent<platform::Image>();
      toggle->SetGroup(group);
      if (wired) {
        platform::Ref<JigTutorial> self(tutorial);
        toggle->onValueChanged.AddListener([self, toggle](bool) {
          if (self) self->ToggleValueChanged(toggle);
        });
      }
    }
    return group;
  }

  // Enters a page by paging from the first one.
  void Reach(Mode mode) {
    ui->OnClicked_Tutorial();
    while (ui->currentMode != mode) tutorial->OnClicked_Tutorial_Next();
  }
  void PassDelay() { host.RunFrames(kFramesPerSecond + 1); }
  bool Shown(const ObjectRef& o) const { return o && o->activeInHierarchy(); }

  platform::HeadlessHost& host;
  JigUIControl* ui = nullptr;
  JigTutorial* tutorial = nullptr;
};

TEST(Tutorial, PagesRunInOrderFromTheMenuToTheLastAndBackWithTheEntryDelayWhereDue) {
  platform::HeadlessHost host;
  TutorialRig rig(host);
  rig.ui->OnClicked_Tutorial();
  ASSERT_EQ(rig.ui->currentMode, Mode::Tutorial_Step0);
  EXPECT_FALSE(rig.ui->bTutorialDelay);
  rig.tutorial->OnClicked_Tutorial_Back();
  EXPECT_EQ(rig.ui->currentMode, Mode::Tutorial_Step0) << "back on the first page does nothing";
  for (int m = V(Mode::Tutorial_Step0A); m <= V(Mode::Tutorial_Step13); ++m) {
    rig.tutorial->OnClicked_Tutorial_Next();
    ASSERT_EQ(V(rig.ui->currentMode), m);
    EXPECT_TRUE(rig.ui->Go_Steps[static_cast<size_t>(m)]->activeSelf()) << "its panel is shown";
    EXPECT_TRUE(rig.ui->bTutorialDelay) << "mode " << m;
    rig.PassDelay();
    EXPECT_FALSE(rig.ui->bTutorialDelay);
  }
  rig.tutorial->OnClicked_Tutorial_Next();
  EXPECT_EQ(rig.ui->currentMode, Mode::Tutorial_Step13) << "next on the last page does nothing";
  for (int m = V(Mode::Tutorial_Step12); m >= V(Mode::Tutorial_Step0); --m) {
    rig.tutorial->OnClicked_Tutorial_Back();
    ASSERT_EQ(V(rig.ui->currentMode), m);
    EXPECT_EQ(rig.ui->bTutorialDelay, m >= V(Mode::Tutorial_Step1)) << "back to 0A and 0 has no entry";
    rig.PassDelay();
  }
  // Outside the tutorial the buttons do nothing; quit leaves for Capture.
  rig.Reach(Mode::Tutorial_Step5);
  rig.tutorial->OnClicked_Tutorial_Quit();
  EXPECT_EQ(rig.ui->currentMode, Mode::Capture);
  rig.tutorial->OnClicked_Tutorial_Next();
  rig.tutorial->OnClicked_Tutorial_Back();
  EXPECT_EQ(rig.ui->currentMode, Mode::Capture);
}

TEST(Tutorial, ReportsAreIgnoredDuringTheDelayForOtherModesAndForDoneStepsUnlessForced) {
  platform::HeadlessHost host;
  TutorialRig rig(host);
  JigTutorial& t = *rig.tutorial;
  const auto& page = t.gos_tutorial_step4;
  rig.Reach(Mode::Tutorial_Step4);
  EXPECT_TRUE(rig.Shown(page[0]));
  EXPECT_FALSE(rig.Shown(page[1]));
  t.CheckTutorialStep(Mode::Tutorial_Step4, true, false);
  EXPECT_FALSE(t.IsTutorialDone()) << "ignored during the entry delay";
  rig.PassDelay();
  t.CheckTutorialStep(Mode::Tutorial_Step3, true, false);
  EXPECT_FALSE(t.IsTutorialDone(Mode::Tutorial_Step3)) << "another mode";
  t.CheckTutorialStep(Mode::Tutorial_Step4, true, false);
  EXPECT_TRUE(t.IsTutorialDone());
  EXPECT_FALSE(rig.Shown(page[0]));
  t.CheckTutorialStep(Mode::Tutorial_Step4, false, false);
  EXPECT_TRUE(t.IsTutorialDone()) << "a done step ignores unforced reports";
  t.CheckTutorialStep(Mode::Tutorial_Step4, false, true);
  EXPECT_FALSE(t.IsTutorialDone()) << "forced back to its task";
  EXPECT_TRUE(rig.ui->bTutorialDelay) << "the return restarts the delay";
  // Pages without a task never count as done; nor does anything outside the tutorial.
  t.OnClicked_Tutorial_Next();
  rig.PassDelay();
  t.CheckTutorialStep(Mode::Tutorial_Step5, true, false);
  EXPECT_FALSE(t.IsTutorialDone());
  t.OnClicked_Tutorial_Repeat();
  EXPECT_FALSE(rig.ui->bTutorialDelay) << "repeat on step 5 does nothing";
  t.OnClicked_Tutorial_Quit();
  EXPECT_FALSE(t.IsTutorialDone(Mode::Tutorial_Step4));
  // Switched off during a delay, the tutorial leaves no delay behind to swallow later reports.
  rig.Reach(Mode::Tutorial_Step1);
  t.SetEnabled(false);
  EXPECT_FALSE(rig.ui->bTutorialDelay);
}

TEST(Tutorial, StepTwoCountsDownFromTenAfterTheDelayAndIsDoneTwelveSecondsAfterEntry) {
  platform::HeadlessHost host;
  TutorialRig rig(host);
  JigTutorial& t = *rig.tutorial;
  rig.Reach(Mode::Tutorial_Step2);
  const auto timer = [&] { return t.text_tutorial_step2_Timer->text; };
  EXPECT_EQ(timer(), "10");
  host.RunFrames(2 * kFramesPerSecond - 1);
  EXPECT_EQ(timer(), "10");
  host.RunFrames(1);
  EXPECT_EQ(timer(), "9") << "2 s after entry";
  // Repeat sets the counter back to 10; the running countdown takes one more second off as the
  // delay ends, and the new one started then counts on from there.
  t.OnClicked_Tutorial_Repeat();
  EXPECT_EQ(timer(), "10");
  EXPECT_EQ(t.iTimerSecNumber, 10);
  host.RunFrames(kFramesPerSecond - 1);
  EXPECT_EQ(timer(), "10");
  host.RunFrames(1);
  EXPECT_EQ(timer(), "9");
  host.RunFrames(kFramesPerSecond);
  EXPECT_EQ(timer(), "8");
  host.RunFrames(8 * kFramesPerSecond);
  EXPECT_EQ(timer(), "0");
  EXPECT_FALSE(t.IsTutorialDone());
  host.RunFrames(kFramesPerSecond);
  EXPECT_TRUE(t.IsTutorialDone()) << "done when the count falls below 0";
  EXPECT_EQ(timer(), "0");
}

TEST(Tutorial, AnObjectCountsAsPlacedStrictlyWithinFiveUnitsOfItsGuide) {
  const struct {
    float dx, dy;
    bool placed;
  } cases[] = {{4.9f, 4.9f, true}, {-4.9f, -4.9f, true}, {5.0f, 0, false}, {0, -5.0f, false}, {4.9f, 5.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
    platform::HeadlessHost host;
    TutorialRig rig(host);
    rig.Reach(Mode::Tutorial_Step6B);
    rig.PassDelay();
    TutorialFineTuning& ex = *rig.tutorial->tft_tutorial_step6;
    ex.OBJ_LIST[0]->SetLocalPosition(ex.GUIDE_LIST[0]->localPosition() + Vec3{c.dx, c.dy, 0});
    ex.CheckTutorialDone();
    EXPECT_EQ(rig.tutorial->IsTutorialDone(), c.placed);
  }
}

TEST(Tutorial, ArrowHoldRepeatsOncePerFrameAfterAFifthOfASecondPlusOneAtRelease) {
  platform::HeadlessHost host;
  TutorialRig rig(host);
  rig.Reach(Mode::Tutorial_Step7);
  rig.PassDelay();
  TutorialFineTuning& ex = *rig.tutorial->tft_tutorial_step7;
  platform::PointerEventData e;
  SceneObject* object = ex.OBJ_LIST[1].get();
  const Vec3 start = object->worldPosition();
  ex.OnPointerDown_Up(e);
  ex.OnPointerUp(e);
  EXPECT_EQ(object->worldPosition(), start) << "nothing selected: the pad moves nothing";

  ex.Select(object, ex.GUIDE_LIST[1].get());
  const platform::Color yellow = TutorialFineTuning::COLOR_MOVING;
  EXPECT_EQ(object->GetComponent<platform::Image>()->color, (platform::Color{yellow.r, yellow.g, yellow.b, 0.5f}));
  EXPECT_EQ(object->child(0)->GetComponent<platform::Image>()->color, (platform::Color{0, 0, 1, 0.5f}))
      << "a (Lock) image keeps its colour";
  EXPECT_TRUE(ex.GUIDE_LIST[1]->activeSelf());

  ex.OnPointerDown_Right(e);
  host.RunFrames(9);
  EXPECT_FLOAT_EQ(object->worldPosition().x, start.x) << "nothing before 0.2 s";
  host.RunFrames(1);
  EXPECT_FLOAT_EQ(object->worldPosition().x, start.x + 1);
  host.RunFrames(15);
  EXPECT_FLOAT_EQ(object->worldPosition().x, start.x + 16) << "once per frame";
  ex.OnPointerUp(e);
  EXPECT_FLOAT_EQ(object->worldPosition().x, start.x + 17) << "plus one at the release";
  EXPECT_FALSE(ex.MoveFlag);
  host.RunFrames(20);
  EXPECT_FLOAT_EQ(object->worldPosition().x, start.x + 17) << "the repeat stopped";
  ex.OnPointerDown_Down(e);
  ex.OnPointerUp(e);
  EXPECT_FLOAT_EQ(object->worldPosition().y, start.y - 1) << "a tap is one unit";
}

TEST(Tutorial, AThreeObjectExerciseIsDoneOnlyWhenTheLastIsPlacedAndThenLocks) {
  platform::HeadlessHost host;
  TutorialRig rig(host);
  rig.Reach(Mode::Tutorial_Step7);
  rig.PassDelay();
  TutorialFineTuning& ex = *rig.tutorial->tft_tutorial_step7;
  std::vector<TutorialDragTest*> drags;
  for (size_t i = 0; i < 3; ++i) {
    auto* drag = ex.OBJ_LIST[i]->AddComponent<TutorialDragTest>();
    drag->targetObj = &ex;
    drag->parentsOBJ = ex.OBJ_LIST[i];
    drag->childOBJ = ex.GUIDE_LIST[i];
    drags.push_back(drag);
  }
  platform::PointerEventData e;
  e.delta = {0, 50};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_FALSE(rig.tutorial->IsTutorialDone()) << i << " placed";
    drags[i]->OnPointerDown(e);
    EXPECT_EQ(ex.MoveObject.get(), ex.OBJ_LIST[i].get());
    EXPECT_TRUE(ex.GUIDE_LIST[i]->activeSelf());
    drags[i]->OnDrag(e);
  }
  EXPECT_TRUE(rig.tutorial->IsTutorialDone());
  EXPECT_FALSE(ex.MoveObject) << "the highlight and guide are gone";
  const platform::Color green = ex.COLOR_NORMAL;
  for (const auto& object : ex.OBJ_LIST)
    EXPECT_EQ(object->GetComponent<platform::Image>()->color, (platform::Color{green.r, green.g, green.b, 0.5f}));
  for (const auto& guide : ex.GUIDE_LIST) EXPECT_FALSE(guide->activeSelf());
  // Done: presses, drags and arrows change nothing.
  drags[0]->OnPointerDown(e);
  drags[0]->OnDrag(e);
  ex.OnPointerDown_Up(e);
  host.RunFrames(20);
  ex.OnPointerUp(e);
  EXPECT_FALSE(ex.MoveObject);
  EXPECT_FLOAT_EQ(ex.OBJ_LIST[0]->localPosition().y, 50);
  // Repeat puts the objects back at their start and the task page up again.
  rig.tutorial->OnClicked_Tutorial_Repeat();
  EXPECT_FALSE(rig.tutorial->IsTutorialDone());
  EXPECT_FLOAT_EQ(ex.OBJ_LIST[2]->localPosition().y, 0);
}

TEST(Tutorial, ADragByScriptedTouchMovesTheObjectWithThePointer) {
  platform::Screen::SetResolution(1080, 1920);
  platform::InputSystem::Get().Reset();
  platform::HeadlessHost host;
  platform::FrameServices services(host.runtime());
  TutorialRig rig(host);
  SceneObject* canvas = host.runtime().CreateObject("Canvas");
  canvas->AddComponent<platform::RectTransform>();
  canvas->AddComponent<platform::Canvas>();
  TutorialFineTuning& ex = *rig.tutorial->tft_tutorial_step6;
  SceneObject* object = ex.OBJ_LIST[0].get();
  object->SetParent(canvas, false);
  object->AddComponent<platform::RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  ex.GUIDE_LIST[0]->SetParent(canvas, false);
  ex.GUIDE_LIST[0]->SetLocalPosition({0, 50, 0});
  auto* drag = object->AddComponent<TutorialDragTest>();
  drag->targetObj = &ex;
  drag->parentsOBJ = object;
  drag->childOBJ = ex.GUIDE_LIST[0];
  rig.Reach(Mode::Tutorial_Step6B);
  rig.PassDelay();
  const int base = host.framesRun();
  host.SetInputScript([base](int absolute) {
    const int frame = absolute - base;
    platform::InputSystem& in = platform::InputSystem::Get();
    if (frame == 1) in.TouchDown(0, 540, 960);
    if (frame >= 2 && frame <= 6) in.TouchMove(0, 540, 960.f + 10.f * static_cast<float>(frame - 1));
    if (frame == 7) in.TouchUp(0, 540, 1010);
  });
  host.RunFrames(3);
  EXPECT_EQ(ex.MoveObject.get(), object) << "the press selected it";
  host.RunFrames(5);
  EXPECT_TRUE(rig.tutorial->IsTutorialDone()) << "dragged onto its guide";
  EXPECT_NEAR(object->localPosition().y, 50, 0.5);
  platform::InputSystem::Get().Reset();
}

TEST(Tutorial, StepEightNeedsNameReferenceAndFrameTypeThenCopiesThemOn) {
  platform::HeadlessHost host;
  TutorialRig rig(host);
  JigTutorial& t = *rig.tutorial;
  rig.Reach(Mode::Tutorial_Step8);
  rig.PassDelay();
  auto& toggles = t.togglegroup_tutorial_frameType->toggles();
  toggles[1]->SetIsOn(true);
  EXPECT_EQ(t.tutorial_frameType_string, "Half");
  EXPECT_TRUE(toggles[1]->graphic->enabled());
  toggles[1]->SetIsOn(false);
  EXPECT_EQ(t.tutorial_frameType_string, "") << "switching it off clears the frame type";
  EXPECT_FALSE(toggles[1]->graphic->enabled());
  t.if_customer_name->SetText("Kim");
  t.if_customer_RefNo->SetText("R-17");
  t.InputFieldEndEdit();
  EXPECT_FALSE(t.IsTutorialDone()) << "no frame type yet";
  toggles[2]->SetIsOn(true);
  EXPECT_TRUE(t.IsTutorialDone());
  EXPECT_TRUE(t.go_tutorial_step8_block->activeSelf());
  EXPECT_EQ(t.ifs_customer_name[0]->text(), "Kim");
  EXPECT_EQ(t.ifs_customer_RefNo[0]->text(), "R-17");
  const auto& copies = t.togglegroups_tutorial_frameType[0]->toggles();
  for (size_t j = 0; j < copies.size(); ++j) {
    EXPECT_EQ(copies[j]->isOn(), j == 2);
    EXPECT_EQ(copies[j]->graphic->enabled(), j == 2) << "check mark";
  }
  // Entering the page again clears the form.
  t.OnClicked_Tutorial_Repeat();
  EXPECT_EQ(t.if_customer_name->text(), "");
  EXPECT_EQ(t.if_customer_RefNo->text(), "");
  EXPECT_FALSE(toggles[2]->isOn());
  EXPECT_FALSE(toggles[2]->graphic->enabled());
  EXPECT_EQ(t.tutorial_frameType_string, "");
  EXPECT_FALSE(t.go_tutorial_step8_block->activeSelf());
}

// The live preview holds the device right: it reports step 1 done through the controller's
// flow, and the automatic countdown never starts while the tutorial runs.
TEST(Tutorial, ThePreviewReportsItsTaskAndNeverCapturesAutomaticallyInTheTutorial) {
  JigPreviewRig preview;
  preview.Show(430);
  preview.Build();
  preview.preview->go_autoButton = nullptr;
  PrefsDefines::setAutoCaptureMode(true);
  TutorialRig rig(preview.host);
  rig.ui->CS_jigdetectcamerapreview = preview.preview;
  preview.preview->ui_control = rig.ui->previewFlow();
  rig.Reach(Mode::Tutorial_Step1);
  for (int i = 0; i < 250; ++i) {
    preview.host.RunFrames(1);
    ASSERT_FALSE(preview.preview->IsAutoCaptureCounting()) << "frame " << i;
  }
  EXPECT_TRUE(preview.preview->isPositionGood());
  EXPECT_TRUE(rig.tutorial->IsTutorialDone()) << "40 to 45 cm reported through the flow";
  EXPECT_EQ(rig.ui->currentMode, Mode::Tutorial_Step1);
  // Back in Capture the same frames start the countdown.
  rig.tutorial->OnClicked_Tutorial_Quit();
  EXPECT_GE(preview.host.RunUntil([&] { return preview.preview->IsAutoCaptureCounting(); }, 60), 0);
}

}  // namespace
