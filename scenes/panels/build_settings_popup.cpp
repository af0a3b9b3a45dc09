/*
 * Builds the settings popup, closed at first, together with the button that opens it, and wires it
 * to one of two kinds of screen flow. Both start from the same parts: menu entries, language list,
 * footer and two mode buttons with the stored mode marked. A cast of the flow then decides the
 * wiring: a JigUIControl gets the popup's parts in its own fields, while another UIControl gets
 * one entry less and a shorter frame. The vertical layout is worked out from a few height
 * constants, so changing one of them moves what lies below it.
 */
#include "scenes/panels/build_settings_popup.h"

#include <string>

#include "app/app_info.h"
#include "app/app_version.h"
#include "app/button_resource.h"
#include "app/label_build.h"
#include "app/language_codes.h"
#include "app/settings_language.h"
#include "app/singleton_settings.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"
#include "scenes/flow/jig_ui_control.h"
#include "scenes/flow/ui_control.h"
#include "scenes/panels/panel_build.h"

namespace {

using platform::Color;
using platform::SceneObject;
using platform::Vec2;
namespace UiBuild = platform::UiBuild;
using namespace PanelBuild;

constexpr float kFrameWidth = 960;
constexpr float kMenuEntryHeight = 160;
constexpr float kMenuTop = -130;
// This is -130 - 3 x 160 - 20 = -630: the language row starts 20 px under a menu of three entries.
constexpr float kLanguageTop = kMenuTop - 3 * kMenuEntryHeight - 20;
// Adds 630 down to the language row, 120 for the row, 20 of gap and 140 for the footer, which
// covers 20 to 140 px above the bottom edge: 910 in all.
constexpr float kFrameHeight = -kLanguageTop + 120 + 20 + 140;

// One menu entry: a row of the menu's height with a wide button labelled `key`.
platform::Button* MenuButton(platform::Scene& scene, SceneObject* menu, const std::string& name,
                             const std::string& key) {
  // The button is wrapped in a row of its own, so an entry is hidden by switching off the button's
  // parent. With the button alone off, the layout would keep a 160 px gap.
  SceneObject* entry = UiBuild::MakeRect(scene, menu, name, kCentre, {0, 0}, {900, kMenuEntryHeight});
  return LabelBuild::MakeButton(scene, entry, "Button", key, kCentre, {0, 0}, {880, 140}, kLight, 48);
}

// The measuring-mode entry: a label and one button per mode whose face shows the chosen one.
SceneObject* ModeEntry(platform::Scene& scene, SceneObject* menu, UIControl& ui) {
  SceneObject* entry = UiBuild::MakeRect(scene, menu, "Menu_AppMode", kCentre, {0, 0}, {900, kMenuEntryHeight});
  LabelBuild::MakeLabel(scene, entry, "Label", "LABEL_MEASURING_MODE", 40, {0, 0.5f}, {170, 0}, {320, 140},
                        platform::TextAnchor::MiddleLeft, Color::White());
  platform::Button* jig =
      LabelBuild::MakeButton(scene, entry, "Button_JigMode", "BTN_JIG_MODE", {1, 0.5f}, {-440, 0}, {260, 120});
  platform::Button* iris =
      LabelBuild::MakeButton(scene, entry, "Button_IrisMode", "BTN_IRIS_MODE", {1, 0.5f}, {-150, 0}, {260, 120});
  // The faces are kept in the flow, where BuildSettingsPopup gives them their sprites later, so
  // this has to run first.
  ui.img_JigMode = jig->GetComponent<platform::Image>();
  ui.img_IrisMode = iris->GetComponent<platform::Image>();
  OnClick(jig, &ui, &UIControl::OnClicked_Settings_JigMode);
  OnClick(iris, &ui, &UIControl::OnClicked_Settings_IrisMode);
  return entry;
}

// The language list: the toggle showing the current language and the folded list of buttons.
SettingsLanguage* BuildLanguageList(platform::Scene& scene, SceneObject* place) {
  auto* list = place->AddComponent<SettingsLanguage>();
  LabelBuild::MakeLabel(scene, place, "Label", "LABEL_LANGUAGE", 40, {0, 0.5f}, {170, 0}, {320, 110},
                        platform::TextAnchor::MiddleLeft, Color::White());
  platform::Button* toggle =
      UiBuild::MakeButton(scene, place, "Toggle_Language", "", {1, 0.5f}, {-300, 0}, {580, 110}, kLight, 40);
  // The label is found by its name, so the button's text child has to be called Text.
  list->text_toggle_button = toggle->sceneObject().FindChild("Text")->GetComponent<platform::Text>();
  platform::Image* icon = UiBuild::MakeImage(scene, &toggle->sceneObject(), "Icon", {1, 0.5f}, {-45, 0}, {48, 48},
                                             Color::Black(), ArrowSprite(false));
  // Presses on the arrow go through to the toggle under it.
  icon->raycastTarget = false;
  list->icon_toggle_button = icon;
  // Index 0 goes with the folded list, which is how the list starts.
  list->sprites_icon_toggle_button = {ArrowSprite(false), ArrowSprite(true)};
  OnClick(toggle, list, &SettingsLanguage::OnClick_ToggleLanguage);

  // Rows low enough that the unfolded list ends above the screen's bottom edge even when the
  // popup shows all three menu entries (result screen).
  constexpr int kRows = static_cast<int>((kLanguageCodeCount + 2) / 3);
  constexpr float kRowHeight = 62;
  constexpr float kRowGap = 6;
  // The row count is rounded up: 7 codes would give (7 + 2) / 3 = 3 rows, and the list would be 3
  // x 62 + 2 x 6 + 20 = 218 px high.
  SceneObject* buttons = MakeTopRect(scene, place, "Languages", {0.5f, 0}, {0, -10},
                                     {900, kRows * kRowHeight + (kRows - 1) * kRowGap + 20});
  buttons->AddComponent<platform::Image>()->color = kPopup;
  auto* grid = buttons->AddComponent<platform::GridLayoutGroup>();
  // Three 290 px cells, two gaps of 10 and 5 px of padding on each side fill the 900 px exactly.
  grid->cellSize = {290, kRowHeight};
  grid->spacing = {10, kRowGap};
  grid->padding = {5, 5, 10, 10};
  grid->constraint = platform::GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 3;
  list->go_Languages = buttons->ref();
  const platform::SpritePtr check = CheckSprite();
  for (const char* code : kLanguageCodes) {
    // The code is both the object's name and the end of the label's key, so EN is labelled by
    // LANGUAGE_EN and a new code needs such a key too.
    platform::Button* button = LabelBuild::MakeButton(scene, buttons, code, std::string("LANGUAGE_") + code, kCentre,
                                                      {0, 0}, {290, kRowHeight}, Color(1, 1, 1, 0.12f), 28);
    auto* skin = button->sceneObject().AddComponent<ButtonResource>();
    skin->button = button;
    skin->texts = {button->sceneObject().FindChild("Text")->GetComponent<platform::Text>()};
    skin->texts.front()->horizontalOverflow = platform::HorizontalWrapMode::Overflow;  // a long name shrinks
    // Index 0 is the plain look and 1 the selected one, for the text and the check mark alike.
    skin->colors_text = {Color::White(), kSelected};
    platform::Image* mark =
        UiBuild::MakeImage(scene, &button->sceneObject(), "Check", {0, 0.5f}, {26, 0}, {36, 36}, kSelected, check);
    mark->raycastTarget = false;
    mark->sceneObject().SetActive(false);
    skin->images = {mark};
    skin->colors_image = {Color::White(), kSelected};
    list->buttonResources_Language.push_back(skin);
    list->WireLanguageButton(*button);
    // Compared as a std::string because == on two char pointers would compare addresses, not
    // letters.
    if (std::string(code) == "EN") list->button_LanguageDefault = button;
  }
  buttons->SetActive(false);
  return list;
}

}  // namespace

