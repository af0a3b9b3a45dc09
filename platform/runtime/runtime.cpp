/*
 * Drives a tree of scene objects and their components: RunFrame takes one clock reading, then runs
 * hooks, starts, fixed steps, updates, routines, delayed calls and late updates in a fixed order.
 * Callbacks may create, destroy or stop things midway, so lists they can grow are walked by index
 * and removals are first only marked. ReleaseDestroyed later erases the marked entries and frees
 * buried objects, at the end of a frame and around scene switches. Awake batches hold back wake-up
 * until a copied tree or built scene is complete. Routines belong to a component and are resumed
 * by phase; a phase counter stops a pass from picking up a wait that began during it.
 */
#include "platform/runtime/runtime.h"

#include <unistd.h>

#include <algorithm>

#include "platform/log/log.h"
#include "platform/prefs/preference_store_memory.h"
#include "platform/runtime/clone_map.h"
#include "platform/time/clock_simulated.h"

namespace platform {
namespace {

// Live runtimes, most recent last; Current() is the last one.
std::vector<Runtime*>& LiveRuntimes() {
  static std::vector<Runtime*> live;
  return live;
}

// Removes the entries of `list` that `dead` selects, keeping the order.
template <class T, class Pred>
void EraseIf(std::vector<T>& list, Pred dead) {
  list.erase(std::remove_if(list.begin(), list.end(), dead), list.end());
}

}  // namespace

// One started routine. Entries are held by unique_ptr, so a reference to one survives growth of
// the list while routines start others.
struct Runtime::RoutineEntry {
  uint64_t id = 0;
  Routine::Handle handle;
  Ref<Component> owner;
  std::string name;
  bool running = false;  // inside resume(): its frame must not be destroyed now
  bool stopped = false;  // ended or asked to stop; the handle is gone once not running
};

// The exception goes no further: the coroutine proceeds to its final suspend point, so Resume sees
// done() and treats this like a normal end, waking any parent.
void Routine::promise_type::unhandled_exception() {
  LogError("A routine ended on an exception");
}

Runtime::Runtime() {
  ownClock_ = std::make_unique<SimulatedClock>();
  // Must be set before Construct, which reads the clock for the time origin.
  clock_ = ownClock_.get();
  Construct();
}

Runtime::Runtime(Clock& clock, PreferenceStore* preferences) : clock_(&clock), preferences_(preferences) {
  Construct();
}

void Runtime::Construct() {
  if (preferences_ == nullptr) {
    ownPreferences_ = std::make_unique<MemoryPreferenceStore>();
    preferences_ = ownPreferences_.get();
  }
  originTicks_ = clock_->Now();
  // The process id keeps two processes running at the same time from sharing a default folder.
  SetFolders(AppFolders::UnderRoot(std::filesystem::temp_directory_path() /
                                   ("kestralon-runtime-" + std::to_string(::getpid()))));
  active_.reset(new Scene(*this, "", false));
  kept_.reset(new Scene(*this, "KeptAcrossLoads", true));
  LiveRuntimes().push_back(this);
}

// Tears down while the runtime is still complete: objects go first so their callbacks can use
// scenes, routines and Current(), then leftover routine frames, then the scenes. Leaving the live
// list comes last.
Runtime::~Runtime() {
  tearingDown_ = true;
  for (Scene* scene : {active_.get(), kept_.get()}) {
    while (scene->rootCount() > 0) DestroyObjectNow(*scene->root(scene->rootCount() - 1));
  }
  for (auto& entry : routines_) FinishEntry(*entry);
  ReleaseDestroyed();
  routines_.clear();
  active_.reset();
  kept_.reset();
  EraseIf(LiveRuntimes(), [this](const Runtime* r) { return r == this; });
}

// Null when no runtime is alive. When the newest one is destroyed, the one created before it
// becomes current again.
Runtime* Runtime::Current() {
  return LiveRuntimes().empty() ? nullptr : LiveRuntimes().back();
}

void Runtime::SetFolders(AppFolders folders) {
  folders_ = std::move(folders);
  resources_.SetRoot(folders_.assets);
}

// Reads the clock on the spot, so it moves on within a frame, unlike time_.time, which RunFrame
// sets once per frame.
double Runtime::realtimeSinceStartup() const {
  return SecondsFromTicks(clock_->Now() - originTicks_);
}

bool Runtime::SetFixedStep(double seconds) {
  const Ticks step = TicksFromSeconds(seconds);
  // Steps under a millisecond are refused and the old step stays. This also keeps zero and
  // negative steps out of RunFixedSteps, whose loop relies on the step moving time forward.
  if (step < kTicksPerSecond / 1000) return false;
  time_.fixedStepTicks = step;
  return true;
}

// ---------------------------------------------------------------------------------- objects

SceneObject* Runtime::CreateObject(std::string name, SceneObject* parent) {
  return active_->CreateObject(std::move(name), parent);
}

void Runtime::Attach(std::unique_ptr<SceneObject> object, Scene& scene, SceneObject* parent) {
  // A null parent makes the object a root of `scene`. No callbacks run here; waking the tree is up
  // to the caller.
  object->parent_ = parent;
  SetSceneRecursive(*object, scene);
  (parent ? parent->children_ : scene.roots_).push_back(std::move(object));
}

// Takes the object out of its owner's list and hands over ownership. Its scene pointer and its
// children stay as they were; only the parent link is cleared.
std::unique_ptr<SceneObject> Runtime::Detach(SceneObject& object) {
  auto& list = object.parent_ ? object.parent_->children_ : object.scene_->roots_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == &object) {
      std::unique_ptr<SceneObject> owned = std::move(*it);
      list.erase(it);
      owned->parent_ = nullptr;
      return owned;
    }
  }
  return nullptr;  // not reached: every object is listed by its owner
}

