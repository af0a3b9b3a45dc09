// Toggles and toggle groups. A toggle switches on a click (or from code with SetIsOn, which
// fires onValueChanged like a click); its check-mark graphic is shown while it is on. In a
// group at most one toggle is on: switching one on first switches the others off, so their
// "off" events come before the new "on" event. A group that does not allow switching off
// keeps its last toggle on (the attempt reports on again).
#pragma once

#include <memory>
#include <vector>

#include "platform/runtime/event.h"
#include "platform/runtime/ref.h"
#include "platform/ui/selectable.h"

namespace platform {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Event<bool> onValueChanged;
  // The check mark: enabled exactly while the toggle is on.
  Ref<Graphic> graphic;

  bool isOn() const { return isOn_; }
  // Sets the state and, when it changes, tells the group and fires onValueChanged.
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  ToggleGroup* group() const;
  // Joins a group (null leaves it); an "on" toggle joining switches the group's others off.
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(const PointerEventData& e) override;
  std::unique_ptr<Component> Clone() const override;
  void OnCloned(const CloneMap& map) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowGraphic();
  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  // The toggles of the group that are on, in the order they joined.
  std::vector<Toggle*> ActiveToggles() const;
  bool AnyTogglesOn() const;
  // Switches every toggle off (with their events when `notify`), even without allowSwitchOff.
  void SetAllTogglesOff(bool notify = true);
  const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

  void RegisterToggle(Toggle* toggle);
  void UnregisterToggle(Toggle* toggle);
  // Switches every toggle but `toggle` off, firing their events.
  void NotifyToggleOn(Toggle* toggle, bool notify = true);

  std::unique_ptr<Component> Clone() const override;

 private:
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace platform
