#pragma once
// Touch navigation of the result view of both measuring scenes: one finger pans the orthographic
// main camera over the frozen picture, two fingers pinch-zoom it, always within the picture. It
// sits on the main-camera object beside the detection-scene controller, which pauses it through
// the live preview; the marker tools and the pen pause it while they own the pointer.

#include "platform/render/camera.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"

class PinchZoom : public platform::Component {
 public:
  PinchZoom();

  // Camera back to the local origin at the widest view (zoomMax). Message "ResetZoomPos".
  void ResetZoomPos();
  // Stores the pause flag; while paused the per-frame step does nothing. Message "UpdatePause".
  void UpdatePause(bool pause);
  // Takes the camera's current size as zoomMax, derives zoomMid and the pan extent from the
  // camera preview of the IrisDetector on this object. Message "changeCameraOrthographicSize".
  void changeCameraOrthographicSize();
  // True: size zoomMid, local y = -(zoomMax - zoomMin) / 2; false: size zoomMax, y = 0 (x, z
  // kept). Message "SetCamera".
  void SetCamera(bool bCamera);

  platform::Ref<platform::Camera> mainCamera;  // the panned and zoomed camera
  float orthoZoomSpeed = 0.5f;                 // size change per pixel of pinch-distance change
  float MoveSpeed = 5.0f;                      // pan factor, recomputed every frame
  float zoomMax = 360.0f;                      // widest orthographic size, world units
  float zoomMin = 240.0f;                      // narrowest orthographic size, world units
  float zoomMid = 300.0f;                      // size set by SetCamera(true)
  float result_orthographicSize = 0.0f;        // last pinch result after clamping
  float PlanHalfWidth = 0.0f;                  // half-extent of the pannable area, world units
  platform::Vec3 startPos, endPos;             // previous / current pan position, screen pixels
  bool updatepause = true;                     // paused until a picture is captured

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<PinchZoom>(*this); }

 protected:
  void Update() override;

 private:
  bool onHandle_ = false;  // the one finger went down on a collider (a marker handle)
  // Keeps `value` within +-PlanHalfWidth for a view half-extent h (lower bound first).
  float ClampAxis(float value, float h) const;
};
