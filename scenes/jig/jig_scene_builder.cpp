// The jig scene's top-level builder: the controllers, then each panel group in screen order.
// Each panel group has its own builder file (scenes/jig/build_*.cpp, declared in scene_panels.h).
#include "scenes/jig/jig_scene_builder.h"

#include "platform/render/camera.h"
#include "platform/runtime/scene_object.h"
#include "scenes/flow/jig_detector.h"
#include "scenes/flow/jig_ui_control.h"
#include "scenes/jig/build_notice_pages.h"
#include "scenes/jig/build_prescription_form.h"
#include "scenes/jig/jig_detect_camera_preview.h"
#include "scenes/jig/jig_layout.h"
#include "scenes/jig/measuring_scene_parts.h"
#include "scenes/jig/scene_panels.h"
#include "scenes/lens/lens_sort_popup.h"
#include "scenes/panels/build_face_overlays.h"
#include "scenes/panels/build_settings_popup.h"
#include "scenes/panels/build_share_buttons.h"
#include "scenes/result/jig_distance_result.h"
#include "scenes/widgets/android_key_manager.h"

namespace {

// The result screen reads its markers in the plain picture mapping: the picture, the cameras
// and the live overlays move 100 units down, so the live marks still sit on the jig.
void LowerPicture(platform::Scene& scene) {
  for (const char* name : {"CameraPreview", "Main Camera", "JigResults", "DetectAreaCanvas"}) {
    if (platform::SceneObject* o = scene.Find(name))
      o->SetLocalPosition(o->localPosition() - platform::Vec3{0, JigLayout::kPictureOffsetY, 0});
  }
}

// The volume keys capture as the capture button does: on the live screen, while the greyed
// button is not up. The back key closes the lens filter, then the try-on, before the flow's own
// popups and screens.
void BuildSceneKeys(platform::Scene& scene, JigDetectCameraPreview& preview, JigUIControl& ui,
                    const LensTryOnObjects& tryOn) {
  auto* keys = scene.CreateObject("AndroidKeyManager")->AddComponent<AndroidKeyManager>();
  keys->uiControl = &ui;
  keys->go_btnCapture = preview.go_disableButton;
  if (tryOn.popup) keys->popups.push_back(tryOn.popup->go_Popup);
  if (tryOn.view) keys->views.push_back(tryOn.view->ref());
}

// The diagnostic line of the result panel is the debug switch's panel, hidden until three taps.
void UseDiagnosticLineAsDebugPanel(JigUIControl& ui, const JigDistanceResult& result) {
  if (result.ResultTxt.empty() || !result.ResultTxt[0]) return;
  ui.go_debug_text = result.ResultTxt[0]->sceneObject().ref();
  ui.go_debug_text->SetActive(false);
}

}  // namespace

JigSceneObjects BuildJigScene(platform::Scene& scene, const JigCameraSourceFactory& makeSource) {
  JigSceneObjects made;
  made.preview = BuildJigPreview(scene, makeSource);
  JigDetectCameraPreview& preview = *made.preview.preview;
  platform::Camera& mainCamera = *made.preview.camera;
  platform::SceneObject* canvas = made.preview.canvas;
  LowerPicture(scene);
  MountMainCamera(scene, mainCamera);

  made.detector = mainCamera.sceneObject().AddComponent<JigDetector>();
  made.result = scene.CreateObject("JigDistanceResult")->AddComponent<JigDistanceResult>();
  made.result->cameraPreview = &preview;
  made.ui = scene.CreateObject("UIControl")->AddComponent<JigUIControl>();
  made.ui->CS_jigdetectcamerapreview = &preview;
  preview.ui_control = made.ui->previewFlow();
  JigUIControl& ui = *made.ui;

  MeasuringSceneObjects back;
  BuildMeasuringBackPart(scene, canvas, preview, mainCamera, *made.detector, *made.result, ui, true, back);
  made.face = back.face;
  made.resultPanel = back.resultPanel;
  // The face overlays and masks (the lens look's eye mask), then the two lens overlays.
  BuildFaceOverlays(scene, *made.detector, *back.face, mainCamera, false);
  BuildEyeLenses(scene, *made.result, *made.detector, back.face);

  // Screens in order: live capture, check, result.
  BuildCapturePanel(scene, ui.Go_Steps[0].get(), preview, ui);
  BuildCameraSwitch(scene, canvas->FindDescendant("BottomBar"), ui, JigLayout::kCentre, {380, 0});
  BuildCheckPanels(scene, canvas, ui);
  BuildMarkerTools(scene, made.resultPanel, *made.result, *made.detector, ui);
  BuildCompanyLogo(scene, made.resultPanel, ui);
  BuildPrescriptionForm(scene, ui, *made.result);
  const LensTryOnObjects tryOn = BuildTryOn(scene, canvas, ui, *made.detector, mainCamera);
  UseDiagnosticLineAsDebugPanel(ui, *made.result);
  BuildTutorialPages(scene, canvas, preview, ui);
  const SettingsPopupObjects settings = BuildSettingsPopup(scene, canvas, ui);
  BuildNoticePages(scene, canvas, ui, settings);
  BuildSceneKeys(scene, preview, ui, tryOn);
  ColourUnitsWithTheirValues(*made.result);
  return made;
}

bool RegisterJigScene(platform::SceneRegistry& registry, JigCameraSourceFactory makeSource) {
  return registry.Register(kJigSceneName, [makeSource = std::move(makeSource)](platform::Scene& scene) {
    BuildJigScene(scene, makeSource);
  });
}
