// kestralon run: runs a scene of the app without a window, on a simulated clock (0.02 s a
// frame), by default with a fresh in-memory preference store and folders of its own, so every
// run starts as a first launch and gives the same pictures; --data keeps the preferences and
// folders in a folder across runs. The camera is a picture folder, a video file or the rendered
// jig (the default). --input plays scripted taps, drags, keys and typing through the input
// queue the window feeds; --screenshot writes the last frame's screen as PNG and --dump-ui what
// it shows as JSON.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/app_scenes.h"
#include "host/commands.h"
#include "host/run_script.h"
#include "host/ui_dump.h"
#include "app/prefs_defines.h"
#include "platform/fs/program_data.h"
#include "platform/fs/app_folders.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store_file.h"
#include "platform/render/screen.h"
#include "platform/runtime/headless_host.h"
#include "platform/ui/frame_services.h"

namespace {

constexpr int kScreenWidth = 1080, kScreenHeight = 1920;

int Usage(const std::string& reason) {
  std::fprintf(stderr, "kestralon run: %s\nusage: kestralon %s\n", reason.c_str(), kRunUsage);
  return 2;
}

bool ParseFrames(const std::string& text, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < 1 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

int RunRunCommand(const std::vector<std::string>& args) {
  std::string scene, screenshot, inputFile, dumpFile, dataDir;
  int frames = 0;
  bool autoCapture = false;  // the jig scene captures by itself once the position is good
  CameraChoice camera;
  camera.kind = CameraChoice::Kind::Synthetic;
  camera.pacing = platform::FramePacing::EveryPoll;  // one camera frame per frame run
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--camera-device") {  // a live camera would make runs unrepeatable
      return Usage(
          "--camera-device is for the window; runs take --camera-folder, --camera-video or "
          "--camera-synthetic");
    }
    std::string cameraError;
    if (const int taken = ParseCameraOption(args, i, camera, cameraError); taken != 0) {
      if (taken < 0) return Usage(cameraError);
    } else if (a == "--scene" && hasValue) {
      scene = args[++i];
    } else if (a == "--frames" && hasValue) {
      if (!ParseFrames(args[i + 1], frames))
        return Usage("--frames needs a count from 1 to 1000000, not '" + args[i + 1] + "'");
      ++i;
    } else if (a == "--screenshot" && hasValue) {
      screenshot = args[++i];
    } else if (a == "--input" && hasValue) {
      inputFile = args[++i];
    } else if (a == "--dump-ui" && hasValue) {
      dumpFile = args[++i];
    } else if (a == "--data" && hasValue) {
      dataDir = args[++i];
    } else if (a == "--auto-capture") {
      autoCapture = true;
    } else {
      return Usage(ArgumentError(kRunUsage, a));
    }
  }
  if (scene.empty()) return Usage("--scene NAME is required");
  if (frames == 0) return Usage("--frames N is required");
  if (!dataDir.empty() && dataDir.find_first_not_of(' ') == std::string::npos) return Usage("--data needs a folder");

  // The script is read whole before anything runs: a bad line stops the run before it starts.
  std::vector<ScriptEvent> events;
  if (!inputFile.empty()) {
    std::ifstream in(inputFile);
    if (!in) {
      std::fprintf(stderr, "kestralon run: cannot read the input script '%s'\n", inputFile.c_str());
      return 2;
    }
    std::string error;
    if (!ParseRunScript(in, frames, kScreenWidth, kScreenHeight, events, error)) {
      std::fprintf(stderr, "kestralon run: %s %s\n", inputFile.c_str(), error.c_str());
      return 2;
    }
  }

  platform::AppFolders folders;
  platform::FilePreferenceStore storedPreferences;
  const bool keepData = !dataDir.empty();
  if (keepData) {
    folders = platform::AppFolders::UnderRoot(std::filesystem::absolute(dataDir));
    if (!folders.CreateWritable()) {
      std::fprintf(stderr, "kestralon run: cannot make the data folders in '%s'\n", dataDir.c_str());
      return 2;
    }
    if (!storedPreferences.Open(folders.data / platform::FilePreferenceStore::kDefaultFileName))
      platform::LogWarning("kestralon run: preferences unreadable; starting with none");
  }
  platform::InputSystem::Get().Reset();
  platform::HeadlessHost host(keepData ? &storedPreferences : nullptr);
  if (keepData) {
    folders.assets = platform::AppFolders::FromEnvironment(platform::ProgramDataFolder()).assets;
    host.runtime().SetFolders(folders);
  } else {
    host.UseAssets(
        platform::AppFolders::FromEnvironment(platform::ProgramDataFolder()).assets);  // KESTRALON_ASSETS overrides it
  }
  platform::FrameServices frameServices(host.runtime());
  platform::Screen::SetResolution(kScreenWidth, kScreenHeight);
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

  ScriptPlayer player(host.runtime(), std::move(events));
  bool failed = false;
  host.SetInputScript([&](int frame) {
    if (!failed && !player.BeforeFrame(frame)) failed = true;
  });
  int ran = 0;
  while (ran < frames && !failed && host.RunFrames(1) == 1) {
    ++ran;
    if (!failed && !player.AfterFrame(ran)) failed = true;
  }
  host.SetInputScript(nullptr);
  if (!failed && player.pending() > 0) {
    std::fprintf(stderr, "kestralon run: the app quit at frame %d; %zu scripted events did not run\n", ran,
                 player.pending());
  }
  if (failed) {
    std::fprintf(stderr, "kestralon run: %s %s\n", inputFile.c_str(), player.error().c_str());
    return 2;
  }
  // The run's line only when everything asked for was written.
  if (!screenshot.empty() && !WriteScreenPng(screenshot)) {
    std::fprintf(stderr, "kestralon run: cannot write the screenshot '%s'\n", screenshot.c_str());
    return 2;
  }
  if (!dumpFile.empty()) {
    std::string error;
    if (!WriteUiDump(host.runtime(), ran, dumpFile, error)) {
      std::fprintf(stderr, "kestralon run: %s\n", error.c_str());
      return 2;
    }
  }
  std::printf("{\"scene\": \"%s\", \"frames\": %d, \"active_scene\": \"%s\"}\n", scene.c_str(), ran,
              host.runtime().activeScene().name().c_str());
  if (keepData && !host.preferences().Save()) platform::LogWarning("kestralon run: preferences not saved");
  return 0;
}
