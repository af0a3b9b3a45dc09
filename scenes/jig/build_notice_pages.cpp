/*
 * Builds the full-screen notice panel with its numbered pages, a row of page indicators and a
 * continue button, and wires the taps to the scene's UI control. One loop makes each page together
 * with its indicator and stores both under the same index, so the two stay paired. The control
 * receives references to the panel, the pages and the indicator images, along with the two
 * indicator sprites. The panel starts hidden, and a button in the settings popup's footer opens
 * it.
 */
#include "scenes/jig/build_notice_pages.h"

#include <string>

#include "app/label_build.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"
#include "scenes/flow/jig_ui_control.h"
#include "scenes/panels/build_settings_popup.h"
#include "scenes/panels/panel_build.h"

using platform::Color;
using platform::SceneObject;
using namespace PanelBuild;

void BuildNoticePages(platform::Scene& scene, SceneObject* canvas, JigUIControl& ui,
                      const SettingsPopupObjects& settings) {
  SceneObject* notice = JigLayout::MakePanel(scene, canvas, "Panel_Notice", kCentre, {0, 0}, {1080, 1920},
                                             Color(0.08f, 0.09f, 0.1f, 0.97f));
  LabelBuild::MakeLabel(scene, notice, "Title", "TITLE_NOTICE", 60, kTop, {0, -200}, {1000, 110},
                        platform::TextAnchor::MiddleCenter, Color::White());
  // Indicator pictures: [0] the current page, [1] the others.
  const platform::SpritePtr current = FaceSprite("page_current", kSelected);
  const platform::SpritePtr other = FaceSprite("page_other", Color(1, 1, 1, 0.35f));
  ui.sprites_page = {current, other};
  for (int i = 0; i < kNoticePageCount; ++i) {
    // Object names and label keys count from 1 while the slots count from 0: i = 0 fills
    // gos_page[0] from TITLE_NOTICE_PAGE1.
    const std::string n = std::to_string(i + 1);
    SceneObject* page = platform::UiBuild::MakeRect(scene, notice, "Page" + n, kCentre, {0, 80}, {960, 1200});
    LabelBuild::MakeLabel(scene, page, "Title", "TITLE_NOTICE_PAGE" + n, 52, kTop, {0, -60}, {940, 110},
                          platform::TextAnchor::MiddleCenter, kSelected);
    LabelBuild::MakeLabel(scene, page, "Text", "DESC_NOTICE_PAGE" + n, 44, kCentre, {0, -40}, {900, 900},
                          platform::TextAnchor::UpperLeft, Color::White());
    // Only the first page starts active, matching the indicator that gets the current-page sprite
    // below.
    page->SetActive(i == 0);
    ui.gos_page[static_cast<size_t>(i)] = page->ref();

    // The indicators double as page buttons: a tap opens that page.
    platform::Button* dot =
        platform::UiBuild::MakeButton(scene, notice, "Indicator" + n, "", kBottom,
                                      {-200.0f + 100.0f * static_cast<float>(i), 330}, {56, 56}, Color::White());
    auto* image = dot->GetComponent<platform::Image>();
    image->sprite = i == 0 ? current : other;
    ui.images_page[static_cast<size_t>(i)] = image;
    // The index is captured by value, because the tap comes long after the loop variable is gone.
    OnClickDo(dot, &ui, [i](JigUIControl& c) { c.OnClicked_MainNotice_Page(i); });
  }
  OnClick(LabelBuild::MakeButton(scene, notice, "Button_Continue", "BTN_CONTINUE", kBottom, {0, 170}, {520, 140},
                                 kAction, 48),
          &ui, &JigUIControl::OnClicked_MainNotice_Continue);
  notice->SetActive(false);
  ui.go_mainNotice = notice->ref();

  // The settings popup opens it on its first page (the popup closes first).
  if (settings.footer == nullptr) return;
  // Without a footer the notice is still complete, just without this button.
  platform::Button* open = LabelBuild::MakeButton(scene, settings.footer, "Button_Notice", "BTN_NOTICE", {1, 0.5f},
                                                  {-210, 0}, {400, 100}, kLight, 36);
  OnClickDo(open, &ui, [](JigUIControl& c) {
    c.OnClicked_Toggle_Settings();
    c.OnClicked_MainNotice_Page(0);
    if (c.go_mainNotice) c.go_mainNotice->SetActive(true);
  });
}
