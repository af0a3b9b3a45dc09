#pragma once
// The jig scene "JigDetector_Android", built in code: the live camera preview of the jig on a
// camera-frame source the host chooses (camera device, video file, picture folder or rendered
// frames), the five live marks, the search area, the distance guide, the cross-hair in the
// guide circle, the guidance texts and the capture options. Hosts register it with the source
// factory; each load of the scene makes a new source.

#include <functional>
#include <memory>

#include "platform/camera/frame_source.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/scene_registry.h"
#include "platform/time/clock.h"

class FaceDetector;
class JigDetectCameraPreview;
class JigDetector;
class JigDistanceResult;
class JigUIControl;
namespace platform {
class Camera;
class SceneObject;
}  // namespace platform

// Name of the jig scene.
inline constexpr const char* kJigSceneName = "JigDetector_Android";

// Makes the camera-frame source of one scene load; `clock` is the runtime's (file-like sources
// follow frame time with it). Null makes a scene without camera (the preview logs it).
using JigCameraSourceFactory = std::function<std::unique_ptr<platform::FrameSource>(const platform::Clock* clock)>;

// What the builder made, for callers that add the rest of the screen.
struct JigPreviewObjects {
  JigDetectCameraPreview* preview = nullptr;  // on the preview quad, beside the frame source
  platform::Camera* camera = nullptr;         // main camera; follows the frame height
  platform::SceneObject* canvas = nullptr;    // overlay canvas of the guidance
};

// Builds the live preview into `scene` with a source from `makeSource`: the main camera, the
// preview quad, the live marks, the search area and the (empty) canvas; BuildJigScene adds the
// capture panel's guidance on it.
JigPreviewObjects BuildJigPreview(platform::Scene& scene, const JigCameraSourceFactory& makeSource);
// What the whole jig scene holds besides the preview, for tests and hosts.
struct JigSceneObjects {
  JigPreviewObjects preview;
  JigDetector* detector = nullptr;               // detection-scene controller on the main camera
  JigDistanceResult* result = nullptr;           // result screen
  JigUIControl* ui = nullptr;                    // screen-flow controller
  FaceDetector* face = nullptr;                  // face analysis of the capture
  platform::SceneObject* resultPanel = nullptr;  // Detect-mode panel with the value texts
};

// Builds the whole jig scene: the live preview, the screen flow, face analysis, and then each
// panel group in screen order (capture panel, check panels, result panel, marker tools), the
// keys and the back office.
JigSceneObjects BuildJigScene(platform::Scene& scene, const JigCameraSourceFactory& makeSource);
// Registers the jig scene under kJigSceneName; false when the registry refuses it.
bool RegisterJigScene(platform::SceneRegistry& registry, JigCameraSourceFactory makeSource);
