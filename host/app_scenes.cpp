/*
 * Turns the camera options of a command line into a CameraChoice, and that choice into a frame
 * source for the scenes that need one. RegisterAppScenes only hands each scene a factory; the
 * source is built when that factory is called. Without a real camera, the synthetic choice plays a
 * rendered jig whose distance sweeps back and forth.
 */
#include "host/app_scenes.h"

#include "platform/fs/program_data.h"
#include "platform/fs/app_folders.h"

#include <cstdlib>
#include <map>

#include "app/startup/start_up_scene.h"
#include "backoffice/back_office_system.h"
#include "platform/camera/camera_info_binding.h"
#include "platform/log/log.h"
#include "scenes/iris/iris_scene_builder.h"
#include "scenes/jig/jig_scene_builder.h"
#include "tools/lib/face_backdrop.h"
#include "tools/lib/jig_scene.h"

namespace {

// Accepts 0 to 99 with nothing after the digits and leaves out unchanged on failure. A number too
// large for long comes back from strtol as its limit, so the range test refuses it too.
bool ParseIndex(const std::string& text, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < 0 || v > 99) return false;
  out = static_cast<int>(v);
  return true;
}

platform::DesktopAndroidSettings BridgeSettings(const platform::Runtime& runtime) {
  platform::DesktopAndroidSettings settings;
  settings.pictures_folder = runtime.folders().pictures.string();
  return settings;
}

// The demo camera: the jig rendered at distances from 38 to 49 cm and back, each held for half
// a second, so the guidance walks through closer, good and farther. Frames are rendered once
// per distance and kept.
class JigDemoRenderer {
 public:
  static constexpr int kSteps = 12;
  static constexpr int kFramesPerStep = 15;

  bool Frame(int frameIndex, cv::Mat& rgba) {
    // The cycle has 22 positions, not 24, so neither end distance is held twice. Frame 195 gives
    // 195 / 15 = 13, which folds back to step 22 - 13 = 9, or 470 mm. The full sweep repeats after
    // 330 frames.
    const int cycle = (frameIndex / kFramesPerStep) % (2 * kSteps - 2);
    const int step = cycle < kSteps ? cycle : 2 * kSteps - 2 - cycle;
    // The first visit to a step inserts an empty picture here, which is what triggers the
    // rendering below.
    cv::Mat& frame = frames_[step];
    if (frame.empty()) {
      fixtures::JigScene scene;  // 1080 x 1920, 60 degrees across the long side
      scene.distance_mm = 380.0 + 10.0 * step;
      scene.turn_deg = 1.0;
      // A photographed face wears the jig when the assets hold one, so the face check passes.
      if (fixtures::SetAstronautBackdrop(
              (platform::AppFolders::FromEnvironment(platform::ProgramDataFolder()).assets / "camera" / "demo_face.png")
                  .string(),
              scene))
        scene.draw_face = false;
      fixtures::JigTruth truth;
      if (!fixtures::RenderJigScene(scene, frame, truth)) return false;
    }
    // The caller gets its own pixels, so drawing on them cannot spoil the kept frame.
    frame.copyTo(rgba);
    return true;
  }

 private:
  std::map<int, cv::Mat> frames_;
};

}  // namespace

// Returns 1 when the option was taken, 0 when it is not a camera option and -1 with error set. For
// an option with a value, i is left on that value, so the caller's loop still has to step past it.
// After -1 the kind in choice may already have changed, so choice should not be used then.
int ParseCameraOption(const std::vector<std::string>& args, size_t& i, CameraChoice& choice, std::string& error) {
  const std::string& a = args[i];
  const bool hasValue = i + 1 < args.size();
  if (a == "--camera-synthetic") {
    choice.kind = CameraChoice::Kind::Synthetic;
    return 1;
  }
  if (a != "--camera-device" && a != "--camera-video" && a != "--camera-folder") return 0;
  if (!hasValue || args[i + 1].empty()) {
    error = a + (a == "--camera-device"  ? " needs a device number"
                 : a == "--camera-video" ? " needs a file"
                                         : " needs a folder");
    return -1;
  }
  const std::string& value = args[++i];
  if (a == "--camera-device") {
    choice.kind = CameraChoice::Kind::Device;
    if (ParseIndex(value, choice.deviceIndex)) return 1;
    error = "--camera-device needs a device number, not '" + value + "'";
    return -1;
  }
  choice.kind = a == "--camera-video" ? CameraChoice::Kind::Video : CameraChoice::Kind::Folder;
  choice.path = value;
  return 1;
}

std::unique_ptr<platform::FrameSource> MakeCameraSource(const CameraChoice& choice, const platform::Clock* clock) {
  platform::FrameSourceSettings settings;
  settings.pacing = choice.pacing;
  settings.rotate_to_portrait = true;  // landscape cameras and files are turned upright
  switch (choice.kind) {
    case CameraChoice::Kind::Device: {
      platform::DeviceCameraSettings device;
      // Both facings get the same device, so a request for front or back opens the chosen camera.
      device.back_device_index = device.front_device_index = choice.deviceIndex;
      return platform::CreateDeviceFrameSource(settings, device, clock);
    }
    case CameraChoice::Kind::Video:
      return platform::CreateVideoFrameSource(settings, choice.path, "", clock);
    case CameraChoice::Kind::Folder:
      return platform::CreateFolderFrameSource(settings, choice.path, "", clock);
    case CameraChoice::Kind::Synthetic: {
      // Shared ownership keeps the renderer alive as long as the callback, and copies of the
      // callback share one set of kept frames.
      auto renderer = std::make_shared<JigDemoRenderer>();
      return platform::CreateSyntheticFrameSource(
          settings, [renderer](int index, double, cv::Mat& rgba) { return renderer->Frame(index, rgba); }, {}, clock);
    }
  }
  // Reached only when the kind matches none of the cases.
  return nullptr;
}

// The lambdas capture the choice by value, so they stay valid after the caller's object is gone.
// Each factory call builds a separate source, and with the synthetic camera a separate set of kept
// frames.
void RegisterAppScenes(platform::SceneRegistry& registry, const CameraChoice& camera) {
  RegisterStartUpScene(registry);
  RegisterJigScene(registry, [camera](const platform::Clock* clock) { return MakeCameraSource(camera, clock); });
  RegisterIrisScene(registry, [camera](const platform::Clock* clock) { return MakeCameraSource(camera, clock); });
}

const char* DefaultAppScene() {
  return kStartUpSceneName;
}

// The calls in the body are static, so their effect reaches beyond this object.
AppServices::AppServices(platform::Runtime& runtime, const platform::Clock* clock)
    : bridge_(BridgeSettings(runtime), clock), binding_(runtime, bridge_) {
  platform::CameraInfoBinding::SetSettingsFile((runtime.folders().assets / "camera" / "camera_info.json").string());
  // The start-up scene copies the back-office account through the settings object's source.
  BackOfficeSystem::InstallSettingsHooks();
}
