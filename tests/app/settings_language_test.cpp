/*
 * Tests the language list of the settings popup and the skinned buttons it is made of. Activating
 * the popup lets the selector look up the stored code among its buttons, or fire the default
 * button if none fits. The choice then goes to the preferences, the localization table, the
 * highlighting of the buttons and the text of the toggle button. Tests prepare the preferences
 * while the popup is inactive, because the selection happens on activation. The last tests use a
 * skinned button alone and check how its lists of colours and sprites are applied.
 */
#include "app/settings_language.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/button_resource.h"
#include "app/singleton_settings.h"
#include "app/text_language.h"
#include "platform/prefs/preference_store_memory.h"
#include "platform/runtime/headless_host.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace {

using platform::Color;
using platform::HeadlessHost;
using platform::Image;
using platform::SceneObject;
using platform::SpritePtr;
using platform::Text;

// One instance for the whole process; the fixture's SetUp loads its small table into it.
SingletonSettings& Settings() {
  return SingletonSettings::getInstance();
}

// The name is what the tests compare, so the picture itself can stay tiny.
SpritePtr MakeSprite(const std::string& name) {
  SpritePtr sprite = platform::Sprite::Create(platform::Texture::Create(4, 4));
  sprite->name = name;
  return sprite;
}

const Color kNormal{0.2f, 0.2f, 0.2f, 1.0f};
const Color kSelected{0.0f, 0.5f, 1.0f, 1.0f};

// A skinned button: background image with the button, a check-mark image and a text.
ButtonResource* MakeSkinnedButton(HeadlessHost& host, SceneObject* parent, const std::string& name,
                                  const std::string& label) {
  // Without a parent the button stands at the top of the scene, as the ButtonResource tests use
  // it.
  SceneObject* object = host.runtime().CreateObject(name, parent);
  auto* background = object->AddComponent<Image>();
  auto* button = object->AddComponent<platform::Button>();
  // The check mark has its own object, so it can be hidden while the button stays visible.
  SceneObject* check = host.runtime().CreateObject("Check", object);
  auto* checkImage = check->AddComponent<Image>();
  SceneObject* textObject = host.runtime().CreateObject("Text", object);
  auto* text = textObject->AddComponent<Text>();
  text->text = label;

  auto* skin = object->AddComponent<ButtonResource>();
  skin->button = platform::Ref<platform::Button>(button);
  skin->images.emplace_back(checkImage);
  skin->imagesBg.emplace_back(background);
  skin->texts.emplace_back(text);
  // In the colour and sprite lists entry 0 is the normal look and entry 1 the selected one.
  skin->colors_image = {kNormal, kSelected};
  skin->colors_imageBg = {Color::White(), kSelected};
  skin->colors_text = {kNormal, kSelected};
  skin->sprites = {MakeSprite("check"), MakeSprite("check_on")};
  skin->spritesBg = {MakeSprite("bg"), MakeSprite("bg_on")};
  return skin;
}

