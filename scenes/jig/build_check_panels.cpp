// The check step's panels of the jig scene: mask question, ensure and light notices.
#include "platform/runtime/scene_object.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_build.h"
#include "scenes/flow/jig_ui_control.h"
#include "scenes/jig/jig_layout.h"
#include "scenes/jig/scene_panels.h"

void BuildCheckPanels(platform::Scene& scene, platform::SceneObject* canvas, JigUIControl& ui) {
  namespace UiBuild = platform::UiBuild;
  using JigLayout::kCentre;
  platform::Ref<JigUIControl> target(&ui);
  struct Panel {
    const char* name;
    const char* text;
    platform::Ref<platform::SceneObject>* slot;
    void (JigUIControl::*ok)();
  };
  for (const Panel& p :
       {Panel{"Panel_CheckMask", "Mask?", &ui.go_panelCheckMask, &JigUIControl::OnClicked_Check_Mask_Ok},
        Panel{"Panel_CheckEnsure", "Retake", &ui.go_panelCheckEnsure, &JigUIControl::OnClicked_Check_Ensure_Ok},
        Panel{"Panel_CheckLight", "Light", &ui.go_panelCheckLight, &JigUIControl::OnClicked_Check_Light_Ok}}) {
    platform::SceneObject* panel =
        JigLayout::MakePanel(scene, canvas, p.name, kCentre, {0, 0}, {800, 400}, platform::Color(0, 0, 0, 0.7f));
    UiBuild::MakeText(scene, panel, "Text", p.text, 48, kCentre, {0, 80}, {760, 120},
                      platform::TextAnchor::MiddleCenter, platform::Color::White());
    platform::Button* ok = UiBuild::MakeButton(scene, panel, "OK", "OK", kCentre, {0, -100}, {240, 110});
    auto handler = p.ok;
    ok->onClick.AddListener([target, handler] {
      if (target) (target.get()->*handler)();
    });
    panel->SetActive(false);
    *p.slot = panel->ref();
  }
}
