#pragma once
// Controller of the start-up scene. Once the scene has started it runs the logo splash; at the
// splash's end it decides where the app goes: both terms and language accepted, it copies the
// account into the settings object, forces jig mode and loads the jig scene
// "JigDetector_Android"; terms accepted only, it shows the language panel; otherwise the terms
// panel, whose continue button asks for the camera permission (opening the app's settings page
// when it is refused). The back key quits the app on any panel. Main thread.

#include <vector>

#include "app/back_key_quit.h"
#include "platform/render/sprite.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/routine.h"

namespace platform {
class Image;
class SceneObject;
}  // namespace platform
class AuthLogoAnimation;

class AuthManager : public platform::Component {
 public:
  // Scene the start-up scene leads to.
  static constexpr const char* SCENE_JIG = "JigDetector_Android";
  // Permission the terms panel asks for.
  static constexpr const char* PERMISSION_CAMERA = "android.permission.CAMERA";

  // ---- set by the scene (a missing one is skipped) ----
  platform::Ref<AuthLogoAnimation> authLogoAnimation;          // the splash of this scene
  platform::Ref<platform::SceneObject> go_terms;               // the terms panel
  platform::Ref<platform::Image> image_companyLogo;            // company logo on the terms panel
  std::vector<platform::SpritePtr> sprites_companyLogo;        // logos by company-logo index 0 to 7
  platform::Ref<platform::SceneObject> go_terms_terms2;        // the second terms page
  platform::Ref<platform::SceneObject> go_terms_terms2_alt;    // shown instead for index 6
  platform::SpritePtr sprite_disable_btn_terms_continue;       // look of a pressed continue button
  platform::Ref<platform::Image> image_btn_terms_continue;     // continue button of the terms panel
  platform::Ref<platform::SceneObject> go_language;            // the language panel
  platform::Ref<platform::Image> image_btn_language_continue;  // its continue button

  // The start-up decision: jig scene, language panel or terms panel (see above).
  void ChangeScene_MainMenu();
  // Terms continue button: starts the camera-permission routine unless one is held already.
  void OnClick_Accpet_Terms();
  // Language continue button: shows the pressed look, stores "ACCEPT_LANGUAGE" = true and
  // decides again.
  void OnClick_Accept_Langauge();
  // Opens this app's page in the Android settings; a failure is logged only.
  void OpenAppSetting();

  // True while a permission routine is held (running, or finished with the permission granted).
  bool HoldsPermissionRoutine() const { return static_cast<bool>(coroutinePermission); }

 protected:
  void Start() override;   // runs the splash
  void Update() override;  // back key: asks, then quits

 private:
  BackKeyQuit backKey_;
  platform::Routine CameraPermission();
  // The logo of the index on `image` at its native size; nothing when either is missing.
  void ShowCompanyLogo(platform::Image* image, int index) const;

  platform::RoutineHandle coroutinePermission;  // the permission routine, once one was started
};
