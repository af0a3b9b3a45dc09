/*
 * Builds a camera, a canvas and three stretched panels under it, of which only the splash starts
 * active; the terms and language panels are switched off as soon as they are made. Small helpers
 * create the panels, titles, paragraphs and buttons, and Build keeps the pointers it needs for
 * wiring. AuthManager and AuthLogoAnimation come last, because their fields refer to objects built
 * before them, and each holds the other. The two continue buttons call AuthManager, while the
 * language buttons are wired to the SettingsLanguage on the language panel.
 */
#include "app/startup/start_up_scene.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/app_version.h"
#include "app/button_resource.h"
#include "app/label_build.h"
#include "app/language_codes.h"
#include "app/settings_language.h"
#include "app/startup/auth_logo_animation.h"
#include "app/startup/auth_manager.h"
#include "app/startup/company_logo_index.h"
#include "app/startup/company_logos.h"
#include "platform/render/camera.h"
#include "platform/render/texture.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"

namespace {

using platform::Color;
using platform::SceneObject;
using platform::Vec2;
namespace UiBuild = platform::UiBuild;

const Vec2 kCentre{0.5f, 0.5f};
const Color kInk{0.12f, 0.16f, 0.22f, 1.0f};
const Color kAccent{0.10f, 0.45f, 0.80f, 1.0f};
// Matches the pressed plate in Build, which is given in bytes: 0.60 * 255 = 153 for green. Change
// both together.
const Color kPressed{0.55f, 0.60f, 0.66f, 1.0f};

SceneObject* Panel(platform::Scene& scene, SceneObject* parent, const std::string& name, Color color) {
  SceneObject* panel = UiBuild::MakeStretched(scene, parent, name);
  panel->AddComponent<platform::Image>()->color = color;
  return panel;
}

// A localized title of a panel.
void Title(platform::Scene& scene, SceneObject* parent, const std::string& key, float y) {
  LabelBuild::MakeLabel(scene, parent, "Title", key, 64, kCentre, {0, y}, {960, 100},
                        platform::TextAnchor::MiddleCenter, kInk)
      ->fontStyle = platform::FontStyle::Bold;
}

// A localized paragraph of the terms.
platform::Text* Paragraph(platform::Scene& scene, SceneObject* parent, const std::string& name, const std::string& key,
                          Vec2 position, Vec2 size, int fontSize = 40) {
  platform::Text* t = LabelBuild::MakeLabel(scene, parent, name, key, fontSize, kCentre, position, size,
                                            platform::TextAnchor::UpperLeft, kInk);
  t->lineSpacing = 1.2f;
  t->resizeTextForBestFit = true;  // longer languages shrink to the page
  t->resizeTextMinSize = 24;
  // The upper limit is the nominal size, so best fit can shrink a paragraph from 40 down to 24 but
  // never enlarges a short one.
  t->resizeTextMaxSize = fontSize;
  return t;
}

// A continue button: a plate image with a button and a localized label; returns the button.
platform::Button* ContinueButton(platform::Scene& scene, SceneObject* parent, const std::string& name, Vec2 position) {
  // The button has the same 640 x 150 size as the pressed plate made in Build, so exchanging the
  // sprite does not stretch it.
  platform::Button* button =
      LabelBuild::MakeButton(scene, parent, name, "BTN_CONTINUE", kCentre, position, {640, 150}, kAccent, 52);
  if (auto* label = button->sceneObject().GetComponentInChildren<platform::Text>(true)) label->color = Color::White();
  return button;
}

// The language list: every language of the app in three columns, each button named after its
// code and labelled with the language's own name.
void BuildLanguageList(platform::Scene& scene, SceneObject* panel) {
  constexpr int kColumns = 3;
  constexpr float kCellWidth = 330, kCellHeight = 86, kGap = 12;
  // Rounds up so that a partly filled last row still counts: 10 codes give (10 + 2) / 3 = 4 rows.
  constexpr int kRows = static_cast<int>((kLanguageCodeCount + kColumns - 1) / kColumns);
  // One gap is taken off because none follows the last row: 4 rows give 4 * 98 - 12 = 380.
  const float height = kRows * (kCellHeight + kGap) - kGap;
  SceneObject* list =
      UiBuild::MakeRect(scene, panel, "Languages", kCentre, {0, 40}, {kColumns * (kCellWidth + kGap) - kGap, height});
  auto* selector = panel->AddComponent<SettingsLanguage>();
  selector->go_Languages = list->ref();
  for (size_t i = 0; i < kLanguageCodeCount; ++i) {
    // Columns 0, 1 and 2 become -1, 0 and 1, giving x = -342, 0 and 342 around the list's centre.
    // The 1.0f is the middle column, so it has to change along with kColumns.
    const float x = (static_cast<float>(i % kColumns) - 1.0f) * (kCellWidth + kGap);
    // Rows run downwards from the top edge. The integer division i / kColumns happens before the
    // cast and yields a whole row; with a height of 380 the rows lie at y = 147, 49, -49 and -147.
    const float y = height / 2 - kCellHeight / 2 - static_cast<float>(i / kColumns) * (kCellHeight + kGap);
    const std::string code = kLanguageCodes[i];
    platform::Button* button = LabelBuild::MakeButton(scene, list, code, "LANGUAGE_" + code, kCentre, {x, y},
                                                      {kCellWidth, kCellHeight}, Color::White(), 34);
    if (auto* label = button->sceneObject().GetComponentInChildren<platform::Text>(true)) {
      label->horizontalOverflow = platform::HorizontalWrapMode::Overflow;  // a long name shrinks to one line
      label->resizeTextForBestFit = true;
      label->resizeTextMinSize = 20;
      label->resizeTextMaxSize = 34;
    }
    auto* skin = button->sceneObject().AddComponent<ButtonResource>();
    skin->button = button;
    skin->imagesBg.emplace_back(button->GetComponent<platform::Image>());
    if (auto* label = button->sceneObject().GetComponentInChildren<platform::Text>(true))
      skin->texts.emplace_back(label);
    // The two colour lists pair up by index: entry 0 is a pale plate with dark text, entry 1 the
    // accent plate with white text. Keep their order the same.
    skin->colors_imageBg = {Color(0.93f, 0.94f, 0.96f, 1), kAccent};
    skin->colors_text = {kInk, Color::White()};
    // Skins are appended in the order of kLanguageCodes, so a skin's index here is also the index
    // of its language code.
    selector->buttonResources_Language.emplace_back(skin);
    selector->WireLanguageButton(*button);
    // The first code in kLanguageCodes supplies the default button, so reordering that table
    // changes the default.
    if (i == 0) selector->button_LanguageDefault = button;
  }
}

void Build(platform::Scene& scene) {
  SceneObject* cameraObject = scene.CreateObject("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->SetLocalPosition({0, 0, -10});
  auto* camera = cameraObject->AddComponent<platform::Camera>();
  camera->orthographicSize = 960;
  camera->backgroundColor = Color::White();

  SceneObject* canvas = UiBuild::MakeCanvas(scene, "Canvas");
  // Both logo images start with entry 0, which must exist because it is read without a check.
  // AuthManager later receives the whole list, for the terms logo only.
  std::vector<platform::SpritePtr> logos = CompanyLogos();
  // The pressed plate holds no text: the button's localized label is drawn over it.
  platform::SpritePtr pressed =
      MakePlate("btn_continue_disable", "", 640, 150, {140, 153, 168, 255}, {255, 255, 255, 255});

  // Splash: the product logo slides in, then the company logo appears below it.
  SceneObject* splash = Panel(scene, canvas, "Splash", Color::White());
  // The logo slides along a track whose origin lies one slide length left of the centre, so
  // it comes to rest centred.
  SceneObject* track = UiBuild::MakeRect(scene, splash, "ProductLogoTrack", kCentre, {-218.5f, 180}, {10, 10});
  // The holder is the part handed to the animation. Its x is measured from the track, so 0 is the
  // starting point left of the centre and 218.5 is the centred position.
  SceneObject* holder = UiBuild::MakeRect(scene, track, "ProductLogoHolder", kCentre, {0, 0}, {10, 10});
  platform::Text* product = UiBuild::MakeText(scene, holder, "ProductLogo", "Kestralon", 110, kCentre, {0, 0},
                                              {700, 160}, platform::TextAnchor::MiddleCenter, kAccent);
  product->fontStyle = platform::FontStyle::Bold;
  platform::Image* splashLogo =
      UiBuild::MakeImage(scene, splash, "CompanyLogo", kCentre, {0, -80}, {480, 140}, Color::White(), logos[0]);
  // Hidden at first, since the company logo must not show before the product logo has slid in.
  splashLogo->sceneObject().SetActive(false);
  platform::Text* version = UiBuild::MakeText(scene, splash, "Text_Version", "", 32, {0.5f, 0}, {0, 80}, {600, 60},
                                              platform::TextAnchor::MiddleCenter, kPressed);
  version->sceneObject().AddComponent<AppVersion>();

  // Terms panel: two pages of terms and the continue button that asks for the camera.
  SceneObject* terms = Panel(scene, canvas, "Terms", Color(0.97f, 0.97f, 0.98f, 1));
  terms->SetActive(false);
  platform::Image* termsLogo =
      UiBuild::MakeImage(scene, terms, "CompanyLogo", kCentre, {0, 780}, {480, 140}, Color::White(), logos[0]);
  Title(scene, terms, "TITLE_TERMS", 620);
  Paragraph(scene, terms, "Terms1", "DESC_TERMS_1", {0, 330}, {940, 420});
  // Terms2 and Terms2_alt share one position and size, so only one of them may be active at a time
  // or their texts overlap. The regular page starts active. Terms1 spans y 120 to 540 and this
  // page -330 to 90, which leaves 30 units between them.
  SceneObject* terms2 = &Paragraph(scene, terms, "Terms2", "DESC_TERMS_2", {0, -120}, {940, 420})->sceneObject();
  SceneObject* terms2Alt =
      &Paragraph(scene, terms, "Terms2_alt", "DESC_TERMS_2_ALT", {0, -120}, {940, 420})->sceneObject();
  terms2Alt->SetActive(false);
  platform::Button* termsContinue = ContinueButton(scene, terms, "ButtonTermsContinue", {0, -700});

  // Language panel: the language list and its continue button.
  SceneObject* language = Panel(scene, canvas, "Language", Color(0.97f, 0.97f, 0.98f, 1));
  language->SetActive(false);
  Title(scene, language, "TITLE_LANGUAGE", 780);
  BuildLanguageList(scene, language);
  platform::Button* languageContinue = ContinueButton(scene, language, "ButtonLanguageContinue", {0, -700});

  SceneObject* controller = scene.CreateObject("AuthManager");
  auto* manager = controller->AddComponent<AuthManager>();
  auto* animation = scene.CreateObject("AuthLogoAnimation")->AddComponent<AuthLogoAnimation>();

  manager->authLogoAnimation = animation;
  manager->go_terms = terms->ref();
  // This is the logo on the terms panel; the one on the splash belongs to the animation.
  manager->image_companyLogo = termsLogo;
  manager->sprites_companyLogo = logos;
  manager->go_terms_terms2 = terms2->ref();
  manager->go_terms_terms2_alt = terms2Alt->ref();
  // Can be null, because MakePlate returns null when it cannot make the texture.
  manager->sprite_disable_btn_terms_continue = pressed;
  manager->image_btn_terms_continue = termsContinue->GetComponent<platform::Image>();
  manager->go_language = language->ref();
  manager->image_btn_language_continue = languageContinue->GetComponent<platform::Image>();

  animation->go_companyLogo = splashLogo->sceneObject().ref();
  animation->image_companyLogo = splashLogo;
  animation->rt_productLogo = holder->GetComponent<platform::RectTransform>();
  animation->authManager = manager;

  // The listeners capture a Ref instead of the raw pointer and test it on each click, so a click
  // does nothing once the manager is gone.
  platform::Ref<AuthManager> target(manager);
  termsContinue->onClick.AddListener([target] {
    if (target) target->OnClick_Accpet_Terms();
  });
  languageContinue->onClick.AddListener([target] {
    if (target) target->OnClick_Accept_Langauge();
  });
}

}  // namespace

void BuildStartUpScene(platform::Scene& scene) {
  Build(scene);
}

// Registers the same Build that BuildStartUpScene calls, so a scene loaded by name and one built
// directly get identical objects and wiring.
bool RegisterStartUpScene(platform::SceneRegistry& registry) {
  return registry.Register(kStartUpSceneName, Build);
}
