/*
 * Redirects a copied swatch's two references through the clone map.
 */
#include "scenes/widgets/bottom_color_ui.h"

#include "platform/runtime/clone_map.h"

void BottomColorUI::OnCloned(const platform::CloneMap& map) {
  img_Logo = map.Map(img_Logo);
  _button = map.Map(_button);
}
