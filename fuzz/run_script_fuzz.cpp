// The runner's input script (`kestralon run --input`): any text parses or is refused with the
// line named, and a parsed script plays its taps, drags, holds, keys and typing on a headless
// runtime (dump and screenshot events, which write files, are left out).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "host/run_script.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/screen.h"
#include "platform/runtime/headless_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (platform::SetStderrLogLevel(platform::LogLevel::Off), true);
  (void)quiet;
  constexpr int kFrames = 40, kWidth = 1080, kHeight = 1920;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<ScriptEvent> events;
  std::string error;
  if (!ParseRunScript(in, kFrames, kWidth, kHeight, events, error)) {
    if (error.rfind("line ", 0) != 0) std::abort();
    return 0;
  }
  std::vector<ScriptEvent> input;
  for (const ScriptEvent& e : events) {
    if (e.frame < 1 || e.frame > kFrames) std::abort();
    if (e.kind != ScriptEvent::Kind::Dump && e.kind != ScriptEvent::Kind::Screenshot) input.push_back(e);
  }
  platform::InputSystem::Get().Reset();
  platform::Screen::SetResolution(kWidth, kHeight);
  platform::HeadlessHost host;
  ScriptPlayer player(host.runtime(), std::move(input));
  bool failed = false;
  host.SetInputScript([&](int frame) {
    if (!failed && !player.BeforeFrame(frame)) failed = true;
  });
  for (int frame = 1; frame <= kFrames && !failed; ++frame) {
    host.RunFrames(1);
    if (!player.AfterFrame(frame)) failed = true;
  }
  return 0;
}
