#pragma once
// What the detection-scene controller hands to each contact-lens overlay: the lens picture and
// its colour (white with the lens opacity as alpha). The contact-lens overlay implements it.

#include "platform/render/color.h"
#include "platform/render/texture.h"
#include "platform/runtime/component.h"

class LensOverlay : public platform::Component {
 public:
  // Shows texture (none: no lens picture) tinted by colour.
  virtual void SetLens(platform::TexturePtr texture, platform::Color colour) = 0;
};
