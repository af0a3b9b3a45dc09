#pragma once
// Field holder of a catalog colour swatch: the catalog browser copies the swatch once per
// catalog colour, tints img_Logo with it and adds the colour's selection to _button's click.

#include <memory>

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

class BottomColorUI : public platform::Component {
 public:
  platform::Ref<platform::Image> img_Logo;
  platform::Ref<platform::Button> _button;

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<BottomColorUI>(*this); }
  // The copy's references point into the copied swatch.
  void OnCloned(const platform::CloneMap& map) override;
};
