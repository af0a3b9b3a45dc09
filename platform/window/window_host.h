// The desktop host: a Runtime on the real clock with the user's folders and preference file,
// FrameServices, and a DesktopWindow that shows each frame. It paces frames to the runtime's
// target frame rate, sends the volume keys to the scene as the "VolumeEvent" notice ("Up" or
// "Down", to every object that answers it), pauses the app and takes its focus while the window
// is minimized (as an app sent to the background) and ends when the window closes, the app asks to
// quit, or after a given number of frames. `kestralon window` runs it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/prefs/preference_store_file.h"
#include "platform/runtime/runtime.h"
#include "platform/time/clock_real.h"
#include "platform/ui/frame_services.h"
#include "platform/window/desktop_window.h"

namespace platform {

class WindowHost {
 public:
  struct Options {
    DesktopWindow::Options window;
    int frames = 0;              // frames to run; 0 runs until closed or quit
    std::string screenshotPath;  // PNG of the window after the last frame; "" for none
    // Called before each frame with its number (1 for the first); tests post window events.
    std::function<void(int frame)> beforeFrame;
  };

  // A host with the desktop's folders (data, cache, pictures; assets from KESTRALON_ASSETS or
  // `defaultAssets`) and the preference file in the data folder.
  explicit WindowHost(const std::string& defaultAssets);
  ~WindowHost();

  Runtime& runtime() { return *runtime_; }
  DesktopWindow& window() { return window_; }

  // Opens the window, loads `scene` and runs. Returns 0 when it ran, 2 when the app cannot
  // start (no home folder, or another instance uses the data folder), the scene is unknown,
  // the window cannot open or the screenshot cannot be written (all logged).
  int Run(const std::string& scene, const Options& options);

 private:
  RealClock clock_;
  FilePreferenceStore preferences_;
  std::string startProblem_;  // why the app must not start; "" when it may
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<FrameServices> services_;
  DesktopWindow window_;
};

}  // namespace platform
