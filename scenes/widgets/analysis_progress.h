#pragma once
// Shows the processing indicator while the face and iris analysis of a capture runs and hides it
// when the analysis has ended, however it ended. Sits on an object that stays active (the face
// camera), since the indicator itself is hidden most of the time.

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/scene_object.h"
#include "scenes/flow/face_analysis.h"

class AnalysisProgress : public platform::Component {
 public:
  platform::Ref<FaceAnalysis> analysis;            // absent: the indicator stays hidden
  platform::Ref<platform::SceneObject> indicator;  // the object with the ProcessingUI

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<AnalysisProgress>(*this); }

 protected:
  // After the frame's updates, so a capture made this frame shows the indicator in this frame.
  void LateUpdate() override;
};
