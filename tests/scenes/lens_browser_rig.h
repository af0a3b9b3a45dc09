// A try-on lens panel for the catalog browser tests: the packaged catalog and pictures, the
// screen-flow controller with a probe of the lens pictures it receives, the grid, the bottom
// bar with its swatch template, the title labels and the three-page filter popup.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/texture_loader.h"
#include "platform/runtime/headless_host.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "scenes/flow/ui_control.h"
#include "scenes/lens/lens_sort_popup.h"
#include "scenes/lens/load_db.h"
#include "scenes/lens/load_db_img.h"
#include "scenes/lens/popup_buttons.h"
#include "scenes/widgets/bottom_color_ui.h"

namespace lens_rig {

// Inline, so that all test files that include this header share one object. The source directory
// is a string literal set by the build, which makes the path independent of the working directory.
inline const std::filesystem::path kAssets = std::filesystem::path(KESTRALON_SOURCE_DIR) / "assets";

// Records the textures sent to the controller's object.
class LensTextureProbe : public platform::Component {
 public:
  // The handler is registered under the message's name, so a message sent to the object reaches
  // this probe as well as the controller next to it.
  LensTextureProbe() { AddMessageHandler("SetLensTexture", &LensTextureProbe::SetLensTexture); }
  void SetLensTexture(platform::TexturePtr texture) { received.push_back(std::move(texture)); }
  std::vector<platform::TexturePtr> received;
};

// Gives the object a rectangle at once, so that it can take part in UI layout; a null parent makes
// it a root.
inline platform::SceneObject* Element(platform::Runtime& rt, const std::string& name, platform::SceneObject* parent) {
  platform::SceneObject* o = rt.CreateObject(name, parent);
  o->AddComponent<platform::RectTransform>();
  return o;
}

// The constructor builds the objects, connects them and only then runs a frame, so the components
// start with their references in place. Tests act on the public pointers, which belong to the
// host's runtime and are valid only as long as the rig.
struct LensBrowserRig {
  // With `popup` the filter popup opens on the first frame, as in the scene.
  explicit LensBrowserRig(bool popup) {
    host.UseAssets(kAssets);
    platform::Runtime& rt = host.runtime();
    platform::SceneObject* flow = rt.CreateObject("UIControl");
    control = flow->AddComponent<UIControl>();
    // Placed on the controller's own object, because the lens loader's target is that controller
    // and its messages arrive there.
    probe = flow->AddComponent<LensTextureProbe>();

    platform::SceneObject* panel = Element(rt, "LensPanel", nullptr);
    grid = Element(rt, "Grid", panel);
    grid->AddComponent<platform::GridLayoutGroup>()->cellSize = {150, 150};
    brandBar = Element(rt, "BrandBar", panel);
    colorBar = Element(rt, "ColorBar", panel);
    titleColor = Element(rt, "TitleColor", panel)->AddComponent<platform::Image>();
    title = Element(rt, "Title", panel)->AddComponent<platform::Text>();
    title1 = Element(rt, "Title1", panel)->AddComponent<platform::Text>();

    // Templates lie under an inactive root, as in the scene.
    platform::SceneObject* templates = Element(rt, "Templates", nullptr);
    // Switched off before the templates are made, so none of them is ever active in the hierarchy;
    // the browser fills its bars with copies.
    templates->SetActive(false);
    platform::SceneObject* swatch = Element(rt, "Swatch", templates);
    auto* swatchFields = swatch->AddComponent<BottomColorUI>();
    swatchFields->img_Logo = Element(rt, "Logo", swatch)->AddComponent<platform::Image>();
    swatchFields->_button = swatch->AddComponent<platform::Button>();
    platform::SceneObject* brandButton = Element(rt, "PopupBrand", templates);
    auto* brandFields = brandButton->AddComponent<PopupBrandButton>();
    brandFields->img_Logo = Element(rt, "Logo", brandButton)->AddComponent<platform::Image>();
    brandFields->img_RadioButton = Element(rt, "Radio", brandButton)->AddComponent<platform::Image>();
    brandFields->_button = brandButton->AddComponent<platform::Button>();
    platform::SceneObject* colorButton = Element(rt, "PopupColor", templates);
    auto* colorFields = colorButton->AddComponent<PopupColorButton>();
    colorFields->img_Logo = Element(rt, "Logo", colorButton)->AddComponent<platform::Image>();
    colorFields->_text = Element(rt, "Text", colorButton)->AddComponent<platform::Text>();
    colorFields->_button = colorButton->AddComponent<platform::Button>();

    popupObject = Element(rt, "Popup", nullptr);
    // Hidden from the start, so that a popup seen as active after the first frame was opened by
    // the sort component.
    popupObject->SetActive(false);
    brandPage = Element(rt, "BrandPage", popupObject);
    colorPage = Element(rt, "ColorPage", popupObject);
    diameterPage = Element(rt, "DiameterPage", popupObject);
    // The button holders are children of their pages, so hiding a page hides its buttons, and
    // their child count is exactly the number of buttons made.
    popupBrands = Element(rt, "Brands", brandPage);
    popupColors = Element(rt, "Colors", colorPage);

    db = rt.CreateObject("LoadDB")->AddComponent<LoadDB>();
    img = grid->AddComponent<LoadDBimg>();
    sort = rt.CreateObject("LensSortPopup")->AddComponent<LensSortPopup>();

    // The database, the picture loader and the popup refer to one another, so all three must exist
    // before they are connected here.
    db->_LoadContactLens = img;
    db->_LensSortPopup = sort;
    db->Text_Title_Brand = title;
    db->Text_Title_Brand1 = title1;
    db->Image_Title_Color = titleColor;
    img->_loadDB = db;
    img->str_brandName = "Catalog";
    img->targetOBJ = control;
    img->ColorTemplate = swatch;
    img->go_Color = colorBar;
    img->Parent_Btn = brandBar;

    // Has to be set before the frame at the end, because the popup decides at its start whether to
    // open.
    sort->DoYouUsePopUp = popup;
    sort->go_Popup = popupObject;
    sort->go_Parent_Brand = brandPage;
    sort->go_Parent_Color = colorPage;
    sort->go_Parent_Diameter = diameterPage;
    sort->go_Brand = popupBrands;
    sort->go_Color = popupColors;
    sort->BrandTemplate = brandButton;
    sort->ColorTemplate = colorButton;
    sort->_LoadDB = db;
    // Two brand logos stand in for the radio pictures. They only need to be different sprites,
    // with entry 0 for not chosen and entry 1 for chosen.
    radioOff = platform::LoadSprite(rt.resources(), "Textures/BrandLogo/Korva");
    radioOn = platform::LoadSprite(rt.resources(), "Textures/BrandLogo/Aurelle");
    sort->spr_Radio = {radioOff, radioOn};
    // The three diameter buttons are fixed and not copied from a template. They have no Button
    // component, so tests call the popup's diameter method directly instead of using Press.
    for (int i = 0; i < 3; ++i) {
      platform::SceneObject* button = Element(rt, "Diameter" + std::to_string(i), diameterPage);
      button->AddComponent<PopupBrandDiameter>()->img_RadioButton =
          Element(rt, "Radio", button)->AddComponent<platform::Image>();
      sort->copyObj_Diameter[i] = button;
    }
    // Starts the components, so the constructor returns with the catalog loaded and, when asked
    // for, the popup open on its first page.
    host.RunFrames(1);
  }

