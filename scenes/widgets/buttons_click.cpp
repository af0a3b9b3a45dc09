/*
 * Copies the toggle's state to the panel at start, and to panel and list on a click before
 * messaging the browser.
 */
#include "scenes/widgets/buttons_click.h"

#include "platform/runtime/scene_object.h"
#include "platform/ui/toggle.h"

bool ButtonsClick::ToggleOn() const {
  const auto* toggle = GetComponent<platform::Toggle>();
  // An object without a Toggle counts as off.
  return toggle != nullptr && toggle->isOn();
}

void ButtonsClick::Start() {
  if (OBJ_Clicked) OBJ_Clicked->SetActive(ToggleOn());
}

void ButtonsClick::Clicked() {
  const bool on = ToggleOn();
  if (OBJ_Clicked) OBJ_Clicked->SetActive(on);
  if (go_ListObj) go_ListObj->SetActive(on);
  if (loaddb) loaddb->sceneObject().SendMessage(String_fn);
}