void Runtime::SetSceneRecursive(SceneObject& object, Scene& scene) {
  object.scene_ = &scene;
  for (auto& c : object.children_) SetSceneRecursive(*c, scene);
}

// Copies a tree in three steps inside one awake batch: build all the copies, let them fix their
// references through the map, then wake them. A destroyed parent counts as none, which puts the
// copy at the root of the active scene. Returns null for a destroyed original.
SceneObject* Runtime::Instantiate(const SceneObject& original, SceneObject* parent) {
  if (original.IsDestroyed()) return nullptr;
  if (parent != nullptr && parent->IsDestroyed()) parent = nullptr;
  // A copy placed inside the original's own tree is made beside it first, so the walk over
  // the original never meets the copy.
  const bool intoItself = parent != nullptr && parent->IsChildOf(&original);
  SceneObject* target = intoItself ? nullptr : parent;
  Scene& scene = target ? target->scene() : *active_;
  CloneMap map;
  std::vector<Component*> copies;
  BeginAwakeBatch();
  SceneObject* copy = CopyTree(original, scene, target, map, copies);
  if (intoItself) {
    // The local transform is put back after the move, so the copy keeps the original's local
    // values under its new parent.
    const Transform local = copy->transform_;
    copy->SetParent(parent, false);
    copy->transform_ = local;
  }
  // Runs only once the map is complete, so a component can also look up objects that were copied
  // after it. Awake has not run on the copies yet.
  for (Component* c : copies) {
    if (!c->IsDestroyed()) c->OnCloned(map);
  }
  EndAwakeBatch();
  return copy;
}

SceneObject* Runtime::CopyTree(const SceneObject& original, Scene& scene, SceneObject* parent, CloneMap& map,
                               std::vector<Component*>& copies) {
  SceneObject* copy = scene.CreateObject(original.name_, parent);
  copy->tag_ = original.tag_;
  copy->layer_ = original.layer_;
  copy->transform_ = original.transform_;
  // Set before components are attached, because OnComponentAttached checks the active state to
  // decide whether to queue them for waking.
  copy->activeSelf_ = original.activeSelf_;
  map.Add(&original, copy);
  for (size_t i = 0; i < original.components_.size(); ++i) {
    const Component* c = original.components_[i].get();
    if (c->IsDestroyed()) continue;
    std::unique_ptr<Component> clone = c->Clone();
    // A component without a clone is left out, and the rest of the tree is still copied.
    if (!clone) {
      LogWarning("Instantiate: a component of " + original.name_ + " cannot be copied");
      continue;
    }
    map.Add(c, clone.get());
    copies.push_back(clone.get());
    copy->AttachComponent(std::move(clone));
  }
  for (size_t i = 0; i < original.children_.size(); ++i) {
    const SceneObject& child = *original.children_[i];
    if (!child.IsDestroyed()) CopyTree(child, scene, copy, map, copies);
  }
  return copy;
}

