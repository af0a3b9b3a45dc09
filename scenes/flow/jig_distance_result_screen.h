#pragma once
// The jig scene's result screen (JigDistanceResult) as the screen flow and the jig detection
// controller drive it: the picture size, the five jig marks and the detect objects of a capture.

#include "platform/runtime/ref.h"
#include "scenes/flow/result_screen.h"
#include "scenes/result/jig_distance_result.h"

class JigDistanceResultScreen : public JigResultScreen {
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
  void SetScreen(int width, int height) override {
    if (result) result->SetScreen(width, height);
  }
  void SetJigResultValue(int index, platform::Vec2 v) override {
    if (result) result->SetJigResultValue(index, v);
  }
  void SetJigResults(bool bResult) override {
    if (result) result->SetJigResults(bResult);
  }
  void SetFfaResultValue(int index, platform::Vec2 v) override {
    if (result) result->SetFfaResultValue(index, v);
  }
  void SetActiveDetectObjects(bool bActive) override {
    if (result) result->SetActiveDetectObjects(bActive);
  }

  platform::Ref<JigDistanceResult> result;  // absent: nothing is drawn
};
