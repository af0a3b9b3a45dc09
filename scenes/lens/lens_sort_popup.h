// The lens filter popup of the try-on panel: when the panel opens it guides the choice in
// three steps, brand, then colour, then diameter (a radio choice that filters nothing), and on
// the last "Next" closes and lets the catalog browser (LoadDB) show the chosen lenses. Its
// pages, button containers, templates and radio sprites are set by the scene.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/render/color.h"
#include "platform/render/sprite.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"

class LoadDB;

class LensSortPopup : public platform::Component {
 public:
  // Opens at step 0 with the brand and colour buttons rebuilt; nothing while open.
  void OpenPopup_Init();
  // One brand button (a copy of the brand template named after the brand, showing its logo)
  // per brand under go_Brand; called by LoadDB.
  void Load_Brand(const std::vector<std::string>& brand_List);
  // One colour button (a copy of the colour template with swatch and name) per colour under
  // go_Color; called by LoadDB.
  void Load_Color(const std::vector<std::string>& color_List);
  // Brand button _index chosen: its radio on, the others off; LoadDB filters by the brand
  // without refilling the grid.
  void Onclick_BrandLogo(int _index, const std::string& brandName);
  // Colour chosen: LoadDB filters by it without refilling the grid.
  void Onclick_Color(const std::string& colorName);
  // Diameter radio _index on, the other two off; no filter.
  void Onclick_Diameter(int _index);
  // Next step when the current page has its choice (always on the diameter page, which
  // closes the popup and refills the grid).
  void OnClick_Next();
  // Destroys every child of _go.
  void ObjectClear(platform::SceneObject* _go);
  // The popup's swatch colours by exact name; black for any other ("Hazel" included).
  platform::Color GetColor(const std::string& colorName) const;

  bool DoYouUsePopUp = true;  // open the popup when the component starts
  platform::Ref<platform::SceneObject> go_Popup;
  platform::Ref<platform::SceneObject> go_Parent_Brand, go_Parent_Color, go_Parent_Diameter;
  platform::Ref<platform::SceneObject> go_Brand, go_Color, go_Diameter;  // go_Diameter unused
  // Button templates: the brand one carries a PopupBrandButton, the colour one a
  // PopupColorButton; the diameter one is not used.
  platform::Ref<platform::SceneObject> BrandTemplate, ColorTemplate, DiameterTemplate;
  platform::Ref<LoadDB> _LoadDB;
  std::array<platform::SpritePtr, 2> spr_Radio;  // [0] radio off, [1] radio on
  std::vector<platform::Ref<platform::SceneObject>> copyObj_Brand, copyObj_Color;
  // The three diameter radio buttons of the scene, each with a PopupBrandDiameter.
  std::array<platform::Ref<platform::SceneObject>, 3> copyObj_Diameter;
  bool Check_Brand = false;  // a brand was chosen in this opening
  bool Check_Color = false;  // a colour was chosen in this opening
  int popupStep = 0;         // 0 brand, 1 colour, 2 diameter
  bool isPopupOpen = false;
  platform::Color color_Brown{165 / 255.0f, 42 / 255.0f, 42 / 255.0f};
  platform::Color color_Blue{0, 0, 1};
  platform::Color color_Gray{128 / 255.0f, 128 / 255.0f, 128 / 255.0f};
  platform::Color color_Green{0, 1, 0};
  platform::Color color_Violet{238 / 255.0f, 130 / 255.0f, 238 / 255.0f};

 protected:
  void Start() override;

 private:
  void ShowPages(bool brand, bool colour, bool diameter);
};