// Null or already destroyed objects are ignored. The callbacks run before this returns, but the
// memory stays until ReleaseDestroyed.
void Runtime::Destroy(SceneObject* object) {
  if (object == nullptr || object->IsDestroyed()) return;
  DestroyObjectNow(*object);
}

void Runtime::Destroy(Component* component) {
  if (component == nullptr || component->IsDestroyed()) return;
  DestroyComponentNow(*component);
}

// OnDisable runs while the component still counts as alive, OnDestroy after it is marked. A
// component that was never awake gets no OnDestroy. It stays in its object's list until
// ReleaseDestroyed, so loops over that list are not disturbed.
void Runtime::DestroyComponentNow(Component& c) {
  DisableComponent(c);
  StopRoutinesOf(c);
  CancelInvoke(c, {});
  const bool wasAwake = c.awoken_;
  c.MarkDestroyed();
  if (wasAwake) c.OnDestroy();
  componentsDirty_ = true;
}

void Runtime::DestroyObjectNow(SceneObject& object) {
  Ref<SceneObject> self(&object);
  if (object.activeInHierarchy()) DeactivateTree(object);
  if (!self) return;  // destroyed by an OnDisable
  // Mark the whole subtree first, so OnDestroy sees a consistent world.
  std::vector<SceneObject*> subtree{&object};
  // The list grows while it is walked, which gives parents before children, level by level: A with
  // children B and C, and D under B, yields A, B, C, D. OnDestroy later runs in this order.
  for (size_t i = 0; i < subtree.size(); ++i) {
    for (auto& child : subtree[i]->children_) subtree.push_back(child.get());
  }
  std::vector<Component*> awake;
  for (SceneObject* o : subtree) {
    for (auto& c : o->components_) {
      if (c->IsDestroyed()) continue;
      StopRoutinesOf(*c);
      CancelInvoke(*c, {});
      if (c->awoken_) awake.push_back(c.get());
      c->MarkDestroyed();
    }
    o->MarkDestroyed();
  }
  componentsDirty_ = true;
  // Detached before OnDestroy, so the tree can no longer be found from its scene; the graveyard
  // keeps it in memory so the pointers in `awake` stay valid.
  Bury(Detach(object));
  for (Component* c : awake) c->OnDestroy();
}

void Runtime::Bury(std::unique_ptr<SceneObject> object) {
  if (object) graveyard_.push_back(std::move(object));
}

// The active scene wins: a kept object is found only if nothing there matches.
SceneObject* Runtime::Find(std::string_view nameOrPath) const {
  if (SceneObject* found = active_->Find(nameOrPath)) return found;
  return kept_->Find(nameOrPath);
}

// Moves the object and its subtree to the root of the kept scene, which SwitchScene does not
// clear. True if it is already a root there; false for null or destroyed objects.
bool Runtime::KeepAcrossLoads(SceneObject* object) {
  if (object == nullptr || object->IsDestroyed()) return false;
  if (&object->scene() == kept_.get() && object->parent() == nullptr) return true;
  const Vec3 worldPos = object->worldPosition();
  const Quaternion worldRot = object->worldRotation();
  const bool wasActive = object->activeInHierarchy();
  Attach(Detach(*object), *kept_, nullptr);
  // As a root it has no parent to add to its transform, so the world values become its local ones.
  object->transform_.localPosition = worldPos;
  object->transform_.localRotation = worldRot;
  // Leaving an inactive parent can make the object active, and then its components must be woken
  // here.
  if (!wasActive && object->activeInHierarchy()) ActivateTree(*object);
  return true;
}

// -------------------------------------------------------------------------------- lifecycle

void Runtime::OnComponentAttached(Component& c) {
  // Attach order is the order in which components get FixedUpdate, Update and LateUpdate.
  components_.push_back(&c);
  if (!c.object_->activeInHierarchy()) return;  // woken when the object is activated
  if (awakeBatch_ > 0) {
    pendingAwake_.push_back(&c);
  } else {
    AwakeAndEnable(c);
  }
}

