/*
 * Switches a button between its two looks by turning the selected flag into an index, 0 or 1, and
 * copying that entry of a sprite or colour list onto each live graphic. Pictures and colours go
 * through separate helpers, so a skin may supply either one without the other. Graphics are held
 * as references that are checked at each use, because their objects can disappear before the skin
 * does.
 */
#include "app/button_resource.h"

#include "platform/runtime/clone_map.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace {

int StateOf(bool selected) {
  return selected ? 1 : 0;
}

// Entry `state` of a two-entry list; null when the list lacks it.
template <class T>
const T* Entry(const std::vector<T>& list, int state) {
  // The sign is tested before the cast, as -1 would otherwise become a huge index. With a
  // one-entry list, state 0 yields the entry and state 1 yields null, so callers leave the
  // graphics as they are.
  return state >= 0 && static_cast<size_t>(state) < list.size() ? &list[static_cast<size_t>(state)] : nullptr;
}

template <class G>
void Paint(const std::vector<platform::Ref<G>>& graphics, const std::vector<platform::Color>& colors, int state) {
  const platform::Color* color = Entry(colors, state);
  // No colour for this state means the current colours stay; nothing is reset to a default.
  if (color == nullptr) return;
  for (const auto& graphic : graphics) {
    if (G* live = graphic.get()) live->color = *color;
  }
}

void Picture(const std::vector<platform::Ref<platform::Image>>& images, const std::vector<platform::SpritePtr>& sprites,
             int state) {
  const platform::SpritePtr* sprite = Entry(sprites, state);
  if (sprite == nullptr) return;
  for (const auto& image : images) {
    if (platform::Image* live = image.get()) live->sprite = *sprite;
  }
}

// Replaces each reference in place, so the list keeps its length and order.
template <class T>
void MapAll(std::vector<platform::Ref<T>>& list, const platform::CloneMap& map) {
  for (auto& entry : list) entry = map.Map(entry);
}

}  // namespace

bool ButtonResource::IsButtonActived() const {
  const platform::Button* live = button.get();
  return live != nullptr && live->sceneObject().activeSelf();
}

void ButtonResource::SetImageAcitved(bool _actived) {
  for (const auto& image : images) {
    if (platform::Image* live = image.get()) live->sceneObject().SetActive(_actived);
  }
}

void ButtonResource::SetEnabledButton(bool _enabled) {
  if (platform::Button* live = button.get()) live->SetEnabled(_enabled);
}

void ButtonResource::SetSelectedButton(bool _selected) {
  SetSelectedSprite(_selected);
  SetSelectedColor(_selected);
}

void ButtonResource::SetSelectedSprite(bool _selected) {
  SetSelectedSpriteBg(_selected);
  Picture(images, sprites, StateOf(_selected));
}

// Kept apart from SetSelectedSprite so that the background can change while the foreground
// pictures stay.
void ButtonResource::SetSelectedSpriteBg(bool _selected) {
  Picture(imagesBg, spritesBg, StateOf(_selected));
}

void ButtonResource::SetSelectedColor(bool _selected) {
  const int state = StateOf(_selected);
  SetSelectedColorImages(state);
  SetSelectedColorImagesBg(state);
  SetSelectedColorTexts(state);
}

void ButtonResource::SetSelectedColorImages(int _state) {
  Paint(images, colors_image, _state);
}
void ButtonResource::SetSelectedColorImagesBg(int _state) {
  Paint(imagesBg, colors_imageBg, _state);
}
void ButtonResource::SetSelectedColorTexts(int _state) {
  Paint(texts, colors_text, _state);
}

void ButtonResource::SetBoldText(bool _set) {
  for (const auto& text : texts) {
    if (platform::Text* live = text.get())
      live->fontStyle = _set ? platform::FontStyle::Bold : platform::FontStyle::Normal;
  }
}

void ButtonResource::SetSelectedSpriteAlpha(bool _selected, float _alpha) {
  const platform::SpritePtr* sprite = Entry(sprites, StateOf(_selected));
  // Without a sprite for the look, the alpha is left unchanged too.
  if (sprite == nullptr) return;
  for (const auto& image : images) {
    platform::Image* live = image.get();
    if (live == nullptr) continue;
    live->sprite = *sprite;
    // Goes through the _color member so that only alpha changes and lastColor() can report the
    // result; with several images it ends up holding the last live one's colour.
    _color = live->color;
    _color.a = _alpha;
    live->color = _color;
  }
}

void ButtonResource::SetSelectedTextsAlpha(float _alpha) {
  for (const auto& text : texts) {
    if (platform::Text* live = text.get()) live->color.a = _alpha;
  }
}

// A copy starts out with the references of its source; each is passed through the map so that the
// copy works on its own graphics.
void ButtonResource::OnCloned(const platform::CloneMap& map) {
  button = map.Map(button);
  MapAll(images, map);
  MapAll(imagesBg, map);
  MapAll(texts, map);
  MapAll(textsR, map);
}
