// The jig scene's live preview in world units: the main camera, the preview quad with the frame
// source and the jig preview, the five live marks and the search-area frame.
#include <string>

#include "app/singleton_settings.h"
#include "engine/detection_areas.h"
#include "platform/camera/camera_frame_source_component.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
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
}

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
  platform::LineRenderer* area = BuildSearchArea(scene);
  preview->motion = scene.CreateObject("Motion")->AddComponent<vrMotion>();
  made.canvas = platform::UiBuild::MakeCanvas(scene, "Canvas");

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