// Batches nest, and only the outermost one wakes components. The queue is swapped out first, so an
// Awake that itself instantiates something opens and drains a batch of its own without touching
// the rest of this one.
void Runtime::EndAwakeBatch() {
  if (--awakeBatch_ > 0) return;
  std::vector<Component*> batch;
  batch.swap(pendingAwake_);
  for (Component* c : batch) AwakeAndEnable(*c);
}

void Runtime::AwakeAndEnable(Component& c) {
  if (c.IsDestroyed() || !c.object_->activeInHierarchy()) return;
  // Reached when a tree is activated during a batch. A component may be queued twice this way;
  // awoken_ and enabledCalled_ make the second visit do nothing.
  if (awakeBatch_ > 0) {
    pendingAwake_.push_back(&c);
    return;
  }
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
    // Awake may have destroyed the component or deactivated its object; OnEnable must not follow
    // then.
    if (c.IsDestroyed() || !c.object_->activeInHierarchy()) return;
  }
  if (c.enabled_ && !c.enabledCalled_) EnableComponent(c);
}

// The flag is set before OnEnable, so disabling from inside that callback still gives a matching
// OnDisable. startQueued_ keeps one entry in the start queue: enabling, disabling and enabling
// again before the next start pass queues it once.
void Runtime::EnableComponent(Component& c) {
  c.enabledCalled_ = true;
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    pendingStart_.push_back(&c);
  }
  c.OnEnable();
}

void Runtime::DisableComponent(Component& c) {
  // OnDisable answers an earlier OnEnable; a component that was not enabled gets none.
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  c.OnDisable();
}

// Wakes the object's components, then its children, skipping any child switched off itself along
// with everything below it. The conditions are tested again at every step because a callback may
// destroy or deactivate this object.
void Runtime::ActivateTree(SceneObject& object) {
  Ref<SceneObject> self(&object);
  for (size_t i = 0; self && object.activeInHierarchy() && i < object.components_.size(); ++i) {
    AwakeAndEnable(*object.components_[i]);
  }
  for (size_t i = 0; self && object.activeInHierarchy() && i < object.children_.size(); ++i) {
    SceneObject& child = *object.children_[i];
    if (child.activeSelf_) ActivateTree(child);
  }
}

// Stops routines but leaves delayed calls alone: those go on firing on an inactive object, since
// RunDelayedCalls does not look at the active state.
void Runtime::DeactivateTree(SceneObject& object) {
  Ref<SceneObject> self(&object);
  for (size_t i = 0; self && i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.IsDestroyed()) continue;
    StopRoutinesOf(c);
    DisableComponent(c);
  }
  for (size_t i = 0; self && i < object.children_.size(); ++i) {
    SceneObject& child = *object.children_[i];
    if (child.activeSelf_) DeactivateTree(child);
  }
}

// ------------------------------------------------------------------------------------ scenes

bool Runtime::LoadScene(std::string_view name) {
  if (!registry_.Contains(name)) {
    LogError("LoadScene: no scene named \"" + std::string(name) + "\"");
    return false;
  }
  // Only notes the request; RunFrame switches at its end. A second call before then replaces the
  // first.
  pendingScene_ = std::string(name);
  return true;
}

bool Runtime::LoadSceneNow(std::string_view name) {
  // Switching destroys and frees objects that a running frame or build still holds pointers to, so
  // it is refused there.
  if (inFrame_ || switching_ || awakeBatch_ > 0) {
    LogError("LoadSceneNow inside a frame or a scene build; use LoadScene");
    return false;
  }
  if (!registry_.Contains(name)) {
    LogError("LoadSceneNow: no scene named \"" + std::string(name) + "\"");
    return false;
  }
  // An earlier LoadScene request is dropped, or it would replace this scene at the end of the next
  // frame.
  pendingScene_.clear();
  SwitchScene(std::string(name));
  ReleaseDestroyed();
  return true;
}

