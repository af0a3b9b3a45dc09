// kestralon window: runs a scene of the app (the start-up scene unless named) in the desktop
// window (portrait screen scaled to fit), on the real clock with the user's folders and
// preferences, the desktop Android bridge and the chosen camera.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/app_scenes.h"
#include "host/commands.h"
#include "platform/fs/program_data.h"
#include "platform/window/demo_scene.h"
#include "platform/window/window_host.h"

namespace {

// Takes a whole decimal count from 0 to 100000000 and leaves `out` untouched on failure. The range
// is checked on the long, so the cast cannot overflow; "12x" is refused because parsing stops at
// the x.
bool ParseInt(const std::string& text, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || v < 0 || v > 100000000) return false;
  out = static_cast<int>(v);
  return true;
}

int Usage(const std::string& reason) {
  std::fprintf(stderr, "kestralon window: %s\nusage: kestralon %s\n", reason.c_str(), kWindowUsage);
  return 2;
}

}  // namespace

int RunWindowCommand(const std::vector<std::string>& args) {
  std::string scene = DefaultAppScene();
  platform::WindowHost::Options options;
  CameraChoice camera;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    std::string cameraError;
    // Camera options get the first try at each argument: a negative result ends the command with
    // the reason in cameraError, and zero passes the argument on to the branches below.
    if (const int taken = ParseCameraOption(args, i, camera, cameraError); taken != 0) {
      if (taken < 0) return Usage(cameraError);
    } else if (a == "--scene" && hasValue) {
      scene = args[++i];
    } else if (a == "--frames" && hasValue) {
      if (!ParseInt(args[++i], options.frames)) return Usage("--frames needs a count of frames, not '" + args[i] + "'");
    } else if (a == "--screenshot" && hasValue) {
      options.screenshotPath = args[++i];
    } else if (a == "--scale" && hasValue) {
      options.window.scale = std::strtof(args[++i].c_str(), nullptr);
      // Text without a number parses as 0, and NaN fails both comparisons, so the negated test
      // refuses both.
      if (!(options.window.scale > 0 && options.window.scale <= 4)) {
        return Usage("--scale needs a number above 0 and at most 4, not '" + args[i] + "'");
      }
    } else {
      // An option given last has no value, matches no branch above and ends here too: a final
      // "--frames" reports "--frames needs a value (N)".
      return Usage(ArgumentError(kWindowUsage, a));
    }
  }
  platform::WindowHost host(platform::ProgramDataFolder().string());  // KESTRALON_ASSETS overrides it
  platform::RegisterWindowDemoScene(host.runtime().scenes());
  RegisterAppScenes(host.runtime().scenes(), camera);
  // Declared after host, so it is destroyed before the runtime it refers to.
  AppServices services(host.runtime(), &host.runtime().clock());
  // Checked only after both registrations, since the scene names come from them.
  if (!host.runtime().scenes().Contains(scene)) {
    std::fprintf(stderr, "kestralon window: unknown scene '%s'; known:", scene.c_str());
    for (const std::string& name : host.runtime().scenes().Names()) {
      std::fprintf(stderr, " %s", name.c_str());
    }
    std::fprintf(stderr, "\n");
    return 2;
  }
  return host.Run(scene, options);
}
