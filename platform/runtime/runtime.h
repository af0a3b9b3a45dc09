// The runtime in place of a game engine: it holds the active scene and the objects kept
// across loads, runs one frame at a time, resumes routines and delayed calls, delivers focus
// and pause changes, and loads scenes by name. Hosts own one Runtime (the headless host for
// tests, the window and batch hosts for people); Runtime::Current() is that one.
//
// Frame order of RunFrame(), the same in every host:
//   1. frame time taken from the clock; hooks BeginFrame (camera sources mark new frames)
//   2. hooks Input (input state of this frame: window events or a test script)
//   3. pending Start calls; then each due fixed step: FixedUpdate, routines waiting FixedStep
//   4. hooks PointerEvents (UI pointer and collider press/drag/release events)
//   5. pending Start calls; Update of every active, enabled component
//   6. routines: NextFrame, WaitSeconds, WaitUntil/WaitDone, WaitForFocus, finished children;
//      then delayed calls (Invoke) that fell due
//   7. LateUpdate
//   8. hooks Render (cameras render in depth order, each followed by its after-render hooks)
//   9. routines waiting EndOfFrame: the only point where reading the screen back is valid
//  10. hooks Present (the window shows the frame)
//  11. destroyed objects released; a scene load requested this frame happens now
// Components are visited in the order they were added. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/app_folders.h"
#include "platform/fs/resources.h"
#include "platform/prefs/preference_store.h"
#include "platform/runtime/component.h"
#include "platform/runtime/event.h"
#include "platform/runtime/routine.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/scene_object.h"
#include "platform/runtime/scene_registry.h"
#include "platform/time/clock.h"

namespace platform {

// Points of the frame where the device and rendering layers plug in (see the frame order).
enum class FramePhase { BeginFrame, Input, PointerEvents, Render, Present };

// Time as the frame sees it; read through Runtime::time().
struct FrameTime {
  int64_t frameCount = 0;                       // number of the current (or last) frame, 1 for the first; 0 before
  Ticks frameTicks = 0;                         // clock ticks at this frame's start since the runtime began
  double time = 0.0;                            // the same in seconds
  double deltaTime = 0.0;                       // seconds since the previous frame's start; 0 on the first frame
  Ticks fixedStepTicks = kTicksPerSecond / 50;  // length of one fixed step, 0.02 s
  Ticks fixedTicks = 0;                         // time reached by the fixed steps
  double fixedDeltaTime() const { return SecondsFromTicks(fixedStepTicks); }
};

class Runtime {
 public:
  // A runtime on the given clock and preference store (not owned; must outlive it). Without
  // them it uses a simulated clock and an in-memory store of its own. Becomes Current().
  Runtime();
  explicit Runtime(Clock& clock, PreferenceStore* preferences = nullptr);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The most recently made runtime that still exists; nullptr when none.
  static Runtime* Current();

  Clock& clock() const { return *clock_; }
  PreferenceStore& preferences() const { return *preferences_; }
  SceneRegistry& scenes() { return registry_; }
  // The app's folders; until a host sets them, all lie under <temp>/kestralon-runtime-<pid>
  // (nothing is created there until someone writes).
  const AppFolders& folders() const { return folders_; }
  // Sets the folders; the resources then read from folders.assets.
  void SetFolders(AppFolders folders);
  // Package resources by path, from folders().assets.
  const Resources& resources() const { return resources_; }
  const FrameTime& time() const { return time_; }
  // Seconds since the runtime began, read from the clock now (not frame time).
  double realtimeSinceStartup() const;
  // Sets the fixed step length; steps below 1 ms are refused (false).
  bool SetFixedStep(double seconds);

  // ---- objects ----
  Scene& activeScene() { return *active_; }
  Scene& keptScene() { return *kept_; }
  // A new object in the active scene (or under `parent`).
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  // A deep copy of `original` (children and copyable components), named like it, placed under
  // `parent` (nullptr: a root of the active scene) with the original's local placement. The
  // copy's Awake and OnEnable run after it is complete. nullptr when the original is destroyed.
  SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  // Destroys an object (with children) or one component; destroyed targets are ignored.
  void Destroy(SceneObject* object);
  void Destroy(Component* component);
  // An object by name or path in the active scene, then among the kept objects; inactive
  // objects included. nullptr when none.
  SceneObject* Find(std::string_view nameOrPath) const;
  // The first component of type T on an active object, active scene first; nullptr when none.
  template <class T>
  T* FindComponent() const;
  // Keeps a root object (and its subtree) alive across scene loads; a child is moved to the
  // root first. False for a destroyed object.
  bool KeepAcrossLoads(SceneObject* object);

  // ---- scenes ----
  // Requests the scene `name`; the switch happens at the end of the current frame (or of the
  // next frame when called between frames). False, with nothing changed, for an unknown name.
  bool LoadScene(std::string_view name);
  // Switches at once; only between frames (false inside a frame, during a scene build or for
  // an unknown name).
  bool LoadSceneNow(std::string_view name);
  // Name of the scene requested and not yet loaded, "" when none.
  const std::string& pendingScene() const { return pendingScene_; }
  // Fired after each load, once the new scene's objects are awake.
  Event<Scene&> sceneLoaded;

  // ---- frame ----
  // Runs one frame in the documented order.
  void RunFrame();
  // True while a frame runs.
  bool inFrame() const { return inFrame_; }
  // True during the end-of-frame point (9), the only time reading the screen is valid.
  bool inEndOfFrame() const { return inEndOfFrame_; }
  using HookId = uint64_t;
  // Adds a hook called at `phase` of every frame, after the hooks already there; id never 0.
  HookId AddFrameHook(FramePhase phase, std::function<void()> hook);
  // Removes a hook (safe from inside a hook); false when unknown.
  bool RemoveFrameHook(HookId id);

