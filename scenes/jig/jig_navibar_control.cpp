/*
 * Scales an indicator bar's thumb and icons and turns a value into a thumb position. Start records
 * the original sizes, and SetScaleRatio multiplies those, so Start must have run first. The two
 * position methods take the bar's length from the detection area, which has to be set before them,
 * and share ThumbOffset for the clamping and the arithmetic.
 */
#include "scenes/jig/jig_navibar_control.h"

#include <string>

#include "platform/runtime/scene_object.h"

void jigNavibarControl::Start() {
  if (image_thumb && image_thumb->rectTransform()) {
    const platform::Vec2 s = image_thumb->rectTransform()->sizeDelta();
    fImgThumbOrgWidth = s.x;
    fImgThumbOrgHeight = s.y;
  }
  // Clearing first keeps one entry per icon if this runs again. A missing icon still gets a zero
  // size, so both lists stay aligned by index.
  images_icon_sizes.clear();
  for (const auto& icon : images_icon)
    images_icon_sizes.push_back(icon && icon->rectTransform() ? icon->rectTransform()->sizeDelta() : platform::Vec2{});
}

// Works from the stored sizes, so calls do not add up: a thumb 100 wide set to 0.5 twice is 50
// wide, not 25. Icons added after Start have no stored size and are left alone.
void jigNavibarControl::SetScaleRatio(float fRatio) {
  fScaleRatio = fRatio;
  if (image_thumb && image_thumb->rectTransform())
    image_thumb->rectTransform()->SetSizeDelta({fImgThumbOrgWidth * fRatio, fImgThumbOrgHeight * fRatio});
  for (size_t i = 0; i < images_icon.size() && i < images_icon_sizes.size(); ++i)
    if (images_icon[i] && images_icon[i]->rectTransform())
      images_icon[i]->rectTransform()->SetSizeDelta({images_icon_sizes[i].x * fRatio, images_icon_sizes[i].y * fRatio});
}

// The result is measured from the bar's middle. With the range -10 to 10 and w = 400, the gap is
// 20 per unit, so a value of 5 gives 300 from the start and returns 100, and -10 returns -200. The
// range must not be zero, as w is divided by it.
float jigNavibarControl::ThumbOffset(float fValue, float w, const char* sizeLabel, const char* posLabel) {
  float v = fValue;
  if (v < fMinValue)
    v = fMinValue;
  else if (v > fMaxValue)
    v = fMaxValue;
  const float range = fMaxValue - fMinValue;
  const float gap = w / range;
  const float pos = gap * (v - fMinValue);
  if (ResultTxt)
    ResultTxt->text = std::string(sizeLabel) + std::to_string(w) + "\nfLevel = " + std::to_string(range) +
                      "\nfLevelGap = " + std::to_string(gap) + "\nfValue = " + std::to_string(v) + "\n" + posLabel +
                      std::to_string(pos);
  return pos - w / 2;
}

void jigNavibarControl::SetPositionThumbX(float fValue) {
  if (!rt_thumb) return;
  // The bar covers the part of the detection area between its anchors: 0.1 to 0.9 of a width of
  // 1000 gives 800. Without a bar the full width counts.
  const float anchors = rt_navibar ? rt_navibar->anchorMax.x - rt_navibar->anchorMin.x : 1.0f;
  platform::Vec3 p = rt_thumb->sceneObject().localPosition();
  p.x = ThumbOffset(fValue, fDetectAreaWidth * anchors, "fWidth = ", "fThumbPosX = ");
  rt_thumb->sceneObject().SetLocalPosition(p);
}

void jigNavibarControl::SetPositionThumbY(float fValue) {
  if (!rt_thumb) return;
  const float anchors = rt_navibar ? rt_navibar->anchorMax.y - rt_navibar->anchorMin.y : 1.0f;
  // Starting from the current position keeps x and z as they are.
  platform::Vec3 p = rt_thumb->sceneObject().localPosition();
  p.y = ThumbOffset(fValue, fDetectAreaHeight * anchors, "fHeight = ", "fThumbPosY = ");
  rt_thumb->sceneObject().SetLocalPosition(p);
}

void jigNavibarControl::SetImageThumb(int index) {
  if (image_thumb && index >= 0 && index < static_cast<int>(sprites_thumb.size()))
    image_thumb->sprite = sprites_thumb[index];
}
