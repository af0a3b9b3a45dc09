/*
 * Runs a per-frame countdown that ends in a flash and a capture. Enabling starts the routine;
 * below 0.5 s it hands over to SetflashImage, whose delayed HideflashImage deactivates the object,
 * and OnDisable then captures.
 */
#include "scenes/widgets/count_down.h"

#include <cmath>
#include <string>

#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "scenes/flow/ui_control.h"

CountDown::CountDown() {
  AddNamedRoutine("RuncountDown", &CountDown::RuncountDown);
  AddMessageHandler("HideflashImage", &CountDown::HideflashImage);
  AddMessageHandler("SetflashImage", &CountDown::SetflashImage);
}

void CountDown::OnEnable() {
  timeLeft = setTime;
  StartRoutine("RuncountDown");
}

void CountDown::OnDisable() {
  if (uicontol) uicontol->CaptureSelfi();
}

platform::Routine CountDown::RuncountDown() {
  while (timeLeft > 0.0f) {
    timeLeft -= static_cast<float>(runtime().time().deltaTime);
    // std::nearbyint rounds halves to the even neighbour in the default rounding mode.
    if (text) text->text = std::to_string(static_cast<int>(std::nearbyint(timeLeft)));
    // Replaces the number just written: 0.8 rounds to 1 but is blanked, so 1 shows only from just
    // under 1.5 down to 1.0.
    if (timeLeft < 1.0f && text) text->text = "";
    if (timeLeft < 0.5f) {
      // Without this, a following frame with time still left would start another flash.
      StopAllRoutines();
      SetflashImage();
    }
    co_await platform::NextFrame();
  }
}

void CountDown::SetflashImage() {
  if (falshImage) falshImage->sceneObject().SetActive(true);
  Invoke("HideflashImage", 0.01);
}

void CountDown::HideflashImage() {
  if (falshImage) falshImage->sceneObject().SetActive(false);
  finishFlash();
}

void CountDown::finishFlash() {
  sceneObject().SetActive(false);
}
