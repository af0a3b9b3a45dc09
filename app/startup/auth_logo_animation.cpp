/*
 * Plays the logo splash as a routine that advances one step per frame. runAnimationProductLogo
 * starts it, AnimationProductLogo slides the product logo, shows the company logo and waits, and
 * endAnimationProc hands over to the controller, whose sprite list also supplies the company logo.
 */
#include "app/startup/auth_logo_animation.h"

#include "app/singleton_settings.h"
#include "app/startup/auth_manager.h"
#include "app/startup/company_logo_index.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

void AuthLogoAnimation::Awake() {
  runtime().SetTargetFrameRate(60);
  SingletonSettings::getInstance().loadLanguage();
}

void AuthLogoAnimation::runAnimationProductLogo() {
  if (bRunAnimationProductLogo) return;
  bRunAnimationProductLogo = true;
  StartRoutine(AnimationProductLogo());
}

void AuthLogoAnimation::endAnimationProc() {
  if (AuthManager* manager = authManager.get()) manager->ChangeScene_MainMenu();
}

platform::Routine AuthLogoAnimation::AnimationProductLogo() {
  const float distance = m_fProductLogo_EndX - m_fProductLogo_StartX;
  const double startTime = runtime().time().time;
  co_await platform::NextFrame();
  for (;;) {
    const float elapsed = static_cast<float>(runtime().time().time - startTime);
    // A duration of 0 ends the loop at once, so the division below never has a zero divisor.
    if (!(m_fProductLogo_AnimationTime > elapsed)) break;
    if (rt_productLogo) {
      platform::Vec3 p = rt_productLogo->sceneObject().localPosition();
      // Linear in time: from 0 to 218.5 over 0.5 s, an elapsed 0.25 s gives x = 109.25.
      p.x = m_fProductLogo_StartX + elapsed / m_fProductLogo_AnimationTime * distance;
      rt_productLogo->sceneObject().SetLocalPosition(p);
    }
    co_await platform::NextFrame();
  }
  // The last step in the loop falls short of the end, so x is set exactly here.
  if (rt_productLogo) {
    platform::Vec3 p = rt_productLogo->sceneObject().localPosition();
    p.x = m_fProductLogo_EndX;
    rt_productLogo->sceneObject().SetLocalPosition(p);
  }
  if (image_companyLogo && authManager) {
    const int index = GetCompanyLogoIndex();
    const auto& sprites = authManager->sprites_companyLogo;
    // With a shorter list the image keeps the sprite it had.
    if (index < static_cast<int>(sprites.size())) {
      image_companyLogo->sprite = sprites[static_cast<size_t>(index)];
      image_companyLogo->SetNativeSize();
    }
  }
  if (go_companyLogo) go_companyLogo->SetActive(true);
  platform::LogInfo("Animation Done.");
  co_await platform::WaitSeconds(2.0);
  platform::LogInfo("WaitingDone.");
  endAnimationProc();
}
