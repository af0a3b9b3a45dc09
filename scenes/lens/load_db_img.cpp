/*
 * Builds what the catalog browser shows, namely the lens grid, the brand bar and the colour bar,
 * and turns clicks into calls. A lens click goes to ChangeLens, which loads the full picture and
 * gives it to the screen-flow controller. Brand and colour clicks go to LoadDB, which sets its
 * filter and calls back into Clear, MakeLensItem and, for a brand, Load_Bottom_Color. An item's
 * object name is its picture path, the only link from a grid item to its lens. The brand list is
 * shared with LoadDB and can change between clicks.
 */
#include "scenes/lens/load_db_img.h"

#include "platform/log/log.h"
#include "platform/render/texture_loader.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "scenes/flow/ui_control.h"
#include "scenes/lens/load_db.h"
#include "scenes/widgets/bottom_color_ui.h"

namespace {

constexpr const char* kLensFolder = "Textures/ContactLens/";
// Alpha 0 hides both frames until ChangeBrands marks a brand as chosen.
const platform::Color kBrandFrame(58 / 255.0f, 165 / 255.0f, 253 / 255.0f, 0.0f);
const platform::Color kBrandInner(54 / 255.0f, 58 / 255.0f, 70 / 255.0f, 0.0f);

platform::Color WithAlpha(platform::Color c, float alpha) {
  c.a = alpha;
  return c;
}

void DestroyChildren(platform::SceneObject* parent) {
  if (!parent) return;
  // Destroy detaches at once, so the first child is always the next one.
  while (parent->childCount() > 0) parent->runtime().Destroy(parent->child(0));
}

}  // namespace

// "A/b" gives folder "A" and file "b". In "A/b/c" the slashes are at 1 and 3, so the file is the 3
// - 1 - 1 = 1 character "b" and the rest is dropped. Without a slash the result is false and both
// outputs stay untouched.
bool LoadDBimg::SplitImagePath(const std::string& imagePath, std::string& folder, std::string& file) {
  const size_t slash = imagePath.find('/');
  if (slash == std::string::npos) return false;
  folder = imagePath.substr(0, slash);
  const size_t next = imagePath.find('/', slash + 1);
  file = imagePath.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
  return true;
}

// Removes every child of this object, so nothing that must outlive a refill may be placed under
// it.
void LoadDBimg::Clear() {
  DestroyChildren(&sceneObject());
}

platform::SceneObject* LoadDBimg::MakeLensItem(const std::string& LensName, const std::string& LensImagePath) {
  platform::LogInfo("LensImagePath = " + LensImagePath);
  platform::SceneObject* item = runtime().CreateObject(str_brandName + "_Lens_" + LensName, &sceneObject());
  // The path replaces the name given at creation because the click handler reads the name back as
  // the picture path.
  item->SetName(LensImagePath);
  platform::SceneObject* label = runtime().CreateObject(str_brandName + "_LensText_" + LensName, item);

  item->AddComponent<platform::RectTransform>()->SetAnchoredPosition({0, 0});
  item->transform().localPosition = {0, 0, 0};
  item->transform().localScale = {1, 1, 1};
  auto* image = item->AddComponent<platform::Image>();
  std::string folder, file;
  if (SplitImagePath(LensImagePath, folder, file)) {
    // The grid shows the thumbnail: "A/b" loads "Textures/ContactLens/A/Thumb/Thumb_b", while
    // ChangeLens loads "Textures/ContactLens/A/b".
    image->sprite = platform::LoadSprite(runtime().resources(), kLensFolder + folder + "/Thumb/Thumb_" + file);
  } else {
    // The item is still made, without a picture; a click on it ends at the same split in
    // ChangeLens.
    platform::LogWarning("LoadDBimg: lens picture path without a folder: \"" + LensImagePath + "\"");
  }
  auto* button = item->AddComponent<platform::Button>();
  button->targetGraphic = image;
  platform::Ref<LoadDBimg> self(this);
  platform::Ref<platform::SceneObject> itemRef = item->ref();
  // A refill destroys the items, so the handler checks the item as well as this component before
  // it reads the name.
  button->onClick.AddListener([self, itemRef] {
    if (self && itemRef) self->ChangeLens(itemRef->name());
  });

  label->AddComponent<platform::RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -120}, {150, 100});
  auto* text = label->AddComponent<platform::Text>();
  text->text = LensName;
  text->fontSize = 26;
  text->alignment = platform::TextAnchor::UpperCenter;
  text->font = fnt_text;
  text->color = platform::Color(0, 0, 0, 1);
  text->raycastTarget = false;
  return item;
}

