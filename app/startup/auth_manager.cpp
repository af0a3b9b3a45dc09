/*
 * Drives the start-up scene from the splash to the jig scene, with the stored acceptances deciding
 * each step. Start runs the splash, which calls ChangeScene_MainMenu when it ends. Each continue
 * button stores its acceptance and leads to the same method again, so the flow moves forward by
 * re-reading the stored flags, not by tracking a current panel. The terms button gets there
 * through the CameraPermission routine, which stores nothing when the permission is refused.
 */
#include "app/startup/auth_manager.h"

#include <exception>
#include <string>

#include "app/android_bridge_binding.h"
#include "app/singleton_settings.h"
#include "app/startup/auth_logo_animation.h"
#include "app/startup/company_logo_index.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"

void AuthManager::Start() {
  if (AuthLogoAnimation* splash = authLogoAnimation.get())
    splash->runAnimationProductLogo();
  else
    platform::LogWarning("AuthManager: no splash in the scene");
}

void AuthManager::Update() {
  // The back key asks first: a second press while the notice is up quits.
  if (platform::Input::GetKeyDown(platform::KeyCode::Escape) && backKey_.Press(runtime().time().time))
    runtime().RequestQuit();
}

void AuthManager::ShowCompanyLogo(platform::Image* image, int index) const {
  if (image == nullptr || index < 0 || index >= static_cast<int>(sprites_companyLogo.size())) return;
  image->sprite = sprites_companyLogo[static_cast<size_t>(index)];
  image->SetNativeSize();
}

void AuthManager::ChangeScene_MainMenu() {
  SingletonSettings& settings = SingletonSettings::getInstance();
  const bool bAcceptTerms = settings.isAcceptTerms();
  const bool bAcceptLanguage = settings.isAcceptLanguage();
  if (bAcceptTerms && bAcceptLanguage) {
    // The account comes from the host's settings; without one the app runs untracked.
    if (!settings.loadAuthInfo()) platform::LogInfo("AuthManager: no back-office account configured");
    settings.setJigAppMode();  // false when jig mode is stored already: nothing to do
    if (!runtime().LoadScene(SCENE_JIG))
      platform::LogError(std::string("AuthManager: the scene ") + SCENE_JIG + " is not registered");
  } else if (bAcceptTerms) {
    if (go_language) go_language->SetActive(true);
  } else {
    const int index = GetCompanyLogoIndex();
    ShowCompanyLogo(image_companyLogo.get(), index);
    // The pages are swapped before go_terms is activated, so the panel opens with the right one.
    if (index == 6) {
      if (go_terms_terms2) go_terms_terms2->SetActive(false);
      if (go_terms_terms2_alt) go_terms_terms2_alt->SetActive(true);
    }
    if (go_terms) go_terms->SetActive(true);
  }
}

void AuthManager::OnClick_Accpet_Terms() {
  // Blocks a second routine while one runs. Only the refusal branch of CameraPermission clears the
  // handle, so after a grant further clicks have no effect.
  if (coroutinePermission) return;
  coroutinePermission = StartRoutine(CameraPermission());
}

void AuthManager::OnClick_Accept_Langauge() {
  if (image_btn_language_continue) image_btn_language_continue->sprite = sprite_disable_btn_terms_continue;
  if (!SingletonSettings::getInstance().setAcceptLanguage(true))
    platform::LogWarning("AuthManager: the language acceptance could not be saved");
  ChangeScene_MainMenu();
}

void AuthManager::OpenAppSetting() {
  platform::AndroidBridge* bridge = AndroidBridgeBinding::Bridge();
  if (bridge == nullptr) {
    platform::LogError("AuthManager: no Android bridge; settings page not opened");
    return;
  }
  // CameraPermission calls this from inside a routine; catching here keeps a failed call from
  // ending that routine with an exception.
  try {
    bridge->OpenAppDetailsSettings();
  } catch (const std::exception& e) {
    platform::LogError(std::string("AuthManager: settings page: ") + e.what());
  }
}

platform::Routine AuthManager::CameraPermission() {
  co_await platform::EndOfFrame();
  platform::AndroidBridge* bridge = AndroidBridgeBinding::Bridge();
  if (bridge == nullptr || !bridge->IsPermissionGranted(PERMISSION_CAMERA)) {
    if (bridge != nullptr) bridge->RequestPermissions({PERMISSION_CAMERA});
    // Right after the request the app may still have the focus, so waiting for focus alone could
    // end before the dialog is up; the 0.2 s bridge that gap.
    co_await platform::WaitSeconds(0.2);
    co_await platform::WaitForFocus();  // the permission dialog has closed
  }
  // Bridge and permission are asked for again after the waits, because the request itself yields
  // no answer here. A missing bridge counts as refused.
  bridge = AndroidBridgeBinding::Bridge();
  if (bridge == nullptr || !bridge->IsPermissionGranted(PERMISSION_CAMERA)) {
    // Refused: the button works again once the user is back from the settings page.
    coroutinePermission = {};
    OpenAppSetting();
    co_return;
  }
  if (image_btn_terms_continue) image_btn_terms_continue->sprite = sprite_disable_btn_terms_continue;
  // One frame passes so the pressed look can be drawn before the scene changes.
  co_await platform::NextFrame();
  if (!SingletonSettings::getInstance().setAcceptTerms(true))
    platform::LogWarning("AuthManager: the terms acceptance could not be saved");
  ChangeScene_MainMenu();
}
