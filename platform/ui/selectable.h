// Interactive UI elements. `Selectable` is the base: an interactable flag and a colour tint
// of its target graphic for the normal, highlighted (pointer over), pressed and disabled
// states. `Button` fires onClick when a press is released over it while interactable.
#pragma once

#include <memory>

#include "platform/render/color.h"
#include "platform/runtime/clone_map.h"
#include "platform/runtime/component.h"
#include "platform/runtime/event.h"
#include "platform/runtime/ref.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"

namespace platform {

struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition { None, ColorTint };

  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  // The graphic tinted by the state; the Graphic on the same object when not set.
  Ref<Graphic> targetGraphic;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool value);
  // Interactable, active and enabled.
  bool IsInteractable() const;
  bool isPointerDown() const { return pointerDown_; }
  bool isPointerInside() const { return pointerInside_; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerEnter(const PointerEventData& e) override;
  void OnPointerExit(const PointerEventData& e) override;
  void OnSelect() override {}
  void OnDeselect() override {}
  // A copy's references into the copied tree point at the copy's objects.
  void OnCloned(const CloneMap& map) override;

 protected:
  void Awake() override;
  void OnEnable() override { ApplyState(); }
  void ApplyState();

 private:
  bool interactable_ = true;
  bool pointerDown_ = false;
  bool pointerInside_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;

  // The click of a pointer released over the button.
  void OnPointerClick(const PointerEventData& e) override;
  // Fires onClick as a click would (nothing when not interactable).
  void Press();
  std::unique_ptr<Component> Clone() const override;
};

}  // namespace platform
