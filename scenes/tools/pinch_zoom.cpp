/*
 * Each unpaused frame turns the current touches into a pan or a zoom of the main camera and tells
 * the components on its own object whether the lens colliders are to be active. Both gestures end
 * in ClampAxis, which keeps the view inside PlanHalfWidth. That extent is set in
 * changeCameraOrthographicSize, so the message has to arrive once the camera size and preview
 * scale are final; until then the extent is 0 and any gesture pins the camera to 0 on both axes.
 */
#include "scenes/tools/pinch_zoom.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/event_system.h"
#include "scenes/flow/iris_detector.h"

using platform::Input;
using platform::TouchPhase;
using platform::Vec3;

PinchZoom::PinchZoom() {
  AddMessageHandler("ResetZoomPos", &PinchZoom::ResetZoomPos);
  AddMessageHandler("UpdatePause", &PinchZoom::UpdatePause);
  AddMessageHandler("changeCameraOrthographicSize", &PinchZoom::changeCameraOrthographicSize);
  AddMessageHandler("SetCamera", &PinchZoom::SetCamera);
}

void PinchZoom::ResetZoomPos() {
  if (!mainCamera) return;
  mainCamera->sceneObject().SetLocalPosition({0, 0, 0});
  mainCamera->orthographicSize = zoomMax;
}

void PinchZoom::UpdatePause(bool pause) {
  updatepause = pause;
}

void PinchZoom::changeCameraOrthographicSize() {
  if (!mainCamera) return;
  const float size = mainCamera->orthographicSize;
  zoomMax = size;
  // zoomMax has to be stored first, as the midpoint is taken from it: size 400 with zoomMin 240
  // gives 400 - 80 = 320.
  zoomMid = size - (zoomMax - zoomMin) / 2.0f;
  auto* detector = GetComponent<IrisDetector>();
  if (detector != nullptr && detector->cameraPreview) {
    const Vec3 scale = detector->cameraPreview->sceneObject().transform().localScale;
    // The shorter side sets the extent for both axes, so a pan cannot leave the picture on either
    // one.
    PlanHalfWidth = 0.5f * std::min(scale.x, scale.y);
  }
}

void PinchZoom::SetCamera(bool bCamera) {
  if (!mainCamera) return;
  platform::SceneObject& cam = mainCamera->sceneObject();
  Vec3 p = cam.transform().localPosition;
  if (bCamera) {
    mainCamera->orthographicSize = zoomMid;
    p.y = -(zoomMax - zoomMin) / 2.0f;
  } else {
    mainCamera->orthographicSize = zoomMax;
    p.y = 0;
  }
  cam.SetLocalPosition(p);
}

float PinchZoom::ClampAxis(float value, float h) const {
  // With an extent of 180 and h = 120, a value of 90 would show up to 210, so it becomes 60. When
  // h equals the extent, the only value left is 0.
  if (value - h < -PlanHalfWidth) value = -PlanHalfWidth + h;
  if (value + h > PlanHalfWidth) value = PlanHalfWidth - h;
  return value;
}

void PinchZoom::Update() {
  if (updatepause || !mainCamera) return;
  platform::Camera& camera = *mainCamera;
  platform::SceneObject& cam = camera.sceneObject();
  // A zero zoom range would divide by zero; it leaves the factor at its clamp.
  const float range = zoomMax - zoomMin;
  const float speed = range != 0.0f ? camera.orthographicSize / range * 0.4f : 0.5f;
  // Size 360 over a range of 120 gives 1.2, which is cut to 0.5; only sizes under 1.25 times the
  // range pan more slowly.
  MoveSpeed = std::clamp(speed, 0.1f, 0.5f);

  const platform::EventSystem* events = platform::EventSystem::current();
  // Returning before the collider messages leaves the colliders as they were while the pointer is
  // over an object.
  if (events != nullptr && events->IsPointerOverGameObject(0)) return;

  if (Input::touchCount() == 0) {
    sceneObject().SendMessage("LensColliderActive", true, platform::MessageMode::NotRequired);
    return;
  }
  sceneObject().SendMessage("LensColliderActive", false, platform::MessageMode::NotRequired);

  if (Input::touchCount() == 1) {
    const platform::Touch touch = Input::GetTouch(0);
    if (touch.phase == TouchPhase::Began) {
      startPos = {touch.position.x, touch.position.y, 0};
      // A finger put down on a marker's handle drags the marker: the picture stays.
      onHandle_ = events != nullptr && events->RaycastColliders({touch.position.x, touch.position.y}) != nullptr;
    } else if (touch.phase == TouchPhase::Moved && !onHandle_) {
      endPos = {touch.position.x, touch.position.y, 0};
      const Vec3 p = cam.transform().localPosition;
      float x = p.x - (endPos.x - startPos.x) * MoveSpeed;
      float y = p.y - (endPos.y - startPos.y) * MoveSpeed;
      const float h = camera.orthographicSize / zoomMax * PlanHalfWidth;
      x = ClampAxis(x, h);
      y = ClampAxis(y, h);
      cam.SetLocalPosition({x, y, p.z});
      // Moving the start along makes the next frame add only its own movement.
      startPos = endPos;
    }
  }

  if (Input::touchCount() == 2) {
    const platform::Touch t0 = Input::GetTouch(0);
    const platform::Touch t1 = Input::GetTouch(1);
    // Position minus delta is where each finger was before this movement. Fingers going from 200
    // to 240 pixels apart change the size by -40 * 0.5 = -20, which zooms in.
    const float pdx = (t0.position.x - t0.deltaPosition.x) - (t1.position.x - t1.deltaPosition.x);
    const float pdy = (t0.position.y - t0.deltaPosition.y) - (t1.position.y - t1.deltaPosition.y);
    const float previous = std::sqrt(pdx * pdx + pdy * pdy);
    const float cdx = t0.position.x - t1.position.x, cdy = t0.position.y - t1.position.y;
    const float current = std::sqrt(cdx * cdx + cdy * cdy);
    if (!camera.orthographic) return;
    float size = camera.orthographicSize + (previous - current) * orthoZoomSpeed;
    if (size > zoomMax) size = zoomMax;
    if (size < zoomMin) size = zoomMin;
    result_orthographicSize = size;
    camera.orthographicSize = size;
    const float h = size / zoomMax * PlanHalfWidth;
    // Zooming out widens the view, so a position that was valid at the smaller size may now show
    // past the edge and is clamped again.
    Vec3 p = cam.transform().localPosition;
    p.x = ClampAxis(p.x, h);
    p.y = ClampAxis(p.y, h);
    cam.SetLocalPosition(p);
  }
}
