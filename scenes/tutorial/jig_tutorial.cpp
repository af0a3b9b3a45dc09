/*
 * Runs the tutorial as a small state machine on top of the screen controller's mode. Paging runs
 * the entry of the new page through _CheckTutorialStep and then changes the mode; the entry resets
 * the page and starts the delay, whose end starts the countdown on step 2. Reports from the
 * preview, the countdown and the form come through CheckTutorialStep, which drops those that do
 * not fit the current page. Whether a task is done is kept only in which of its two page objects
 * is active, while the delay flag lives on the controller.
 */
#include "scenes/tutorial/jig_tutorial.h"

#include <string>

#include "platform/log/log.h"
#include "platform/runtime/scene_object.h"
#include "scenes/tutorial/tutorial_fine_tuning.h"

namespace {
using MODE = UIControl::MODE;

void SetActive(const platform::Ref<platform::SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}
int Value(MODE mode) {
  return static_cast<int>(mode);
}
bool InTutorial(MODE mode) {
  return Value(mode) >= Value(MODE::Tutorial_Step0) && Value(mode) <= Value(MODE::Tutorial_Step13);
}

// The toggles of a group in their order under the group's object, hidden ones too: a group lists
// only its shown toggles, and the copies of the choice sit on pages that are hidden meanwhile.
std::vector<platform::Toggle*> TogglesOf(platform::ToggleGroup& group) {
  std::vector<platform::Toggle*> toggles;
  for (platform::Toggle* t : group.sceneObject().GetComponentsInChildren<platform::Toggle>(true))
    if (t->group() == &group) toggles.push_back(t);
  return toggles;
}

// Switches toggle k of the group on and the others off (k < 0: all off), check marks alike.
void ChooseToggle(platform::ToggleGroup& group, int k) {
  // The choice is carried by position, so each group must hold its toggles in the same order for
  // index k to mean the same answer.
  const std::vector<platform::Toggle*> toggles = TogglesOf(group);
  for (size_t j = 0; j < toggles.size(); ++j) {
    const bool chosen = static_cast<int>(j) == k;
    if (toggles[j]->isOn() != chosen) toggles[j]->SetIsOnWithoutNotify(chosen);
    if (toggles[j]->graphic) toggles[j]->graphic->SetEnabled(chosen);
  }
}
}  // namespace

void JigTutorial::Start() {
  // The controller gets a plain pointer to a member of this component, which is why OnDestroy has
  // to withdraw it.
  if (ui_control) ui_control->tutorial = &flow_;
}

void JigTutorial::OnDisable() {
  StopTutorialDelay();
  StopTutorialStep2Timer();
  if (ui_control) ui_control->bTutorialDelay = false;
}

void JigTutorial::OnDestroy() {
  // Clears the pointer only if it is still this component's own, so another tutorial that has
  // registered since stays connected.
  if (ui_control && ui_control->tutorial == &flow_) ui_control->tutorial = nullptr;
}

MODE JigTutorial::currentMode() const {
  return ui_control ? ui_control->currentMode : MODE::Capture;
}

void JigTutorial::Enter(MODE mode) {
  if (ui_control) ui_control->ChangeMode(mode);
}

const std::array<JigTutorial::ObjectRef, 2>* JigTutorial::Page(MODE mode) const {
  switch (mode) {
    case MODE::Tutorial_Step1:
      return &gos_tutorial_step1;
    case MODE::Tutorial_Step2:
      return &gos_tutorial_step2;
    case MODE::Tutorial_Step3:
      return &gos_tutorial_step3;
    case MODE::Tutorial_Step4:
      return &gos_tutorial_step4;
    case MODE::Tutorial_Step6B:
      return &gos_tutorial_step6;
    case MODE::Tutorial_Step7:
      return &gos_tutorial_step7;
    case MODE::Tutorial_Step8:
      return &gos_tutorial_step8;
    default:
      return nullptr;
  }
}

bool JigTutorial::IsTutorialMode() const {
  return Value(currentMode()) > 4;
}

bool JigTutorial::IsTutorialDone() const {
  return IsTutorialDone(currentMode());
}

bool JigTutorial::IsTutorialDone(MODE emMode) const {
  if (Value(currentMode()) < Value(MODE::Tutorial_Step0)) return false;
  const auto* page = Page(emMode);
  // Done is read from the scene, so a done object under a hidden parent counts as not done.
  return page != nullptr && (*page)[1] && (*page)[1]->activeInHierarchy();
}

