/*
 * Turns pointer events into two flags, pointer down and pointer inside, and recomputes the target
 * graphic's tint from them after each change. Button adds the click, which goes through Press and
 * its interactable check.
 */
#include "platform/ui/selectable.h"

#include "platform/runtime/scene_object.h"

namespace platform {

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  ApplyState();
}

void Selectable::OnCloned(const CloneMap& map) {
  targetGraphic = map.Map(targetGraphic);
}

void Selectable::SetInteractable(bool value) {
  // Pointer flags are tracked even while this is false, so switching it back on under a resting
  // pointer shows the highlight at once.
  interactable_ = value;
  ApplyState();
}

bool Selectable::IsInteractable() const {
  return interactable_ && isActiveAndEnabled();
}

void Selectable::ApplyState() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  if (transition == Transition::None) {
    // Resets the tint, so a colour from an earlier state does not linger.
    g->stateTint = Color::White();
    return;
  }
  // Order matters: disabled wins over the pointer states, and pressed needs the pointer inside, so
  // dragging off a held element shows the normal colour until the pointer returns.
  if (!interactable_)
    g->stateTint = colors.disabledColor;
  else if (pointerDown_ && pointerInside_)
    g->stateTint = colors.pressedColor;
  else if (pointerInside_)
    g->stateTint = colors.highlightedColor;
  else
    g->stateTint = colors.normalColor;
}

void Selectable::OnPointerDown(const PointerEventData&) {
  pointerDown_ = true;
  ApplyState();
}
void Selectable::OnPointerUp(const PointerEventData&) {
  pointerDown_ = false;
  ApplyState();
}
void Selectable::OnPointerEnter(const PointerEventData&) {
  pointerInside_ = true;
  ApplyState();
}
void Selectable::OnPointerExit(const PointerEventData&) {
  pointerInside_ = false;
  ApplyState();
}

void Button::OnPointerClick(const PointerEventData&) {
  Press();
}

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

std::unique_ptr<Component> Button::Clone() const {
  // Listeners are code bound to the original; a copy starts with none.
  auto copy = std::make_unique<Button>();
  copy->transition = transition;
  copy->colors = colors;
  copy->targetGraphic = targetGraphic;
  copy->SetInteractable(interactable());
  copy->SetEnabled(enabled());
  return copy;
}

}  // namespace platform
