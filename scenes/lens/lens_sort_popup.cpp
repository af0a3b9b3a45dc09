/*
 * Runs a three-page popup for choosing a lens brand, colour and diameter. Opening it empties the
 * brand and colour pages and asks LoadDB for the brands; Load_Brand and Load_Color then build one
 * button per entry of the list they are given. A brand or colour click passes the choice to LoadDB
 * and sets a flag, which OnClick_Next needs before it leaves that page. Next on the last page
 * closes the popup and has LoadDB load the items.
 */
#include "scenes/lens/lens_sort_popup.h"

#include "platform/log/log.h"
#include "platform/render/texture_loader.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "scenes/lens/load_db.h"
#include "scenes/lens/popup_buttons.h"

namespace {

void SetActive(const platform::Ref<platform::SceneObject>& object, bool active) {
  if (platform::SceneObject* o = object.get()) o->SetActive(active);
}

void SetRadio(platform::Image* radio, const platform::SpritePtr& sprite) {
  if (radio) radio->sprite = sprite;
}

}  // namespace

void LensSortPopup::Start() {
  if (DoYouUsePopUp) OpenPopup_Init();
}

void LensSortPopup::ShowPages(bool brand, bool colour, bool diameter) {
  SetActive(go_Parent_Brand, brand);
  SetActive(go_Parent_Color, colour);
  SetActive(go_Parent_Diameter, diameter);
}

void LensSortPopup::OpenPopup_Init() {
  // A second call while the popup is open must not throw away the step and choices already made.
  if (isPopupOpen) return;
  ObjectClear(go_Brand.get());
  ObjectClear(go_Color.get());
  // Emptied together with the buttons: Onclick_BrandLogo finds the chosen button by its position
  // in this list, so leftover entries would shift the new ones.
  copyObj_Brand.clear();
  copyObj_Color.clear();
  popupStep = 0;
  isPopupOpen = true;
  Check_Brand = false;
  Check_Color = false;
  SetActive(go_Popup, true);
  ShowPages(true, false, false);
  // Requested last, so that a list delivered during this very call meets cleared containers and
  // the reset step.
  if (LoadDB* db = _LoadDB.get()) db->Load_Step1_BrandList();
}

void LensSortPopup::Load_Brand(const std::vector<std::string>& brand_List) {
  platform::SceneObject* templ = BrandTemplate.get();
  if (!templ) {
    platform::LogWarning("LensSortPopup: no brand button template");
    return;
  }
  // The listeners capture this Ref instead of a bare pointer and test it on each click, so a click
  // does nothing once it is empty.
  platform::Ref<LensSortPopup> self(this);
  for (size_t i = 0; i < brand_List.size(); ++i) {
    // The listener keeps its own copy of the name, because brand_List need not exist any more when
    // the button is clicked.
    const std::string brand = brand_List[i];
    platform::SceneObject* copy = runtime().Instantiate(*templ, go_Brand.get());
    if (!copy) continue;
    copy->SetName(brand);
    copy->SetActive(true);
    copyObj_Brand.emplace_back(copy);
    auto* fields = copy->GetComponent<PopupBrandButton>();
    if (!fields) continue;
    if (platform::Image* logo = fields->img_Logo.get()) {
      logo->sprite = platform::LoadSprite(runtime().resources(), "Textures/BrandLogo/" + brand);
    }
    if (platform::Button* button = fields->_button.get()) {
      const int index = static_cast<int>(i);
      button->onClick.AddListener([self, index, brand] {
        if (self) self->Onclick_BrandLogo(index, brand);
      });
    }
  }
}

void LensSortPopup::Load_Color(const std::vector<std::string>& color_List) {
  platform::SceneObject* templ = ColorTemplate.get();
  if (!templ) {
    platform::LogWarning("LensSortPopup: no colour button template");
    return;
  }
  platform::Ref<LensSortPopup> self(this);
  for (const std::string& colour : color_List) {
    platform::SceneObject* copy = runtime().Instantiate(*templ, go_Color.get());
    if (!copy) continue;
    copy->SetName(colour);
    copy->SetActive(true);
    copyObj_Color.emplace_back(copy);
    auto* fields = copy->GetComponent<PopupColorButton>();
    if (!fields) continue;
    if (platform::Image* logo = fields->img_Logo.get()) logo->color = GetColor(colour);
    if (platform::Text* text = fields->_text.get()) text->text = colour;
    if (platform::Button* button = fields->_button.get()) {
      button->onClick.AddListener([self, colour] {
        if (self) self->Onclick_Color(colour);
      });
    }
  }
}

void LensSortPopup::Onclick_BrandLogo(int _index, const std::string& brandName) {
  Check_Brand = true;
  // Repaints every button so that one radio is marked at a time: with _index 2 of four, entry 2
  // gets spr_Radio[1] and the others spr_Radio[0].
  for (size_t i = 0; i < copyObj_Brand.size(); ++i) {
    platform::SceneObject* button = copyObj_Brand[i].get();
    if (!button) continue;
    if (auto* fields = button->GetComponent<PopupBrandButton>()) {
      SetRadio(fields->img_RadioButton.get(), spr_Radio[static_cast<int>(i) == _index ? 1 : 0]);
    }
  }
  if (LoadDB* db = _LoadDB.get()) db->Check_Brand(brandName, false);
}

void LensSortPopup::Onclick_Color(const std::string& colorName) {
  Check_Color = true;
  if (LoadDB* db = _LoadDB.get()) db->Check_Color(colorName, false);
}

void LensSortPopup::Onclick_Diameter(int _index) {
  for (size_t i = 0; i < copyObj_Diameter.size(); ++i) {
    platform::SceneObject* button = copyObj_Diameter[i].get();
    if (!button) continue;
    if (auto* fields = button->GetComponent<PopupBrandDiameter>()) {
      SetRadio(fields->img_RadioButton.get(), spr_Radio[static_cast<int>(i) == _index ? 1 : 0]);
    }
  }
}

void LensSortPopup::OnClick_Next() {
  switch (popupStep) {
    case 0:
      if (!Check_Brand) return;
      popupStep = 1;
      ShowPages(false, true, false);
      // Requested only here, after a brand click has reached LoadDB through Check_Brand.
      if (LoadDB* db = _LoadDB.get()) db->Load_Step2_ColorList();
      return;
    case 1:
      if (!Check_Color) return;
      popupStep = 2;
      ShowPages(false, false, true);
      return;
    default:
      SetActive(go_Popup, false);
      // Lets OpenPopup_Init run again; popupStep stays at 2 until that call sets it back to 0.
      isPopupOpen = false;
      if (LoadDB* db = _LoadDB.get()) db->Load_Item();
      return;
  }
}

// Takes the first child until none is left, which relies on Destroy detaching the child at once;
// otherwise childCount would never reach 0.
void LensSortPopup::ObjectClear(platform::SceneObject* _go) {
  if (!_go) return;
  while (_go->childCount() > 0) runtime().Destroy(_go->child(0));
}

// The match is exact and case-sensitive: "Brown" gives color_Brown, while "brown" or an empty name
// gives black.
platform::Color LensSortPopup::GetColor(const std::string& colorName) const {
  if (colorName == "Brown") return color_Brown;
  if (colorName == "Blue") return color_Blue;
  if (colorName == "Gray") return color_Gray;
  if (colorName == "Green") return color_Green;
  if (colorName == "Violet") return color_Violet;
  return platform::Color::Black();
}