// Empties the active scene, builds the named one and announces it; the kept scene is left alone.
// When sceneLoaded fires, the active components have had Awake and OnEnable, but Start waits for
// the next frame.
void Runtime::SwitchScene(const std::string& name) {
  const SceneBuilder* found = registry_.Find(name);
  if (found == nullptr) return;
  const SceneBuilder builder = *found;  // the build may change the registry
  switching_ = true;
  while (active_->rootCount() > 0) DestroyObjectNow(*active_->root(active_->rootCount() - 1));
  ReleaseDestroyed();
  active_.reset(new Scene(*this, name, false));
  BeginAwakeBatch();
  builder(*active_);
  // Wakes the components while switching_ is still set, so a LoadSceneNow from an Awake is
  // refused.
  EndAwakeBatch();
  switching_ = false;
  sceneLoaded.Invoke(*active_);
}

// ------------------------------------------------------------------------------------- frame

Runtime::HookId Runtime::AddFrameHook(FramePhase phase, std::function<void()> hook) {
  hooks_.push_back(std::make_shared<Hook>(Hook{++nextHookId_, phase, std::move(hook), false}));
  return nextHookId_;
}

bool Runtime::RemoveFrameHook(HookId id) {
  for (auto& h : hooks_) {
    if (h->id == id && !h->removed) {
      // Only marked, because a hook may remove itself or others while RunHooks is walking the
      // list.
      h->removed = true;
      hooksDirty_ = true;
      return true;
    }
  }
  return false;
}

// Runs the hooks of one phase in the order they were added. One added for the same phase during
// the pass still runs in it, because the size is read anew each time.
void Runtime::RunHooks(FramePhase phase) {
  for (size_t i = 0; i < hooks_.size(); ++i) {
    if (hooks_[i]->phase != phase || hooks_[i]->removed) continue;
    std::shared_ptr<Hook> hook = hooks_[i];  // the list may grow while it runs
    hook->hook();
  }
}

// Repeats until the queue is empty, so components enabled by a Start are started in the same pass.
// Swapping the queues lets Start add entries without disturbing the loop.
void Runtime::RunPendingStarts() {
  while (!pendingStart_.empty()) {
    startBatch_.swap(pendingStart_);
    for (Component* c : startBatch_) {
      // Cleared before the checks, so that a component skipped as inactive can be queued again by
      // EnableComponent.
      c->startQueued_ = false;
      if (c->IsDestroyed() || c->started_) continue;
      if (!c->isActiveAndEnabled()) continue;  // queued again when next enabled
      c->started_ = true;
      c->Start();
    }
    startBatch_.clear();
  }
}

// Advances fixed time in whole steps up to the frame time and carries the rest over. With a 20 ms
// step, fixed time 100 and frame time 150, it steps to 120 and 140 and leaves 10 ms. At frame time
// 400 it would need 15 steps: it runs 8, up to 260, then jumps to 400.
void Runtime::RunFixedSteps() {
  constexpr int kMaxStepsPerFrame = 8;
  int steps = 0;
  while (time_.fixedTicks + time_.fixedStepTicks <= time_.frameTicks) {
    if (++steps > kMaxStepsPerFrame) {  // far behind (a stall): drop the missed steps
      time_.fixedTicks = time_.frameTicks;
      break;
    }
    time_.fixedTicks += time_.fixedStepTicks;
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i];
      if (c->started_ && c->isActiveAndEnabled()) c->FixedUpdate();
    }
    ResumeRoutines(RoutinePhase::FixedStep);
  }
}

