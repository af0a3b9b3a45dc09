/*
 * Runs a language list: it marks the chosen button, switches the app's language and shows the
 * language's name on the toggle. Buttons are matched by scene object name, which must equal the
 * language code. A click or Synchronise leads to SetLanguageItem, which changes the language
 * through the settings object, and UpdateLanguageItems then redraws from the stored code.
 * selectedLangCode remembers the last code applied here and stops repeats.
 */
#include "app/settings_language.h"

#include "app/button_resource.h"
#include "app/prefs_defines.h"
#include "app/singleton_settings.h"
#include "app/text_language.h"
#include "platform/l10n/arabic_shaper.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace {

// Upper case of one code point for the scripts language names are written in.
char32_t UpperOf(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  // Latin-1 letters lie 0x20 apart: é (0xE9) becomes É (0xC9). 0xF7 is the division sign, not a
  // letter, and ß (0xDF) lies below the range and stays.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  // The capital of ÿ lies outside Latin-1, so the fixed offset cannot reach it.
  if (c == 0xFF) return 0x178;
  // From here to 0x17E capitals and small letters alternate, but which of them is even changes
  // between the ranges. č (0x10D, odd) becomes 0x10C, while ž (0x17E, even) becomes 0x17D.
  if (c >= 0x100 && c <= 0x137 && (c & 1) != 0) return c - 1;
  if (c >= 0x139 && c <= 0x148 && (c & 1) == 0) return c - 1;
  if (c >= 0x14A && c <= 0x177 && (c & 1) != 0) return c - 1;
  if (c >= 0x179 && c <= 0x17E && (c & 1) == 0) return c - 1;
  // The final sigma (0x3C2) is left out because no letter is assigned 0x20 below it.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  // The second row of small Cyrillic letters lies 0x50 above its capitals: ё (0x451) becomes Ё
  // (0x401).
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

// Writes one to three bytes, so the code point must be below 0x10000. Ÿ (0x178) gives 0xC5 0xB8.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string SettingsLanguage::ToUpper(const std::string& text) {
  std::string out;
  // The mappings keep the number of bytes per letter, so the result is exactly as long as the
  // input.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Only one- and two-byte sequences hold letters with a case mapping here; everything
    // else is copied byte for byte.
    if (lead >= 0xC2 && lead < 0xE0 && i + 1 < text.size() &&
        (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      // Joins five bits of the lead byte with six of the next: 0xC3 0xA9 gives 0xE9 (é), which is
      // written back as 0xC3 0x89 (É).
      const char32_t c = (static_cast<char32_t>(lead & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
      AppendUtf8(out, UpperOf(c));
      i += 2;
    } else {
      // Bytes of longer sequences, such as Korean or Japanese names, and broken sequences pass
      // through here unchanged.
      out += lead < 0x80 ? static_cast<char>(UpperOf(lead)) : text[i];
      ++i;
    }
  }
  return out;
}

bool SettingsLanguage::CheckLanguageItem(const std::string& langCode) const {
  for (const auto& item : buttonResources_Language) {
    const ButtonResource* live = item.get();
    if (live != nullptr && live->IsButtonActived() && live->sceneObject().name() == langCode) return true;
  }
  return false;
}

void SettingsLanguage::SetLanguageItem(const std::string& langCode) {
  // A code without an active button is refused, and the code already applied is ignored so that
  // the language is not changed twice.
  if (!CheckLanguageItem(langCode) || langCode == selectedLangCode) return;
  selectedLangCode = langCode;
  SingletonSettings::getInstance().changeLanguage(langCode);
  // Comes after the change because it reads the code from the preferences, not from langCode.
  UpdateLanguageItems();
}

void SettingsLanguage::UpdateLanguageItems() {
  const std::string code = PrefsDefines::getPrefsLanguageCode();
  for (const auto& item : buttonResources_Language) {
    ButtonResource* live = item.get();
    if (live == nullptr) continue;
    const bool selected = live->sceneObject().name() == code && live->IsButtonActived();
    live->SetImageAcitved(selected);
    live->SetSelectedColor(selected);
  }
  if (platform::Text* toggle = text_toggle_button.get()) {
    // A language button that has not laid itself out yet still holds an Arabic name in reading
    // order; the toggle shows it as the button draws it, reversed and joined.
    std::string name = ToUpper(GetLanguageString(code));
    // Set on every update, so a Latin name clears the direction an Arabic one left behind. The
    // test must see the name before shaping.
    toggle->rightToLeft = TextLanguage::ContainsArabicLetters(name);
    if (toggle->rightToLeft) name = platform::ArabicShaper::Shape(TextLanguage::FixArabText(name));
    toggle->text = std::move(name);
  }
}

// The first button with the name decides, active or not; if it has no text the result is "" and
// the search ends.
std::string SettingsLanguage::GetLanguageString(const std::string& langCode) const {
  for (const auto& item : buttonResources_Language) {
    const ButtonResource* live = item.get();
    if (live == nullptr || live->sceneObject().name() != langCode) continue;
    const platform::Text* first = live->texts.empty() ? nullptr : live->texts.front().get();
    return first != nullptr ? first->text : std::string();
  }
  return "";
}

void SettingsLanguage::OnClick_LanguageItem(platform::Button* button) {
  if (button == nullptr || button->IsDestroyed()) return;
  SetLanguageItem(button->sceneObject().name());
  // Runs even when SetLanguageItem ignored the click, so choosing the current language still
  // refreshes the labels.
  SingletonSettings::getInstance().RefreshTextLanguage();
}

void SettingsLanguage::OnClick_ToggleLanguage() {
  const platform::SceneObject* list = go_Languages.get();
  // A missing list counts as closed, so the toggle then asks to open.
  Toggle_Language(!(list != nullptr && list->activeSelf()));
}

void SettingsLanguage::Toggle_Language(bool bActive) {
  // Synchronised before the list is shown, so it does not open with an outdated selection.
  if (bActive) Synchronise();
  if (platform::SceneObject* list = go_Languages.get()) list->SetActive(bActive);
  // Picture 1 stands for the open list and 0 for the closed one; if the sprite list is too short,
  // the icon keeps its picture.
  const size_t picture = bActive ? 1 : 0;
  platform::Image* icon = icon_toggle_button.get();
  if (icon != nullptr && picture < sprites_icon_toggle_button.size())
    icon->sprite = sprites_icon_toggle_button[picture];
}

// The listener holds references that it tests at click time, since the form or the button may be
// gone by then. Wire each button once, because every call adds another listener.
void SettingsLanguage::WireLanguageButton(platform::Button& button) {
  platform::Ref<SettingsLanguage> self(this);
  platform::Ref<platform::Button> clicked(&button);
  button.onClick.AddListener([self, clicked] {
    if (self && clicked) self->OnClick_LanguageItem(clicked.get());
  });
}

void SettingsLanguage::Synchronise() {
  const std::string code = PrefsDefines::getPrefsLanguageCode();
  if (!code.empty() && CheckLanguageItem(code)) {
    SetLanguageItem(code);
  } else if (platform::Button* fallback = button_LanguageDefault.get()) {
    // Reached when no code is stored or no active button matches it. The default button is clicked
    // by code, so it must have its listener by now for a language to be chosen.
    fallback->onClick.Invoke();
  }
}
