/*
 * Builds a tab bar and a set of lens grids from the sub-folders of one directory, and switches
 * between them. Init appends one tab image and one grid per brand in the same pass, so a single
 * index selects the brand name, its tab and its grid. Each tab's click passes that index to
 * ChangeBrands, which recolours the tabs and leaves one grid active. The grids get their pictures
 * from their own LoadContactLens component, not from here.
 */
#include "scenes/lens/load_contact_lens_brands.h"

#include <algorithm>
#include <system_error>

#include "platform/log/log.h"
#include "platform/render/texture_loader.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/layout.h"
#include "platform/ui/selectable.h"
#include "scenes/flow/ui_control.h"
#include "scenes/lens/load_contact_lens.h"

namespace fs = std::filesystem;

namespace {

// Both tab colours have alpha 0, so a new tab shows only its logo until ChangeBrands raises the
// alpha.
const platform::Color kTabColor(58 / 255.0f, 165 / 255.0f, 253 / 255.0f, 0.0f);
const platform::Color kTabInnerColor(54 / 255.0f, 58 / 255.0f, 70 / 255.0f, 0.0f);

platform::Color WithAlpha(platform::Color c, float alpha) {
  c.a = alpha;
  return c;
}

}  // namespace

// Init's result is not needed here: with no grids, ChangeBrands(0) fails its range check and only
// logs.
void LoadContactLensBrands::Start() {
  Init();
  ChangeBrands(0);
}

bool LoadContactLensBrands::Init() {
  const fs::path folder =
      lensFolder.empty() ? runtime().folders().assets / "IrisDetector_UI/Resources/Textures/ContactLens/" : lensFolder;
  std::error_code ec;
  std::vector<std::string> brands;
  // The error_code overloads report a missing folder through ec instead of throwing. The loop also
  // stops on an error, so ec must be tested afterwards to tell that from a normal end.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec)) brands.push_back(it->path().filename().string());
  }
  if (ec) {
    platform::LogError("LoadContactLensBrands: cannot list " + folder.string() + ": " + ec.message());
    return false;
  }
  // Directory iteration has no defined order; sorting keeps tab positions and indexes stable
  // between runs.
  std::sort(brands.begin(), brands.end());
  spr_Lens_Brands.insert(spr_Lens_Brands.end(), brands.begin(), brands.end());

  platform::SceneObject* buttons = Parent_Btn.get();
  platform::SceneObject* contents = Parent_Contents.get();
  for (size_t i = 0; i < spr_Lens_Brands.size(); ++i) {
    const std::string& brand = spr_Lens_Brands[i];
    // Tab button with its inner frame and logo.
    platform::SceneObject* tab = runtime().CreateObject("BTN_" + brand, buttons);
    tab->AddComponent<platform::RectTransform>()->SetAnchoredPosition({0, 0});
    auto* tabImage = tab->AddComponent<platform::Image>();
    tabImage->color = kTabColor;
    auto* button = tab->AddComponent<platform::Button>();
    // ChangeBrands sets the tab's colour, so the button's own state transition is switched off.
    button->transition = platform::Selectable::Transition::None;
    button->targetGraphic = tabImage;
    platform::Ref<LoadContactLensBrands> self(this);
    button->onClick.AddListener([self, i] {
      if (self) self->ChangeBrands(static_cast<int>(i));
    });
    // The inner frame must be the tab's first child, before the logo: ChangeBrands finds it as
    // child(0).
    platform::SceneObject* inner = runtime().CreateObject(brand + "_Image", tab);
    auto* innerRect = inner->AddComponent<platform::RectTransform>();
    innerRect->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    innerRect->SetOffsetMin({5, 5});
    innerRect->SetOffsetMax({-5, -5});
    inner->AddComponent<platform::Image>()->color = kTabInnerColor;
    platform::SceneObject* logo = runtime().CreateObject(brand + "_Logo", tab);
    logo->AddComponent<platform::RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {145, 45});
    auto* logoImage = logo->AddComponent<platform::Image>();
    logoImage->sprite = platform::LoadSprite(runtime().resources(), "Textures/BrandLogo/" + brand);
    logoImage->raycastTarget = false;
    LensBrandBTN.emplace_back(tabImage);

    // The brand's grid.
    platform::SceneObject* grid = runtime().CreateObject("Contents_" + brand, contents);
    auto* rect = grid->AddComponent<platform::RectTransform>();
    rect->SetAnchoredPosition({0, 0});
    rect->anchorMin = {0, 1};
    rect->anchorMax = {0, 1};
    rect->SetOffsetMin({5, 5});
    rect->SetOffsetMax({-5, -5});
    rect->pivot = {0, 1};
    // The width decides the columns; the height of 1 is a placeholder that the fitter replaces.
    rect->SetSizeDelta({1510, 1});
    auto* fitter = grid->AddComponent<platform::ContentSizeFitter>();
    fitter->horizontalFit = platform::ContentSizeFitter::FitMode::Unconstrained;
    fitter->verticalFit = platform::ContentSizeFitter::FitMode::PreferredSize;
    auto* layout = grid->AddComponent<platform::GridLayoutGroup>();
    // Seven columns fit: 1510 less 50 on each side is 1410, which equals 7 * 150 + 6 * 60.
    // Fourteen lenses make two rows, and the preferred height is 40 + 150 + 80 + 150 + 100 = 520.
    layout->padding = platform::RectOffset{50, 50, 40, 100};
    layout->cellSize = {150, 150};
    layout->spacing = {60, 80};
    layout->startCorner = platform::GridLayoutGroup::Corner::UpperLeft;
    layout->startAxis = platform::GridLayoutGroup::Axis::Horizontal;
    layout->childAlignment = platform::TextAnchor::UpperLeft;
    layout->constraint = platform::GridLayoutGroup::Constraint::Flexible;
    // LoadContactLens::Start reads the brand and font, so they are filled in as soon as the
    // component is added.
    auto* lenses = grid->AddComponent<LoadContactLens>();
    lenses->targetOBJ = targetOBJ;
    lenses->fnt_text = fnt_text;
    lenses->str_brandName = brand;
    LensBrandContents.emplace_back(rect);
  }
  return true;
}

