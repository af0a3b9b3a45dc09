// kestralon run: runs a scene of the app without a window, on a simulated clock (0.02 s a
// frame) with a fresh in-memory preference store and folders of its own, so every run starts
// as a first launch and gives the same pictures. The camera is a picture folder, a video file
// or the rendered jig (the default); --screenshot writes the last frame's screen as PNG.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/app_scenes.h"
#include "host/commands.h"
#include "app/prefs_defines.h"
#include "platform/fs/app_folders.h"
#include "platform/log/log.h"
#include "platform/render/screen.h"
#include "platform/runtime/headless_host.h"
#include "platform/ui/frame_services.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: kestralon run --scene NAME --frames N [--screenshot PATH] [--auto-capture] "
               "[--camera-folder DIR | --camera-video FILE | --camera-synthetic]\n");
  return 2;
}

bool ParseFrames(const std::string& text, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < 1 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

bool WriteScreen(const std::string& path) {
  const std::vector<std::uint8_t> png = platform::Screen::image().EncodeToPNG();
  if (png.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace

int RunRunCommand(const std::vector<std::string>& args) {
  std::string scene;
  std::string screenshot;
  int frames = 0;
  bool autoCapture = false;  // the jig scene captures by itself once the position is good
  CameraChoice camera;
  camera.kind = CameraChoice::Kind::Synthetic;
  camera.pacing = platform::FramePacing::EveryPoll;  // one camera frame per frame run
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--camera-device") return Usage();  // a live camera would make runs unrepeatable
    if (const int taken = ParseCameraOption(args, i, camera); taken != 0) {
      if (taken < 0) return Usage();
    } else if (a == "--scene" && hasValue) {
      scene = args[++i];
    } else if (a == "--frames" && hasValue) {
      if (!ParseFrames(args[++i], frames)) return Usage();
    } else if (a == "--screenshot" && hasValue) {
      screenshot = args[++i];
    } else if (a == "--auto-capture") {
      autoCapture = true;
    } else {
      return Usage();
    }
  }
  if (scene.empty() || frames == 0) return Usage();

  platform::HeadlessHost host;
  host.UseAssets(platform::AppFolders::FromEnvironment("assets").assets);  // KESTRALON_ASSETS overrides it
  platform::FrameServices frameServices(host.runtime());
  platform::Screen::SetResolution(1080, 1920);
  RegisterAppScenes(host.runtime().scenes(), camera);
  AppServices services(host.runtime(), &host.clock());
  if (autoCapture) PrefsDefines::setAutoCaptureMode(true);
  if (!host.runtime().scenes().Contains(scene)) {
    std::fprintf(stderr, "kestralon run: unknown scene '%s'; known:", scene.c_str());
    for (const std::string& name : host.runtime().scenes().Names()) std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  if (!host.LoadScene(scene)) return 2;
  const int ran = host.RunFrames(frames);
  std::printf("{\"scene\": \"%s\", \"frames\": %d, \"active_scene\": \"%s\"}\n", scene.c_str(), ran,
              host.runtime().activeScene().name().c_str());
  if (!screenshot.empty() && !WriteScreen(screenshot)) {
    platform::LogError("kestralon run: cannot write the screenshot " + screenshot);
    return 2;
  }
  return 0;
}
