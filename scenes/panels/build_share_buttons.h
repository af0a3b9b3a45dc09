#pragma once
// The result screen's actions of both measuring scenes: Save (the screen into the gallery),
// Mail (then shared) and Print (then printed), each reporting its usage event through the
// screen-flow controller; and the view controls: the day/night lens opacity switch and the
// front/back camera switch.

#include "platform/runtime/scene.h"
#include "platform/runtime/transform.h"

class UIControl;
namespace platform {
class Button;
class SceneObject;
}  // namespace platform

// A row "ResultActions" of Save, Mail and Print (each 300 x 120) centred at `position` from
// `anchor` of `parent`.
platform::SceneObject* BuildShareButtons(platform::Scene& scene, platform::SceneObject* parent, UIControl& ui,
                                         platform::Vec2 anchor, platform::Vec2 position);
// Two toggles "DayNight" (Day on at start, Night) of 280 x 80 side by side at `position`.
platform::SceneObject* BuildDayNightSwitch(platform::Scene& scene, platform::SceneObject* parent, UIControl& ui,
                                           platform::Vec2 anchor, platform::Vec2 position);
// The button "Button_SwitchCamera" (240 x 120) that turns to the other camera.
platform::Button* BuildCameraSwitch(platform::Scene& scene, platform::SceneObject* parent, UIControl& ui,
                                    platform::Vec2 anchor, platform::Vec2 position);
