// One brand's grid of the folder-based lens list: at start it loads every lens picture of the
// brand's resource folder ("Textures/ContactLens/<brand>") and makes one item per picture with
// its name under it. A pick sends "SetLensTexture" to the screen-flow controller's object and
// records the lens there. Made by LoadContactLensBrands, one per brand tab.
#pragma once

#include <string>
#include <vector>

#include "platform/render/sprite.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/ui/font.h"

class UIControl;

class LoadContactLens : public platform::Component {
 public:
  // Builds the grid items, one per entry of spr_Lens, under this object.
  void Init();
  // The pick of item idx: logs, sends the lens texture, records the sprite; an index outside
  // the list is ignored (logged).
  void ChangeLens(int idx);
  // Sets the controller's current lens sprite to sprite idx (outside the list: nothing).
  void ChoicedLens(int idx);
  // One item named LensName showing "Textures/ContactLens/" + LensImagePath, with a button
  // that does nothing on click; nullptr when the path is refused.
  platform::SceneObject* MakeLensItem(const std::string& LensName, const std::string& LensImagePath);

  platform::Ref<UIControl> targetOBJ;         // the screen-flow controller; none: picks only log
  std::string str_brandName;                  // brand, the resource sub-folder
  platform::FontPtr fnt_text;                 // font of the lens names; null: the default font
  std::vector<platform::SpritePtr> spr_Lens;  // the brand's lens sprites, file-name order
  std::vector<std::string> spr_Lens_name;     // their names, same order

 protected:
  void Start() override;

 private:
  // An item object with image and button under this object, and its name text when `label`.
  platform::SceneObject* MakeItem(const std::string& name, const std::string& textName, const std::string& label,
                                  platform::SpritePtr sprite);
};
