#pragma once
// The logo splash of the start-up scene: when created it sets 60 frames per second and applies
// the stored language; once the controller starts it, the product logo slides from start x to
// end x over the animation time, the company logo of the account appears, and two seconds
// later the controller takes the start-up decision. Main thread.

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/routine.h"

namespace platform {
class Image;
class RectTransform;
class SceneObject;
}  // namespace platform
class AuthManager;

class AuthLogoAnimation : public platform::Component {
 public:
  // ---- set by the scene ----
  platform::Ref<platform::SceneObject> go_companyLogo;    // company logo, hidden until the slide ends
  platform::Ref<platform::Image> image_companyLogo;       // its image
  platform::Ref<platform::RectTransform> rt_productLogo;  // the product logo that slides
  platform::Ref<AuthManager> authManager;                 // the scene's controller
  float m_fProductLogo_AnimationTime = 0.5f;              // duration of the slide, seconds
  float m_fProductLogo_StartX = 0.0f;                     // local x where the slide starts
  float m_fProductLogo_EndX = 218.5f;                     // local x where the slide ends
  bool bRunAnimationProductLogo = false;                  // the splash has been started

  // Starts the splash once; later calls do nothing.
  void runAnimationProductLogo();
  // End of the splash: the controller's start-up decision.
  void endAnimationProc();

 protected:
  void Awake() override;  // 60 frames per second, stored language

 private:
  platform::Routine AnimationProductLogo();
};
