#pragma once
// A selectable button skin: foreground images, background images and texts, each with a normal
// and a selected look (pictures and colours in two-entry lists, [0] normal, [1] selected). The
// language list marks the chosen language with it and the prescription form its value buttons.
// Every operation skips absent elements, and one on a list does nothing when that list, or the
// list it takes pictures or colours from, is empty (or lacks the entry asked for).

#include <memory>
#include <vector>

#include "platform/render/color.h"
#include "platform/render/sprite.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"

namespace platform {
class Button;
class Image;
class Text;
}  // namespace platform

class ButtonResource : public platform::Component {
 public:
  static constexpr int COLOR_NORMAL = 0;
  static constexpr int COLOR_SELECT = 1;
  static constexpr int SPRITE_NORMAL = 0;
  static constexpr int SPRITE_SELECT = 1;

  // ---- set by the scene ----
  platform::Ref<platform::Button> button;                // the button itself, or absent
  std::vector<platform::Ref<platform::Image>> images;    // foreground (the language check mark)
  std::vector<platform::Ref<platform::Image>> imagesBg;  // background images
  std::vector<platform::Ref<platform::Text>> texts;      // the first holds the language name
  std::vector<platform::Ref<platform::Text>> textsR;     // mark overlays of the texts (unused)
  std::vector<platform::Color> colors_image;             // for images: normal, selected
  std::vector<platform::Color> colors_imageBg;
  std::vector<platform::Color> colors_text;
  std::vector<platform::SpritePtr> sprites;  // for images: normal, selected
  std::vector<platform::SpritePtr> spritesBg;

  // True when the button exists and its own object is active (a folded list does not count).
  bool IsButtonActived() const;
  // Shows or hides the object of every foreground image.
  void SetImageAcitved(bool _actived);
  // Enables or disables the button's clicks.
  void SetEnabledButton(bool _enabled);
  // SetSelectedSprite, then SetSelectedColor.
  void SetSelectedButton(bool _selected);
  // Background pictures, then foreground pictures, of the normal or selected look.
  void SetSelectedSprite(bool _selected);
  void SetSelectedSpriteBg(bool _selected);
  // Colours of the images, background images and texts for the look (state 0 or 1).
  void SetSelectedColor(bool _selected);
  void SetSelectedColorImages(int _state);
  void SetSelectedColorImagesBg(int _state);
  void SetSelectedColorTexts(int _state);
  // Bold font style on every text when true, normal when false.
  void SetBoldText(bool _set);
  // Foreground pictures of the look with their colour's alpha set to `_alpha` (0..1).
  void SetSelectedSpriteAlpha(bool _selected, float _alpha);
  // Every text keeps its colour with alpha `_alpha` (0..1).
  void SetSelectedTextsAlpha(float _alpha);

  // The last colour SetSelectedSpriteAlpha applied (white until then).
  const platform::Color& lastColor() const { return _color; }

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<ButtonResource>(*this); }
  void OnCloned(const platform::CloneMap& map) override;

 private:
  platform::Color _color = platform::Color::White();
};