// Path, picture and controller are all checked before anything is changed, so a failed pick keeps
// the current lens.
void LoadDBimg::ChangeLens(const std::string& _name) {
  std::string folder, file;
  if (!SplitImagePath(_name, folder, file)) {
    platform::LogWarning("LoadDBimg: cannot pick lens \"" + _name + "\": no picture folder");
    return;
  }
  platform::SpritePtr sprite = platform::LoadSprite(runtime().resources(), kLensFolder + folder + "/" + file);
  if (!sprite) {
    platform::LogWarning("LoadDBimg: no lens picture for \"" + _name + "\"");
    return;
  }
  UIControl* target = targetOBJ.get();
  if (!target) {
    platform::LogWarning("LoadDBimg: no screen-flow controller for the lens pick");
    return;
  }
  // The texture is sent first, because the next line moves the sprite away and leaves the local
  // pointer empty.
  target->sceneObject().SendMessage("SetLensTexture", sprite->texture());
  target->currentLensSprite = std::move(sprite);
}

// Records the sprite without sending its texture, unlike ChangeLens.
void LoadDBimg::ChoicedLens(platform::SpritePtr sprite) {
  if (UIControl* target = targetOBJ.get()) target->currentLensSprite = std::move(sprite);
}

void LoadDBimg::ChoicedLens(int) {}

void LoadDBimg::Load_Bottom_Brand(std::shared_ptr<const std::vector<std::string>> brand_List) {
  // The pointer is kept, not a copy of the names, so ChangeBrands sees the list as LoadDB last
  // filled it.
  brandList = std::move(brand_List);
  LensBrandBTN.clear();
  // A reload replaces the bar: buttons of an earlier list would show every brand twice.
  platform::SceneObject* parent = Parent_Btn.get();
  if (parent != nullptr) {
    // Destroying a child shifts those after it; counting down keeps the indexes still to visit
    // valid.
    for (size_t i = parent->childCount(); i-- > 0;) {
      platform::SceneObject* old = parent->child(i);
      // Tests for the prefix "BTN_", so other children of the container stay.
      if (old->name().rfind("BTN_", 0) == 0) runtime().Destroy(old);
    }
  }
  // A null list leaves the bar empty.
  if (!brandList) return;
  platform::Ref<LoadDBimg> self(this);
  for (size_t i = 0; i < brandList->size(); ++i) {
    const std::string& brand = (*brandList)[i];
    platform::SceneObject* frame = runtime().CreateObject("BTN_" + brand, parent);
    // Created before the logo so that it is child(0) of the frame, where ChangeBrands looks for
    // it.
    platform::SceneObject* inner = runtime().CreateObject(brand + "_Image", frame);
    platform::SceneObject* logo = runtime().CreateObject(brand + "_Logo", frame);

    auto* frameRect = frame->AddComponent<platform::RectTransform>();
    frameRect->SetAnchoredPosition({0, 0});
    frameRect->SetSizeDelta({165, 65});
    frame->transform().localScale = {1, 1, 1};
    auto* frameImage = frame->AddComponent<platform::Image>();
    frameImage->color = kBrandFrame;
    auto* button = frame->AddComponent<platform::Button>();
    // The frame's colour marks the chosen brand, so the button must not tint it by itself.
    button->transition = platform::Selectable::Transition::None;
    button->targetGraphic = frameImage;
    button->onClick.AddListener([self, i] {
      if (self) self->ChangeBrands(static_cast<int>(i));
    });
    // One entry per brand in list order, so the index captured by the click fits both vectors.
    LensBrandBTN.emplace_back(frameImage);

    auto* innerRect = inner->AddComponent<platform::RectTransform>();
    innerRect->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Leaves a border of 5 on each side: the 165 x 65 frame gets a 155 x 55 inner area, and the
    // 145 x 45 logo sits 5 inside that.
    innerRect->SetOffsetMin({5, 5});
    innerRect->SetOffsetMax({-5, -5});
    inner->transform().localScale = {1, 1, 1};
    inner->AddComponent<platform::Image>()->color = kBrandInner;

    logo->AddComponent<platform::RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {145, 45});
    logo->transform().localScale = {1, 1, 1};
    auto* logoImage = logo->AddComponent<platform::Image>();
    logoImage->color = platform::Color::White();
    logoImage->sprite = platform::LoadSprite(runtime().resources(), "Textures/BrandLogo/" + brand);
  }
}

