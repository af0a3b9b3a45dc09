#include "platform/runtime/headless_host.h"

namespace platform {

HeadlessHost::HeadlessHost(PreferenceStore* preferences, DateTime localStart)
    : clock_(localStart), runtime_(std::make_unique<Runtime>(clock_, preferences)) {
  runtime_->AddFrameHook(FramePhase::Input, [this] {
    if (script_) script_(frames_);
  });
}

HeadlessHost::~HeadlessHost() = default;

bool HeadlessHost::SetFrameStep(double seconds) {
  const Ticks step = TicksFromSeconds(seconds);
  if (step <= 0) return false;
  step_ = step;
  return true;
}

void HeadlessHost::SetInputScript(std::function<void(int frame)> script) { script_ = std::move(script); }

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
  for (int ran = 1; ran <= maxFrames && !runtime_->quitRequested(); ++ran) {
    RunOneFrame();
    if (condition()) return ran;
  }
  return -1;
}

}  // namespace platform
