#include "scenes/jig/jig_scene_builder.h"

#include <opencv2/imgproc.hpp>
#include <string>

#include "app/singleton_settings.h"
#include "engine/detection_areas.h"
#include "platform/camera/camera_frame_source_component.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"
#include "scenes/flow/jig_detector.h"
#include "scenes/flow/jig_ui_control.h"
#include "scenes/jig/jig_detect_camera_preview.h"
#include "scenes/jig/measuring_scene_parts.h"
#include "scenes/lens_overlay/iris_lens.h"
#include "scenes/result/jig_distance_result.h"
#include "scenes/widgets/android_key_manager.h"
#include "scenes/jig/jig_distance_guide.h"
#include "scenes/jig/vr_motion.h"

namespace {

using platform::Color;
using platform::Ref;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;
namespace UiBuild = platform::UiBuild;

const Vec2 kCentre{0.5f, 0.5f};
// The live marks carry +100 in y; the picture is placed to match, so marks sit on the jig.
constexpr float kPictureOffsetY = 100.0f;

// A white ring of the guide circle, upright, transparent around it.
platform::SpritePtr RingSprite(const std::string& name, int thickness) {
  cv::Mat rgba(200, 200, CV_8UC4, cv::Scalar(0, 0, 0, 0));
  cv::circle(rgba, {100, 100}, 100 - thickness / 2 - 1, cv::Scalar(255, 255, 255, 255), thickness, cv::LINE_AA);
  platform::SpritePtr sprite = platform::Sprite::Create(platform::Texture::FromMat(rgba, true));
  if (sprite) sprite->name = name;
  return sprite;
}

// A flat coloured bar of width x height world units (the preview scales its length).
SceneObject* ColouredBar(platform::Scene& scene, SceneObject* parent, const std::string& name, float width,
                         float height) {
  auto mesh = platform::Mesh::Quad();
  for (Vec3& v : mesh->vertices) {
    v.x *= width;
    v.y *= height;
  }
  SceneObject* bar = scene.CreateObject(name, parent);
  bar->AddComponent<platform::MeshFilter>()->sharedMesh = mesh;
  auto* renderer = bar->AddComponent<platform::MeshRenderer>();
  renderer->material()->SetShader(platform::Shader::Find("Unlit/Color"));
  renderer->material()->SetMainColor(Color::White());
  return bar;
}

// Five live marks: a cross per mark under one parent, shown while the jig is found.
void BuildMarks(platform::Scene& scene, JigDetectCameraPreview& preview) {
  SceneObject* marks = scene.CreateObject("JigResults");
  marks->SetActive(false);
  preview.go_jigResults = marks->ref();
  for (int i = 0; i < 5; ++i) {
    SceneObject* mark = scene.CreateObject("JigResult" + std::to_string(i), marks);
    preview.gos_jigResult[i] = mark->ref();
    preview.gos_jigResult_x[i] = ColouredBar(scene, mark, "X", 1, 4)->ref();
    preview.gos_jigResult_y[i] = ColouredBar(scene, mark, "Y", 4, 1)->ref();
  }
}

// The preview search area as a thin frame in world units, placed once the frame size is known.
platform::LineRenderer* BuildSearchArea(platform::Scene& scene) {
  auto* line = scene.CreateObject("DetectArea")->AddComponent<platform::LineRenderer>();
  line->loop = true;
  line->startWidth = line->endWidth = 3;
  line->startColor = line->endColor = Color(1, 1, 1, 0.8f);
  return line;
}

void PlaceSearchArea(platform::LineRenderer& line, int width, int height) {
  const MERect area = DetectionAreas::ForFrame(width, height).preview;
  auto world = [&](float x, float y) { return Vec3{x - width / 2.0f, height / 2.0f - y + kPictureOffsetY, -0.5f}; };
  line.SetPositions({world(static_cast<float>(area.left), static_cast<float>(area.top)),
                     world(static_cast<float>(area.right), static_cast<float>(area.top)),
                     world(static_cast<float>(area.right), static_cast<float>(area.bottom)),
                     world(static_cast<float>(area.left), static_cast<float>(area.bottom))});
}

// Distance guide on the right edge: two lines that close in on the safe zone.
void BuildDistanceGuide(platform::Scene& scene, SceneObject* canvas, JigDetectCameraPreview& preview) {
  SceneObject* guideObject = UiBuild::MakeRect(scene, canvas, "DistanceGuide", {1, 0.5f}, {-90, 0}, {80, 520});
  auto* guide = guideObject->AddComponent<JigDistanceGuide>();
  guide->go_guide = guideObject->ref();
  platform::Image* upperZone =
      UiBuild::MakeImage(scene, guideObject, "SafeAreaUpper", kCentre, {0, 70}, {60, 60}, guide->color_zone_normal);
  platform::Image* lowerZone =
      UiBuild::MakeImage(scene, guideObject, "SafeAreaBottom", kCentre, {0, -70}, {60, 60}, guide->color_zone_normal);
  platform::Image* upper = UiBuild::MakeImage(scene, guideObject, "Upper", kCentre, {0, 200}, {80, 8});
  platform::Image* lower = UiBuild::MakeImage(scene, guideObject, "Bottom", kCentre, {0, -200}, {80, 8});
  for (platform::Image* image : {upperZone, lowerZone, upper, lower}) image->raycastTarget = false;
  guide->image_safeArea_upper = upperZone;
  guide->image_safeArea_bottom = lowerZone;
  guide->image_upper = upper;
  guide->image_bottom = lower;
  guide->rt_image_upper = upper->rectTransform();
  guide->rt_image_bottom = lower->rectTransform();
  guideObject->SetActive(false);
  preview.distance_guide = guide;
}

// Cross-hair in the guide circle: the cross follows the head's turn and the device tilt.
void BuildNavigator(platform::Scene& scene, SceneObject* canvas, JigDetectCameraPreview& preview) {
  SceneObject* navigator = UiBuild::MakeRect(scene, canvas, "Navigator", {0.5f, 0}, {0, 420}, {260, 260});
  platform::Image* circle = UiBuild::MakeImage(scene, navigator, "GuideCircle", kCentre, {0, 0}, {260, 260},
                                               Color(0, 0, 0, 0.5f), RingSprite("guide_circle", 120));
  platform::Image* ring = UiBuild::MakeImage(scene, navigator, "GuideCircle2", kCentre, {0, 0}, {160, 160});
  ring->sceneObject().SetActive(false);
  platform::Image* guideH = UiBuild::MakeImage(scene, navigator, "GuideHLine", kCentre, {0, 0}, {260, 3});
  platform::Image* guideV = UiBuild::MakeImage(scene, navigator, "GuideVLine", kCentre, {0, 0}, {3, 260});
  SceneObject* cross = UiBuild::MakeRect(scene, navigator, "Cross", kCentre, {0, 0}, {120, 120});
  platform::Image* crossH = UiBuild::MakeImage(scene, cross, "CrossHLine", kCentre, {0, 0}, {120, 8});
  platform::Image* crossV = UiBuild::MakeImage(scene, cross, "CrossVLine", kCentre, {0, 0}, {8, 120});
  for (platform::Image* image : {circle, ring, guideH, guideV, crossH, crossV}) image->raycastTarget = false;
  const Color red = Color::Red();
  struct Arrow {
    const char* name;
    Vec2 position;
    Ref<SceneObject>* slot;
  };
  for (const Arrow& a : {Arrow{"ArrowLeft", {-170, 0}, &preview.go_crossArrowLeft},
                         Arrow{"ArrowRight", {170, 0}, &preview.go_crossArrowRight},
                         Arrow{"ArrowUp", {0, 170}, &preview.go_crossArrowUp},
                         Arrow{"ArrowDown", {0, -170}, &preview.go_crossArrowDown}}) {
    platform::Text* t = UiBuild::MakeText(scene, navigator, a.name, "\xE2\x96\xB2", 60, kCentre, a.position, {80, 80},
                                          platform::TextAnchor::MiddleCenter, red);
    *a.slot = t->sceneObject().ref();
    t->sceneObject().SetActive(false);
  }
  preview.rt_navigator = navigator->GetComponent<platform::RectTransform>();
  preview.rt_navigatorCross = cross->GetComponent<platform::RectTransform>();
  preview.image_guideCircle = circle;
  preview.image_guideCircle2 = ring;
  preview.image_guideHLine = guideH;
  preview.image_guideVLine = guideV;
  preview.image_crossHLine = crossH;
  preview.image_crossVLine = crossV;
  preview.sprites_guideCirlce = {RingSprite("guide_ring_outside", 10), RingSprite("guide_ring_inside", 22)};
}

// Guidance texts, the capture button and the capture options.
void BuildControls(platform::Scene& scene, SceneObject* canvas, JigDetectCameraPreview& preview) {
  const Color shade(0, 0, 0, 0.45f);
  SceneObject* top = UiBuild::MakeRect(scene, canvas, "TopBar", {0.5f, 1}, {0, -110}, {1080, 220});
  top->AddComponent<platform::Image>()->color = shade;
  platform::Text* dist = UiBuild::MakeText(scene, top, "TextDistStatus", "", 56, kCentre, {0, 40}, {1040, 90},
                                           platform::TextAnchor::MiddleCenter, Color(1, 0.8f, 0.2f, 1));
  platform::Text* status = UiBuild::MakeText(scene, top, "TextStatus", "", 56, kCentre, {0, -50}, {1040, 90},
                                             platform::TextAnchor::MiddleCenter, Color(0.4f, 1, 0.4f, 1));
  preview.text_DistStatus = dist;
  preview.text_status = status;

  SceneObject* bottom = UiBuild::MakeRect(scene, canvas, "BottomBar", {0.5f, 0}, {0, 130}, {1080, 260});
  bottom->AddComponent<platform::Image>()->color = shade;
  platform::Button* capture = UiBuild::MakeButton(scene, bottom, "CaptureButton", "Capture", kCentre, {0, 0},
                                                  {320, 160}, Color(0.2f, 0.75f, 0.3f, 1), 48);
  platform::Button* disabled = UiBuild::MakeButton(scene, bottom, "DisableButton", "Capture", kCentre, {0, 0},
                                                   {320, 160}, Color(0.45f, 0.45f, 0.45f, 1), 48);
  disabled->SetInteractable(false);
  capture->sceneObject().SetActive(false);
  preview.go_captureButton = capture->sceneObject().ref();
  preview.go_disableButton = disabled->sceneObject().ref();

  // The button shown offers the other mode: "Auto" while manual, "Manual" while automatic.
  platform::Button* autoButton =
      UiBuild::MakeButton(scene, bottom, "AutoButton", "Auto", kCentre, {-380, 0}, {240, 120}, Color::White(), 40);
  platform::Button* manualButton =
      UiBuild::MakeButton(scene, bottom, "MenualButton", "Manual", kCentre, {-380, 0}, {240, 120}, Color::White(), 40);
  preview.go_autoButton = autoButton->sceneObject().ref();
  preview.go_menualButton = manualButton->sceneObject().ref();
  Ref<JigDetectCameraPreview> target(&preview);
  autoButton->onClick.AddListener([target] {
    if (target) target->OnClicked_AutoCapture();
  });
  manualButton->onClick.AddListener([target] {
    if (target) target->OnClicked_MenualCapture();
  });

  platform::Text* count = UiBuild::MakeText(scene, canvas, "TextAutoCount", "", 60, kCentre, {0, 200}, {300, 120},
                                            platform::TextAnchor::MiddleCenter, Color::White());
  count->sceneObject().SetActive(false);
  preview.text_autoCount = count;
}

// The check step's panels: mask question, ensure and light notices, each with its button.
void BuildCheckPanels(platform::Scene& scene, SceneObject* canvas, JigUIControl& ui) {
  Ref<JigUIControl> target(&ui);
  struct Panel {
    const char* name;
    const char* text;
    Ref<SceneObject>* slot;
    void (JigUIControl::*ok)();
  };
  for (const Panel& p :
       {Panel{"Panel_CheckMask", "Mask?", &ui.go_panelCheckMask, &JigUIControl::OnClicked_Check_Mask_Ok},
        Panel{"Panel_CheckEnsure", "Retake", &ui.go_panelCheckEnsure, &JigUIControl::OnClicked_Check_Ensure_Ok},
        Panel{"Panel_CheckLight", "Light", &ui.go_panelCheckLight, &JigUIControl::OnClicked_Check_Light_Ok}}) {
    SceneObject* panel = UiBuild::MakeRect(scene, canvas, p.name, kCentre, {0, 0}, {800, 400});
    panel->AddComponent<platform::Image>()->color = Color(0, 0, 0, 0.7f);
    UiBuild::MakeText(scene, panel, "Text", p.text, 48, kCentre, {0, 80}, {760, 120},
                      platform::TextAnchor::MiddleCenter, Color::White());
    platform::Button* ok = UiBuild::MakeButton(scene, panel, "OK", "OK", kCentre, {0, -100}, {240, 110});
    auto handler = p.ok;
    ok->onClick.AddListener([target, handler] {
      if (target) (target.get()->*handler)();
    });
    panel->SetActive(false);
    *p.slot = panel->ref();
  }
}

}  // namespace

