#pragma once
// Indicator bar with a movable thumb on the jig preview screen (distance, turn, tilt). The
// preview lays the bars out for the detection area and the layout scale; no screen moves the
// thumbs.

#include <memory>
#include <vector>

#include "platform/render/sprite.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

class jigNavibarControl : public platform::Component {
 public:
  // Stores the detection-area size, UI units.
  void SetDetectArea(float fWidth, float fHeight) {
    fDetectAreaWidth = fWidth;
    fDetectAreaHeight = fHeight;
  }
  // Scales the thumb and the icons from their start sizes by fRatio.
  void SetScaleRatio(float fRatio);
  // Places the thumb along x (or y) for a value clamped to [fMinValue, fMaxValue].
  void SetPositionThumbX(float fValue);
  void SetPositionThumbY(float fValue);
  // Shows sprite `index` of sprites_thumb on the thumb (ignored outside the array).
  void SetImageThumb(int index);
  void SetColorThumb(const platform::Color& color) {
    if (image_thumb) image_thumb->color = color;
  }
  void SetColorBgCenter(const platform::Color& color) {
    if (image_bg_center) image_bg_center->color = color;
  }
  void SetVisibleThumb(bool bActive) {
    if (rt_thumb) rt_thumb->sceneObject().SetActive(bActive);
  }

  platform::Ref<platform::RectTransform> rt_navibar;  // the bar
  platform::Ref<platform::Image> image_bg_center;     // the bar's centre background
  std::vector<platform::Ref<platform::Image>> images_icon;
  platform::Ref<platform::RectTransform> rt_thumb;
  platform::Ref<platform::Image> image_thumb;
  std::vector<platform::SpritePtr> sprites_thumb;
  float fMinValue = -10, fMaxValue = 10;              // value range
  platform::Ref<platform::Text> ResultTxt;            // optional developer read-out
  float fDetectAreaWidth = 0, fDetectAreaHeight = 0;  // detection area, UI units
  float fScaleRatio = 1;
  float fImgThumbOrgWidth = 0, fImgThumbOrgHeight = 0;  // thumb size at start
  std::vector<platform::Vec2> images_icon_sizes;        // icon sizes at start

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<jigNavibarControl>(*this); }

 protected:
  void Start() override;

 private:
  // Thumb offset for a value along a bar w units long; fills the read-out when set.
  float ThumbOffset(float fValue, float w, const char* sizeLabel, const char* posLabel);
};
