/*
 * Switching a toggle runs through Set, which settles the new state with the group before the check
 * mark and the event follow. A toggle switching on reaches its group mates through NotifyToggleOn,
 * which writes their state directly instead of calling Set on them. A toggle is listed in its
 * group while enabled; group_ keeps the link while it is disabled, so OnEnable can list it again.
 */
#include "platform/ui/toggle.h"

#include <algorithm>

#include "platform/runtime/scene_object.h"

namespace platform {

ToggleGroup* Toggle::group() const {
  return group_.get();
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
  group_ = group;
  // A toggle that is not active only stores the link here; OnEnable adds it to the list later.
  if (group && isActiveAndEnabled()) {
    group->RegisterToggle(this);
    if (isOn_) group->NotifyToggleOn(this);
  }
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.get()) g->RegisterToggle(this);
  ShowGraphic();
}

void Toggle::OnDisable() {
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  isOn_ = on;
  ToggleGroup* g = group_.get();
  if (g && g->isActiveAndEnabled() && sceneObject().activeInHierarchy()) {
    // When switching off, isOn_ is already false here, so AnyTogglesOn does not count this toggle.
    // With A the only one on and allowSwitchOff false, clicking A finds none on, sets A back to
    // true and fires onValueChanged with true.
    if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
      isOn_ = true;
      g->NotifyToggleOn(this, notify);  // the others' "off" comes first
    }
  }
  ShowGraphic();
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
  if (Graphic* check = graphic.get()) check->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (!IsInteractable()) return;
  SetIsOn(!isOn_);
}

std::unique_ptr<Component> Toggle::Clone() const {
  auto copy = std::make_unique<Toggle>();
  copy->transition = transition;
  copy->colors = colors;
  copy->SetInteractable(interactable());
  copy->isOn_ = isOn_;
  copy->group_ = group_;
  copy->graphic = graphic;
  copy->targetGraphic = targetGraphic;
  copy->SetEnabled(enabled());
  return copy;
}

void Toggle::OnCloned(const CloneMap& map) {
  Selectable::OnCloned(map);
  graphic = map.Map(graphic);
  group_ = map.Map(group_);
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (const Ref<Toggle>& t : toggles_) {
    if (Toggle* p = t.get(); p && p->isOn()) out.push_back(p);
  }
  return out;
}

bool ToggleGroup::AnyTogglesOn() const {
  return !ActiveToggles().empty();
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  const bool old = allowSwitchOff;
  // Without this, Set would turn the last toggle back on.
  allowSwitchOff = true;
  const std::vector<Ref<Toggle>> list = toggles_;
  for (const Ref<Toggle>& t : list) {
    if (Toggle* p = t.get()) p->Set(false, notify);
  }
  allowSwitchOff = old;
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
  if (!toggle) return;
  for (const Ref<Toggle>& t : toggles_) {
    if (t.get() == toggle) return;
  }
  toggles_.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
  // Entries whose toggle no longer exists are dropped in the same pass.
  toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                [toggle](const Ref<Toggle>& t) { return !t.get() || t.get() == toggle; }),
                 toggles_.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
  const std::vector<Ref<Toggle>> list = toggles_;  // events may change the group
  for (const Ref<Toggle>& t : list) {
    Toggle* p = t.get();
    if (!p || p == toggle || !p->isOn()) continue;
    p->isOn_ = false;
    p->ShowGraphic();
    if (notify) p->onValueChanged.Invoke(false);
  }
}

std::unique_ptr<Component> ToggleGroup::Clone() const {
  // The member list is not copied; cloned toggles list themselves through the group_ that OnCloned
  // maps.
  auto copy = std::make_unique<ToggleGroup>();
  copy->allowSwitchOff = allowSwitchOff;
  return copy;
}

}  // namespace platform
