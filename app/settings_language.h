#pragma once
// The language list of the settings popup: a toggle button showing the current language's
// name, upper-cased, that folds a list of language buttons in and out. Each language button
// carries a ButtonResource and is named after the language code it selects ("EN", "BE_FR",
// ...). Choosing one stores the code, switches the localization table, sends the language
// notice and re-applies every localized label. Each activation re-synchronises the list with
// the stored code, or fires the default button when the stored code has no active button.

#include <string>
#include <vector>

#include "platform/render/sprite.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"

namespace platform {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace platform
class ButtonResource;

class SettingsLanguage : public platform::Component {
 public:
  // ---- set by the scene ----
  platform::Ref<platform::Image> icon_toggle_button;                    // icon of the toggle button
  std::vector<platform::SpritePtr> sprites_icon_toggle_button;          // [0] folded in, [1] shown
  platform::Ref<platform::Text> text_toggle_button;                     // the current language's name
  platform::Ref<platform::SceneObject> go_Languages;                    // the list of language buttons
  platform::Ref<platform::Button> button_LanguageDefault;               // selects the default language
  std::vector<platform::Ref<ButtonResource>> buttonResources_Language;  // named by code

  // True when an active language button is named `langCode`.
  bool CheckLanguageItem(const std::string& langCode) const;
  // Selects `langCode` when an active button has it and it is not the last selection:
  // changeLanguage, then UpdateLanguageItems. Nothing otherwise.
  void SetLanguageItem(const std::string& langCode);
  // Highlights the active button of the stored code, unmarks the others and shows that
  // language's name upper-cased on the toggle.
  void UpdateLanguageItems();
  // Text of the first text of the first language button named `langCode`, active or not;
  // "" when there is none.
  std::string GetLanguageString(const std::string& langCode) const;
  // Click of a language button: selects its object's name and re-applies every label, even
  // when the language did not change.
  void OnClick_LanguageItem(platform::Button* button);
  // Click of the toggle: folds the list in when shown, out when folded.
  void OnClick_ToggleLanguage();
  // Shows (after re-synchronising) or hides the list and sets the toggle's icon.
  void Toggle_Language(bool bActive);
  // Scene wiring: `button`'s click calls OnClick_LanguageItem(button) while both live.
  void WireLanguageButton(platform::Button& button);

  // The code this list last selected; "" until its first selection.
  const std::string& selectedLanguageCode() const { return selectedLangCode; }
  // Upper case of a UTF-8 text (ASCII, Latin, Greek and Cyrillic letters; others unchanged).
  static std::string ToUpper(const std::string& text);

 protected:
  void OnEnable() override { Synchronise(); }

 private:
  void Synchronise();
  std::string selectedLangCode;
};