void JigTutorial::CheckTutorialStep(MODE emMode, bool bDone, bool bForce) {
  if (Value(currentMode()) < Value(MODE::Tutorial_Step0) || emMode != currentMode()) return;
  // bForce gets past this check only; the mode check above and the delay check below hold for
  // forced reports too.
  if (!bForce && IsTutorialDone(emMode)) return;
  if (Delaying()) return;
  _CheckTutorialStep(emMode, bDone);
}

// Has no guard on the current mode, which lets the paging methods prepare a page before it becomes
// current. Marking a step done only swaps the two page objects, whereas entering one also resets
// its content and restarts the delay, even on pages without a task.
void JigTutorial::_CheckTutorialStep(MODE emMode, bool bDone) {
  const auto* page = Page(emMode);
  if (bDone) {
    if (page == nullptr) return;
    SetActive((*page)[0], false);
    SetActive((*page)[1], true);
    return;
  }
  if (!InTutorial(emMode)) return;
  if (page != nullptr) {
    SetActive((*page)[0], true);
    SetActive((*page)[1], false);
  }
  switch (emMode) {
    case MODE::Tutorial_Step0:
      return;  // entered from the menu and by back only
    case MODE::Tutorial_Step2:
      iTimerSecNumber = TIMER_SEC_NUMBER_MAX;
      if (text_tutorial_step2_Timer) text_tutorial_step2_Timer->text = std::to_string(iTimerSecNumber);
      break;
    case MODE::Tutorial_Step6B:
      if (tft_tutorial_step6) tft_tutorial_step6->Reset(true);
      break;
    case MODE::Tutorial_Step7:
      if (tft_tutorial_step7) tft_tutorial_step7->Reset(true);
      break;
    case MODE::Tutorial_Step8:
      if (if_customer_name) if_customer_name->SetText("");
      if (if_customer_RefNo) if_customer_RefNo->SetText("");
      if (togglegroup_tutorial_frameType) {
        for (const auto& toggle : togglegroup_tutorial_frameType->toggles()) {
          if (!toggle || !toggle->isOn()) continue;
          toggle->SetIsOnWithoutNotify(false);
          if (toggle->graphic) toggle->graphic->SetEnabled(false);
        }
        togglegroup_tutorial_frameType->SetAllTogglesOff(false);
      }
      // A name left over from an earlier pass would let CheckTutorialStep8Done accept the form
      // with no toggle chosen.
      tutorial_frameType_string.clear();
      SetActive(go_tutorial_step8_block, false);
      break;
    default:
      break;
  }
  StartTutorialDelay();
}

void JigTutorial::OnClicked_Tutorial_Next() {
  const int mode = Value(currentMode());
  // The last page is excluded, so mode + 1 never goes beyond Tutorial_Step13.
  if (mode < Value(MODE::Tutorial_Step0) || mode >= Value(MODE::Tutorial_Step13)) return;
  const MODE next = static_cast<MODE>(mode + 1);
  // The entry comes first, so the delay flag is already up when the mode changes and reports for
  // the new page are ignored from the start. TutorialDelay reads the mode a second later, when it
  // is the new one.
  _CheckTutorialStep(next, false);
  Enter(next);
}

void JigTutorial::OnClicked_Tutorial_Back() {
  const MODE mode = currentMode();
  if (mode == MODE::Tutorial_Step0A) return Enter(MODE::Tutorial_Step0);
  if (mode == MODE::Tutorial_Step1) return Enter(MODE::Tutorial_Step0A);
  if (Value(mode) < Value(MODE::Tutorial_Step2) || Value(mode) > Value(MODE::Tutorial_Step13)) return;
  const MODE back = static_cast<MODE>(Value(mode) - 1);
  _CheckTutorialStep(back, false);
  Enter(back);
}

void JigTutorial::OnClicked_Tutorial_Quit() {
  Enter(MODE::Capture);
  if (ui_control && ui_control->CS_jigdetectcamerapreview) ui_control->CS_jigdetectcamerapreview->SettingsWearingMask();
}

void JigTutorial::OnClicked_Tutorial_Repeat() {
  const int mode = Value(currentMode());
  // The mask has bits 7 to 10 and 13 to 15 set, one for each task page. Mode 8 shifts it to 0xe7,
  // whose lowest bit is 1, so the page restarts; mode 11 gives 0x1c, lowest bit 0, and nothing
  // happens. The range test comes first because shifting by a negative count or by 32 or more is
  // undefined.
  if (mode < 0 || mode > 31 || ((0xe780u >> mode) & 1u) == 0) return;
  _CheckTutorialStep(currentMode(), false);
}

