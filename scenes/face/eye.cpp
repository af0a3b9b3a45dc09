/*
 * Keeps the eye marker, its fan and its six points in step with the landmarks held by the eye
 * primitive.
 */
#include "scenes/face/eye.h"

#include "platform/runtime/runtime.h"
#include "scenes/face/face_detection_controller.h"

void Eye::Start() {
  irisDetector = dynamic_cast<platform::Component*>(runtime().FindComponent<FaceDetectionController>());
  if (EyePrimitive* eye = primitive.get()) eye->left = left;
}

void Eye::HideBoundPoints() {
  if (platform::SceneObject* points = boundPoints.get()) points->SetActive(false);
}

void Eye::ShowBoundPoints() {
  if (platform::SceneObject* points = boundPoints.get()) points->SetActive(true);
}

void Eye::Update() {
  EyePrimitive* eye = primitive.get();
  if (eye == nullptr) return;
  const auto& p = eye->points;
  const float z = sceneObject().localPosition().z;
  // Points 0 and 3 span the eye width: at width 40, ratio 0.05 and origin y 10, the marker sits at
  // y -12. Its depth is kept.
  sceneObject().SetLocalPosition({eye->origin.x, -((p[3].x - p[0].x) * dropDowmRatio + eye->origin.y), z});
  eye->sceneObject().transform().localScale = {optimizeScale.x, optimizeScale.y, 1.0f};
  for (size_t i = 0; i < eyePoints.size(); ++i) {
    if (platform::SceneObject* point = eyePoints[i].get()) point->SetLocalPosition({p[i].x, p[i].y, 0.0f});
  }
}
