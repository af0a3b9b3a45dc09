// Builder of the catalog browser's views: the lens grid (one thumbnail item with its name per
// row, on the grid container that carries this component), the bottom bar's brand buttons and
// colour swatches, and the lens pick, which sends the lens picture to the screen-flow
// controller ("SetLensTexture") and records it there. Driven by LoadDB.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/color.h"
#include "platform/render/sprite.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"

class LoadDB;
class UIControl;

class LoadDBimg : public platform::Component {
 public:
  // Splits a row's ImagePath "<folder>/<file>"; false when it has no "/".
  static bool SplitImagePath(const std::string& imagePath, std::string& folder, std::string& file);

  // Destroys every item of the grid.
  void Clear();
  // One grid item named LensImagePath (the pick reads it) showing the lens thumbnail, with the
  // lens name under it; a missing thumbnail leaves the image empty. Returns the item.
  platform::SceneObject* MakeLensItem(const std::string& LensName, const std::string& LensImagePath);
  // The pick of the lens whose ImagePath is _name: sends its picture's texture as
  // "SetLensTexture" to the controller's object and records the sprite there. Nothing (logged)
  // when the path cannot be split, the picture is missing or there is no controller.
  void ChangeLens(const std::string& _name);
  // Records sprite as the controller's current lens; the int form does nothing.
  void ChoicedLens(platform::SpritePtr sprite);
  void ChoicedLens(int);

  // Replaces the brand buttons under Parent_Btn with one per brand and keeps the list for the
  // clicks.
  void Load_Bottom_Brand(std::shared_ptr<const std::vector<std::string>> brand_List);
  // Highlights brand button nBrand, then shows that brand (LoadDB::Check_Brand with the grid
  // refilled). An index outside the kept list is ignored (logged).
  void ChangeBrands(int nBrand);
  // Replaces the swatches under go_Color with one copy of the swatch template per colour.
  void Load_Bottom_Color(const std::vector<std::string>& color_List);
  // The swatch click: LoadDB::BottomMenu_Change_Color with the swatch colour.
  void ChangeColor(const std::string& colorName);
  // The swatch colour of a colour name (exact match); black for any other name.
  platform::Color GetColor(const std::string& colorName) const;

  platform::Ref<LoadDB> _loadDB;
  std::string str_brandName;                                        // prefix of the grid items' first names
  platform::FontPtr fnt_text;                                       // font of the lens names; null: the default font
  platform::Ref<UIControl> targetOBJ;                               // the screen-flow controller; none: picks only log
  std::vector<platform::Ref<platform::SceneObject>> copyObj_Color;  // the swatches made
  // Swatch template: an object with a BottomColorUI (img_Logo, _button).
  platform::Ref<platform::SceneObject> ColorTemplate;
  platform::Ref<platform::SceneObject> go_Color;              // swatch container
  platform::Ref<platform::SceneObject> Parent_Btn;            // brand button container
  std::vector<platform::Ref<platform::Image>> LensBrandBTN;   // one per brand of the last bar
  std::shared_ptr<const std::vector<std::string>> brandList;  // the list last shown (LoadDB's)
  platform::Color color_Brown{165 / 255.0f, 42 / 255.0f, 42 / 255.0f};
  platform::Color color_Blue{0, 0, 1};
  platform::Color color_Gray{128 / 255.0f, 128 / 255.0f, 128 / 255.0f};
  platform::Color color_Green{0, 1, 0};
  platform::Color color_Violet{238 / 255.0f, 130 / 255.0f, 238 / 255.0f};
  platform::Color color_Hazel{218 / 255.0f, 145 / 255.0f, 0};
};
