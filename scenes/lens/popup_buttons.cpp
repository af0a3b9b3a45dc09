/*
 * Each OnCloned passes its holder's references through the clone map; a reference field added to a
 * holder needs its own line here to be remapped.
 */
#include "scenes/lens/popup_buttons.h"

#include "platform/runtime/clone_map.h"

void PopupBrandButton::OnCloned(const platform::CloneMap& map) {
  img_Logo = map.Map(img_Logo);
  img_RadioButton = map.Map(img_RadioButton);
  _button = map.Map(_button);
}

void PopupBrandDiameter::OnCloned(const platform::CloneMap& map) {
  img_RadioButton = map.Map(img_RadioButton);
}

void PopupColorButton::OnCloned(const platform::CloneMap& map) {
  img_Logo = map.Map(img_Logo);
  _button = map.Map(_button);
  _text = map.Map(_text);
}
