#include "scenes/widgets/android_key_manager.h"

#include "scenes/tutorial/jig_tutorial.h"

#include "platform/input/input.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "scenes/flow/ui_control.h"

AndroidKeyManager::AndroidKeyManager() {
  AddMessageHandler("VolumeEvent", &AndroidKeyManager::VolumeEvent);
}

void AndroidKeyManager::VolumeEvent(const std::string& arg) {
  if (arg != "Up" && arg != "Down") return;
  if (go_btnCapture && go_btnCapture->activeSelf()) return;
  // Only the live screen captures: on the check and result screens a key would drop the result.
  if (!uiControl || uiControl->currentMode != UIControl::MODE::Capture) return;
  // Nor does it capture behind an open popup, which the operator is reading or using.
  if (uiControl->IsPopupOpen()) return;
  for (const platform::Ref<platform::SceneObject>& popup : popups)
    if (popup && popup->activeSelf()) return;
  uiControl->CameraCapture();
}

void AndroidKeyManager::Update() {
  if (platform::Input::GetKeyDown(platform::KeyCode::Escape)) BackKey();
}

void AndroidKeyManager::BackKey() {
  if (!uiControl) return;
  // An open popup closes first; the screen behind it stays.
  for (const platform::Ref<platform::SceneObject>& popup : popups) {
    if (popup && popup->activeSelf()) {
      popup->SetActive(false);
      return;
    }
  }
  if (uiControl->ClosePopup()) return;
  for (const platform::Ref<platform::SceneObject>& view : views) {
    if (view && view->activeInHierarchy()) {
      view->SetActive(false);
      return;
    }
  }
  using Mode = UIControl::MODE;
  switch (uiControl->currentMode) {
    case Mode::Result:
      uiControl->BacktoDetection();
      return;
    case Mode::Check:
    case Mode::Detect:
      uiControl->CameraRetake();
      return;
    case Mode::Compare:
      uiControl->CameraResult();
      return;
    default:
      break;
  }
  // In the tutorial the back key pages back; on its first page it leaves the tutorial.
  if (static_cast<int>(uiControl->currentMode) >= static_cast<int>(Mode::Tutorial_Step0)) {
    if (auto* tutorial = uiControl->GetComponent<JigTutorial>()) {
      if (uiControl->currentMode == Mode::Tutorial_Step0)
        tutorial->OnClicked_Tutorial_Quit();
      else
        tutorial->OnClicked_Tutorial_Back();
      return;
    }
  }
  if (quit_.Press(runtime().time().time)) runtime().RequestQuit();
}