// A settings popup with a language list, three language buttons and a toggle button, over a memory
// store.
class SettingsLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(Settings().localization().LoadText("KEY\tEN\tDE\tFR\nTITLE\tMeasure\tMessen\tMesurer\n"), 0);
    popup = host.runtime().CreateObject("Settings");
    // Inactive before the selector is added, so that the selector wakes only after it is wired and
    // the test has set its preferences.
    popup->SetActive(false);
    // A separate object below the popup, so the list can be folded on its own.
    list = host.runtime().CreateObject("Languages", popup);
    SceneObject* toggleObject = host.runtime().CreateObject("Toggle", popup);
    toggleIcon = toggleObject->AddComponent<Image>();
    toggleText = host.runtime().CreateObject("Label", toggleObject)->AddComponent<Text>();

    // The French name is split because a hex escape takes in following hex digits, and the "a"
    // after \xA7 is one.
    for (const auto& [code, name] : std::vector<std::pair<std::string, std::string>>{{"EN", "English"},
                                                                                     {"DE", "Deutsch"},
                                                                                     {"FR",
                                                                                      "Fran\xC3\xA7"
                                                                                      "ais"}}) {
      skins.push_back(MakeSkinnedButton(host, list, code, name));
    }
    AddSelector();
  }

  // A new language list over the buttons, as each new settings popup brings (not yet awake
  // while the popup is inactive). The EN button is the default.
  void AddSelector() {
    if (selector != nullptr) host.runtime().Destroy(selector);
    selector = popup->AddComponent<SettingsLanguage>();
    selector->icon_toggle_button = platform::Ref<Image>(toggleIcon);
    selector->sprites_icon_toggle_button = {MakeSprite("folded"), MakeSprite("shown")};
    selector->text_toggle_button = platform::Ref<Text>(toggleText);
    selector->go_Languages = list->ref();
    // The buttons outlive the selector they were wired to. Without this a click would also reach
    // the listeners of the replaced one.
    for (ButtonResource* skin : skins) {
      skin->button->onClick.RemoveAllListeners();
      selector->buttonResources_Language.emplace_back(skin);
      selector->WireLanguageButton(*skin->button);
    }
    // Fired on activation when no visible button carries the stored code.
    selector->button_LanguageDefault = skins[0]->button;
  }

  // Finds a button by its object name, which is the language code; an unknown code gives nullptr.
  ButtonResource* Skin(const std::string& code) {
    for (ButtonResource* skin : skins) {
      if (skin->sceneObject().name() == code) return skin;
    }
    return nullptr;
  }

  // The selected language as the list shows it: check marks and highlight colours.
  std::vector<std::string> Highlighted() {
    // Check mark and text colour have to agree on every button, and a mismatch fails the test. The
    // tests expect exactly one code in the result.
    std::vector<std::string> codes;
    for (ButtonResource* skin : skins) {
      const bool check = skin->images[0]->sceneObject().activeSelf();
      const bool coloured = skin->texts[0]->color == kSelected;
      EXPECT_EQ(check, coloured) << skin->sceneObject().name();
      if (check) codes.push_back(skin->sceneObject().name());
    }
    return codes;
  }

  // The host takes the store's address, so the store is declared first and destroyed last.
  platform::MemoryPreferenceStore store;
  HeadlessHost host{&store};
  SceneObject* popup = nullptr;
  SceneObject* list = nullptr;
  Image* toggleIcon = nullptr;
  Text* toggleText = nullptr;
  SettingsLanguage* selector = nullptr;
  std::vector<ButtonResource*> skins;
};

// The stored code is used if a visible button has it. With "KR" stored there is no such button, so
// the default fires and the store holds "EN" afterwards; a hidden French button gives the same
// result.
TEST_F(SettingsLanguageTest, ActivationSelectsTheStoredLanguageOrFiresTheDefaultButton) {
  const struct {
    const char* stored;  // nullptr: none stored
    bool hideFrench;
    const char* selected;
    const char* toggle;
  } cases[] = {
      {nullptr, false, "EN", "ENGLISH"},
      {"", false, "EN", "ENGLISH"},
      {"KR", false, "EN", "ENGLISH"},  // no button for the stored code
      {"DE", false, "DE", "DEUTSCH"},
      {"FR", false, "FR",
       "FRAN\xC3\x87"
       "AIS"},
      {"FR", true, "EN", "ENGLISH"},  // a hidden button is never selected
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "none");
    // Removes the choice that the previous row stored.
    store.DeleteAll();
    if (c.stored != nullptr) store.SetString("LANGUAGE_CODE", c.stored);
    Skin("FR")->sceneObject().SetActive(!c.hideFrench);
    // Activation wakes the selector and makes the selection, so the stored code and the hidden
    // button have to be set before.
    popup->SetActive(true);
    EXPECT_EQ(selector->selectedLanguageCode(), c.selected);
    EXPECT_EQ(store.GetString("LANGUAGE_CODE"), c.selected);
    EXPECT_EQ(Settings().localization().Language(), c.selected);
    EXPECT_EQ(Highlighted(), std::vector<std::string>{c.selected});
    EXPECT_EQ(toggleText->text, c.toggle);
    popup->SetActive(false);
    // The next row needs a selector that has not been awake yet.
    AddSelector();
  }
  // Names come from the button texts. The French button is still hidden from the last row and the
  // new selector is not awake, yet the name is found; a code without a button gives an empty text.
  EXPECT_EQ(selector->GetLanguageString("FR"),
            "Fran\xC3\xA7"
            "ais");
  EXPECT_EQ(selector->GetLanguageString("KR"), "");
}