namespace {

// The eye markers are the contact-lens overlays in jig mode (tracker look): the result screen
// hands them the eye zones at each capture and reads their eye points. Their controller stays
// unset: its per-frame jig placement would put a marker back after the operator moved it.
void BuildEyeLenses(platform::Scene& scene, JigDistanceResult& result, FaceDetector* face) {
  cv::Mat ring(64, 64, CV_8UC4, cv::Scalar(0, 0, 0, 0));
  cv::circle(ring, {32, 32}, 28, cv::Scalar(255, 255, 255, 255), 4, cv::LINE_AA);
  platform::TexturePtr tracker = platform::Texture::FromMat(ring, true);
  platform::TexturePtr white = platform::Texture::FromMat(cv::Mat(4, 4, CV_8UC4, cv::Scalar::all(255)), true);
  Ref<IrisLens>* slots[2] = {&result.irisLensLeft, &result.irisLensRight};
  for (size_t i = 0; i < 2 && i < result.IrisPoint.size(); ++i) {
    SceneObject* marker = result.IrisPoint[i].get();
    if (!marker) continue;
    SceneObject* quad = scene.CreateObject("Lens", marker);
    quad->AddComponent<platform::MeshFilter>()->sharedMesh = platform::Mesh::Quad();
    auto* renderer = quad->AddComponent<platform::MeshRenderer>();
    renderer->material()->SetShader(platform::Shader::Find("Kestralon/ContactLens"));
    auto* lens = marker->AddComponent<IrisLens>();
    lens->faceDetector = face;
    lens->left = i == 0;
    lens->trLens = quad;
    lens->txTracker = tracker;
    lens->txWhite = white;
    lens->jigMode = true;
    lens->SetLensTracker();
    *slots[i] = lens;
  }
}

}  // namespace

