// The app's real scenes for the programs: one registration function for every scene builder
// (the start-up scene and the jig scene), the camera-frame source the jig scene runs on (chosen
// by command options) and the services a host binds to the app (the Android bridge of the
// desktop, the camera settings file, the back-office account hooks).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/android_bridge_binding.h"
#include "platform/android/android_bridge_desktop.h"
#include "platform/camera/frame_source.h"
#include "platform/runtime/runtime.h"

// Where the jig scene's camera frames come from.
struct CameraChoice {
  enum class Kind { Device, Video, Folder, Synthetic };
  Kind kind = Kind::Device;
  int deviceIndex = 0;  // OpenCV capture index (Device)
  std::string path;     // video file (Video) or picture folder (Folder)
  platform::FramePacing pacing = platform::FramePacing::Clock;
};

// Reads the camera option at args[i] ("--camera-device N", "--camera-video FILE",
// "--camera-folder DIR", "--camera-synthetic"), moving i past its value. 1 when it was one,
// 0 when args[i] is no camera option, -1 for a missing or bad value (error says which).
int ParseCameraOption(const std::vector<std::string>& args, size_t& i, CameraChoice& choice, std::string& error);

// A new frame source for the choice (portrait frames; the synthetic one renders the jig at a
// slowly changing distance). `clock` paces file-like sources; null for the real clock.
std::unique_ptr<platform::FrameSource> MakeCameraSource(const CameraChoice& choice, const platform::Clock* clock);

// Registers every real scene of the app: the start-up scene (the first one to load), the jig
// scene "JigDetector_Android" and the iris scene "Detector_Android" on the chosen camera.
void RegisterAppScenes(platform::SceneRegistry& registry, const CameraChoice& camera);
// Name of the scene a host starts with.
const char* DefaultAppScene();

// The device services of a host, bound to the app while the object lives: a desktop Android
// bridge (permissions granted, gallery pictures in the app's pictures folder), the camera
// settings file assets/camera/camera_info.json and the back-office account hooks of the
// settings object. Make it after the runtime's folders are set and before loading a scene.
class AppServices {
 public:
  // `clock` paces the bridge's permission dialog (the runtime's clock); not owned.
  AppServices(platform::Runtime& runtime, const platform::Clock* clock);
  AppServices(const AppServices&) = delete;
  AppServices& operator=(const AppServices&) = delete;

  platform::DesktopAndroidBridge& bridge() { return bridge_; }

 private:
  platform::DesktopAndroidBridge bridge_;
  AndroidBridgeBinding binding_;
};
