#include "scenes/iris/iris_scene_builder.h"

#include <opencv2/imgproc.hpp>

#include "app/singleton_settings.h"
#include "platform/camera/camera_frame_source_component.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_build.h"
#include "app/label_build.h"
#include "scenes/face/face_detector.h"
#include "scenes/flow/iris_detector.h"
#include "scenes/flow/ui_control.h"
#include "scenes/iris/build_iris_overlays.h"
#include "scenes/iris/build_iris_tuning_panel.h"
#include "scenes/jig/measuring_scene_parts.h"
#include "scenes/lens/lens_sort_popup.h"
#include "scenes/panels/build_face_overlays.h"
#include "scenes/panels/build_finetuning_pad.h"
#include "scenes/panels/build_lens_tryon.h"
#include "scenes/panels/build_settings_popup.h"
#include "scenes/preview/camera_preview.h"
#include "scenes/result/distance_result.h"
#include "scenes/result/finetuning.h"
#include "scenes/widgets/android_key_manager.h"

namespace {
using platform::Ref;
using platform::SceneObject;

// The check's buttons: a found face moves the retake 300 px aside, so both fit side by side.
constexpr float kCheckButtonWidth = 280;

// The Capture mode's guide: an oval where the customer's face goes, over the live picture.
void BuildCaptureGuide(platform::Scene& scene, SceneObject* canvas, UIControl& ui) {
  cv::Mat oval(430, 320, CV_8UC4, cv::Scalar(0, 0, 0, 0));
  cv::ellipse(oval, {160, 215}, {154, 209}, 0, 0, 360, cv::Scalar(255, 255, 255, 200), 4, cv::LINE_AA);
  platform::Image* guide = platform::UiBuild::MakeImage(
      scene, canvas, "CaptureGuide", {0.5f, 0.5f}, {0, -60}, {640, 860}, platform::Color::White(),
      platform::Sprite::Create(platform::Texture::FromMat(oval, true)));
  guide->raycastTarget = false;
  // Guides toggle as the modes change: hidden here, entering Capture at the start shows it.
  guide->sceneObject().SetActive(false);
  ui.GO_Guides = {guide->sceneObject().ref()};
}

// The result panel's diagnostic line (the measurement's working figures) shows with the debug
// panels only.
void ShowDiagnosticWithDebug(platform::Toggle& debug, DistanceResult& result) {
  if (result.ResultTxt.empty() || !result.ResultTxt[0]) return;
  Ref<SceneObject> line = result.ResultTxt[0]->sceneObject().ref();
  line->SetActive(debug.isOn());
  debug.onValueChanged.AddListener([line](bool on) {
    if (line) line->SetActive(on);
  });
}

// The overlay is laid out 0.5 s after a capture; where the face analysis ends later (a slow
// device) it is laid out again once the irises are found, when the overlays have taken their
// places (they show two frames after the detection).
void LayOutWhenTheIrisesAreFound(FaceDetector& face, IrisDetector& detector) {
  Ref<IrisDetector> target(&detector);
  face.onIrisDetected.AddListener([target] {
    if (target) target->Invoke("visivlePoint", 0.5);
  });
}

// The back key: a popup closes first (the lens filter, the settings), then one screen back (the
// try-on to the markers).
void BuildSceneKeys(platform::Scene& scene, UIControl& ui, const LensTryOnObjects& tryOn) {
  auto* keys = scene.CreateObject("AndroidKeyManager")->AddComponent<AndroidKeyManager>();
  keys->uiControl = &ui;
  if (tryOn.popup) keys->popups.push_back(tryOn.popup->go_Popup);
}
}  // namespace