JigPreviewObjects BuildJigPreview(platform::Scene& scene, const JigCameraSourceFactory& makeSource) {
  // The labels read the settings object's table; a scene opened directly loads it first.
  SingletonSettings& settings = SingletonSettings::getInstance();
  if (settings.localization().KeyCount() == 0) settings.loadLanguage();

  JigPreviewObjects made;
  SceneObject* cameraObject = scene.CreateObject("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->SetLocalPosition({0, kPictureOffsetY, -10});
  made.camera = cameraObject->AddComponent<platform::Camera>();
  made.camera->orthographicSize = 960;
  made.camera->backgroundColor = Color::Black();

  // The preview quad: one world unit per frame pixel once the camera is known.
  SceneObject* quad = scene.CreateObject("CameraPreview");
  quad->SetLocalPosition({0, kPictureOffsetY, 1});
  quad->AddComponent<platform::MeshFilter>()->sharedMesh = platform::Mesh::Quad();
  quad->AddComponent<platform::MeshRenderer>();
  std::unique_ptr<platform::FrameSource> source = makeSource ? makeSource(&scene.runtime().clock()) : nullptr;
  quad->AddComponent<platform::CameraFrameSourceComponent>(std::move(source));
  auto* preview = quad->AddComponent<JigDetectCameraPreview>();
  made.preview = preview;
  preview->width = 1920;  // portrait frames once turned; devices answer with their own size
  preview->height = 1080;

  BuildMarks(scene, *preview);
  platform::LineRenderer* area = BuildSearchArea(scene);
  preview->motion = scene.CreateObject("Motion")->AddComponent<vrMotion>();

  made.canvas = UiBuild::MakeCanvas(scene, "Canvas");
  BuildControls(scene, made.canvas, *preview);
  BuildDistanceGuide(scene, made.canvas, *preview);
  BuildNavigator(scene, made.canvas, *preview);

  // The picture fills the screen height, whatever size the camera delivers.
  Ref<platform::Camera> camera(made.camera);
  Ref<platform::LineRenderer> areaRef(area);
  Ref<JigDetectCameraPreview> previewRef(preview);
  preview->onInitialized.AddListener([camera, areaRef, previewRef] {
    if (!previewRef) return;
    if (camera) camera->orthographicSize = previewRef->height / 2.0f;
    if (areaRef) PlaceSearchArea(*areaRef, previewRef->width, previewRef->height);
  });
  return made;
}

JigSceneObjects BuildJigScene(platform::Scene& scene, const JigCameraSourceFactory& makeSource) {
  JigSceneObjects made;
  made.preview = BuildJigPreview(scene, makeSource);
  JigDetectCameraPreview& preview = *made.preview.preview;
  platform::Camera& mainCamera = *made.preview.camera;
  // The result screen reads its markers in the plain picture mapping: the picture, the cameras
  // and the live overlays move 100 units down, so the live marks still sit on the jig.
  for (const char* name : {"CameraPreview", "Main Camera", "JigResults", "DetectArea"}) {
    if (SceneObject* o = scene.Find(name)) o->SetLocalPosition(o->localPosition() - Vec3{0, kPictureOffsetY, 0});
  }
  MountMainCamera(scene, mainCamera);

  made.detector = mainCamera.sceneObject().AddComponent<JigDetector>();
  made.result = scene.CreateObject("JigDistanceResult")->AddComponent<JigDistanceResult>();
  made.result->cameraPreview = &preview;
  made.ui = scene.CreateObject("UIControl")->AddComponent<JigUIControl>();
  made.ui->CS_jigdetectcamerapreview = &preview;
  preview.ui_control = made.ui->previewFlow();

  MeasuringSceneObjects back;
  BuildMeasuringBackPart(scene, made.preview.canvas, preview, mainCamera, *made.detector, *made.result, *made.ui, true,
                         back);
  made.face = back.face;
  made.resultPanel = back.resultPanel;
  BuildEyeLenses(scene, *made.result, back.face);
  BuildCheckPanels(scene, made.preview.canvas, *made.ui);

  // The live guidance belongs to the Capture mode: its panel covers the canvas and holds it.
  SceneObject* capturePanel = made.ui->Go_Steps[0].get();
  capturePanel->GetComponent<platform::RectTransform>()->SetSizeDelta({1080, 1920});
  for (const char* name : {"TopBar", "BottomBar", "Navigator", "DistanceGuide", "TextAutoCount"}) {
    if (SceneObject* o = made.preview.canvas->FindDescendant(name)) o->SetParent(capturePanel, false);
  }

  // The search area is the Capture mode's guide: the flow shows it on entering Capture (a
  // guide toggles, so it starts hidden) and hides it with the live guidance.
  if (SceneObject* area = scene.Find("DetectArea")) {
    area->SetActive(false);
    made.ui->GO_Guides = {area->ref()};
  }

  // The capture button, and the volume keys while it is hidden.
  Ref<JigUIControl> ui(made.ui);
  if (auto* capture = preview.go_captureButton ? preview.go_captureButton->GetComponent<platform::Button>() : nullptr)
    capture->onClick.AddListener([ui] {
      if (ui) ui->CameraCapture();
    });
  auto* keys = scene.CreateObject("AndroidKeyManager")->AddComponent<AndroidKeyManager>();
  keys->uiControl = made.ui;
  return made;
}

bool RegisterJigScene(platform::SceneRegistry& registry, JigCameraSourceFactory makeSource) {
  return registry.Register(kJigSceneName, [makeSource = std::move(makeSource)](platform::Scene& scene) {
    BuildJigScene(scene, makeSource);
  });
}
