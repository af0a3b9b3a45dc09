#pragma once
// The settings popup of both measuring scenes and the button that opens it: a menu of Home,
// the tutorial entry and the measuring-mode switch (jig or iris, a scene change through the
// settings object), the language list, and a footer with the app's name, which is also the
// hidden debug switch (three taps) in the jig scene. In the jig scene the popup is the jig
// controller's (its toggle lays the menu out by mode); in the iris scene the base controller's
// (its open and close pause and resume the live preview in Capture).

#include "platform/runtime/scene.h"

class SettingsLanguage;
class UIControl;
namespace platform {
class Button;
class SceneObject;
}  // namespace platform

struct SettingsPopupObjects {
  platform::Button* open = nullptr;         // the settings button, on the canvas in every mode
  platform::SceneObject* popup = nullptr;   // the popup with its blocker; hidden until opened
  platform::SceneObject* footer = nullptr;  // the popup's bottom row (scene-specific entries)
  SettingsLanguage* language = nullptr;     // the language list
};

// Builds the popup on `canvas` for `ui` (a JigUIControl gets the jig wiring). Call it after
// every other panel of the canvas, so the popup lies over them.
SettingsPopupObjects BuildSettingsPopup(platform::Scene& scene, platform::SceneObject* canvas, UIControl& ui);
