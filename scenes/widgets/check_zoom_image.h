#pragma once
// Compare-slot element: each time it is shown it tells the screen-flow controller whether its
// snapshot slot holds a picture, and disables its button when it does not.

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

class UIControl;

class CheckZoomImage : public platform::Component {
 public:
  platform::Ref<UIControl> CS_UIControl;
  platform::Ref<platform::Button> SlotImageButton;
  platform::Ref<platform::Image> SlotImage;
  int SlotNum = 0;  // snapshot slot 0..3

 protected:
  void OnEnable() override;
};
