/*
 * Drives a Runtime frame by frame on simulated time, for running scenes without a window.
 * RunFrames and RunUntil both go through RunOneFrame, which moves the clock before the runtime
 * runs the frame. Both stop early once the runtime asks to quit.
 */
#include "platform/runtime/headless_host.h"

#include <unistd.h>

#include <atomic>
#include <system_error>

namespace platform {

HeadlessHost::HeadlessHost(PreferenceStore* preferences, DateTime localStart)
    : clock_(localStart), runtime_(std::make_unique<Runtime>(clock_, preferences)) {
  // The process id and this counter keep the roots of hosts alive at the same time apart.
  static std::atomic<int> counter{0};
  root_ = std::filesystem::temp_directory_path() /
          ("kestralon-headless-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  runtime_->SetFolders(AppFolders::UnderRoot(root_));
  runtime_->AddFrameHook(FramePhase::Input, [this] {
    // script_ is read on each frame, so a script set later takes effect without a new hook.
    if (script_) script_(frames_);
  });
}

HeadlessHost::~HeadlessHost() {
  // The runtime goes first, so it is gone before its folders are deleted.
  runtime_.reset();
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

void HeadlessHost::UseAssets(const std::filesystem::path& assetsFolder) {
  AppFolders folders = runtime_->folders();
  folders.assets = assetsFolder;
  runtime_->SetFolders(folders);
}

bool HeadlessHost::SetFrameStep(double seconds) {
  const Ticks step = TicksFromSeconds(seconds);
  if (step <= 0) return false;
  step_ = step;
  return true;
}

void HeadlessHost::SetInputScript(std::function<void(int frame)> script) {
  script_ = std::move(script);
}

void HeadlessHost::RunOneFrame() {
  if (frames_ > 0) clock_.Advance(step_);
  ++frames_;
  runtime_->RunFrame();
}

int HeadlessHost::RunFrames(int frames) {
  int ran = 0;
  for (; ran < frames && !runtime_->quitRequested(); ++ran) RunOneFrame();
  return ran;
}

int HeadlessHost::RunUntil(const std::function<bool()>& condition, int maxFrames) {
  // The condition is tested only after a frame, so one that already holds still costs a frame and
  // returns 1.
  for (int ran = 1; ran <= maxFrames && !runtime_->quitRequested(); ++ran) {
    RunOneFrame();
    if (condition()) return ran;
  }
  return -1;
}

}  // namespace platform