// ---- entry delay and step-2 countdown ------------------------------------------------------

void JigTutorial::StartTutorialDelay() {
  // An older delay still running would lower the flag too early for the page just entered.
  StopTutorialDelay();
  if (ui_control) ui_control->bTutorialDelay = true;
  tutorialDelayRoutine = StartRoutine(TutorialDelay());
}

void JigTutorial::StopTutorialDelay() {
  if (tutorialDelayRoutine) StopRoutine(tutorialDelayRoutine);
  tutorialDelayRoutine = {};
}

platform::Routine JigTutorial::TutorialDelay() {
  co_await platform::WaitSeconds(1.0);
  // The handle is emptied before the routine ends, so a later StopTutorialDelay does not try to
  // stop a finished routine.
  tutorialDelayRoutine = {};
  if (ui_control) ui_control->bTutorialDelay = false;
  if (currentMode() == MODE::Tutorial_Step2) StartTutorialStep2Timer();
}

void JigTutorial::StartTutorialStep2Timer() {
  StopTutorialStep2Timer();
  tutorialStep2TimerRoutine = StartRoutine(TutorialStep2Timer());
}

void JigTutorial::StopTutorialStep2Timer() {
  if (tutorialStep2TimerRoutine) StopRoutine(tutorialStep2TimerRoutine);
  tutorialStep2TimerRoutine = {};
}

platform::Routine JigTutorial::TutorialStep2Timer() {
  for (;;) {
    co_await platform::WaitSeconds(1.0);
    --iTimerSecNumber;
    // From 10, ten ticks show 9 down to 0 and the eleventh reaches -1 and ends the loop, so the 0
    // stays visible for a second.
    if (iTimerSecNumber < 0) break;
    if (text_tutorial_step2_Timer) text_tutorial_step2_Timer->text = std::to_string(iTimerSecNumber);
  }
  tutorialStep2TimerRoutine = {};
  // The guarded report is used because the user may have paged on meanwhile; it is then dropped,
  // as step 2 is no longer the current mode.
  CheckTutorialStep(MODE::Tutorial_Step2, true, false);
}

// ---- step-8 form ---------------------------------------------------------------------------

void JigTutorial::ToggleValueChanged(platform::Toggle* change) {
  // The toggle's object name is the stored answer. Switching a toggle off empties it, which makes
  // the form incomplete again.
  tutorial_frameType_string = change != nullptr && change->isOn() ? change->sceneObject().name() : std::string();
  if (togglegroup_tutorial_frameType) {
    for (const auto& toggle : togglegroup_tutorial_frameType->toggles())
      if (toggle && toggle->graphic) toggle->graphic->SetEnabled(toggle->isOn());
  }
  CheckTutorialStep8Done();
}

void JigTutorial::InputFieldEndEdit() {
  platform::LogDebug("Input Field End Edit.");
  CheckTutorialStep8Done();
}

void JigTutorial::CheckTutorialStep8Done() {
  const std::string name = if_customer_name ? if_customer_name->text() : std::string();
  const std::string refNo = if_customer_RefNo ? if_customer_RefNo->text() : std::string();
  // Runs after each finished input and each toggle change, so the three answers may come in any
  // order and the last one completes the form.
  if (name.empty() || refNo.empty() || tutorial_frameType_string.empty()) return;
  CheckTutorialStep(MODE::Tutorial_Step8, true, false);
  SetActive(go_tutorial_step8_block, true);
  for (const auto& input : ifs_customer_name)
    if (input) input->SetText(name);
  for (const auto& input : ifs_customer_RefNo)
    if (input) input->SetText(refNo);
  // Position of the chosen toggle, counting hidden ones: the third toggle gives 2 and selects the
  // third in each later group. If none is on, -1 switches all of them off.
  int k = -1;
  if (togglegroup_tutorial_frameType) {
    const std::vector<platform::Toggle*> toggles = TogglesOf(*togglegroup_tutorial_frameType);
    for (size_t j = 0; j < toggles.size(); ++j) {
      if (toggles[j]->isOn()) {
        k = static_cast<int>(j);
        break;
      }
    }
  }
  for (const auto& group : togglegroups_tutorial_frameType)
    if (group) ChooseToggle(*group, k);
}