  // ---- application state ----
  bool hasFocus() const { return focus_; }
  bool isPaused() const { return paused_; }
  // Changes focus / pause and tells every active, enabled component at once; no call when
  // the state does not change. Focus starts true, pause false.
  void SetFocus(bool hasFocus);
  void SetPaused(bool paused);
  // Frame rate the window host paces itself to (frames per second; default 30, values
  // below 1 mean as fast as possible). The headless host ignores it.
  void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }
  int targetFrameRate() const { return targetFrameRate_; }
  // Whether the host keeps the display from sleeping (default false).
  void SetKeepScreenOn(bool keepOn) { keepScreenOn_ = keepOn; }
  bool keepScreenOn() const { return keepScreenOn_; }
  // Asks the host to end the program after this frame.
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Fired by ReleaseUnusedResources; resource caches release what nothing uses.
  Event<> releaseUnusedResources;
  void ReleaseUnusedResources() { releaseUnusedResources.Invoke(); }

  // ---- routines (normally reached through Component) ----
  RoutineHandle StartRoutine(Component& owner, Routine routine, std::string_view name = {});
  void StopRoutine(RoutineHandle handle);
  void StopRoutines(const Component& owner, std::string_view name);  // by name
  void StopAllRoutines(const Component& owner);
  bool IsRunning(RoutineHandle handle) const;
  // Number of routines not yet finished or stopped.
  size_t routineCount() const;

  void Invoke(Component& owner, std::string_view name, Ticks delay, Ticks repeat);
  void CancelInvoke(const Component& owner, std::string_view name);  // "" cancels every name
  bool IsInvoking(const Component& owner, std::string_view name) const;

 private:
  friend class SceneObject;
  friend class Component;
  friend class Scene;

  struct RoutineEntry;
  struct DelayedCall {
    Ref<Component> owner;
    std::string name;
    Ticks due = 0;
    Ticks repeat = 0;
    int64_t frame = 0;  // frame in which it was scheduled
    bool cancelled = false;
  };
  struct Hook {
    HookId id;
    FramePhase phase;
    std::function<void()> hook;
    bool removed = false;
  };
  enum class RoutinePhase { FixedStep, AfterUpdate, EndOfFrame };

  void Construct();
  // Lifecycle plumbing used by SceneObject and Component.
  void OnComponentAttached(Component& component);
  void ActivateTree(SceneObject& object);    // object became active in the hierarchy
  void DeactivateTree(SceneObject& object);  // object stopped being active in the hierarchy
  void AwakeAndEnable(Component& component);
  void EnableComponent(Component& component);
  void DisableComponent(Component& component);
  void DestroyComponentNow(Component& component);
  void DestroyObjectNow(SceneObject& object);
  void Bury(std::unique_ptr<SceneObject> object);
  void StopRoutinesOf(const Component& owner);
  std::unique_ptr<SceneObject> Detach(SceneObject& object);
  void Attach(std::unique_ptr<SceneObject> object, Scene& scene, SceneObject* parent);
  void SetSceneRecursive(SceneObject& object, Scene& scene);
  SceneObject* CopyTree(const SceneObject& original, Scene& scene, SceneObject* parent, class CloneMap& map,
                        std::vector<Component*>& copies);

  void RunHooks(FramePhase phase);
  void RunPendingStarts();
  void RunFixedSteps();
  void ResumeRoutines(RoutinePhase phase);
  bool Resume(RoutineEntry& entry);
  void FinishEntry(RoutineEntry& entry);
  void ResumeParentsOf(uint64_t childId);
  bool IsDue(const RoutineEntry& entry, RoutinePhase phase) const;
  void RunDelayedCalls();
  void ReleaseDestroyed();
  void SwitchScene(const std::string& name);

  // Scene builds and copies hold Awake/OnEnable back until they are complete.
  void BeginAwakeBatch() { ++awakeBatch_; }
  void EndAwakeBatch();

  std::unique_ptr<Clock> ownClock_;
  std::unique_ptr<PreferenceStore> ownPreferences_;
  Clock* clock_ = nullptr;
  PreferenceStore* preferences_ = nullptr;
  Ticks originTicks_ = 0;
  SceneRegistry registry_;
  AppFolders folders_;
  Resources resources_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> kept_;
  FrameTime time_;
  bool inFrame_ = false;
  bool inEndOfFrame_ = false;
  bool focus_ = true;
  bool paused_ = false;
  bool quitRequested_ = false;
  int targetFrameRate_ = 30;
  bool keepScreenOn_ = false;
  std::string pendingScene_;
  bool tearingDown_ = false;
  bool switching_ = false;  // a scene switch (teardown and build) is under way

  std::vector<Component*> components_;  // every live component, in order of addition
  std::vector<Component*> pendingStart_;
  std::vector<Component*> pendingAwake_;
  int awakeBatch_ = 0;
  std::vector<std::unique_ptr<SceneObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
  bool componentsDirty_ = false;

  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  uint64_t nextRoutineId_ = 0;
  uint64_t phaseCounter_ = 0;
  std::vector<DelayedCall> delayed_;
  std::vector<std::shared_ptr<Hook>> hooks_;
  std::vector<Component*> startBatch_;
  bool hooksDirty_ = false;
  bool routinesDirty_ = false;
  bool delayedDirty_ = false;
  HookId nextHookId_ = 0;
};

template <class T>
T* Runtime::FindComponent() const {
  for (const Scene* scene : {active_.get(), kept_.get()}) {
    for (size_t i = 0; i < scene->rootCount(); ++i) {
      if (T* t = scene->root(i)->GetComponentInChildren<T>(false)) return t;
    }
  }
  return nullptr;
}

}  // namespace platform
