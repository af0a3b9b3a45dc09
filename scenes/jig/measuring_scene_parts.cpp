#include "scenes/jig/measuring_scene_parts.h"

#include <string>

#include "app/android_screen_capture.h"
#include "app/android_toast.h"
#include "backoffice/back_office_system.h"
#include "platform/camera/camera_frame_source_component.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"
#include "scenes/face/face_detector.h"
#include "scenes/flow/distance_result_screen.h"
#include "scenes/flow/face_detector_analysis.h"
#include "scenes/flow/iris_detector.h"
#include "scenes/flow/jig_distance_result_screen.h"
#include "scenes/flow/ui_control.h"
#include "scenes/preview/camera_preview.h"
#include "scenes/result/distance_result.h"
#include "scenes/result/finetuning.h"
#include "scenes/result/jig_distance_result.h"
#include "scenes/tools/control_pen_tool.h"
#include "scenes/tools/pinch_zoom.h"
#include "scenes/widgets/count_down.h"
#include "scenes/widgets/display_factor.h"

namespace {

using platform::Color;
using platform::Ref;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;
namespace UiBuild = platform::UiBuild;

const Vec2 kCentre{0.5f, 0.5f};
const Color kMarker{115 / 255.f, 209 / 255.f, 61 / 255.f, 1};

// A small visible marker: a short line cross in the overlay's world units.
SceneObject* Marker(platform::Scene& scene, SceneObject* parent, const std::string& name, float size) {
  SceneObject* marker = scene.CreateObject(name, parent);
  auto* line = marker->AddComponent<platform::LineRenderer>();
  line->useWorldSpace = false;
  line->startWidth = line->endWidth = 3;
  line->startColor = line->endColor = kMarker;
  line->SetPositions({{-size, 0, -1}, {size, 0, -1}, {0, 0, -1}, {0, size, -1}, {0, -size, -1}});
  return marker;
}

platform::Text* ValueText(platform::Scene& scene, SceneObject* panel, const std::string& name, const std::string& label,
                          float y) {
  UiBuild::MakeText(scene, panel, name + "_Label", label, 44, {0, 1}, {180, y}, {320, 70},
                    platform::TextAnchor::MiddleLeft, Color::White());
  return UiBuild::MakeText(scene, panel, name, "--.-", 52, {0, 1}, {460, y}, {240, 70},
                           platform::TextAnchor::MiddleRight, Color::White());
}

// Eye markers, frame-box corners and (jig) crosses of the result overlay.
void BuildResultOverlay(platform::Scene& scene, DistanceResult& result, bool jigOffset) {
  // The jig layout places crosses and eye zones 100 units above the plain picture mapping.
  const float offset = jigOffset ? -JigDistanceResult::kOverlayOffsetY : 0.0f;
  SceneObject* markers = scene.CreateObject("ResultMarkers");
  markers->SetLocalPosition({0, offset, 0});
  result.IrisPoint = {Marker(scene, markers, "EyeLeft", 12)->ref(), Marker(scene, markers, "EyeRight", 12)->ref()};
  // The box corners are placed in local units from the eye markers' world positions.
  SceneObject* box = scene.CreateObject("ResultBox");
  result.ZigPointL = {Marker(scene, box, "ZigLeftOut", 20)->ref(), Marker(scene, box, "ZigLeftIn", 20)->ref()};
  result.ZigPointR = {Marker(scene, box, "ZigRightOut", 20)->ref(), Marker(scene, box, "ZigRightIn", 20)->ref()};
  // Until the first capture the markers are parked as a retake leaves them, the corners hidden.
  for (const auto& eye : result.IrisPoint) eye->SetLocalPosition({0, -1000, 0});
  for (auto* side : {&result.ZigPointL, &result.ZigPointR})
    for (const auto& corner : *side) corner->SetActive(false);
  auto* jig = dynamic_cast<JigDistanceResult*>(&result);
  if (!jig) return;
  SceneObject* crosses = scene.CreateObject("ResultJigMarks");
  crosses->SetLocalPosition({0, offset, 0});
  jig->go_jigResults = crosses->ref();
  for (size_t i = 0; i < 5; ++i) {
    SceneObject* cross = Marker(scene, crosses, "ResultJig" + std::to_string(i), 16);
    jig->gos_jigResult[i] = cross->ref();
  }
}

// The Detect-mode panel: the values, the retake button and the diagnostic line.
SceneObject* BuildResultPanel(platform::Scene& scene, SceneObject* canvas, DistanceResult& result, UIControl& ui) {
  SceneObject* panel = UiBuild::MakeRect(scene, canvas, "Panel_Detect", {0.5f, 0}, {0, 260}, {1080, 520});
  panel->AddComponent<platform::Image>()->color = Color(0, 0, 0, 0.6f);
  const char* labels[5] = {"PD", "R PD", "L PD", "R FH", "L FH"};
  platform::Text* values[5];
  for (int i = 0; i < 5; ++i) values[i] = ValueText(scene, panel, kResultValueNames[i], labels[i], -50.0f - 70.0f * i);
  result.text_PD = {values[0]};
  result.text_RPD = {values[1]};
  result.text_LPD = {values[2]};
  result.text_ROH = {values[3]};
  result.text_LOH = {values[4]};
  result.text_Avg = UiBuild::MakeText(scene, panel, "Value_Avg", "--.-", 40, {1, 1}, {-200, -50}, {240, 70},
                                      platform::TextAnchor::MiddleRight, Color::White());
  result.ResultTxt = {UiBuild::MakeText(scene, panel, "ResultTxt", "", 28, {0.5f, 0}, {0, 30}, {1040, 50},
                                        platform::TextAnchor::MiddleCenter, Color(1, 1, 1, 0.7f))};
  if (auto* jig = dynamic_cast<JigDistanceResult*>(&result)) {
    jig->text_boxb = UiBuild::MakeText(scene, panel, "Value_BoxB", "--.-", 40, {1, 1}, {-200, -120}, {240, 70},
                                       platform::TextAnchor::MiddleRight, Color::White());
    jig->go_warning_text = UiBuild::MakeText(scene, panel, "WarningText", "!", 48, {1, 1}, {-60, -50}, {60, 70},
                                             platform::TextAnchor::MiddleCenter, JigDistanceResult::COLOR_WARNING)
                               ->sceneObject()
                               .ref();
    jig->go_warning_text->SetActive(false);
  }
  Ref<UIControl> target(&ui);
  platform::Button* retake = UiBuild::MakeButton(scene, panel, "[BTN] Button_Retake", "Retake", {1, 0}, {-200, 120},
                                                 {300, 130}, Color::White(), 44);
  retake->onClick.AddListener([target] {
    if (target) target->CameraRetake();
  });
  panel->SetActive(false);
  return panel;
}

}  // namespace

