/*
 * Checks the object tree of a Runtime: lookup by name, path and type, component callbacks, weak
 * references, copying and reparenting. Recorder components write their callbacks through a global
 * pointer into the fixture's event list, and a test takes the list after each stage to compare the
 * exact order. Several effects come in two stages, with destruction seen at once but memory
 * released when the frame ends, so the place of RunFrame within a test matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/runtime/clone_map.h"
#include "platform/runtime/runtime.h"

using platform::Component;
using platform::Ref;
using platform::Runtime;
using platform::SceneObject;

namespace {

// Points at the running test's list and is null between tests, when Recorder drops its events.
std::vector<std::string>* g_events = nullptr;

// Records its callbacks as "<object>.<callback>".
class Recorder : public Component {
 public:
  std::unique_ptr<Component> Clone() const override { return CloneAs<Recorder>(*this); }
  // The copy starts out with the original's reference. Map turns a target inside the copied tree
  // into its counterpart and leaves one outside as it was.
  void OnCloned(const platform::CloneMap& map) override { partner = map.Map(partner); }

  Ref<SceneObject> partner;  // a reference the copy must map
  std::string seenInAwake;

 protected:
  void Awake() override {
    Log("Awake");
    // Stays empty if "Late" does not exist yet, which is how a test can tell whether Awake ran too
    // early.
    if (SceneObject* other = runtime().Find("Late")) seenInAwake = other->name();
  }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }

 private:
  void Log(const char* what) {
    if (g_events) g_events->push_back(sceneObject().name() + "." + what);
  }
};

// Has no Clone override, so Instantiate leaves it out of a copy.
class Plain : public Component {};

class SceneObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events = &events; }
  // Runs before the fixture's members are destroyed. The list goes before the runtime, being
  // declared after it, so a callback made during the runtime's own teardown must find null here.
  void TearDown() override { g_events = nullptr; }
  // Hands over the events and leaves the list empty, so each check sees just what happened since
  // the previous one.
  std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }

  Runtime runtime;
  std::vector<std::string> events;
};

}  // namespace

TEST_F(SceneObjectTest, FindsByNameAndPathIncludingInactiveObjects) {
  SceneObject* canvas = runtime.CreateObject("Canvas");
  SceneObject* panel = runtime.CreateObject("Panel", canvas);
  SceneObject* button = runtime.CreateObject("Button", panel);
  // A search level by level would meet this one first, as it sits one level higher than the one
  // under Panel.
  runtime.CreateObject("Button", canvas);  // a second "Button", later in order
  panel->SetActive(false);

  EXPECT_FALSE(button->activeInHierarchy());
  EXPECT_TRUE(button->activeSelf());
  // Without a leading slash a path may begin at any depth; with one, its first name must be a
  // root.
  EXPECT_EQ(runtime.Find("Panel/Button"), button);
  EXPECT_EQ(runtime.Find("/Canvas/Panel/Button"), button);
  EXPECT_EQ(canvas->FindChild("Panel/Button"), button);
  EXPECT_EQ(runtime.Find("Button"), button);          // depth-first: under Panel first
  EXPECT_EQ(runtime.Find("/Panel/Button"), nullptr);  // Panel is not a root
  EXPECT_EQ(canvas->FindChild("Panel/Nothing"), nullptr);
  EXPECT_EQ(button->path(), "Canvas/Panel/Button");

  button->SetName("Capture");
  EXPECT_EQ(runtime.Find("Panel/Capture"), button);
  // The other "Button" hangs directly under Canvas, so it does not match this path either.
  EXPECT_EQ(runtime.Find("Panel/Button"), nullptr);
}

TEST_F(SceneObjectTest, ComponentLookupsHonourTypesAndActivity) {
  SceneObject* root = runtime.CreateObject("Root");
  SceneObject* hidden = runtime.CreateObject("Hidden", root);
  SceneObject* shown = runtime.CreateObject("Shown", root);
  hidden->SetActive(false);
  Recorder* inHidden = hidden->AddComponent<Recorder>();
  Recorder* inShown = shown->AddComponent<Recorder>();
  root->AddComponent<Plain>();

  EXPECT_EQ(root->GetComponent<Recorder>(), nullptr);
  // Plain is the component found here, as a request for a base type accepts derived ones.
  EXPECT_NE(root->GetComponent<Component>(), nullptr);  // by base type
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), inShown);
  // Passing true takes in inactive objects, and Hidden was created before Shown, so its component
  // comes first.
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), inHidden);
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
  EXPECT_EQ(shown->GetComponentInParent<Plain>(), root->GetComponent<Plain>());
  EXPECT_EQ(runtime.FindComponent<Recorder>(), inShown);
}

TEST_F(SceneObjectTest, CallbacksFollowActivationEnablingAndDestruction) {
  SceneObject* a = runtime.CreateObject("A");
  a->AddComponent<Recorder>();
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"A.Awake", "A.OnEnable"}));

  SceneObject* b = runtime.CreateObject("B");
  b->SetActive(false);
  Recorder* rb = b->AddComponent<Recorder>();
  EXPECT_TRUE(TakeEvents().empty());  // nothing wakes on an inactive object
  b->SetActive(true);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"B.Awake", "B.OnEnable"}));

  runtime.RunFrame();
  // Start waits for the first frame, and both Starts come before either Update. Waking and
  // enabling had already happened outside the frame.
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"A.Start", "B.Start", "A.Update", "B.Update"}));

  rb->SetEnabled(false);
  runtime.RunFrame();
  rb->SetEnabled(true);
  // Enabling and disabling report at once; the frame between them updates A alone.
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"B.OnDisable", "A.Update", "B.OnEnable"}));

  a->Destroy();
  a->Destroy();  // twice is harmless
  // No frame has run since Destroy, so the callbacks come from the call itself, and the second
  // call adds none.
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"A.OnDisable", "A.OnDestroy"}));

  // A component that never woke (its object never active) is destroyed without any callback.
  SceneObject* c = runtime.CreateObject("C");
  c->SetActive(false);
  c->AddComponent<Recorder>();
  c->Destroy();
  runtime.RunFrame();
  // B has been disabled and enabled again, yet there is no second B.Start: Start runs once in a
  // component's life.
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"B.Update"}));
}

TEST_F(SceneObjectTest, ADestroyedObjectReadsAbsentEverywhere) {
  SceneObject* parent = runtime.CreateObject("Parent");
  SceneObject* child = runtime.CreateObject("Child", parent);
  Recorder* component = child->AddComponent<Recorder>();
  Ref<SceneObject> parentRef = parent->ref();
  Ref<SceneObject> childRef = child->ref();
  Ref<Recorder> componentRef(component);
  // A copied reference has to follow the target's life just as the first one does, not keep a bare
  // pointer.
  Ref<Recorder> copy = componentRef;

  runtime.Destroy(parent);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);  // with its children
  EXPECT_FALSE(copy);      // and their components
  EXPECT_TRUE(copy == nullptr);
  // The raw child pointer may still be read here, but not after the RunFrame below.
  EXPECT_TRUE(child->IsDestroyed());  // memory kept until the frame ends
  EXPECT_EQ(runtime.Find("Child"), nullptr);
  EXPECT_EQ(runtime.activeScene().rootCount(), 0u);
  EXPECT_EQ(runtime.FindComponent<Recorder>(), nullptr);
  // A destroyed object takes no new components; the caller gets null back.
  EXPECT_EQ(child->AddComponent<Plain>(), nullptr);
  runtime.RunFrame();  // releases the memory; the references still read absent
  EXPECT_FALSE(childRef);
  EXPECT_EQ(childRef.get(), nullptr);

  // Destroying one component leaves its object alive.
  SceneObject* other = runtime.CreateObject("Other");
  Recorder* r = other->AddComponent<Recorder>();
  other->AddComponent<Plain>();
  Ref<Recorder> rRef(r);
  runtime.Destroy(r);
  EXPECT_FALSE(rRef);
  EXPECT_EQ(other->GetComponent<Recorder>(), nullptr);
  // The destroyed component still counts here although GetComponent no longer returns it, so the
  // count is no test for what is alive.
  EXPECT_EQ(other->componentCount(), 2u);  // until the frame ends
  runtime.RunFrame();
  EXPECT_EQ(other->componentCount(), 1u);
  EXPECT_TRUE(other->ref());
}

TEST_F(SceneObjectTest, InstantiateCopiesTheTreeAndMapsInnerReferences) {
  SceneObject* swatch = runtime.CreateObject("Swatch");
  SceneObject* logo = runtime.CreateObject("Logo", swatch);
  logo->SetLocalPosition({4, 5, 0});
  Recorder* recorder = swatch->AddComponent<Recorder>();
  recorder->partner = logo->ref();
  SceneObject* outside = runtime.CreateObject("Outside");
  Recorder* pointsOut = logo->AddComponent<Recorder>();
  pointsOut->partner = outside->ref();
  swatch->AddComponent<Plain>();  // cannot be copied: the copy lacks it
  // The copy takes over the inactive state, so its components do not wake until it is activated,
  // after it has been renamed.
  swatch->SetActive(false);
  SceneObject* list = runtime.CreateObject("List");
  // Throws away the events of building the template, so the last check sees those of the copy
  // alone.
  TakeEvents();

  platform::MemoryLogSink log;
  SceneObject* copy = runtime.Instantiate(*swatch, list);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "cannot be copied"));
  EXPECT_EQ(copy->parent(), list);
  EXPECT_FALSE(copy->activeSelf());
  copy->SetName("Red");
  copy->SetActive(true);
  SceneObject* copiedLogo = copy->FindChild("Logo");
  ASSERT_NE(copiedLogo, nullptr);
  EXPECT_NE(copiedLogo, logo);
  EXPECT_EQ(copiedLogo->localPosition(), (platform::Vec3{4, 5, 0}));
  EXPECT_EQ(copy->GetComponent<Recorder>()->partner.get(), copiedLogo);
  EXPECT_EQ(copiedLogo->GetComponent<Recorder>()->partner.get(), outside);
  EXPECT_EQ(copy->GetComponent<Plain>(), nullptr);
  EXPECT_EQ(recorder->partner.get(), logo);  // the template is untouched
  // The names show that waking waited for SetName and SetActive, and that the parent is woken and
  // enabled before its child.
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Red.Awake", "Red.OnEnable", "Logo.Awake", "Logo.OnEnable"}));
}

TEST_F(SceneObjectTest, InstantiateIntoTheOriginalsOwnTreeCopiesItOnce) {
  SceneObject* list = runtime.CreateObject("List");
  runtime.CreateObject("Row", list)->AddComponent<Recorder>();
  // The copy lands among the very children being copied. If it were picked up as one of them, it
  // would contain itself and the counts below would be higher.
  SceneObject* copy = runtime.Instantiate(*list, list);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), list);
  EXPECT_EQ(list->childCount(), 2u);  // Row and the copy
  EXPECT_EQ(copy->childCount(), 1u);  // the copy's Row only
  // One Recorder on the original Row and one on the copied Row.
  EXPECT_EQ(list->GetComponentsInChildren<Recorder>().size(), 2u);
}

TEST_F(SceneObjectTest, ASceneBuildWakesItsObjectsOnlyOnceAllExist) {
  runtime.scenes().Register("Built", [](platform::Scene& scene) {
    // Awake would run inside AddComponent on a live scene. During a build it has to wait until the
    // builder returns, or Early would not find Late.
    scene.CreateObject("Early")->AddComponent<Recorder>();
    scene.CreateObject("Late");
  });
  ASSERT_TRUE(runtime.LoadSceneNow("Built"));
  EXPECT_EQ(runtime.Find("Early")->GetComponent<Recorder>()->seenInAwake, "Late");
}

TEST_F(SceneObjectTest, ReparentingKeepsTheWorldPlacementAndRefusesCycles) {
  SceneObject* a = runtime.CreateObject("A");
  SceneObject* b = runtime.CreateObject("B");
  a->SetLocalPosition({10, 0, 0});
  a->transform().localRotation = platform::Quaternion::FromEuler({0, 0, 90});
  a->transform().localScale = {2, 2, 2};
  b->SetLocalPosition({10, 2, 0});
  ASSERT_TRUE(b->SetParent(a));
  const platform::Vec3 local = b->localPosition();
  // Checked forwards: local (1, 0) scaled by 2 is (2, 0), turned by 90 degrees is (0, 2), and
  // moved by a's position is (10, 2), where b stood.
  EXPECT_NEAR(local.x, 1.0f, 1e-5);  // (0, 2) in world is 2 along a's rotated x, halved
  EXPECT_NEAR(local.y, 0.0f, 1e-5);
  const platform::Vec3 world = b->worldPosition();
  EXPECT_NEAR(world.x, 10.0f, 1e-5);
  EXPECT_NEAR(world.y, 2.0f, 1e-5);
  EXPECT_NEAR(a->transform().localRotation.ToEuler().z, 90.0f, 1e-3);
  // Accepting this would make a loop that no walk up or down the tree could leave.
  EXPECT_FALSE(a->SetParent(b));  // b is below a
  EXPECT_FALSE(a->SetParent(a));
  ASSERT_TRUE(b->SetParent(nullptr));
  EXPECT_EQ(runtime.activeScene().rootCount(), 2u);
  // A root has no parent transform, so its local position equals the world position kept by the
  // move.
  EXPECT_NEAR(b->localPosition().y, 2.0f, 1e-5);
}
