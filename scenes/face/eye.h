// The eye marker of the iris scene: follows its eye fan (EyePrimitive) at the eye centre,
// dropped by a share of the eye width, scales the fan by `optimizeScale` and carries six bound
// points at the eye landmarks. The detection-scene controller shows and hides it and its bound
// points; its tuning sliders write `dropDowmRatio` and `optimizeScale`.
#pragma once

#include <array>

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/scene_object.h"
#include "platform/runtime/transform.h"
#include "scenes/face/face_detector.h"
#include "scenes/face/face_landmark_primitives.h"

class Eye : public platform::Component {
 public:
  platform::Ref<platform::Component> irisDetector;                  // the scene's controller, found at start
  platform::Ref<EyePrimitive> primitive;                            // scene
  platform::Ref<FaceDetector> faceDetector;                         // not used
  bool left = false;                                                // scene; copied into the primitive at start
  platform::Ref<platform::SceneObject> boundPoints;                 // object holding the six bound points
  std::array<platform::Ref<platform::SceneObject>, 6> eyePoints{};  // the bound points
  float dropDowmRatio = 0.05f;                                      // drop below the eye centre, × eye width
  platform::Vec2 optimizeScale{};                                   // scale of the eye fan; the scene sets it

  void HideBoundPoints();
  void ShowBoundPoints();
  void SetDropDowmRatio(float ratio) { dropDowmRatio = ratio; }
  void SetOptimizeScale(platform::Vec2 scale) { optimizeScale = scale; }

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<Eye>(*this); }

 protected:
  void Start() override;
  // Runs before the primitives' late steps, so it uses the offsets of the previous frame.
  void Update() override;
};
