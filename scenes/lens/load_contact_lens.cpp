/*
 * Turns the pictures of one brand folder into a grid of clickable items and passes a pick on to
 * the screen-flow controller. Start fills spr_Lens and spr_Lens_name, then Init makes one item per
 * sprite through MakeItem. A click carries the item's index into ChangeLens, which sends the
 * texture and lets ChoicedLens record the sprite. The two vectors share that index, so they must
 * keep the same order while items exist.
 */
#include "scenes/lens/load_contact_lens.h"

#include "platform/log/log.h"
#include "platform/render/texture_loader.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "scenes/flow/ui_control.h"

namespace {
constexpr const char* kLensFolder = "Textures/ContactLens/";
}  // namespace

// str_brandName must be set before this runs, because it selects the folder. Both vectors are
// complete before Init, which reads them for pictures and labels.
void LoadContactLens::Start() {
  spr_Lens = platform::LoadAllSprites(runtime().resources(), kLensFolder + str_brandName);
  spr_Lens_name.clear();
  for (const platform::SpritePtr& sprite : spr_Lens) spr_Lens_name.push_back(sprite->name);
  Init();
}

platform::SceneObject* LoadContactLens::MakeItem(const std::string& name, const std::string& textName,
                                                 const std::string& label, platform::SpritePtr sprite) {
  platform::SceneObject* item = runtime().CreateObject(name, &sceneObject());
  auto* rect = item->AddComponent<platform::RectTransform>();
  rect->SetAnchoredPosition({0, 0});
  item->transform().localPosition = {0, 0, 0};
  item->transform().localScale = {1, 1, 1};
  auto* image = item->AddComponent<platform::Image>();
  image->sprite = std::move(sprite);
  item->AddComponent<platform::Button>()->targetGraphic = image;
  // textName alone decides whether a text object is made. MakeLensItem passes it empty and so gets
  // a picture without a caption.
  if (!textName.empty()) {
    platform::SceneObject* textObject = runtime().CreateObject(textName, item);
    textObject->AddComponent<platform::RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -120},
                                                             {150, 100});
    auto* text = textObject->AddComponent<platform::Text>();
    text->text = label;
    text->fontSize = 26;
    text->alignment = platform::TextAnchor::UpperCenter;
    text->font = fnt_text;
    text->color = platform::Color(0, 0, 0, 1);
    text->raycastTarget = false;
  }
  return item;
}

void LoadContactLens::Init() {
  for (size_t i = 0; i < spr_Lens.size(); ++i) {
    const std::string index = std::to_string(i);
    platform::SceneObject* item = MakeItem(str_brandName + "_Lens_" + index, str_brandName + "_LensText_" + index,
                                           i < spr_Lens_name.size() ? spr_Lens_name[i] : std::string(), spr_Lens[i]);
    // The handler holds a Ref, so a click after this component is gone does nothing.
    platform::Ref<LoadContactLens> self(this);
    item->GetComponent<platform::Button>()->onClick.AddListener([self, i] {
      if (self) self->ChangeLens(static_cast<int>(i));
    });
  }
}

void LoadContactLens::ChangeLens(int idx) {
  if (idx < 0 || static_cast<size_t>(idx) >= spr_Lens.size()) {
    platform::LogWarning("LoadContactLens: no lens " + std::to_string(idx) + " in " + str_brandName);
    return;
  }
  const std::string name = static_cast<size_t>(idx) < spr_Lens_name.size() ? spr_Lens_name[idx] : "";
  platform::LogInfo(kLensFolder + str_brandName + "/" + name);
  platform::LogInfo("Lens Test = " + str_brandName + " , " + std::to_string(idx));
  // Without a controller the pick ends with the log lines, since ChoicedLens checks for it as
  // well.
  if (UIControl* target = targetOBJ.get()) {
    target->sceneObject().SendMessage("SetLensTexture", spr_Lens[idx]->texture());
  }
  ChoicedLens(idx);
}

void LoadContactLens::ChoicedLens(int idx) {
  UIControl* target = targetOBJ.get();
  if (!target || idx < 0 || static_cast<size_t>(idx) >= spr_Lens.size()) return;
  target->currentLensSprite = spr_Lens[idx];
}

platform::SceneObject* LoadContactLens::MakeLensItem(const std::string& LensName, const std::string& LensImagePath) {
  // The path is checked before MakeItem runs, so a refused picture leaves no half-built item in
  // the grid.
  if (!platform::Resources::IsSafePath(LensImagePath)) {
    platform::LogWarning("LoadContactLens: refused picture \"" + LensImagePath + "\"");
    return nullptr;
  }
  return MakeItem(LensName, "", "", platform::LoadSprite(runtime().resources(), kLensFolder + LensImagePath));
}
