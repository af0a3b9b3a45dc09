/*
 * Tests scene loading at run time: a requested scene replaces the active one at the end of a
 * frame, while an object marked with KeepAcrossLoads lives on. Marker components log their
 * callbacks through a global pointer, which shows the order of teardown and waking, and Switcher
 * asks for a change from inside Update. The rest covers refused names, which runtime counts as
 * current, and the host's frame counting with scripted input.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/runtime/headless_host.h"

using platform::Component;
using platform::HeadlessHost;
using platform::Ref;
using platform::Scene;
using platform::SceneObject;

namespace {

// Null except in the test that sets it, so Markers in other tests log nothing.
std::vector<std::string>* g_log = nullptr;

class Marker : public Component {
 protected:
  void Awake() override { Note("Awake"); }
  void Start() override { Note("Start"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* what) {
    if (g_log) g_log->push_back(sceneObject().name() + "." + what);
  }
};

// Asks for a scene change during Update and checks the old scene is still there after it.
class Switcher : public Component {
 public:
  std::string target;
  bool sceneStillThere = false;

 protected:
  void Update() override {
    if (target.empty()) return;
    runtime().LoadScene(target);
    // Emptying the target makes this a single request; later Updates return early.
    target.clear();
    StartRoutine(CheckAtEndOfFrame());
  }

 private:
  platform::Routine CheckAtEndOfFrame() {
    // Resumes after the frame's updates but before the pending scene is swapped in, so the lookup
    // below still sees the old scene.
    co_await platform::EndOfFrame();
    sceneStillThere = runtime().Find("Splash") != nullptr;
  }
};

void RegisterScenes(platform::SceneRegistry& scenes) {
  scenes.Register("StartUp", [](Scene& scene) {
    scene.CreateObject("Splash")->AddComponent<Marker>();
    scene.CreateObject("Flow")->AddComponent<Switcher>();
  });
  scenes.Register("JigDetector_Android",
                  [](Scene& scene) { scene.CreateObject("JigPreview")->AddComponent<Marker>(); });
  scenes.Register("Detector_Android", [](Scene& scene) { scene.CreateObject("IrisPreview")->AddComponent<Marker>(); });
}

}  // namespace

TEST(Scene, LoadHappensAtTheEndOfTheFrameAndKeepsTheProcessWideObject) {
  std::vector<std::string> log;
  g_log = &log;
  HeadlessHost host;
  platform::Runtime& rt = host.runtime();
  RegisterScenes(rt.scenes());
  ASSERT_TRUE(host.LoadScene("StartUp"));
  EXPECT_EQ(rt.activeScene().name(), "StartUp");

  SceneObject* settings = rt.CreateObject("SingletonSettings");
  settings->AddComponent<Marker>();
  ASSERT_TRUE(rt.KeepAcrossLoads(settings));
  Ref<SceneObject> splash = rt.Find("Splash")->ref();
  std::vector<std::string> loads;
  // Added after StartUp was loaded, so that load is not in the list.
  rt.sceneLoaded.AddListener([&](Scene& s) { loads.push_back(s.name()); });
  host.RunFrames(1);
  // Drops the Awake and Start lines of the first scene and the kept object, leaving just what the
  // switch causes.
  log.clear();

  Switcher* switcher = rt.Find("Flow")->GetComponent<Switcher>();
  switcher->target = "JigDetector_Android";
  host.RunFrames(1);
  EXPECT_TRUE(switcher->sceneStillThere);  // the old scene lived to the end of the frame
  EXPECT_EQ(rt.activeScene().name(), "JigDetector_Android");
  EXPECT_FALSE(splash);
  EXPECT_EQ(rt.Find("Flow"), nullptr);
  EXPECT_EQ(rt.Find("SingletonSettings"), settings);
  EXPECT_TRUE(settings->ref());
  EXPECT_EQ(loads, std::vector<std::string>{"JigDetector_Android"});
  // The old scene is torn down before the new one wakes. Start is missing because it waits for the
  // next frame, and the kept object adds no line.
  EXPECT_EQ(log, (std::vector<std::string>{"Splash.OnDestroy", "JigPreview.Awake"}));
  host.RunFrames(1);
  EXPECT_EQ(log.back(), "JigPreview.Start");

  // A request between frames takes effect at the end of the next frame.
  ASSERT_TRUE(rt.LoadScene("Detector_Android"));
  EXPECT_EQ(rt.pendingScene(), "Detector_Android");
  EXPECT_NE(rt.Find("JigPreview"), nullptr);
  host.RunFrames(1);
  EXPECT_EQ(rt.Find("JigPreview"), nullptr);
  EXPECT_NE(rt.Find("IrisPreview"), nullptr);
  EXPECT_EQ(rt.Find("SingletonSettings"), settings);
  // The list is local to this test, so the pointer must not outlast it.
  g_log = nullptr;
}

TEST(Scene, UnknownNamesAreRefusedAndChangeNothing) {
  HeadlessHost host;
  platform::Runtime& rt = host.runtime();
  RegisterScenes(rt.scenes());
  host.LoadScene("StartUp");
  platform::MemoryLogSink log;
  EXPECT_FALSE(rt.LoadScene("NoSuchScene"));
  EXPECT_FALSE(host.LoadScene(""));
  // A refused name leaves no request behind, so the frames run next have nothing to load.
  EXPECT_EQ(rt.pendingScene(), "");
  host.RunFrames(2);
  EXPECT_EQ(rt.activeScene().name(), "StartUp");
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 2u);
  EXPECT_FALSE(rt.scenes().Register("", [](Scene&) {}));
  // Names come back sorted, not in the order of registration, which began with StartUp.
  EXPECT_EQ(rt.scenes().Names(), (std::vector<std::string>{"Detector_Android", "JigDetector_Android", "StartUp"}));
}

TEST(Scene, CurrentIsTheNewestLiveRuntime) {
  // Holds only if earlier tests in the process have destroyed their runtimes.
  EXPECT_EQ(platform::Runtime::Current(), nullptr);
  auto a = std::make_unique<platform::Runtime>();
  auto b = std::make_unique<platform::Runtime>();
  EXPECT_EQ(platform::Runtime::Current(), b.get());
  a.reset();  // out of order
  EXPECT_EQ(platform::Runtime::Current(), b.get());
  b.reset();
  // The older runtime went first, so there is none to fall back to, and its stale pointer must not
  // come back.
  EXPECT_EQ(platform::Runtime::Current(), nullptr);
}

TEST(Scene, HeadlessHostRunsUntilAConditionWithScriptedInput) {
  HeadlessHost host;
  int pressedAt = -1;
  host.SetInputScript([&](int frame) {
    if (frame == 7) pressedAt = frame;
  });
  // The result is the number of frames this call ran. The script's frame 7 is the seventh, so its
  // numbering starts at 1.
  EXPECT_EQ(host.RunUntil([&] { return pressedAt > 0; }, 100), 7);
  EXPECT_EQ(host.RunUntil([] { return false; }, 5), -1);
  // 7 frames until the press plus the 5 that ran into the limit; a timeout returns -1 but its
  // frames still count.
  EXPECT_EQ(host.framesRun(), 12);
  host.runtime().RequestQuit();
  EXPECT_EQ(host.RunFrames(3), 0);
}
