// Helpers for building UI in code, as scene builders do: a canvas at the reference portrait
// resolution and the usual elements with their parts (a button with its label, a toggle with
// its check mark, an input field with its text and placeholder). Positions and sizes are
// canvas units; `anchor` is both anchors (a fixed-size element) and the pivot is centred.
#pragma once

#include <string>

#include "platform/render/color.h"
#include "platform/render/sprite.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/transform.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace platform {
namespace UiBuild {

// An overlay canvas scaled to `reference` (matching the width).
SceneObject* MakeCanvas(Scene& scene, const std::string& name, Vec2 reference = {1080, 1920}, int sortingOrder = 0);
// An empty element with a rectangle.
SceneObject* MakeRect(Scene& scene, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 position,
                      Vec2 size);
// An element stretched over its parent with insets (left, bottom) and (right, top).
SceneObject* MakeStretched(Scene& scene, SceneObject* parent, const std::string& name, Vec2 insetMin = {0, 0},
                           Vec2 insetMax = {0, 0});
Image* MakeImage(Scene& scene, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size,
                 Color color = Color::White(), SpritePtr sprite = {});
// A text that takes no pointer hits.
Text* MakeText(Scene& scene, SceneObject* parent, const std::string& name, const std::string& text, int fontSize,
               Vec2 anchor, Vec2 position, Vec2 size, TextAnchor alignment = TextAnchor::MiddleCenter,
               Color color = Color::Black());
// A button: an image with a Button and a stretched child text named "Text".
Button* MakeButton(Scene& scene, SceneObject* parent, const std::string& name, const std::string& label, Vec2 anchor,
                   Vec2 position, Vec2 size, Color background = Color::White(), int fontSize = 40);
// A toggle: a background image, a child check mark "Checkmark" and a label "Label".
Toggle* MakeToggle(Scene& scene, SceneObject* parent, const std::string& name, const std::string& label, Vec2 anchor,
                   Vec2 position, Vec2 size, ToggleGroup* group = nullptr, bool on = false, int fontSize = 40);
// An input field: a white image, a child "Text" and a grey child "Placeholder".
InputField* MakeInputField(Scene& scene, SceneObject* parent, const std::string& name, const std::string& placeholder,
                           Vec2 anchor, Vec2 position, Vec2 size, int fontSize = 40);

}  // namespace UiBuild
}  // namespace platform
