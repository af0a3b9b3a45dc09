#pragma once
// The jig scene's guided tutorial: sixteen pages, the screen modes Tutorial_Step0 to
// Tutorial_Step13. It pages with the next/back buttons, runs each page's entry (a one-second
// delay in which reports are ignored, the step-2 ten-second countdown, the two exercises, the
// step-8 form) and keeps which task pages are done. The jig preview reports the live-preview
// tasks through the screen-flow controller (JigUIControl::previewFlow()), which forwards them
// here while this component lives. Sits on the screen-flow controller's object.

#include <array>
#include <string>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/routine.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "scenes/flow/jig_ui_control.h"
#include "scenes/jig/jig_preview_flow.h"

class TutorialFineTuning;

class JigTutorial : public platform::Component {
 public:
  using MODE = UIControl::MODE;
  using ObjectRef = platform::Ref<platform::SceneObject>;
  static constexpr int TIMER_SEC_NUMBER_MAX = 10;

  // Next page (modes 5 to 19): enters it; on the last page or outside the tutorial nothing.
  void OnClicked_Tutorial_Next();
  // Previous page: 6 to 5 and 7 to 6 without entry, 8 to 20 one back with entry; else nothing.
  void OnClicked_Tutorial_Back();
  // Leaves the tutorial for Capture and re-applies the stored wearing-mask choice.
  void OnClicked_Tutorial_Quit();
  // Restarts the current task page (steps 1, 2, 3, 4, 6B, 7, 8); other pages: nothing.
  void OnClicked_Tutorial_Repeat();

  // Step-8 form: end of editing of either input, any edit (ignored), a frame-type toggle.
  void InputFieldEndEdit();
  void InputFieldValueChange() {}
  void ToggleValueChanged(platform::Toggle* change);
  // When name, reference and frame type are all given: reports step 8 done, blocks the form and
  // copies the answers to the later pages' inputs and toggle groups.
  void CheckTutorialStep8Done();

  // Guarded report: ignored outside the tutorial, for another mode than the current one, for a
  // done step unless bForce, and during the entry delay.
  void CheckTutorialStep(MODE emMode, bool bDone, bool bForce);
  // Enters a step (bDone false: its entry effect, then the delay) or marks it done (true).
  void _CheckTutorialStep(MODE emMode, bool bDone);
  // Whether the task page of the current / a given mode shows its done state.
  bool IsTutorialDone() const;
  bool IsTutorialDone(MODE emMode) const;
  // Mode above 4.
  bool IsTutorialMode() const;
  // The one-second entry delay; at its end on step 2 the countdown starts.
  void StartTutorialDelay();
  void StopTutorialDelay();
  // The step-2 countdown: one second per tick from iTimerSecNumber, done below 0.
  void StartTutorialStep2Timer();
  void StopTutorialStep2Timer();
  // The controller's current mode (Capture without a controller).
  MODE currentMode() const;

  platform::Ref<JigUIControl> ui_control;  // the screen-flow controller; set before Start
  // Task pages: [0] the task, [1] its done state.
  std::array<ObjectRef, 2> gos_tutorial_step1, gos_tutorial_step2;
  platform::Ref<platform::Text> text_tutorial_step2_Timer;
  std::array<ObjectRef, 2> gos_tutorial_step3, gos_tutorial_step4, gos_tutorial_step6;
  platform::Ref<TutorialFineTuning> tft_tutorial_step6;
  std::array<ObjectRef, 2> gos_tutorial_step7;
  platform::Ref<TutorialFineTuning> tft_tutorial_step7;
  std::array<ObjectRef, 2> gos_tutorial_step8;
  ObjectRef go_tutorial_step8_block;  // shown over the form once complete
  platform::Ref<platform::InputField> if_customer_name, if_customer_RefNo;
  platform::Ref<platform::ToggleGroup> togglegroup_tutorial_frameType;
  std::string tutorial_frameType_string;  // name of the chosen frame-type toggle; "" none
  std::vector<platform::Ref<platform::InputField>> ifs_customer_name, ifs_customer_RefNo;
  std::vector<platform::Ref<platform::ToggleGroup>> togglegroups_tutorial_frameType;
  int iTimerSecNumber = TIMER_SEC_NUMBER_MAX;  // seconds left in step 2

 protected:
  void Start() override;
  // Its routines end with it: the delay is lifted so later reports are not ignored for good.
  void OnDisable() override;
  void OnDestroy() override;

 private:
  class Flow : public JigPreviewFlow {
   public:
    explicit Flow(JigTutorial& owner) : owner_(owner) {}
    int currentMode() const override { return static_cast<int>(owner_.currentMode()); }
    bool bTutorialDelay() const override { return owner_.Delaying(); }
    bool IsTutorialDone(int mode) const override { return owner_.IsTutorialDone(static_cast<MODE>(mode)); }
    void CheckTutorialStep(int mode, bool bDone, bool bForce) override {
      owner_.CheckTutorialStep(static_cast<MODE>(mode), bDone, bForce);
    }
    void _CheckTutorialStep(int mode, bool bDone) override {
      owner_._CheckTutorialStep(static_cast<MODE>(mode), bDone);
    }

   private:
    JigTutorial& owner_;
  };
  // The task page pair of a mode; null for pages without a task.
  const std::array<ObjectRef, 2>* Page(MODE mode) const;
  bool Delaying() const { return ui_control && ui_control->bTutorialDelay; }
  void Enter(MODE mode);  // ChangeMode on the controller
  platform::Routine TutorialDelay();
  platform::Routine TutorialStep2Timer();

  platform::RoutineHandle tutorialStep2TimerRoutine;
  platform::RoutineHandle tutorialDelayRoutine;
  Flow flow_{*this};
};
