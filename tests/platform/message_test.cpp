/*
 * Covers messages sent to components by name and events whose listeners change during a call.
 * Receiver registers its handlers under string names and notes what arrives in got, so a test
 * compares the send count, that record and the logged errors. Each message test builds its own
 * Runtime, and the sinks start after the scene is set up so that they hold just the lines of the
 * sends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/render/texture.h"
#include "platform/runtime/event.h"
#include "platform/runtime/runtime.h"

using platform::Component;
using platform::LogLevel;
using platform::MemoryLogSink;
using platform::MessageArg;
using platform::MessageMode;
using platform::Ref;
using platform::Runtime;
using platform::SceneObject;

namespace {

class Receiver : public Component {
 public:
  // Sending looks up these strings, not the C++ method names: "ShowIrisCandidateForLeft" runs
  // ShowCandidate. The parameter type of the method decides which argument kind fits.
  Receiver() {
    AddMessageHandler("ResetSlot", &Receiver::ResetSlot);
    AddMessageHandler("LensColliderActive", &Receiver::LensColliderActive);
    AddMessageHandler("ShowIrisCandidateForLeft", &Receiver::ShowCandidate);
    AddMessageHandler("changeCameraOrthographicSize", &Receiver::ChangeSize);
    AddMessageHandler("VolumeEvent", &Receiver::VolumeEvent);
    AddMessageHandler("SetLensTexture", &Receiver::SetLensTexture);
    AddMessageHandler("SetCamera", &Receiver::SetCamera);
  }
  std::vector<std::string> got;
  // Kept as a pointer so that the test can check that the very same texture arrived, not an equal
  // one.
  std::shared_ptr<platform::Texture> texture;

 private:
  void ResetSlot() { got.push_back("ResetSlot"); }
  void LensColliderActive(bool on) { got.push_back(on ? "collider on" : "collider off"); }
  void ShowCandidate(int index) { got.push_back("candidate " + std::to_string(index)); }
  // Cast to int so that 540.0f is noted as "size 540" and not with six decimals.
  void ChangeSize(float size) { got.push_back("size " + std::to_string(static_cast<int>(size))); }
  void VolumeEvent(const std::string& key) { got.push_back("volume " + key); }
  void SetLensTexture(std::shared_ptr<platform::Texture> t) { texture = std::move(t); }
  void SetCamera(SceneObject* camera) { got.push_back(camera ? camera->name() : "none"); }
};

}  // namespace

TEST(Message, DeliversEachArgumentKindByName) {
  Runtime rt;
  SceneObject* target = rt.CreateObject("Main Camera");
  Receiver* r = target->AddComponent<Receiver>();
  std::shared_ptr<platform::Texture> lens = platform::Texture::Create(4, 4);
  MemoryLogSink log;
  EXPECT_EQ(target->SendMessage("ResetSlot"), 1);
  EXPECT_EQ(target->SendMessage("LensColliderActive", MessageArg(true)), 1);
  EXPECT_EQ(target->SendMessage("ShowIrisCandidateForLeft", MessageArg(3)), 1);
  EXPECT_EQ(target->SendMessage("changeCameraOrthographicSize", MessageArg(540.0f)), 1);
  EXPECT_EQ(target->SendMessage("VolumeEvent", "Up"), 1);
  EXPECT_EQ(target->SendMessage("SetCamera", MessageArg(target->ref())), 1);
  EXPECT_EQ(target->SendMessage("SetLensTexture", MessageArg(lens)), 1);
  // The texture message leaves no entry here, so seven sends give six strings.
  EXPECT_EQ(r->got, (std::vector<std::string>{"ResetSlot", "collider on", "candidate 3", "size 540", "volume Up",
                                              "Main Camera"}));
  EXPECT_EQ(r->texture, lens);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);

  // A method without a parameter takes any argument; a typed one only its own kind.
  EXPECT_EQ(target->SendMessage("ResetSlot", MessageArg(7)), 1);
  // A float isn't converted for the int handler: nothing is delivered, the count is 0 and an error
  // is logged.
  EXPECT_EQ(target->SendMessage("ShowIrisCandidateForLeft", MessageArg(1.5f)), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "does not fit"));
}

TEST(Message, ModesDecideWhetherAMissingReceiverIsAnError) {
  Runtime rt;
  SceneObject* target = rt.CreateObject("Target");
  target->AddComponent<Receiver>();
  MemoryLogSink log;
  EXPECT_EQ(target->SendMessage("SetPentoolUI", {}, MessageMode::NotRequired), 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  // Without a mode argument a receiver is required, so the missing one is logged as an error.
  EXPECT_EQ(target->SendMessage("OnMessage_UpdateLangauge"), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "OnMessage_UpdateLangauge has no receiver"));

  // An inactive object receives nothing.
  log.Clear();
  target->SetActive(false);
  EXPECT_EQ(target->SendMessage("ResetSlot"), 0);
  // The log was cleared above, so this one error comes from the inactive object, whose handler
  // exists but isn't reached.
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_EQ(target->SendMessage("ResetSlot", {}, MessageMode::NotRequired), 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST(Message, BroadcastReachesActiveDescendantsOnly) {
  Runtime rt;
  SceneObject* root = rt.CreateObject("Root");
  Receiver* a = root->AddComponent<Receiver>();
  Receiver* b = rt.CreateObject("B", root)->AddComponent<Receiver>();
  SceneObject* hidden = rt.CreateObject("Hidden", root);
  // C stays active itself and is cut off by its inactive parent, Hidden.
  Receiver* c = rt.CreateObject("C", hidden)->AddComponent<Receiver>();
  hidden->SetActive(false);
  // Counts Root and B; the broadcast doesn't go below Hidden.
  EXPECT_EQ(root->BroadcastMessage("ResetSlot"), 2);
  EXPECT_EQ(a->got.size(), 1u);
  EXPECT_EQ(b->got.size(), 1u);
  EXPECT_TRUE(c->got.empty());
  EXPECT_EQ(hidden->SendMessage("ResetSlot", {}, MessageMode::NotRequired), 0);
}

TEST(Message, AMessageToADestroyedObjectHasNoEffect) {
  Runtime rt;
  SceneObject* target = rt.CreateObject("Target");
  Receiver* r = target->AddComponent<Receiver>();
  // Taken before Destroy, to show that an existing reference turns empty at once although the
  // object's memory remains for the frame.
  Ref<SceneObject> ref = target->ref();
  rt.Destroy(target);
  MemoryLogSink log;
  EXPECT_EQ(target->SendMessage("ResetSlot"), 0);  // memory still there this frame
  EXPECT_TRUE(r->got.empty());
  // Unlike an inactive object, a destroyed one logs no error even when a receiver is required.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_FALSE(ref);
  if (SceneObject* o = ref.get()) o->SendMessage("ResetSlot");  // how callers write it
}

TEST(Event, ListenersMayChangeAndTheEventMayGoWhileItFires) {
  // Held by pointer so that a listener can destroy the event from inside its own call.
  auto event = std::make_unique<platform::Event<int>>();
  std::vector<std::string> calls;
  // Declared ahead of the first listener, which captures it by reference; the real id is filled in
  // before Invoke runs.
  platform::Event<int>::ListenerId second = 0;
  event->AddListener([&](int v) {
    calls.push_back("first " + std::to_string(v));
    event->RemoveListener(second);                               // not called this time
    event->AddListener([&](int) { calls.push_back("added"); });  // from the next time on
  });
  second = event->AddListener([&](int) { calls.push_back("second"); });
  event->Invoke(1);
  EXPECT_EQ(calls, std::vector<std::string>{"first 1"});
  // Two listeners at the start, less the removed second, plus the added one, makes 2.
  EXPECT_EQ(event->listenerCount(), 2u);

  calls.clear();
  event->RemoveAllListeners();
  event->AddListener([&](int) {
    calls.push_back("dropping");
    event.reset();  // the event itself goes while it fires
  });
  event->AddListener([&](int) { calls.push_back("after drop"); });
  event->Invoke(2);
  // Once the event is gone, Invoke must stop without calling the listener that was still to come.
  EXPECT_EQ(calls, std::vector<std::string>{"dropping"});
  EXPECT_EQ(event, nullptr);
}