void MountMainCamera(platform::Scene& scene, platform::Camera& mainCamera) {
  SceneObject& cameraObject = mainCamera.sceneObject();
  SceneObject* rig = scene.CreateObject("MainCameraRig");
  rig->SetLocalPosition(cameraObject.localPosition());
  cameraObject.SetParent(rig, false);
  cameraObject.SetLocalPosition({0, 0, 0});
}

void BuildMeasuringBackPart(platform::Scene& scene, SceneObject* canvas, CameraPreview& preview,
                            platform::Camera& mainCamera, IrisDetector& detector, DistanceResult& result, UIControl& ui,
                            bool jigOffset, MeasuringSceneObjects& made) {
  SceneObject& cameraObject = mainCamera.sceneObject();
  made.detector = &detector;
  made.result = &result;
  made.ui = &ui;

  // Touch tools on the main camera: pinch zoom, the pen beside the flow controller.
  auto* zoom = cameraObject.AddComponent<PinchZoom>();
  zoom->mainCamera = &mainCamera;

  // The face camera looks at the preview picture as the main camera does, but never moves.
  SceneObject* faceCameraObject = scene.CreateObject("FaceCamera");
  faceCameraObject->SetLocalPosition(cameraObject.parent() ? cameraObject.parent()->localPosition()
                                                           : cameraObject.localPosition());
  auto* faceCamera = faceCameraObject->AddComponent<platform::Camera>();
  faceCamera->orthographicSize = mainCamera.orthographicSize;
  faceCamera->depth = mainCamera.depth - 1;
  made.face = faceCameraObject->AddComponent<FaceDetector>();
  auto* analysis = faceCameraObject->AddComponent<FaceDetectorAnalysis>();
  analysis->detector = made.face;

  detector.cameraPreview = &preview;
  detector.webcamControl = preview.GetComponent<platform::CameraFrameSourceComponent>();
  detector.faceDetector = analysis;
  Ref<IrisDetector> detectorRef(&detector);
  Ref<platform::Camera> faceCameraRef(faceCamera);
  Ref<CameraPreview> previewRef(&preview);
  preview.onInitialized.AddListener([detectorRef, faceCameraRef, previewRef] {
    if (faceCameraRef && previewRef) faceCameraRef->orthographicSize = previewRef->height / 2.0f;
    if (detectorRef) detectorRef->OnCameraPreviewInitialized();
  });

  // Result overlay, its port for the controllers and the arrow pad.
  BuildResultOverlay(scene, result, jigOffset);
  ResultScreen* port = nullptr;
  if (auto* jig = dynamic_cast<JigDistanceResult*>(&result)) {
    auto* jigPort = result.sceneObject().AddComponent<JigDistanceResultScreen>();
    jigPort->result = jig;
    port = jigPort;
  } else {
    auto* irisPort = result.sceneObject().AddComponent<DistanceResultScreen>();
    irisPort->result = &result;
    port = irisPort;
  }
  detector.distancResult = port;
  detector.PDDetectPoint = {result.IrisPoint[0], result.IrisPoint[1]};
  result.sceneObject().AddComponent<Finetuning>()->distanceresult = &result;

  // Screen flow: one panel per mode (Capture, Check, Detect, Result, Compare).
  SceneObject& uiObject = ui.sceneObject();
  auto* toast = uiObject.AddComponent<AndroidToast>();
  auto* screenCapture = uiObject.AddComponent<AndroidScreenCapture>();
  screenCapture->CS_android_toast = toast;
  ui.CS_irisdetector = &detector;
  ui.CS_distanceresult = port;
  ui.CS_androidScreenCapture = screenCapture;
  SceneObject* pen = scene.CreateObject("PenTool");
  auto* penTool = pen->AddComponent<ControlPenTool>();
  penTool->m_Camera = &mainCamera;
  auto* penLine = scene.CreateObject("PenLine", pen)->AddComponent<platform::LineRenderer>();
  penLine->sceneObject().SetActive(false);
  penTool->LineTemplate = penLine->sceneObject().ref();
  penTool->LineManager = scene.CreateObject("PenLines", pen)->ref();
  penTool->OBJ_target_simualtor = cameraObject.ref();
  penTool->OBJ_target_UI = uiObject.ref();
  ui.CS_pentool = penTool;

  made.resultPanel = BuildResultPanel(scene, canvas, result, ui);
  const char* stepNames[5] = {"Panel_Capture", "Panel_Check", nullptr, "Panel_Result", "Panel_Compare"};
  for (int i = 0; i < 5; ++i) {
    SceneObject* step =
        i == 2 ? made.resultPanel : UiBuild::MakeRect(scene, canvas, stepNames[i], kCentre, {0, 0}, {10, 10});
    ui.Go_Steps.push_back(step->ref());
  }

  // Selfie countdown of the front camera: showing it counts down, hiding it captures.
  SceneObject* countdownObject = UiBuild::MakeRect(scene, canvas, "SelfiCountdown", kCentre, {0, 0}, {1080, 1920});
  auto* countdown = countdownObject->AddComponent<CountDown>();
  countdown->uicontol = &ui;
  countdown->text = UiBuild::MakeText(scene, countdownObject, "Number", "", 300, kCentre, {0, 0}, {600, 400},
                                      platform::TextAnchor::MiddleCenter, Color::White());
  platform::Image* flash = UiBuild::MakeImage(scene, countdownObject, "Flash", kCentre, {0, 0}, {1080, 1920});
  flash->raycastTarget = false;
  flash->sceneObject().SetActive(false);
  countdown->falshImage = flash;
  countdownObject->SetActive(false);
  ui.GO_selfiCountdown = countdownObject->ref();

  canvas->AddComponent<DisplayFactor>();

  // Usage tracking starts with each load of the scene.
  scene.CreateObject("BackOfficeSystem")->AddComponent<BackOfficeSystem>();
}