  // Names of the grid items (each a row's ImagePath), in grid order.
  std::vector<std::string> GridItems() const { return Children(grid); }
  // Direct children only, in child order; the tests compare these lists with exact sequences and
  // then pick a button by its index.
  static std::vector<std::string> Children(const platform::SceneObject* parent) {
    std::vector<std::string> names;
    for (size_t i = 0; i < parent->childCount(); ++i) names.push_back(parent->child(i)->name());
    return names;
  }
  // Calls the button without going through touch input, so neither position nor layout matters.
  // The fatal check needs a void function and skips the press when there is no object.
  static void Press(platform::SceneObject* object) {
    ASSERT_NE(object, nullptr);
    object->GetComponent<platform::Button>()->Press();
  }

  // Owns the runtime in which the raw pointers below live.
  platform::HeadlessHost host;
  UIControl* control = nullptr;
  LensTextureProbe* probe = nullptr;
  platform::SceneObject *grid = nullptr, *brandBar = nullptr, *colorBar = nullptr;
  platform::Image* titleColor = nullptr;
  platform::Text *title = nullptr, *title1 = nullptr;
  platform::SceneObject *popupObject = nullptr, *brandPage = nullptr, *colorPage = nullptr, *diameterPage = nullptr,
                        *popupBrands = nullptr, *popupColors = nullptr;
  // Kept so that tests can tell the radio state by comparing sprite pointers.
  platform::SpritePtr radioOff, radioOn;
  LoadDB* db = nullptr;
  LoadDBimg* img = nullptr;
  LensSortPopup* sort = nullptr;
};

}  // namespace lens_rig
