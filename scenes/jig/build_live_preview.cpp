// The jig scene's live preview in world units: the main camera, the preview quad with the frame
// source and the jig preview, the five live marks and the search-area frame.
#include <string>

#include "app/singleton_settings.h"
#include "engine/detection_areas.h"
#include "platform/camera/camera_frame_source_component.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_build.h"
#include "scenes/jig/jig_detect_camera_preview.h"
#include "scenes/jig/jig_layout.h"
#include "scenes/jig/jig_scene_builder.h"
#include "scenes/jig/scene_panels.h"
#include "scenes/jig/vr_motion.h"

using JigLayout::kPictureOffsetY;
using platform::Color;
using platform::Ref;
using platform::SceneObject;
using platform::Vec3;

void BuildLiveMarks(platform::Scene& scene, JigDetectCameraPreview& preview) {
  SceneObject* marks = scene.CreateObject("JigResults");
  marks->SetActive(false);
  preview.go_jigResults = marks->ref();
  for (size_t i = 0; i < 5; ++i) {
    SceneObject* mark = scene.CreateObject("JigResult" + std::to_string(i), marks);
    preview.gos_jigResult[i] = mark->ref();
    preview.gos_jigResult_x[i] = JigLayout::ColouredBar(scene, mark, "X", 1, 4)->ref();
    preview.gos_jigResult_y[i] = JigLayout::ColouredBar(scene, mark, "Y", 4, 1)->ref();
  }
  // The frame around each mark, sized to the mark by the preview, on the marks' own units.
  SceneObject* frames = JigLayout::WorldCanvas(scene, marks, "MarkFrames");
  const platform::SpritePtr outline = JigLayout::FrameSprite("mark_frame", 2);
  for (size_t i = 0; i < 5; ++i) {
    platform::Image* frame = JigLayout::MakeDecoration(scene, frames, "Frame" + std::to_string(i), JigLayout::kCentre,
                                                       {0, 0}, {0, 0}, Color(1, 1, 1, 0.9f));
    frame->sprite = outline;
    frame->type = platform::Image::Type::Sliced;
    preview.rts_jigResult[i] = frame->rectTransform();
  }
}

platform::RectTransform* BuildSearchArea(platform::Scene& scene, JigDetectCameraPreview& preview) {
  SceneObject* canvas = JigLayout::WorldCanvas(scene, nullptr, "DetectAreaCanvas");
  canvas->SetLocalPosition({0, 0, -0.5f});
  SceneObject* holder =
      platform::UiBuild::MakeRect(scene, canvas, "DetectAreaHolder", JigLayout::kCentre, {0, 0}, {0, 0});
  platform::Image* frame = JigLayout::MakeDecoration(scene, holder, "DetectArea", JigLayout::kCentre, {0, 0},
                                                     {800, 400}, Color(1, 1, 1, 0.8f));
  frame->sprite = JigLayout::FrameSprite("detect_area_frame", 3);
  frame->type = platform::Image::Type::Sliced;
  preview.rt_detectArea = frame->rectTransform();
  // Until a camera starts, the frame sits as the layout puts it for the 1080 x 1920 frame.
  constexpr float kDesignScale = 1920.0f / 720.0f;
  frame->sceneObject().SetLocalPosition(
      {0, static_cast<float>(static_cast<int>(kDesignScale * JigDetectCameraPreview::PREVIEW_DETECTION_AREA_OFFSET_Y)),
       0});
  PlaceSearchArea(*frame->rectTransform(), 1080, 1920, kDesignScale);
  return frame->rectTransform();
}

void PlaceSearchArea(platform::RectTransform& area, int width, int height, float scaleRatio) {
  const MERect r = DetectionAreas::ForFrame(width, height).preview;
  const float x = (r.left + r.right) / 2.0f - width / 2.0f;
  const float y = height / 2.0f - (r.top + r.bottom) / 2.0f + kPictureOffsetY;
  const float i160 =
      static_cast<float>(static_cast<int>(scaleRatio * JigDetectCameraPreview::PREVIEW_DETECTION_AREA_OFFSET_Y));
  if (SceneObject* holder = area.sceneObject().parent()) holder->SetLocalPosition({x, y - i160, 0});
  area.SetSizeDelta({area.sizeDelta().x, static_cast<float>(r.bottom - r.top)});
}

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

  BuildLiveMarks(scene, *preview);
  platform::RectTransform* area = BuildSearchArea(scene, *preview);
  preview->motion = scene.CreateObject("Motion")->AddComponent<vrMotion>();
  made.canvas = platform::UiBuild::MakeCanvas(scene, "Canvas");

  // The picture fills the screen height, whatever size the camera delivers.
  Ref<platform::Camera> camera(made.camera);
  Ref<platform::RectTransform> areaRef(area);
  Ref<JigDetectCameraPreview> previewRef(preview);
  preview->onInitialized.AddListener([camera, areaRef, previewRef] {
    if (!previewRef) return;
    if (camera) camera->orthographicSize = previewRef->height / 2.0f;
    if (areaRef) PlaceSearchArea(*areaRef, previewRef->width, previewRef->height, previewRef->scaleRatio);
  });
  return made;
}
