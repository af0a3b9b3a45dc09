#pragma once
// The face overlays of both measuring scenes, placed around the detection-scene controller: the
// landmark shapes (eye fans, brows, jaw line, lips) that follow the face analysis, the two eye
// markers with their bound points, the eye-mask and face-mask cameras under the main camera,
// the image effects on the main camera, and the face detector's onIrisDetected bound to the
// controller. Shapes are drawn only by the mask cameras, never on the screen.

#include "platform/runtime/scene.h"

class FaceDetector;
class IrisDetector;
namespace platform {
class Camera;
}

// Render layers of the mask shapes: the main camera and the face camera leave them out.
inline constexpr int kEyeMaskLayer = 8;
inline constexpr int kFaceMaskLayer = 9;

// Places the overlays and wires them into `detector` (eyeMask, faceLandmarkMask, leftEye,
// rightEye, faceLandmark) and binds `face`'s onIrisDetected to IrisDetector::OnIrisDetected.
// `imageEffects`: the image effects on the main camera and the face-mask camera that feeds them
// too (the scene whose tuning controls reach them; they keep a copy of every rendered frame).
void BuildFaceOverlays(platform::Scene& scene, IrisDetector& detector, FaceDetector& face, platform::Camera& mainCamera,
                       bool imageEffects = true);
