/*
 * Reduces pointer events to one of two states and applies that state's sprites and colours.
 * bPointerDown outlives leaving the element, so the look can return on re-entry.
 */
#include "scenes/widgets/button_i_pointer.h"

namespace {
// Entry `state` of a by-state array; arrays shorter than the state are skipped.
template <class T>
const T* Entry(const std::vector<T>& values, int state) {
  // With one sprite and state 1, 1 < 1 fails and the result is null, so the setter leaves the
  // current sprite in place.
  return static_cast<size_t>(state) < values.size() ? &values[static_cast<size_t>(state)] : nullptr;
}
}  // namespace

void ButtonIPointer::SetSelected(bool selected) {
  const int s = selected ? STATE_SELECT : STATE_NORMAL;
  SetImageSprite(s);
  SetImageBgSprite(s);
  SetImageColor(s);
  SetTextColor(s);
}

void ButtonIPointer::SetImageSprite(int state) {
  if (const auto* v = Entry(sprites, state); image && v) image->sprite = *v;
}

void ButtonIPointer::SetImageBgSprite(int state) {
  if (const auto* v = Entry(spritesBg, state); imageBg && v) imageBg->sprite = *v;
}

void ButtonIPointer::SetImageColor(int state) {
  if (const auto* v = Entry(colors_image, state); image && v) image->color = *v;
}

void ButtonIPointer::SetTextColor(int state) {
  if (const auto* v = Entry(colors_text, state); text && v) text->color = *v;
}

void ButtonIPointer::OnPointerDown(const platform::PointerEventData&) {
  bPointerDown = true;
  SetSelected(true);
}

void ButtonIPointer::OnPointerUp(const platform::PointerEventData&) {
  bPointerDown = false;
  SetSelected(false);
}

void ButtonIPointer::OnPointerEnter(const platform::PointerEventData&) {
  // Re-entering with the press still held shows the selected state again; plain hovering stays
  // normal.
  SetSelected(bPointerDown);
}

void ButtonIPointer::OnPointerExit(const platform::PointerEventData&) {
  // bPointerDown is left set here, because OnPointerEnter reads it.
  SetSelected(false);
}
