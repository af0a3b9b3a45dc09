#pragma once
// The back part of both measuring scenes, shared by the jig and the iris scene builders: the
// detection-scene controller and the touch tools on the main-camera object, the face camera with
// the face detector, the result overlay, the screen-flow panels and their buttons, the selfie
// countdown, the volume-key receiver and the back-office start-up object.

#include "platform/runtime/scene.h"

class CameraPreview;
class DistanceResult;
class FaceDetector;
class IrisDetector;
class UIControl;
namespace platform {
class Camera;
class SceneObject;
class Text;
}  // namespace platform

// What the back part made, for the scene builders and tests.
struct MeasuringSceneObjects {
  IrisDetector* detector = nullptr;              // on the main-camera object
  FaceDetector* face = nullptr;                  // on the face camera
  DistanceResult* result = nullptr;              // the result overlay's screen
  UIControl* ui = nullptr;                       // screen-flow controller
  platform::SceneObject* resultPanel = nullptr;  // Detect-mode panel with the values
};

// The result panel's value texts by object name ("Value_PD", "Value_RPD", "Value_LPD",
// "Value_ROH", "Value_LOH").
inline constexpr const char* kResultValueNames[5] = {"Value_PD", "Value_RPD", "Value_LPD", "Value_ROH", "Value_LOH"};

// Wires the back part around `preview` (already on the preview quad) with `detector` on the main
// camera, `result` (a DistanceResult or JigDistanceResult with its port) and `ui` on `canvas`.
// `jigOffset` places the crosses' and eye markers' parents 100 units down (jig scene).
void BuildMeasuringBackPart(platform::Scene& scene, platform::SceneObject* canvas, CameraPreview& preview,
                            platform::Camera& mainCamera, IrisDetector& detector, DistanceResult& result, UIControl& ui,
                            bool jigOffset, MeasuringSceneObjects& made);
// Moves the main camera under a rig "MainCameraRig" at its position (local origin after).
void MountMainCamera(platform::Scene& scene, platform::Camera& mainCamera);
