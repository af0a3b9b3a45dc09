// The folder-based lens list, an older form of the catalog browser that needs no database:
// one brand tab per sub-folder of the lens-picture folder, each with a grid (LoadContactLens)
// of that brand's pictures. The folder belongs to a development layout (the package folder's
// "IrisDetector_UI/Resources/Textures/ContactLens/"); where it is missing no tab is made.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/sprite.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

class UIControl;

class LoadContactLensBrands : public platform::Component {
 public:
  // Lists the brand folders and builds one tab button and one grid per brand; false (logged,
  // nothing built) when the folder cannot be listed.
  bool Init();
  // Shows brand nBrand: its tab highlighted, its grid the scroll view's only active content,
  // scrolled to the top. An index outside the tabs is ignored (logged).
  void ChangeBrands(int nBrand);

  platform::Ref<UIControl> targetOBJ;                                     // screen-flow controller for the grids
  platform::Ref<platform::SceneObject> Parent_Btn;                        // tab button container
  platform::Ref<platform::SceneObject> Parent_Contents;                   // container of the grids
  platform::Ref<platform::ScrollRect> scrollrect;                         // shows one grid
  platform::FontPtr fnt_text;                                             // font of the lens names
  std::vector<std::string> spr_Lens_Brands;                               // brand names, folder-name order
  std::vector<platform::Ref<platform::Image>> LensBrandBTN;               // tab button images
  std::vector<platform::Ref<platform::RectTransform>> LensBrandContents;  // one grid per brand
  std::vector<platform::SpritePtr> spr_BrandLogo;                         // not used
  // The folder whose sub-folders are the brands; empty: the package folder's
  // "IrisDetector_UI/Resources/Textures/ContactLens/".
  std::filesystem::path lensFolder;

 protected:
  void Start() override;
};
