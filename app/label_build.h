#pragma once
// Helpers for scene builders that place localized labels: a text element whose text comes from
// the localization table by key (a `TextLanguage` on it), and the same for the label of a
// button or a toggle. The text is filled from the table at once, so a label reads right even
// before it wakes; a language change relabels it through the settings object.

#include <string>

#include "platform/render/color.h"
#include "platform/ui/input_field.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

class TextLanguage;

namespace LabelBuild {

// Puts a `TextLanguage` with `key` on `text`'s object and shows the key's text now. Returns the
// label (null for a null text).
TextLanguage* Localize(platform::Text* text, const std::string& key);
// A text element showing `key` in the current language (see platform::UiBuild::MakeText).
platform::Text* MakeLabel(platform::Scene& scene, platform::SceneObject* parent, const std::string& name,
                          const std::string& key, int fontSize, platform::Vec2 anchor, platform::Vec2 position,
                          platform::Vec2 size, platform::TextAnchor alignment = platform::TextAnchor::MiddleCenter,
                          platform::Color color = platform::Color::Black());
// A button whose label "Text" shows `key` (see platform::UiBuild::MakeButton).
platform::Button* MakeButton(platform::Scene& scene, platform::SceneObject* parent, const std::string& name,
                             const std::string& key, platform::Vec2 anchor, platform::Vec2 position,
                             platform::Vec2 size, platform::Color background = platform::Color::White(),
                             int fontSize = 40);
// A toggle whose label "Label" shows `key` (see platform::UiBuild::MakeToggle).
platform::Toggle* MakeToggle(platform::Scene& scene, platform::SceneObject* parent, const std::string& name,
                             const std::string& key, platform::Vec2 anchor, platform::Vec2 position,
                             platform::Vec2 size, platform::ToggleGroup* group = nullptr, bool on = false,
                             int fontSize = 40);
// An input field whose placeholder "Placeholder" shows `key` (see platform::UiBuild::MakeInputField).
platform::InputField* MakeInputField(platform::Scene& scene, platform::SceneObject* parent, const std::string& name,
                                     const std::string& key, platform::Vec2 anchor, platform::Vec2 position,
                                     platform::Vec2 size, int fontSize = 40);
// The localized text of `key` in the current language; the key itself when the table lacks it.
std::string TextOf(const std::string& key);
// TextOf as it is drawn where no label lays it out (toasts): Arabic, the language or a text in
// Arabic script, reversed and shaped.
std::string DrawnTextOf(const std::string& key);

}  // namespace LabelBuild