IrisSceneObjects BuildIrisScene(platform::Scene& scene, const JigCameraSourceFactory& makeSource) {
  namespace UiBuild = platform::UiBuild;
  SingletonSettings& settings = SingletonSettings::getInstance();
  if (settings.localization().KeyCount() == 0) settings.loadLanguage();

  IrisSceneObjects made;
  platform::SceneObject* cameraObject = scene.CreateObject("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->SetLocalPosition({0, 0, -10});
  made.camera = cameraObject->AddComponent<platform::Camera>();
  made.camera->orthographicSize = 960;
  made.camera->backgroundColor = platform::Color::Black();
  MountMainCamera(scene, *made.camera);

  // The preview quad: one world unit per frame pixel, centred on the picture mapping.
  platform::SceneObject* quad = scene.CreateObject("CameraPreview");
  quad->SetLocalPosition({0, 0, 1});
  quad->AddComponent<platform::MeshFilter>()->sharedMesh = platform::Mesh::Quad();
  quad->AddComponent<platform::MeshRenderer>();
  std::unique_ptr<platform::FrameSource> source = makeSource ? makeSource(&scene.runtime().clock()) : nullptr;
  quad->AddComponent<platform::CameraFrameSourceComponent>(std::move(source));
  made.preview = quad->AddComponent<CameraPreview>();
  made.preview->width = 1920;
  made.preview->height = 1080;

  platform::SceneObject* canvas = UiBuild::MakeCanvas(scene, "Canvas");
  made.detector = cameraObject->AddComponent<IrisDetector>();
  made.result = scene.CreateObject("DistanceResult")->AddComponent<DistanceResult>();
  made.ui = scene.CreateObject("UIControl")->AddComponent<UIControl>();
  SceneObject* debugRoot = MakeIrisTuningRoot(scene, canvas, *made.detector);
  MeasuringSceneObjects back;
  BuildMeasuringBackPart(scene, canvas, *made.preview, *made.camera, *made.detector, *made.result, *made.ui, false,
                         back);
  made.face = back.face;
  made.resultPanel = back.resultPanel;
  // The fine-tuning pad at the picture's top right, clear of the frame box; the overlays' handles
  // make the marker they move its target.
  made.detector->findtuning = BuildFinetuningPad(scene, made.resultPanel, *made.result, {1, 1}, {-170, 910});

  // Face overlays and masks, then the two lens overlays that are the eye markers.
  BuildFaceOverlays(scene, *made.detector, *made.face, *made.camera);
  LayOutWhenTheIrisesAreFound(*made.face, *made.detector);
  IrisLensObjects lenses = BuildIrisLensOverlays(scene, *made.detector, *made.face, *made.result, *made.camera);
  made.leftLens = lenses.left;
  made.rightLens = lenses.right;

  // The capture button lives in the Capture-mode panel.
  platform::SceneObject* capturePanel = made.ui->Go_Steps[0].get();
  capturePanel->GetComponent<platform::RectTransform>()->SetSizeDelta({1080, 1920});
  platform::Button* capture = LabelBuild::MakeButton(scene, capturePanel, "CaptureButton", "BTN_CAPTURE", {0.5f, 0},
                                                     {0, 130}, {320, 160}, platform::Color(0.2f, 0.75f, 0.3f, 1), 48);
  made.captureButton = &capture->sceneObject();
  platform::Ref<UIControl> ui(made.ui);
  capture->onClick.AddListener([ui] {
    if (ui) ui->CameraCapture();
  });

  BuildCaptureGuide(scene, canvas, *made.ui);

  // The check of a capture: retake, or submit once a face was found (the flow places them).
  SceneObject* checkPanel = made.ui->Go_Steps[1].get();
  checkPanel->GetComponent<platform::RectTransform>()->SetSizeDelta({1080, 1920});
  platform::Button* retake = LabelBuild::MakeButton(scene, checkPanel, "[BTN] Button_Retake", "BTN_RETAKE", {0.5f, 0},
                                                    {0, 130}, {kCheckButtonWidth, 140}, platform::Color::White(), 44);
  retake->onClick.AddListener([ui] {
    if (ui) ui->CameraRetake();
  });
  platform::Button* submit =
      LabelBuild::MakeButton(scene, checkPanel, "[BTN] Button_summit", "BTN_SUBMIT", {0.5f, 0}, {0, 130},
                             {kCheckButtonWidth, 140}, platform::Color(0.2f, 0.75f, 0.3f, 1), 44);
  submit->onClick.AddListener([ui] {
    if (ui) ui->CameraCapturePassed();
  });
  submit->sceneObject().SetActive(false);

  // The iris controls in a strip above the values: both eyes' candidate pickers (picture only),
  // the frame's lens width X and bridge width C that set the scale, and the lens try-on.
  SceneObject* strip = UiBuild::MakeRect(scene, made.resultPanel, "IrisControls", {0.5f, 1}, {0, 70}, {1080, 120});
  strip->AddComponent<platform::Image>()->color = platform::Color(0, 0, 0, 0.6f);
  platform::Button* leftCandidates =
      LabelBuild::MakeButton(scene, strip, "BTN_CandidateLeft", "BTN_CANDIDATE_LEFT", {0, 0.5f}, {105, 0}, {190, 96},
                             platform::Color::White(), 32);
  leftCandidates->onClick.AddListener([ui] {
    if (ui) ui->ShowIrisCandidateForLeft(true);
  });
  platform::Button* rightCandidates =
      LabelBuild::MakeButton(scene, strip, "BTN_CandidateRight", "BTN_CANDIDATE_RIGHT", {0, 0.5f}, {305, 0}, {190, 96},
                             platform::Color::White(), 32);
  rightCandidates->onClick.AddListener([ui] {
    if (ui) ui->ShowIrisCandidateForRight(true);
  });
  made.detector->goShowIrisCandidateButtonForLeft = leftCandidates->sceneObject().ref();
  made.detector->goShowIrisCandidateButtonForRight = rightCandidates->sceneObject().ref();
  made.result->measuringDistanceX =
      LabelBuild::MakeInputField(scene, strip, "Input_X", "HINT_LENS_WIDTH", {0, 0.5f}, {505, 0}, {190, 96});
  made.result->measuringDistanceC =
      LabelBuild::MakeInputField(scene, strip, "Input_C", "HINT_BRIDGE_WIDTH", {0, 0.5f}, {705, 0}, {190, 96});
  LabelBuild::MakeButton(scene, strip, "[BTN] TryOn", "BTN_TRY_ON", {1, 0.5f}, {-95, 0}, {170, 96},
                         platform::Color(0.23f, 0.65f, 0.99f, 1), 32)
      ->onClick.AddListener([ui] {
        if (ui) ui->CameraResult();
      });
  // The try-on: the lens catalog, the snapshot slots and Compare.
  made.tryOn = BuildLensTryOn(scene, canvas, *made.ui, *made.detector, *made.camera);
  made.picker = BuildIrisCandidatePicker(scene, *made.detector, lenses);
  platform::Toggle* debug = BuildIrisTuningPanel(scene, debugRoot, capturePanel, *made.detector);
  ShowDiagnosticWithDebug(*debug, *made.result);
  BuildSettingsPopup(scene, canvas, *made.ui);
  BuildSceneKeys(scene, *made.ui, made.tryOn);
  return made;
}

bool RegisterIrisScene(platform::SceneRegistry& registry, JigCameraSourceFactory makeSource) {
  return registry.Register(kIrisSceneName, [makeSource = std::move(makeSource)](platform::Scene& scene) {
    BuildIrisScene(scene, makeSource);
  });
}
