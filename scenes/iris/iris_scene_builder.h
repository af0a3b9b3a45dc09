#pragma once
// The iris scene "Detector_Android", built in code: the live camera preview without jig
// detection on a camera-frame source the host chooses, the capture button, and the back part
// shared with the jig scene (detection controller, face analysis, the iris result screen whose
// typed frame width sets the scale, touch tools, screen flow, back office). Hosts register it
// with the source factory; each load of the scene makes a new source.

#include "platform/runtime/scene.h"
#include "platform/runtime/scene_registry.h"
#include "scenes/jig/jig_scene_builder.h"
#include "scenes/panels/build_lens_tryon.h"

class CameraPreview;
class DistanceResult;
class FaceDetector;
class DemoCanvas;
class IrisDetector;
class IrisLens;
class UIControl;

// Name of the iris scene.
inline constexpr const char* kIrisSceneName = "Detector_Android";

// What the iris scene holds, for tests and hosts.
struct IrisSceneObjects {
  CameraPreview* preview = nullptr;                // on the preview quad
  platform::Camera* camera = nullptr;              // main camera
  IrisDetector* detector = nullptr;                // detection-scene controller on the main camera
  DistanceResult* result = nullptr;                // result screen
  UIControl* ui = nullptr;                         // screen-flow controller
  FaceDetector* face = nullptr;                    // face analysis of the capture
  platform::SceneObject* resultPanel = nullptr;    // Detect-mode panel with the value texts
  platform::SceneObject* captureButton = nullptr;  // capture button of the live preview
  IrisLens* leftLens = nullptr;                    // lens overlay of the subject's left eye (eye marker 0)
  IrisLens* rightLens = nullptr;                   // lens overlay of the right eye (eye marker 1)
  DemoCanvas* picker = nullptr;                    // iris candidate picker
  LensTryOnObjects tryOn;                          // lens catalog, filter popup, slots, Compare
};

// Builds the whole iris scene into `scene` with a source from `makeSource`.
IrisSceneObjects BuildIrisScene(platform::Scene& scene, const JigCameraSourceFactory& makeSource);
// Registers the iris scene under kIrisSceneName; false when the registry refuses it.
bool RegisterIrisScene(platform::SceneRegistry& registry, JigCameraSourceFactory makeSource);