// Runs one whole frame. The clock is read once, so everything in the frame shares the same time. A
// nested call is refused.
void Runtime::RunFrame() {
  if (inFrame_) {
    LogError("RunFrame called inside a frame");
    return;
  }
  inFrame_ = true;
  const Ticks now = clock_->Now() - originTicks_;
  ++time_.frameCount;
  time_.deltaTime = time_.frameCount == 1 ? 0.0 : SecondsFromTicks(now - time_.frameTicks);
  time_.frameTicks = now;
  time_.time = SecondsFromTicks(now);
  // Fixed time begins at the first frame, so time spent before it causes no burst of steps.
  if (time_.frameCount == 1) time_.fixedTicks = now;

  RunHooks(FramePhase::BeginFrame);
  RunHooks(FramePhase::Input);
  RunPendingStarts();
  RunFixedSteps();
  RunHooks(FramePhase::PointerEvents);
  // Second pass, so that components enabled by fixed steps or pointer hooks are started before
  // this frame's Update.
  RunPendingStarts();
  // Destroyed components stay in the list and in memory during the loop, and isActiveAndEnabled is
  // checked for each. One attached during the loop is not started yet, so its Update has to wait
  // for a later frame.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->started_ && c->isActiveAndEnabled()) c->Update();
  }
  ResumeRoutines(RoutinePhase::AfterUpdate);
  RunDelayedCalls();
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->started_ && c->isActiveAndEnabled()) c->LateUpdate();
  }
  RunHooks(FramePhase::Render);
  inEndOfFrame_ = true;
  ResumeRoutines(RoutinePhase::EndOfFrame);
  inEndOfFrame_ = false;
  RunHooks(FramePhase::Present);

  ReleaseDestroyed();
  if (!pendingScene_.empty()) {
    const std::string name = std::move(pendingScene_);
    // Cleared before the switch, so a LoadScene made while the new scene wakes up is kept for the
    // end of the next frame.
    pendingScene_.clear();
    SwitchScene(name);
    ReleaseDestroyed();
  }
  inFrame_ = false;
}

// Erases what was marked and frees what was buried. Pointers to dead components must leave the
// lists before the components are freed, because the test reads the component itself.
void Runtime::ReleaseDestroyed() {
  if (hooksDirty_) {
    EraseIf(hooks_, [](const std::shared_ptr<Hook>& h) { return h->removed; });
    hooksDirty_ = false;
  }
  if (routinesDirty_) {
    // A running entry stays, since Resume still holds a reference to it.
    EraseIf(routines_, [](const std::unique_ptr<RoutineEntry>& e) { return !e->handle && !e->running; });
    routinesDirty_ = false;
  }
  if (delayedDirty_) {
    EraseIf(delayed_, [](const DelayedCall& d) { return d.cancelled; });
    delayedDirty_ = false;
  }
  if (!componentsDirty_ && graveyard_.empty()) return;
  componentsDirty_ = false;
  auto dead = [](const Component* c) { return c->IsDestroyed(); };
  EraseIf(components_, dead);
  EraseIf(pendingStart_, dead);
  EraseIf(pendingAwake_, dead);
  // Components destroyed on live objects leave their object's list now.
  for (Scene* scene : {active_.get(), kept_.get()}) {
    std::vector<SceneObject*> stack;
    for (auto& r : scene->roots_) stack.push_back(r.get());
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      EraseIf(o->components_, [](const std::unique_ptr<Component>& c) { return c->IsDestroyed(); });
      for (auto& c : o->children_) stack.push_back(c.get());
    }
  }
  // Freeing may run destructors that destroy more; loop until quiet.
  while (!graveyard_.empty()) {
    std::vector<std::unique_ptr<SceneObject>> dying;
    // Swapped out first, so destructors that bury more objects add to an empty list rather than
    // the one being cleared.
    dying.swap(graveyard_);
    dying.clear();
  }
}

// ----------------------------------------------------------------------- application state

void Runtime::SetFocus(bool hasFocus) {
  // Only a change is reported. The new value is stored first, so handlers already see it; waiting
  // routines notice it in the next AfterUpdate pass.
  if (focus_ == hasFocus) return;
  focus_ = hasFocus;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->isActiveAndEnabled()) c->OnFocusChanged(hasFocus);
  }
}

// Stores the state and reports a change. RunFrame does not read paused_, so frames go on for as
// long as it is called.
void Runtime::SetPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->isActiveAndEnabled()) c->OnPauseChanged(paused);
  }
}

// ---------------------------------------------------------------------------------- routines

RoutineHandle Runtime::StartRoutine(Component& owner, Routine routine, std::string_view name) {
  // Takes over the routine and runs it to its first wait before returning. On failure the handle
  // is empty and the coroutine is destroyed unrun. A routine that ends without waiting still gives
  // a non-empty handle, for which IsRunning is false.
  if (!routine.valid()) return {};
  if (owner.IsDestroyed() || !owner.object_->activeInHierarchy()) {
    LogError("A routine cannot start: its object " + owner.object_->name() +
             (owner.IsDestroyed() ? " is destroyed" : " is inactive"));
    return {};
  }
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = ++nextRoutineId_;
  entry->handle = routine.Release();
  entry->owner = Ref<Component>(&owner);
  entry->name = std::string(name);
  RoutineEntry& e = *entry;
  routines_.push_back(std::move(entry));
  const RoutineHandle handle{e.id};
  Resume(e);
  return handle;
}

