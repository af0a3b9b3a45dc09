#pragma once
// The iris scene's eye markers and candidate picker: two contact-lens overlays in iris mode that
// sit on the chosen iris candidates and are the eye markers the result screen measures (their
// lens quads), each with a tap area that moves the camera onto the eye and opens the candidate
// picker, and a drag handle above the lens; and the picker canvas with the nine candidate
// thumbnails and, in debug mode, the candidate step buttons.

#include "platform/runtime/scene.h"

class DemoCanvas;
class DistanceResult;
class FaceDetector;
class IrisDetector;
class IrisLens;
class PinchZoom;
namespace platform {
class Camera;
class SceneObject;
}  // namespace platform

struct IrisLensObjects {
  IrisLens* left = nullptr;  // the subject's left eye (shown on the right of the picture)
  IrisLens* right = nullptr;
  DemoCanvas* picker = nullptr;  // the candidate picker
};

// Places both overlays (hidden until an analysis finds the irises), makes their lens quads the
// result's eye markers and wires them into `detector`.
IrisLensObjects BuildIrisLensOverlays(platform::Scene& scene, IrisDetector& detector, FaceDetector& face,
                                      DistanceResult& result, platform::Camera& mainCamera);
// The candidate picker canvas, wired to both overlays and to `detector`.
DemoCanvas* BuildIrisCandidatePicker(platform::Scene& scene, IrisDetector& detector, IrisLensObjects& lenses);
