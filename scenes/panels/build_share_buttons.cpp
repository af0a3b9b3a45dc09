/*
 * Builds the action row, the day/night pair and the camera button as plain canvas objects and
 * hands their events to the one UIControl. Each function creates its objects under the caller's
 * parent and returns what it made, keeping nothing itself. Clicks and toggle changes hold a Ref to
 * the controller, so an event that comes after its end does nothing.
 */
#include "scenes/panels/build_share_buttons.h"

#include "app/label_build.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_build.h"
#include "scenes/flow/ui_control.h"
#include "scenes/panels/panel_build.h"

using platform::SceneObject;
using platform::Vec2;
using namespace PanelBuild;

SceneObject* BuildShareButtons(platform::Scene& scene, SceneObject* parent, UIControl& ui, Vec2 anchor, Vec2 position) {
  SceneObject* row = platform::UiBuild::MakeRect(scene, parent, "ResultActions", anchor, position, {980, 120});
  struct Action {
    const char* name;
    const char* key;
    float x;
    void (UIControl::*op)();
  };
  // Centres 330 apart with buttons 300 wide leave gaps of 30; the outer edges fall at -480 and
  // 480, inside the row's 980.
  for (const Action& a : {Action{"Button_Save", "BTN_SAVE", -330, &UIControl::OnClicked_Result_Save},
                          Action{"Button_Mail", "BTN_MAIL", 0, &UIControl::OnClicked_Result_Mail},
                          Action{"Button_Print", "BTN_PRINT", 330, &UIControl::OnClicked_Result_Print}}) {
    platform::Button* button =
        LabelBuild::MakeButton(scene, row, a.name, a.key, kCentre, {a.x, 0}, {300, 120}, kAction, 44);
    OnClick(button, &ui, a.op);
  }
  return row;
}

SceneObject* BuildDayNightSwitch(platform::Scene& scene, SceneObject* parent, UIControl& ui, Vec2 anchor,
                                 Vec2 position) {
  // The toggles reach from -285 to 285, which is the 570 of the pair, with a gap of 10 between
  // them.
  SceneObject* pair = platform::UiBuild::MakeRect(scene, parent, "DayNight", anchor, position, {570, 80});
  auto* group = pair->AddComponent<platform::ToggleGroup>();
  platform::Ref<UIControl> target(&ui);
  platform::Toggle* day =
      LabelBuild::MakeToggle(scene, pair, "Toggle_Day", "BTN_DAY", kCentre, {-145, 0}, {280, 80}, group, true, 32);
  platform::Toggle* night =
      LabelBuild::MakeToggle(scene, pair, "Toggle_Night", "BTN_NIGHT", kCentre, {145, 0}, {280, 80}, group, false, 32);
  // The toggle switched on chooses the light; the one switched off follows from the group.
  day->onValueChanged.AddListener([target](bool on) {
    // Without the test of `on`, the toggle going off would set its own light too, and the order of
    // the two events would decide the result.
    if (target && on) target->SetLight_Day();
  });
  night->onValueChanged.AddListener([target](bool on) {
    if (target && on) target->SetLight_Night();
  });
  return pair;
}

platform::Button* BuildCameraSwitch(platform::Scene& scene, SceneObject* parent, UIControl& ui, Vec2 anchor,
                                    Vec2 position) {
  platform::Button* button = LabelBuild::MakeButton(scene, parent, "Button_SwitchCamera", "BTN_SWITCH_CAMERA", anchor,
                                                    position, {240, 120}, kLight, 34);
  OnClick(button, &ui, &UIControl::CameraSwitching);
  return button;
}