TEST_F(SettingsLanguageTest, ClickingALanguageSwitchesAndClickingItAgainOnlyRefreshesLabels) {
  SceneObject* labelObject = host.runtime().CreateObject("Title");
  // Kept inactive until KEY is set, so that the text component wakes with its key already known.
  labelObject->SetActive(false);
  labelObject->AddComponent<platform::RectTransform>();
  auto* title = labelObject->AddComponent<Text>();
  labelObject->AddComponent<TextLanguage>()->KEY = "TITLE";
  labelObject->SetActive(true);

  popup->SetActive(true);
  ASSERT_EQ(selector->selectedLanguageCode(), "EN");
  Skin("DE")->button->Press();
  EXPECT_EQ(store.GetString("LANGUAGE_CODE"), "DE");
  EXPECT_EQ(title->text, "Messen");
  EXPECT_EQ(Highlighted(), std::vector<std::string>{"DE"});
  EXPECT_EQ(toggleText->text, "DEUTSCH");

  // The second click on the same language must store nothing, so the count is compared with this
  // one. The stale title shows that the labels are still refreshed.
  const int saves = store.SaveCount();
  title->text = "stale";
  Skin("DE")->button->Press();
  EXPECT_EQ(store.SaveCount(), saves);  // nothing stored again
  EXPECT_EQ(title->text, "Messen");     // but every label re-applied
}

// Folding hides the list object, not the single buttons, so a button in a folded list can still be
// selected, unlike one that is hidden itself.
TEST_F(SettingsLanguageTest, TheToggleFoldsTheListAndAFoldedListKeepsItsSelection) {
  store.SetString("LANGUAGE_CODE", "DE");
  list->SetActive(false);
  popup->SetActive(true);
  EXPECT_EQ(selector->selectedLanguageCode(), "DE");  // buttons of a folded list still count

  // The icon follows the new state: entry 0 of its sprites belongs to the folded list, entry 1 to
  // the shown one.
  selector->OnClick_ToggleLanguage();
  EXPECT_TRUE(list->activeSelf());
  EXPECT_EQ(toggleIcon->sprite->name, "shown");
  selector->OnClick_ToggleLanguage();
  EXPECT_FALSE(list->activeSelf());
  EXPECT_EQ(toggleIcon->sprite->name, "folded");
}

// Works on characters, not on single bytes. For Cyrillic the first byte changes too: D1 80 becomes
// D0 A0. Characters without an upper case, such as the euro sign and Arabic letters, pass through
// unchanged.
TEST(SettingsLanguage, UpperCasesLanguageNames) {
  const struct {
    std::string name;
    std::string upper;
  } cases[] = {
      {"English", "ENGLISH"},
      {"Fran\xC3\xA7"
       "ais",
       "FRAN\xC3\x87"
       "AIS"},
      {"\xC4\x8D"
       "e\xC5\xA1tina",
       "\xC4\x8C"
       "E\xC5\xA0TINA"},                                         // čeština
      {"\xD1\x80\xD1\x83\xD1\x81", "\xD0\xA0\xD0\xA3\xD0\xA1"},  // рус
      {"\xE2\x82\xAC 1", "\xE2\x82\xAC 1"},                      // € kept
      {"\xD8\xB9\xD8\xB1\xD8\xA8", "\xD8\xB9\xD8\xB1\xD8\xA8"},  // Arabic has no case
  };
  for (const auto& c : cases) EXPECT_EQ(SettingsLanguage::ToUpper(c.name), c.upper) << c.name;
}