void LoadDBimg::ChangeBrands(int nBrand) {
  // The index dates from when the bar was built, and LoadDB may have emptied the shared list
  // since, so it is checked against the current size.
  if (!brandList || nBrand < 0 || static_cast<size_t>(nBrand) >= brandList->size()) {
    platform::LogWarning("LoadDBimg: no brand " + std::to_string(nBrand));
    return;
  }
  for (size_t i = 0; i < LensBrandBTN.size(); ++i) {
    platform::Image* frame = LensBrandBTN[i].get();
    if (!frame) continue;
    const float alpha = static_cast<int>(i) == nBrand ? 1.0f : 0.0f;
    frame->color = WithAlpha(kBrandFrame, alpha);
    if (platform::SceneObject* inner = frame->sceneObject().child(0)) {
      if (auto* image = inner->GetComponent<platform::Image>()) image->color = WithAlpha(kBrandInner, alpha);
    }
  }
  const std::string brand = (*brandList)[nBrand];  // the list may change under the call
  // Passing true refills the grid; Check_Brand then also rebuilds the colour bar through
  // Load_Bottom_Color.
  if (LoadDB* db = _loadDB.get()) db->Check_Brand(brand, true);
}

void LoadDBimg::Load_Bottom_Color(const std::vector<std::string>& color_List) {
  platform::SceneObject* container = go_Color.get();
  // Runs before the template is read, so ColorTemplate must not be a child of go_Color. If there
  // is no template, the bar stays empty.
  DestroyChildren(container);
  copyObj_Color.clear();
  platform::SceneObject* swatch = ColorTemplate.get();
  if (!swatch) {
    platform::LogWarning("LoadDBimg: no colour swatch template");
    return;
  }
  platform::Ref<LoadDBimg> self(this);
  for (const std::string& colour : color_List) {
    platform::SceneObject* copy = runtime().Instantiate(*swatch, container);
    if (!copy) continue;
    copy->SetName(colour);
    // A copy takes over the template's active state, so it is switched on in case the template is
    // kept hidden.
    copy->SetActive(true);
    copyObj_Color.emplace_back(copy);
    auto* fields = copy->GetComponent<BottomColorUI>();
    if (!fields) continue;
    if (platform::Image* logo = fields->img_Logo.get()) logo->color = GetColor(colour);
    if (platform::Button* button = fields->_button.get()) {
      // The name is captured by value because color_List belongs to the caller, and LoadDB clears
      // its list on the next brand change.
      button->onClick.AddListener([self, colour] {
        if (self) self->ChangeColor(colour);
      });
    }
  }
}

void LoadDBimg::ChangeColor(const std::string& colorName) {
  // The title gets the same tint as the clicked swatch, as both come from GetColor.
  if (LoadDB* db = _loadDB.get()) db->BottomMenu_Change_Color(colorName, GetColor(colorName));
}

// Names must match exactly, including case: "brown" or an empty name gives black.
platform::Color LoadDBimg::GetColor(const std::string& colorName) const {
  if (colorName == "Brown") return color_Brown;
  if (colorName == "Blue") return color_Blue;
  if (colorName == "Gray") return color_Gray;
  if (colorName == "Green") return color_Green;
  if (colorName == "Violet") return color_Violet;
  if (colorName == "Hazel") return color_Hazel;
  return platform::Color::Black();
}
