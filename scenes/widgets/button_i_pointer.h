#pragma once
// Press-state skin of a UI element: sprites and colours of its image, background and text
// switch to the selected state while pressed and the pointer is over it.

#include <vector>

#include "platform/render/color.h"
#include "platform/render/sprite.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/text.h"

class ButtonIPointer : public platform::Component,
                       public platform::IPointerDownHandler,
                       public platform::IPointerUpHandler,
                       public platform::IPointerEnterHandler,
                       public platform::IPointerExitHandler {
 public:
  static constexpr int STATE_NORMAL = 0;
  static constexpr int STATE_SELECT = 1;

  // Applies state 1 (selected) or 0: sprite, background sprite, image colour, text colour.
  void SetSelected(bool selected);
  void SetImageSprite(int state);
  void SetImageBgSprite(int state);
  void SetImageColor(int state);
  void SetTextColor(int state);

  void OnPointerDown(const platform::PointerEventData& e) override;
  void OnPointerUp(const platform::PointerEventData& e) override;
  void OnPointerEnter(const platform::PointerEventData& e) override;
  void OnPointerExit(const platform::PointerEventData& e) override;

  platform::Ref<platform::Text> text;
  platform::Ref<platform::Image> image, imageBg;
  std::vector<platform::Color> colors_image, colors_text;  // by state; empty: unchanged
  std::vector<platform::SpritePtr> sprites, spritesBg;     // by state; empty: unchanged
  bool bPointerDown = false;
};
