// Field holders of the lens filter popup's buttons (LensSortPopup): the brand button with its
// logo and radio mark, a diameter radio button, and the colour button with its swatch and
// name. The popup copies the brand and colour templates once per entry; the copies point at
// their own parts.
#pragma once

#include <memory>

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

class PopupBrandButton : public platform::Component {
 public:
  platform::Ref<platform::Image> img_Logo;         // the brand logo
  platform::Ref<platform::Image> img_RadioButton;  // radio mark
  platform::Ref<platform::Button> _button;

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<PopupBrandButton>(*this); }
  void OnCloned(const platform::CloneMap& map) override;
};

class PopupBrandDiameter : public platform::Component {
 public:
  platform::Ref<platform::Image> img_RadioButton;  // radio mark

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<PopupBrandDiameter>(*this); }
  void OnCloned(const platform::CloneMap& map) override;
};

class PopupColorButton : public platform::Component {
 public:
  platform::Ref<platform::Image> img_Logo;  // the colour swatch
  platform::Ref<platform::Button> _button;
  platform::Ref<platform::Text> _text;  // the colour name

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<PopupColorButton>(*this); }
  void OnCloned(const platform::CloneMap& map) override;
};
