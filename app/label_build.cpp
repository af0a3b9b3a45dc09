/*
 * Creates scene elements whose wording follows a localization key. Each Make function has
 * platform::UiBuild create the element with its text already looked up, then hands the text, label
 * or placeholder to Localize, which attaches the components that keep it localized and shaped.
 * TextOf is the lookup they share; DrawnTextOf serves text that has no such label.
 */
#include "app/label_build.h"

#include "app/arabic_text_shaper.h"
#include "app/prefs_defines.h"
#include "app/singleton_settings.h"
#include "app/text_language.h"
#include "platform/l10n/arabic_shaper.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/ui_build.h"

namespace LabelBuild {

std::string TextOf(const std::string& key) {
  // Find gives null for an unknown key, so a missing entry shows up on screen as its own key.
  const std::string* text = SingletonSettings::getInstance().localization().Find(key);
  return text ? *text : key;
}

std::string DrawnTextOf(const std::string& key) {
  const std::string text = TextOf(key);
  // The text is tested as well as the language, because an entry can hold Arabic script while
  // another language is selected.
  const bool arabic = PrefsDefines::IsArabicLanguage() || TextLanguage::ContainsArabicLetters(text);
  return arabic ? platform::ArabicShaper::Shape(TextLanguage::FixArabText(text)) : text;
}

// Call this once per text: the shaper is added only if absent, but a TextLanguage is added on
// every call. The text's alignment must already be final, since it is read once here: UpperLeft
// turns bArabicTextAlign on, MiddleCenter leaves it off.
TextLanguage* Localize(platform::Text* text, const std::string& key) {
  if (!text) return nullptr;
  text->text = TextOf(key);
  // The label's shaper joins Arabic letters and brings digits and Latin runs back into reading
  // order while Arabic is the language.
  if (!text->GetComponent<ArabicTextShaper>()) text->sceneObject().AddComponent<ArabicTextShaper>();
  auto* label = text->sceneObject().AddComponent<TextLanguage>();
  label->KEY = key;
  label->text = platform::Ref<platform::Text>(text);
  // A paragraph (upper left) starts at the right edge in Arabic; a one-line label beside a
  // control keeps its place, and centred and right ones stay.
  label->bArabicTextAlign = text->alignment == platform::TextAnchor::UpperLeft;
  // Translations differ in length while the caller fixes the size of the box, so the text may
  // shrink to fit.
  text->shrinkToFit = true;
  return label;
}

platform::Text* MakeLabel(platform::Scene& scene, platform::SceneObject* parent, const std::string& name,
                          const std::string& key, int fontSize, platform::Vec2 anchor, platform::Vec2 position,
                          platform::Vec2 size, platform::TextAnchor alignment, platform::Color color) {
  platform::Text* text =
      platform::UiBuild::MakeText(scene, parent, name, TextOf(key), fontSize, anchor, position, size, alignment, color);
  Localize(text, key);
  return text;
}

platform::Button* MakeButton(platform::Scene& scene, platform::SceneObject* parent, const std::string& name,
                             const std::string& key, platform::Vec2 anchor, platform::Vec2 position,
                             platform::Vec2 size, platform::Color background, int fontSize) {
  platform::Button* button =
      platform::UiBuild::MakeButton(scene, parent, name, TextOf(key), anchor, position, size, background, fontSize);
  // The child is found by name. If it is not there, the button is still returned with its first
  // text, but has no TextLanguage to relabel it. A child without a Text passes null, which
  // Localize ignores.
  if (platform::SceneObject* label = button->sceneObject().FindChild("Text"))
    Localize(label->GetComponent<platform::Text>(), key);
  return button;
}

platform::Toggle* MakeToggle(platform::Scene& scene, platform::SceneObject* parent, const std::string& name,
                             const std::string& key, platform::Vec2 anchor, platform::Vec2 position,
                             platform::Vec2 size, platform::ToggleGroup* group, bool on, int fontSize) {
  platform::Toggle* toggle =
      platform::UiBuild::MakeToggle(scene, parent, name, TextOf(key), anchor, position, size, group, on, fontSize);
  if (platform::SceneObject* label = toggle->sceneObject().FindChild("Label"))
    Localize(label->GetComponent<platform::Text>(), key);
  return toggle;
}

platform::InputField* MakeInputField(platform::Scene& scene, platform::SceneObject* parent, const std::string& name,
                                     const std::string& key, platform::Vec2 anchor, platform::Vec2 position,
                                     platform::Vec2 size, int fontSize) {
  platform::InputField* field =
      platform::UiBuild::MakeInputField(scene, parent, name, TextOf(key), anchor, position, size, fontSize);
  // Only the hint is localized; what the user types is a separate text and is left alone.
  if (platform::SceneObject* hint = field->sceneObject().FindChild("Placeholder"))
    Localize(hint->GetComponent<platform::Text>(), key);
  return field;
}

}  // namespace LabelBuild
