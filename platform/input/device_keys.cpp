/*
 * Turns device key names into input for the running app. DeviceKeyByName looks a name up in a
 * fixed table, and PressDeviceKey passes the result on either as a message to the scenes' root
 * objects or as a press and release in the input queue.
 */
#include "platform/input/device_keys.h"

#include "platform/runtime/message.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/scene_object.h"

namespace platform {

void SendVolumeKey(Runtime& runtime, const std::string& key) {
  for (Scene* s : {&runtime.activeScene(), &runtime.keptScene()}) {
    for (size_t i = 0; i < s->rootCount(); ++i) {
      if (SceneObject* root = s->root(i))
        root->BroadcastMessage("VolumeEvent", MessageArg(key), MessageMode::NotRequired);
    }
  }
}

bool DeviceKeyByName(std::string_view name, DeviceKey& key) {
  struct Named {
    const char* name;
    const char* volume;
    KeyCode code;
  };
  static const Named kKeys[] = {
      {"VolumeUp", "Up", KeyCode::None}, {"VolumeDown", "Down", KeyCode::None}, {"Escape", "", KeyCode::Escape},
      {"Left", "", KeyCode::LeftArrow},  {"Right", "", KeyCode::RightArrow},    {"Up", "", KeyCode::UpArrow},
      {"Down", "", KeyCode::DownArrow},
  };
  // Names must match exactly, case included; when none does, `key` keeps its old contents.
  for (const Named& k : kKeys) {
    if (name == k.name) {
      key.volume = k.volume;
      key.code = k.code;
      return true;
    }
  }
  return false;
}

void PressDeviceKey(Runtime& runtime, const DeviceKey& key) {
  // Volume comes first because the volume keys carry KeyCode::None, which the next check drops.
  if (!key.volume.empty()) {
    SendVolumeKey(runtime, key.volume);
    return;
  }
  if (key.code == KeyCode::None) return;
  InputSystem::Get().Key(key.code, true);
  InputSystem::Get().Key(key.code, false);
}

}  // namespace platform
