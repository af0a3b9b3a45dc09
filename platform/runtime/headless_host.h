// Runs scenes without a window: a Runtime on a SimulatedClock that advances by a fixed frame
// step, with an input script called at the Input point of every frame. Scene and runtime
// tests drive everything through it. Frame 1 runs at time 0, frame k at (k - 1) steps.
// Its folders lie under a fresh temporary root of its own (removed with the host); the
// assets folder can be pointed at real assets with UseAssets.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/prefs/preference_store_memory.h"
#include "platform/runtime/runtime.h"
#include "platform/time/clock_simulated.h"

namespace platform {

class HeadlessHost {
 public:
  // A host whose runtime uses `preferences` (not owned) or an in-memory store of its own.
  explicit HeadlessHost(PreferenceStore* preferences = nullptr,
                        DateTime localStart = DateTime::Make(2026, 1, 5, 12, 0, 0));
  ~HeadlessHost();

  Runtime& runtime() { return *runtime_; }
  SimulatedClock& clock() { return clock_; }
  PreferenceStore& preferences() { return runtime_->preferences(); }
  // Reads package resources from `assetsFolder` (the other folders stay where they are).
  void UseAssets(const std::filesystem::path& assetsFolder);

  // Frame step in seconds (default 0.02, so 0.1 s waits end on a frame); refused (false) at
  // or below 0.
  bool SetFrameStep(double seconds);
  Ticks frameStep() const { return step_; }
  // Called at the Input point of every frame with the frame number (1 for the first); the
  // input layer's test backend fills its input state here. Replaces an earlier script.
  void SetInputScript(std::function<void(int frame)> script);

  // Loads a registered scene at once (between frames); false for an unknown name.
  bool LoadScene(std::string_view name) { return runtime_->LoadSceneNow(name); }
  // Runs `frames` frames; returns how many ran (fewer when the runtime asked to quit).
  int RunFrames(int frames);
  // Runs frames until `condition` holds after a frame, at most `maxFrames`; returns the
  // number of frames run when it held, -1 when it never did.
  int RunUntil(const std::function<bool()>& condition, int maxFrames);
  // Frames run so far.
  int framesRun() const { return frames_; }

 private:
  void RunOneFrame();

  std::filesystem::path root_;
  SimulatedClock clock_;
  std::unique_ptr<Runtime> runtime_;
  Ticks step_ = kTicksPerSecond / 50;
  int frames_ = 0;
  std::function<void(int)> script_;
};

}  // namespace platform
