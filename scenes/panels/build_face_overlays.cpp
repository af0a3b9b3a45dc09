#include "scenes/panels/build_face_overlays.h"

#include <string>

#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "platform/runtime/scene_object.h"
#include "scenes/face/eye.h"
#include "scenes/face/face_detector.h"
#include "scenes/face/face_image_effect_manager.h"
#include "scenes/face/face_landmark_primitives.h"
#include "scenes/face/image_effect_mask_blend.h"
#include "scenes/face/image_effect_output.h"
#include "scenes/face/mask_camera.h"
#include "scenes/flow/iris_detector.h"

namespace {

using platform::Color;
using platform::Ref;
using platform::SceneObject;

constexpr uint32_t Bit(int layer) {
  return 1u << static_cast<unsigned>(layer);
}

// A white fan drawn only into the mask of `layer`.
SceneObject* MaskFan(platform::Scene& scene, SceneObject* parent, const std::string& name, int layer) {
  SceneObject* o = scene.CreateObject(name, parent);
  o->SetLayer(layer);
  o->AddComponent<platform::MeshFilter>();
  auto* renderer = o->AddComponent<platform::MeshRenderer>();
  renderer->material()->SetShader(platform::Shader::Find("Unlit/Color"));
  renderer->material()->SetMainColor(Color::White());
  return o;
}

platform::LineRenderer* MaskLine(platform::Scene& scene, SceneObject* parent, const std::string& name, int layer) {
  SceneObject* o = scene.CreateObject(name, parent);
  o->SetLayer(layer);
  auto* line = o->AddComponent<platform::LineRenderer>();
  line->useWorldSpace = false;
  line->startWidth = line->endWidth = 6;
  line->startColor = line->endColor = Color::White();
  return line;
}

// A mask camera under the main camera, so it follows every pan and zoom; it sees one layer.
template <class Mask>
Mask* MaskCameraObject(platform::Scene& scene, platform::Camera& mainCamera, const std::string& name, int layer) {
  SceneObject* o = scene.CreateObject(name, &mainCamera.sceneObject());
  auto* camera = o->AddComponent<platform::Camera>();
  camera->orthographicSize = mainCamera.orthographicSize;
  camera->depth = mainCamera.depth - 2;
  camera->cullingMask = Bit(layer);
  camera->backgroundColor = Color(0, 0, 0, 0);
  return o->AddComponent<Mask>();
}

Eye* EyeMarker(platform::Scene& scene, const std::string& name, bool left, EyePrimitive* primitive) {
  SceneObject* marker = scene.CreateObject(name);
  auto* eye = marker->AddComponent<Eye>();
  eye->left = left;
  eye->primitive = primitive;
  eye->optimizeScale = {1, 1};
  SceneObject* points = scene.CreateObject("BoundPoints", marker);
  eye->boundPoints = points->ref();
  for (size_t i = 0; i < eye->eyePoints.size(); ++i) {
    platform::LineRenderer* dot = MaskLine(scene, points, "BoundPoint" + std::to_string(i), 0);
    dot->startWidth = dot->endWidth = 4;
    dot->startColor = dot->endColor = Color(115 / 255.f, 209 / 255.f, 61 / 255.f, 1);
    dot->SetPositions({{-3, 0, -1}, {3, 0, -1}});
    eye->eyePoints[i] = dot->sceneObject().ref();
  }
  points->SetActive(false);
  marker->SetActive(false);
  return eye;
}

}  // namespace

void BuildFaceOverlays(platform::Scene& scene, IrisDetector& detector, FaceDetector& face, platform::Camera& mainCamera,
                       bool imageEffects) {
  // Neither the screen nor the face analysis sees the mask shapes.
  mainCamera.cullingMask &= ~(Bit(kEyeMaskLayer) | Bit(kFaceMaskLayer));
  if (auto* faceCamera = face.GetComponent<platform::Camera>())
    faceCamera->cullingMask &= ~(Bit(kEyeMaskLayer) | Bit(kFaceMaskLayer));

  // Landmark shapes: the eye fans feed the eye mask, jaw and lips the face mask.
  SceneObject* landmarkObject = scene.CreateObject("FaceLandmark");
  auto* landmark = landmarkObject->AddComponent<FaceLandmark>();
  auto* leftFan = MaskFan(scene, landmarkObject, "LeftEyeShape", kEyeMaskLayer)->AddComponent<EyePrimitive>();
  leftFan->left = true;
  auto* rightFan = MaskFan(scene, landmarkObject, "RightEyeShape", kEyeMaskLayer)->AddComponent<EyePrimitive>();
  landmark->leftEyePrimitive = leftFan;
  landmark->rightEyePrimitive = rightFan;
  for (bool left : {true, false}) {
    auto* brow = MaskLine(scene, landmarkObject, left ? "LeftBrow" : "RightBrow", kFaceMaskLayer);
    brow->sceneObject().AddComponent<EyebrowPrimitive>()->left = left;
  }
  MaskLine(scene, landmarkObject, "FaceContour", kFaceMaskLayer)->sceneObject().AddComponent<FaceContourPrimitive>();
  MaskFan(scene, landmarkObject, "Mouth", kFaceMaskLayer)->AddComponent<MousePrimitive>();
  landmarkObject->SetActive(false);
  detector.faceLandmark = landmark;

  detector.leftEye = EyeMarker(scene, "EyeMarkerLeft", true, leftFan);
  detector.rightEye = EyeMarker(scene, "EyeMarkerRight", false, rightFan);

  detector.eyeMask = MaskCameraObject<EyeMask>(scene, mainCamera, "EyeMaskCamera", kEyeMaskLayer);
  // The face mask feeds only the image effects.
  if (imageEffects)
    detector.faceLandmarkMask = MaskCameraObject<FaceLandmarkMask>(scene, mainCamera, "FaceMaskCamera", kFaceMaskLayer);

  // Image effects of the main camera: its frame kept as the original and the face-area blend.
  // The blend gets no material, so it passes the frame on unchanged: mixing the main camera's
  // own frame back over itself changes nothing and would cost a per-pixel pass every frame.
  if (imageEffects) {
    SceneObject& cameraObject = mainCamera.sceneObject();
    auto* output = cameraObject.AddComponent<ImageEffectOutput>();
    auto* blend = cameraObject.AddComponent<ImageEffectMaskBlend>();
    auto* effects = cameraObject.AddComponent<FaceImageEffectManager>();
    effects->firstImageOutput = output;
    effects->imageEffectMaskBlend = blend;
  }

  Ref<IrisDetector> target(&detector);
  face.onIrisDetected.AddListener([target] {
    if (target) target->OnIrisDetected();
  });
}