// Runs a routine to its next wait or its end, and returns whether it is still waiting. A routine
// that stopped itself runs on to its next wait and is finished here, as FinishEntry cannot destroy
// a running frame.
bool Runtime::Resume(RoutineEntry& e) {
  e.running = true;
  e.handle.resume();
  e.running = false;
  if (e.stopped || e.handle.done()) {
    FinishEntry(e);
    ResumeParentsOf(e.id);
    return false;
  }
  Routine::promise_type& promise = e.handle.promise();
  RoutineWait& wait = promise.wait;
  wait.frame = time_.frameCount;
  wait.frameTime = time_.frameTicks;
  wait.phase = phaseCounter_;
  // The child starts here rather than in the awaiter, because the entry knows the owner component.
  // It is moved out of the parent's frame and becomes an entry of its own.
  if (promise.pendingChild != nullptr) {
    Routine child = std::move(*promise.pendingChild);
    promise.pendingChild = nullptr;
    Component* owner = e.owner.get();
    // `e` stays valid: entries are held by pointer.
    wait.child = owner ? StartRoutine(*owner, std::move(child)) : RoutineHandle{};
  }
  return true;
}

// Calls itself through Resume: if A waits for B and B for C, the end of C resumes B, and if B then
// returns, A goes on too, all within this call.
void Runtime::ResumeParentsOf(uint64_t childId) {
  // A routine waiting for this one goes on at once, in the same phase.
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry& parent = *routines_[i];
    if (parent.stopped || parent.running || !parent.handle) continue;
    const RoutineWait& w = parent.handle.promise().wait;
    if (w.kind != RoutineWait::Kind::Routine || w.child.id != childId) continue;
    Component* owner = parent.owner.get();
    if (owner == nullptr || !owner->object_->activeInHierarchy()) {
      FinishEntry(parent);
    } else {
      Resume(parent);
    }
  }
}

void Runtime::FinishEntry(RoutineEntry& e) {
  e.stopped = true;
  routinesDirty_ = true;
  if (e.running || !e.handle) return;  // destroyed when its resume() returns
  // Taken out of the entry before destroying, so destructors in the frame that call back into the
  // runtime find it already gone.
  Routine::Handle handle = std::exchange(e.handle, {});
  handle.destroy();
}

bool Runtime::IsDue(const RoutineEntry& e, RoutinePhase phase) const {
  if (e.stopped || e.running || !e.handle) return false;
  const RoutineWait& w = e.handle.promise().wait;
  // Each pass raises the counter. A wait begun in pass 7 carries 7 and is first considered in pass
  // 8, which may be another fixed step of the same frame.
  if (w.phase >= phaseCounter_) return false;  // began during this phase
  const bool later = w.frame < time_.frameCount;
  using Kind = RoutineWait::Kind;
  // These two ignore the frame number, so an EndOfFrame wait begun in Update ends in that same
  // frame.
  switch (w.kind) {
    case Kind::FixedStep:
      return phase == RoutinePhase::FixedStep;
    case Kind::EndOfFrame:
      return phase == RoutinePhase::EndOfFrame;
    default:
      break;
  }
  if (phase != RoutinePhase::AfterUpdate) return false;
  switch (w.kind) {
    case Kind::Seconds:
      // Counts frame time: a 0.1 s wait begun at 1.00 with frames 0.04 s apart ends at 1.12, the
      // first frame at or past 1.10.
      return later && time_.frameTicks - w.frameTime >= w.duration;
    case Kind::Until:
      return later && (!w.condition || w.condition());
    case Kind::Focus:
      return later && focus_;
    case Kind::Routine:
      // Covers a child ended by StopRoutine, which does not wake the parent itself.
      return !IsRunning(w.child);
    default:
      return later;  // NextFrame
  }
}

