// The check step's panels of the jig scene: the mask question, its follow-up and the light notice.
#include <string>

#include "app/label_build.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/text.h"
#include "scenes/flow/jig_ui_control.h"
#include "scenes/jig/scene_panels.h"
#include "scenes/panels/panel_build.h"

namespace {

using platform::Color;
using platform::SceneObject;
using namespace PanelBuild;

// A centred panel with a title and a wrapped message.
SceneObject* CheckPanel(platform::Scene& scene, SceneObject* canvas, const std::string& name,
                        const std::string& titleKey, const std::string& textKey) {
  // Measured from the panel's centre, the 640-high panel spans 320 to -320. The title takes 290 to
  // 190 and the message 170 to -110, which leaves the strip below free for the callers' 120-high
  // buttons at -160 to -280. A taller message would run into them.
  SceneObject* panel = JigLayout::MakePanel(scene, canvas, name, kCentre, {0, 100}, {920, 640});
  LabelBuild::MakeLabel(scene, panel, "Title", titleKey, 52, kTop, {0, -80}, {860, 100},
                        platform::TextAnchor::MiddleCenter, kSelected);
  LabelBuild::MakeLabel(scene, panel, "Text", textKey, 40, kCentre, {0, 30}, {840, 280},
                        platform::TextAnchor::MiddleCenter, Color::White());
  // Starts hidden; the callers add their buttons to the inactive panel afterwards.
  panel->SetActive(false);
  return panel;
}

}  // namespace

// The control gets a reference to each panel, through which it can reach the hidden panels later.
// The buttons hold no state and only pass taps on to the control.
void BuildCheckPanels(platform::Scene& scene, SceneObject* canvas, JigUIControl& ui) {
  // Mask question: "Yes" stores the mask option and asks for a retake, "No" retakes at once.
  SceneObject* mask = CheckPanel(scene, canvas, "Panel_CheckMask", "TITLE_CHECK_MASK", "DESC_CHECK_MASK");
  platform::Button* yes =
      LabelBuild::MakeButton(scene, mask, "Button_Yes", "BTN_YES", kBottom, {-200, 100}, {300, 120}, kAction, 44);
  platform::Button* no =
      LabelBuild::MakeButton(scene, mask, "Button_No", "BTN_NO", kBottom, {200, 100}, {300, 120}, kLight, 44);
  // One tap runs both handlers in turn, the answer first and then its confirmation, so the
  // question needs no OK button of its own.
  OnClickDo(yes, &ui, [](JigUIControl& c) {
    c.OnClicked_Check_Mask_Yes();
    c.OnClicked_Check_Mask_Ok();
  });
  // The answer reaches the control before the retake is started.
  OnClickDo(no, &ui, [](JigUIControl& c) {
    c.OnClicked_Check_Mask_No();
    c.CameraRetake();
  });
  ui.go_panelCheckMask = mask->ref();

  SceneObject* ensure = CheckPanel(scene, canvas, "Panel_CheckEnsure", "TITLE_CHECK_ENSURE", "DESC_CHECK_ENSURE");
  OnClick(LabelBuild::MakeButton(scene, ensure, "Button_OK", "BTN_OK", kBottom, {0, 100}, {300, 120}, kAction, 44), &ui,
          &JigUIControl::OnClicked_Check_Ensure_Ok);
  ui.go_panelCheckEnsure = ensure->ref();

  SceneObject* light = CheckPanel(scene, canvas, "Panel_CheckLight", "TITLE_CHECK_LIGHT", "DESC_CHECK_LIGHT");
  OnClick(LabelBuild::MakeButton(scene, light, "Button_OK", "BTN_OK", kBottom, {0, 100}, {300, 120}, kAction, 44), &ui,
          &JigUIControl::OnClicked_Check_Light_Ok);
  ui.go_panelCheckLight = light->ref();
}