void LoadContactLensBrands::ChangeBrands(int nBrand) {
  platform::LogInfo("Brand = " + std::to_string(nBrand));
  // Checked before anything changes, so a bad index leaves the current brand on show.
  if (nBrand < 0 || static_cast<size_t>(nBrand) >= LensBrandContents.size()) {
    platform::LogWarning("LoadContactLensBrands: no brand tab " + std::to_string(nBrand));
    return;
  }
  for (size_t i = 0; i < LensBrandBTN.size(); ++i) {
    // With three brands and nBrand 1 the alphas become 0, 1, 0.
    const float alpha = static_cast<int>(i) == nBrand ? 1.0f : 0.0f;
    platform::Image* tab = LensBrandBTN[i].get();
    if (!tab) continue;
    tab->color = WithAlpha(kTabColor, alpha);
    if (tab->sceneObject().childCount() > 0) {
      if (auto* inner = tab->sceneObject().child(0)->GetComponent<platform::Image>()) {
        inner->color = WithAlpha(kTabInnerColor, alpha);
      }
    }
  }
  platform::RectTransform* shown = LensBrandContents[nBrand].get();
  if (platform::ScrollRect* scroll = scrollrect.get()) scroll->content = shown;
  for (size_t i = 0; i < LensBrandContents.size(); ++i) {
    if (platform::RectTransform* grid = LensBrandContents[i].get()) {
      grid->sceneObject().SetActive(static_cast<int>(i) == nBrand);
    }
  }
  // Anchor and pivot are both the top left corner, so {0, 0} is the top of the list and drops the
  // scroll position of an earlier visit.
  if (shown) shown->SetAnchoredPosition({0, 0});
}