// Goes through the calls on one button in sequence, so later checks build on the state left by
// earlier ones.
TEST(ButtonResource, SkinStatesSetPicturesColoursStyleAndAlpha) {
  HeadlessHost host;
  ButtonResource* skin = MakeSkinnedButton(host, nullptr, "Value", "12.5");
  Image* check = skin->images[0].get();
  Image* background = skin->imagesBg[0].get();
  Text* text = skin->texts[0].get();

  const struct {
    bool selected;
    const char* sprite;
    const char* spriteBg;
    Color color;
    Color colorBg;
  } states[] = {
      {true, "check_on", "bg_on", kSelected, kSelected},
      {false, "check", "bg", kNormal, Color::White()},
  };
  // Selected comes first and normal last, so the alpha checks below start from the normal colour.
  for (const auto& s : states) {
    skin->SetSelectedButton(s.selected);
    EXPECT_EQ(check->sprite->name, s.sprite);
    EXPECT_EQ(background->sprite->name, s.spriteBg);
    EXPECT_EQ(check->color, s.color);
    EXPECT_EQ(background->color, s.colorBg);
    EXPECT_EQ(text->color, s.color);
  }

  skin->SetBoldText(true);
  EXPECT_EQ(text->fontStyle, platform::FontStyle::Bold);
  skin->SetBoldText(false);
  EXPECT_EQ(text->fontStyle, platform::FontStyle::Normal);

  // The flag picks the sprite, but the colour keeps its red, green and blue and takes just the new
  // alpha: 0.2, 0.2, 0.2 with alpha 0.25. The last colour set is remembered.
  skin->SetSelectedSpriteAlpha(true, 0.25f);
  EXPECT_EQ(check->sprite->name, "check_on");
  EXPECT_EQ(check->color, (Color{kNormal.r, kNormal.g, kNormal.b, 0.25f}));
  EXPECT_EQ(skin->lastColor(), check->color);
  skin->SetSelectedTextsAlpha(0.5f);
  EXPECT_FLOAT_EQ(text->color.a, 0.5f);
  EXPECT_FLOAT_EQ(text->color.b, kNormal.b);

  // Hiding the check mark does not make the button count as inactive; that depends on the button's
  // own object, which is switched off at the end.
  skin->SetImageAcitved(false);
  EXPECT_FALSE(check->sceneObject().activeSelf());
  EXPECT_TRUE(skin->IsButtonActived());
  skin->SetEnabledButton(false);
  EXPECT_FALSE(skin->button->enabled());
  skin->sceneObject().SetActive(false);
  EXPECT_FALSE(skin->IsButtonActived());
}

// A state whose entry is missing leaves the element as it was, so a skin may fill in only some of
// its lists.
TEST(ButtonResource, EmptyOrShortListsAndMissingElementsChangeNothing) {
  HeadlessHost host;
  ButtonResource* skin = MakeSkinnedButton(host, nullptr, "Value", "1");
  Image* check = skin->images[0].get();
  skin->SetSelectedButton(false);
  // The selected state needs entry 1, and this list ends at entry 0, so the normal colour stays.
  // The sprite list is emptied with the same effect.
  skin->colors_image = {kNormal};  // no selected entry
  skin->sprites.clear();
  skin->SetSelectedButton(true);
  EXPECT_EQ(check->color, kNormal);
  EXPECT_EQ(check->sprite->name, "check");
  // Without a sprite to set, the alpha is not applied either and stays at 1.
  skin->SetSelectedSpriteAlpha(true, 0.0f);
  EXPECT_FLOAT_EQ(check->color.a, 1.0f);

  // The skin still holds a reference to the destroyed image, so the calls below have to notice
  // that it is gone.
  host.runtime().Destroy(&check->sceneObject());
  skin->button.Reset();
  skin->SetSelectedButton(true);  // the destroyed image and the absent button are skipped
  skin->SetImageAcitved(true);
  skin->SetEnabledButton(true);
  // Without a button the answer is false, although the object itself is still active.
  EXPECT_FALSE(skin->IsButtonActived());
}

}  // namespace