// Resumes what is due in the order of starting. Routines started during the pass are appended and
// visited too, but carry the current counter and so are not due.
void Runtime::ResumeRoutines(RoutinePhase phase) {
  ++phaseCounter_;
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry& e = *routines_[i];
    if (!IsDue(e, phase)) continue;
    Component* owner = e.owner.get();
    if (owner == nullptr || !owner->object_->activeInHierarchy()) {
      FinishEntry(e);
      continue;
    }
    Resume(e);
  }
}

// Unknown and finished handles are ignored. A child that the routine was waiting for is a separate
// entry and runs on.
void Runtime::StopRoutine(RoutineHandle handle) {
  if (!handle) return;
  for (auto& e : routines_) {
    if (e->id == handle.id) {
      if (!e->stopped) FinishEntry(*e);
      return;
    }
  }
}

void Runtime::StopRoutines(const Component& owner, std::string_view name) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry& e = *routines_[i];
    // The name must match exactly; an empty one selects unnamed routines only, unlike in
    // CancelInvoke.
    if (!e.stopped && e.owner.unchecked() == &owner && e.name == name) FinishEntry(e);
  }
}

void Runtime::StopAllRoutines(const Component& owner) {
  StopRoutinesOf(owner);
}

void Runtime::StopRoutinesOf(const Component& owner) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry& e = *routines_[i];
    if (!e.stopped && e.owner.unchecked() == &owner) FinishEntry(e);
  }
}

// Finished entries may linger until ReleaseDestroyed, so the stopped flag decides; an id no longer
// listed is not running either.
bool Runtime::IsRunning(RoutineHandle handle) const {
  if (!handle) return false;
  for (const auto& e : routines_) {
    if (e->id == handle.id) return !e->stopped;
  }
  return false;
}

size_t Runtime::routineCount() const {
  size_t n = 0;
  for (const auto& e : routines_) n += e->stopped ? 0 : 1;
  return n;
}

// ----------------------------------------------------------------------------- delayed calls

void Runtime::Invoke(Component& owner, std::string_view name, Ticks delay, Ticks repeat) {
  if (owner.IsDestroyed()) return;
  DelayedCall call;
  call.owner = Ref<Component>(&owner);
  call.name = std::string(name);
  // Counted from the frame time, with negative delays raised to 0. The frame number stored below
  // keeps the call out of the current frame, so a delay of 0 means the next one.
  call.due = time_.frameTicks + std::max<Ticks>(delay, 0);
  call.repeat = repeat;
  call.frame = time_.frameCount;
  delayed_.push_back(std::move(call));
}

// An empty name cancels every call of the owner, which is how destruction uses it. Entries are
// only marked, as RunDelayedCalls may be in the middle of the list.
void Runtime::CancelInvoke(const Component& owner, std::string_view name) {
  for (DelayedCall& d : delayed_) {
    if (!d.cancelled && d.owner.unchecked() == &owner && (name.empty() || d.name == name)) {
      d.cancelled = true;
      delayedDirty_ = true;
    }
  }
}

bool Runtime::IsInvoking(const Component& owner, std::string_view name) const {
  for (const DelayedCall& d : delayed_) {
    if (!d.cancelled && d.owner.unchecked() == &owner && d.owner && d.name == name) return true;
  }
  return false;
}

void Runtime::RunDelayedCalls() {
  for (size_t i = 0; i < delayed_.size(); ++i) {
    DelayedCall& d = delayed_[i];
    if (d.cancelled || d.frame >= time_.frameCount || time_.frameTicks < d.due) continue;
    Component* owner = d.owner.get();
    if (owner == nullptr) {
      d.cancelled = true;
      delayedDirty_ = true;
      continue;
    }
    if (d.repeat > 0) {
      // Moved on from the due time, not from now, so lateness does not add up: due at 1.0 with a
      // repeat of 0.5 and run at 1.07, it is next due at 1.5. The frame stamp allows one call per
      // frame, even if several are overdue.
      d.due += d.repeat;
      d.frame = time_.frameCount;
    } else {
      // Marked before the call, so the method can schedule itself again and IsInvoking no longer
      // counts this one.
      d.cancelled = true;
      delayedDirty_ = true;
    }
    const std::string name = d.name;  // the list may grow during the call
    if (!owner->ReceiveMessage(name, MessageArg{})) {
      LogError("Invoke: no method \"" + name + "\" on " + owner->object_->name());
    }
  }
}

}  // namespace platform
