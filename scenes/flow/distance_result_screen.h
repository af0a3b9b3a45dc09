#pragma once
// The iris scene's result screen (DistanceResult) as the screen flow drives it. The scene
// builder puts it beside the result screen and hands it to the controllers.

#include "platform/runtime/ref.h"
#include "scenes/flow/result_screen.h"
#include "scenes/result/distance_result.h"

class DistanceResultScreen : public ResultScreen {
 public:
  void recomputeStart(bool bStart) override {
    if (result) result->recomputeStart(bStart);
  }
  void ResetParameter() override {
    if (result) result->ResetParameter();
  }
  void visibleLines(bool bFaceDetect) override {
    if (result) result->visibleLines(bFaceDetect);
  }

  platform::Ref<DistanceResult> result;  // absent: nothing is drawn
};
