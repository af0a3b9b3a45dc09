// The device's keys as the hosts send them to the app, shared by the desktop window and the
// headless runner's scripted input: the volume keys reach the scenes as the "VolumeEvent"
// notice ("Up" or "Down") the app's Android part sends, the back key (Escape) and the arrow
// keys go into the input queue as key presses.
#pragma once

#include <string>
#include <string_view>

#include "platform/input/input.h"

namespace platform {

class Runtime;

// Sends "VolumeEvent" with `key` ("Up" or "Down") to every object of the active and the kept
// scene that answers it.
void SendVolumeKey(Runtime& runtime, const std::string& key);

// A key by its script name: "VolumeUp", "VolumeDown", "Escape", "Left", "Right", "Up", "Down".
struct DeviceKey {
  std::string volume;            // "Up" / "Down" for a volume key, else ""
  KeyCode code = KeyCode::None;  // the key pressed for the others
};
// The key of a name; false for a name that is none of them.
bool DeviceKeyByName(std::string_view name, DeviceKey& key);
// Presses a key once: a volume key is sent at once, the others go down now and up at the
// next frame's input step (the input queue holds the release back a frame).
void PressDeviceKey(Runtime& runtime, const DeviceKey& key);

}  // namespace platform
