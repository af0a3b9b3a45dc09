/*
 * Runs one scene in a desktop window from start-up to shutdown. The constructor prepares the
 * folders, preferences, runtime and frame services and records a reason when the app must not
 * start; Run checks that reason before it opens the window. Window events come in and the finished
 * picture goes out through two frame hooks, so the loop itself just calls RunFrame and waits.
 */
#include "platform/window/window_host.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <thread>
#include <vector>

#include "platform/fs/app_folders.h"
#include "platform/input/device_keys.h"
#include "platform/log/log.h"
#include "platform/render/screen.h"

namespace platform {

WindowHost::WindowHost(const std::string& defaultAssets) {
  const AppFolders folders = AppFolders::FromEnvironment(defaultAssets);
  if (!folders.usable()) {
    startProblem_ = "no home folder for the app's files";
  } else {
    if (!folders.CreateWritable()) LogWarning("WindowHost: cannot create the app's folders");
    if (!preferences_.Open(folders.data / FilePreferenceStore::kDefaultFileName)) {
      if (preferences_.heldByAnother()) {
        startProblem_ = "another instance of the app is running on " + folders.data.string();
      } else {
        LogWarning("WindowHost: preferences unreadable; starting with none");
      }
    }
  }
  // Built even when a start problem was recorded, because runtime() dereferences the pointer
  // without a check; Run is what refuses to start.
  runtime_ = std::make_unique<Runtime>(clock_, &preferences_);
  runtime_->SetFolders(folders);
  services_ = std::make_unique<FrameServices>(*runtime_);
}

WindowHost::~WindowHost() {
  // The services were built on the runtime, so they go first; the runtime in turn was given clock_
  // and preferences_, which as members outlive this body.
  services_.reset();
  runtime_.reset();
  window_.Close();
}

int WindowHost::Run(const std::string& scene, const Options& options) {
  if (!startProblem_.empty()) {
    LogError("WindowHost: not started: " + startProblem_);
    return 2;
  }
  if (!runtime_->scenes().Contains(scene)) {
    LogError("WindowHost: no scene named \"" + scene + "\"");
    return 2;
  }
  Screen::SetResolution(options.window.screenWidth, options.window.screenHeight);
  if (!window_.Open(options.window)) return 2;
  window_.onVolumeKey = [this](const std::string& key) { SendVolumeKey(*runtime_, key); };
  window_.onBackground = [this](bool background) {
    if (background) {
      runtime_->SetFocus(false);
      runtime_->SetPaused(true);
    } else {
      runtime_->SetPaused(false);
      runtime_->SetFocus(true);
    }
  };
  const Runtime::HookId present =
      runtime_->AddFrameHook(FramePhase::Present, [this] { window_.Present(Screen::image()); });
  // Window events go into the input queue just before the frame's input step reads it.
  bool open = true;
  // The hook captures the local `open` by reference, so it must be removed before Run returns, on
  // the failed load below as well as at the end.
  const Runtime::HookId pump = runtime_->AddFrameHook(FramePhase::BeginFrame, [this, &open] {
    if (!window_.PumpEvents()) open = false;
  });
  if (!runtime_->LoadSceneNow(scene)) {
    runtime_->RemoveFrameHook(present);
    runtime_->RemoveFrameHook(pump);
    return 2;
  }
  int ran = 0;
  using SteadyClock = std::chrono::steady_clock;
  // A close seen by the pump lets the current frame finish; the loop ends at this next check.
  while (open && !runtime_->quitRequested() && (options.frames <= 0 || ran < options.frames)) {
    const auto start = SteadyClock::now();
    if (options.beforeFrame) options.beforeFrame(ran + 1);
    runtime_->RunFrame();
    ++ran;
    // Without a positive target rate the loop runs at 30 frames per second, 33333 microseconds
    // each. A frame that overran does not wait, and the next one counts from its own start, so
    // lost time is not caught up.
    const int fps = runtime_->targetFrameRate() > 0 ? runtime_->targetFrameRate() : 30;
    std::this_thread::sleep_until(start + std::chrono::microseconds(1000000 / fps));
  }
  runtime_->RemoveFrameHook(present);
  runtime_->RemoveFrameHook(pump);
  int status = 0;
  if (!options.screenshotPath.empty()) {
    // Must come before Close, since a closed window gives an empty picture.
    const cv::Mat rgba = window_.ReadWindowPixels();
    cv::Mat bgr;
    bool ok = !rgba.empty();
    if (ok) {
      cv::cvtColor(rgba, bgr, cv::COLOR_RGBA2BGR);
      try {
        ok = cv::imwrite(options.screenshotPath, bgr);
      } catch (const cv::Exception& e) {
        LogError(std::string("WindowHost: ") + e.what());
        ok = false;
      }
    }
    if (!ok) {
      LogError("WindowHost: cannot write the screenshot " + options.screenshotPath);
      status = 2;
    }
  }
  window_.Close();
  return status;
}

}  // namespace platform
