// Slides the try-on lens panel between its open (anchored y 0) and lowered (y -650) rest
// positions; bound to a control of the panel.
#pragma once

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/ui/rect_transform.h"

class LensPanelActive : public platform::Component {
 public:
  // Moves the panel to (0, -650) when its anchored y is above -325 (the midpoint), else to
  // (0, 0). Nothing without a panel.
  void PanelActive();

  platform::Ref<platform::RectTransform> panel;  // the lens panel's rectangle
};
