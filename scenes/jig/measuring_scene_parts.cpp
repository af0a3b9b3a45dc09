/*
 * Creates the objects behind the live preview and connects them by storing references in each
 * other's components. At run time the preview's initialised event sets the face camera's view and
 * then starts the detector's own set-up. The detector and the flow controller both reach the
 * result through one port object, whose type depends on the kind of result passed in. The flow
 * controller also receives its panels here, in mode order. MountMainCamera comes before the back
 * part when a rig is used, because the face camera takes its place from that rig.
 */
#include "scenes/jig/measuring_scene_parts.h"

#include <opencv2/imgproc.hpp>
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
#include "scenes/widgets/analysis_progress.h"
#include "scenes/widgets/count_down.h"
#include "scenes/widgets/display_factor.h"
#include "scenes/widgets/processing_ui.h"
#include "scenes/jig/scene_panels.h"

namespace {

using platform::Color;
using platform::Ref;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;
namespace UiBuild = platform::UiBuild;

// Anchoring to the parent's middle makes positions offsets from it, so (0, -560) lies 560 units
// below the centre.
const Vec2 kCentre{0.5f, 0.5f};

// The processing indicator over every panel, below the face (the eyes stay in sight): a turning
// arc, shown while the face and iris analysis of a capture runs.
void BuildProcessingIndicator(platform::Scene& scene, FaceAnalysis& analysis) {
  SceneObject* canvas = UiBuild::MakeCanvas(scene, "Canvas_Processing", {1080, 1920}, 20);
  SceneObject* indicator = UiBuild::MakeRect(scene, canvas, "ProcessingUI", kCentre, {0, -560}, {200, 200});
  indicator->AddComponent<platform::Image>()->color = Color(0, 0, 0, 0.55f);
  cv::Mat arc(96, 96, CV_8UC4, cv::Scalar(0, 0, 0, 0));
  // The arc covers 270 degrees, because a closed ring would look still while turning. Radius 38
  // plus half of the stroke of 9 reaches 42.5 from the centre, inside the 48 available.
  cv::ellipse(arc, {48, 48}, {38, 38}, 0, 0, 270, cv::Scalar(255, 255, 255, 255), 9, cv::LINE_AA);
  platform::Image* turning = UiBuild::MakeImage(scene, indicator, "Process", kCentre, {0, 0}, {140, 140});
  turning->sprite = platform::Sprite::Create(platform::Texture::FromMat(arc, true));
  turning->raycastTarget = false;
  auto* processing = indicator->AddComponent<ProcessingUI>();
  processing->transform_process = turning->sceneObject().ref();
  processing->rotateScale_perFrame = -12;  // clockwise, two turns a second
  indicator->SetActive(false);
  // The component that watches the analysis sits on the analysis object, so it does not depend on
  // the indicator, which starts inactive.
  auto* progress = analysis.sceneObject().AddComponent<AnalysisProgress>();
  progress->analysis = &analysis;
  progress->indicator = indicator->ref();
}
}  // namespace

// The rig takes over the camera's local position, which must therefore be read before it is
// zeroed. The view stays where it was, and local zero becomes the camera's resting place.
// BuildJigScene lowers the camera before calling this, so the rig carries that shift too.
void MountMainCamera(platform::Scene& scene, platform::Camera& mainCamera) {
  SceneObject& cameraObject = mainCamera.sceneObject();
  SceneObject* rig = scene.CreateObject("MainCameraRig");
  rig->SetLocalPosition(cameraObject.localPosition());
  cameraObject.SetParent(rig, false);
  cameraObject.SetLocalPosition({0, 0, 0});
}

// The caller creates the preview, detector, result and flow controller beforehand; this function
// adds what lies between them and reports it in made. The order inside matters: the port must
// exist before the detector and the flow controller receive it, and the result panel before the
// list of steps is filled.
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
  // Once mounted, the main camera's own local position is zero, so the place is read from its rig.
  // Without a parent the camera's position is used directly.
  faceCameraObject->SetLocalPosition(cameraObject.parent() ? cameraObject.parent()->localPosition()
                                                           : cameraObject.localPosition());
  auto* faceCamera = faceCameraObject->AddComponent<platform::Camera>();
  // This copy is only the starting value; the listener below replaces it when the preview knows
  // its height.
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
  // The listener runs after this function has returned, so it holds its references by value and
  // tests each before use. The camera is sized before the detector is told, so the detector's
  // set-up finds the right view.
  preview.onInitialized.AddListener([detectorRef, faceCameraRef, previewRef] {
    // Orthographic size is half the visible height: a preview 1920 high gives 960, which shows the
    // whole picture at one unit per pixel.
    if (faceCameraRef && previewRef) faceCameraRef->orthographicSize = previewRef->height / 2.0f;
    if (detectorRef) detectorRef->OnCameraPreviewInitialized();
  });

  // Result overlay, its port for the controllers and the arrow pad.
  BuildResultOverlay(scene, result, jigOffset);
  ResultScreen* port = nullptr;
  // The jig result is a kind of DistanceResult, so the cast finds out which one was passed. The
  // more specific type has to be tested for, as the other branch accepts both.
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
  // Needs at least two entries in result.IrisPoint by now.
  detector.PDDetectPoint = {result.IrisPoint[0], result.IrisPoint[1]};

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
  // This line is only the pattern for pen strokes, so it stays inactive and is not drawn itself.
  penLine->sceneObject().SetActive(false);
  penTool->LineTemplate = penLine->sceneObject().ref();
  penTool->LineManager = scene.CreateObject("PenLines", pen)->ref();
  penTool->OBJ_target_simualtor = cameraObject.ref();
  penTool->OBJ_target_UI = uiObject.ref();
  penTool->thickSizeGap = 6;  // world units (picture pixels) per thickness step
  ui.CS_pentool = penTool;

  // Built ahead of the loop, which puts this panel in slot 2 instead of making a new one.
  made.resultPanel = BuildResultPanel(scene, canvas, result, ui);
  const char* stepNames[5] = {"Panel_Capture", "Panel_Check", nullptr, "Panel_Result", "Panel_Compare"};
  for (int i = 0; i < 5; ++i) {
    // The position in Go_Steps is the mode number, so the order of the pushes must not change and
    // the list must be empty on entry. The jig builder relies on it when it fills Go_Steps[0] as
    // the capture panel. The null name at index 2 is never read.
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
  // The flash spans the whole canvas and would otherwise catch the taps meant for what lies under
  // it.
  flash->raycastTarget = false;
  flash->sceneObject().SetActive(false);
  countdown->falshImage = flash;
  // Inactive from the start, so no countdown begins until the flow shows it.
  countdownObject->SetActive(false);
  ui.GO_selfiCountdown = countdownObject->ref();

  BuildProcessingIndicator(scene, *analysis);

  // The layout is made for the canvas's reference screen: it fills the screen in use.
  auto* display = canvas->AddComponent<DisplayFactor>();
  // Reading the height from the scaler keeps both in step if the reference resolution changes.
  // Without a scaler, fDesignHeight keeps its default.
  if (auto* scaler = canvas->GetComponent<platform::CanvasScaler>())
    display->fDesignHeight = scaler->referenceResolution.y;

  // Usage tracking starts with each load of the scene.
  scene.CreateObject("BackOfficeSystem")->AddComponent<BackOfficeSystem>();
}
