/*
 * Turns a distance into one offset, applied as +y to the upper line and -y to the lower, and into
 * a safe or normal colour set. Nothing is remembered between calls, so each SetDistance fully
 * replaces the picture of the last. The file's helpers skip missing scene references, which lets a
 * partly wired guide work.
 */
#include "scenes/jig/jig_distance_guide.h"

namespace {
void SetColor(const platform::Ref<platform::Image>& image, const platform::Color& c) {
  if (image) image->color = c;
}
void SetLocalY(const platform::Ref<platform::RectTransform>& rt, float y) {
  if (!rt) return;
  platform::Vec3 p = rt->sceneObject().localPosition();
  p.y = y;
  rt->sceneObject().SetLocalPosition(p);
}
}  // namespace

void JigDistanceGuide::SetActive(bool bActive) {
  if (go_guide) go_guide->SetActive(bActive);
  // Line colours are left alone and change at the next SetDistance.
  if (!bActive) {
    SetColor(image_safeArea_upper, color_zone_normal);
    SetColor(image_safeArea_bottom, color_zone_normal);
  }
}

void JigDistanceGuide::SetDistance(float fDist) {
  const float dMin = distance_range[0], dMax = distance_range[1];
  const float zMin = safe_area_range[0], zMax = safe_area_range[1];
  float f = fDist;
  if (f < dMin) f = dMin;
  if (f > dMax) f = dMax;
  float y = 0;
  bool safe = false;
  if (zMin <= f && f <= zMax) {
    y = default_safe_area_y;
    safe = true;
  } else if (f < 40.0f) {
    const float t = (f - dMin) / (zMin - dMin);
    y = default_safe_area_min_y - 0.5f * default_safe_area_min_y * (1.0f - t);
  } else {
    // With the default ranges, 52.5 cm gives t = 7.5 / 15 = 0.5 and y = 40 + 100 * 0.5 = 90.
    const float t = (dMax - f) / (dMax - zMax);
    y = default_safe_area_max_y + 0.5f * default_safe_area_min_y * (1.0f - t);
  }
  SetLocalY(rt_image_upper, y);
  SetLocalY(rt_image_bottom, -y);
  const platform::Color& zone = safe ? color_zone_safe : color_zone_normal;
  const platform::Color& line = safe ? color_line_safe : color_line_normal;
  SetColor(image_safeArea_upper, zone);
  SetColor(image_safeArea_bottom, zone);
  SetColor(image_upper, line);
  SetColor(image_bottom, line);
}