SettingsPopupObjects BuildSettingsPopup(platform::Scene& scene, SceneObject* canvas, UIControl& ui) {
  SettingsPopupObjects made;
  // Null for a flow that is not a JigUIControl; the branch near the end depends on it.
  auto* jig = dynamic_cast<JigUIControl*>(&ui);

  // Placed outside the popup, so it stays while the popup is off. Its 96 px height around -290
  // covers 242 to 338 px below the top.
  made.open = LabelBuild::MakeButton(scene, canvas, "Button_Settings", "BTN_SETTINGS", {0, 1}, {120, -290}, {200, 96},
                                     kLight, 36);

  SceneObject* popup = UiBuild::MakeStretched(scene, canvas, "Panel_Settings");
  made.popup = popup;
  SceneObject* block = MakeBlocker(scene, popup, "Block");
  SceneObject* frame = MakeTopRect(scene, popup, "Frame", kTop, {0, -200}, {kFrameWidth, kFrameHeight});
  frame->AddComponent<platform::Image>()->color = kPopup;
  LabelBuild::MakeLabel(scene, frame, "Title", "TITLE_SETTINGS", 52, kTop, {0, -65}, {600, 90},
                        platform::TextAnchor::MiddleCenter, Color::White());
  platform::Button* close =
      LabelBuild::MakeButton(scene, frame, "Button_Close", "BTN_CLOSE", {1, 1}, {-110, -65}, {180, 90}, kLight, 36);

  SceneObject* menu = MakeTopRect(scene, frame, "Menu", kTop, {0, kMenuTop}, {900, 3 * kMenuEntryHeight});
  menu->AddComponent<platform::VerticalLayoutGroup>();
  platform::Button* home = MenuButton(scene, menu, "Menu_Home", "BTN_HOME");
  platform::Button* tutorial = MenuButton(scene, menu, "Menu_Tutorial", "BTN_TUTORIAL");
  SceneObject* mode = ModeEntry(scene, menu, ui);

  // The footer hangs from the frame's bottom edge, so it follows a shorter frame.
  made.footer = UiBuild::MakeRect(scene, frame, "Footer", kBottom, {0, 80}, {900, 120});
  platform::Button* about = UiBuild::MakeButton(scene, made.footer, "Button_About", AppInfo::productName(), {0, 0.5f},
                                                {170, 16}, {320, 72}, Color(0, 0, 0, 0), 36);
  about->sceneObject().FindChild("Text")->GetComponent<platform::Text>()->color = Color(1, 1, 1, 0.6f);
  // The version text under the product name.
  platform::Text* version = UiBuild::MakeText(scene, made.footer, "Text_Version", "", 26, {0, 0.5f}, {170, -38},
                                              {320, 36}, platform::TextAnchor::MiddleCenter, Color(1, 1, 1, 0.6f));
  version->raycastTarget = false;
  version->sceneObject().AddComponent<AppVersion>();

  // Built after the footer: the unfolded list lies over it.
  SceneObject* language = MakeTopRect(scene, frame, "Language", kTop, {0, kLanguageTop}, {900, 120});
  made.language = BuildLanguageList(scene, language);

  // Faces of the measuring-mode buttons: sprite 0 not chosen, 1 chosen (the stored mode).
  const platform::SpritePtr normal = FaceSprite("mode_not_chosen", kLight);
  const platform::SpritePtr chosen = FaceSprite("mode_chosen", kSelected);
  ui.sprites_jig_mode = {normal, chosen};
  ui.sprites_iris_mode = {normal, chosen};
  const bool iris = SingletonSettings::getInstance().isIrisAppMode();
  // The tint becomes white so that the sprites, which carry the colours, show unchanged.
  ui.img_JigMode->color = ui.img_IrisMode->color = Color::White();
  ui.img_JigMode->sprite = iris ? normal : chosen;
  ui.img_IrisMode->sprite = iris ? chosen : normal;

  if (jig) {
    jig->go_settings_popup = popup->ref();
    jig->go_settings_block = block->ref();
    jig->rt_settings_popup = platform::RectOf(frame);
    jig->rt_settings_menu = platform::RectOf(menu);
    // These are the rows, not the buttons, in the order they have in the menu.
    jig->gos_settings_menu = {home->sceneObject().parent()->ref(), tutorial->sceneObject().parent()->ref(),
                              mode->ref()};
    jig->settingsLanguage = made.language;
    jig->rt_settings_language = platform::RectOf(language);
    OnClick(made.open, jig, &JigUIControl::OnClicked_Toggle_Settings);
    OnClick(close, jig, &JigUIControl::OnClicked_Toggle_Settings);
    OnClick(home, jig, &JigUIControl::OnClicked_Home);
    OnClick(tutorial, jig, &JigUIControl::OnClicked_Tutorial);
    OnClick(about, jig, &JigUIControl::OnClicked_Debug);
  } else {
    ui.go_panelSettings = popup->ref();
    OnClick(made.open, &ui, &UIControl::OnClicked_Settings);
    OnClick(close, &ui, &UIControl::OnClicked_Settings_Close);
    // This click does two things, so it takes a function instead of one method: go home and close
    // the popup.
    OnClickDo(home, &ui, [](UIControl& c) {
      c.Home();
      c.OnClicked_Settings_Close();
    });
    // The tutorial belongs to the jig scene: two entries, the rest one entry higher.
    tutorial->sceneObject().parent()->SetActive(false);
    // One entry less takes 160 px out of the layout: the menu goes from 480 to 320, the language
    // row from -630 to -470 and the frame from 910 to 750.
    platform::RectOf(menu)->SetSizeDelta({900, 2 * kMenuEntryHeight});
    platform::RectOf(language)->SetAnchoredPosition({0, kLanguageTop + kMenuEntryHeight});
    platform::RectOf(frame)->SetSizeDelta({kFrameWidth, kFrameHeight - kMenuEntryHeight});
  }
  popup->SetActive(false);
  return made;
}
