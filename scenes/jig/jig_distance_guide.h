#pragma once
// Distance guide of the jig preview: two guide lines that close in or spread out around a safe
// zone as the measured shooting distance changes. The jig preview shows it and sets the distance
// every frame the jig is found.

#include "platform/render/color.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

class JigDistanceGuide : public platform::Component {
 public:
  // Shows or hides the guide; hiding resets both safe-zone colours to normal.
  void SetActive(bool bActive);
  // Places and colours the lines for a distance in cm (clamped to distance_range).
  void SetDistance(float fDist);

  platform::Ref<platform::SceneObject> go_guide;                               // the whole guide
  platform::Ref<platform::RectTransform> rt_image_upper;                       // upper guide line
  platform::Ref<platform::RectTransform> rt_image_bottom;                      // lower guide line
  platform::Ref<platform::Image> image_upper, image_bottom;                    // line graphics
  platform::Ref<platform::Image> image_safeArea_upper, image_safeArea_bottom;  // safe-zone graphics
  float distance_range[2] = {30, 60};   // [min, max] distance the guide shows, cm
  float safe_area_range[2] = {40, 45};  // [min, max] safe zone, cm
  float default_safe_area_min_y = 200;  // line offset at the near end of the scale, UI units
  float default_safe_area_max_y = 40;   // line offset at the far edge of the safe zone
  float default_safe_area_y = 100;      // line offset inside the safe zone
  platform::Color color_zone_safe{0, 1, 0, 0.5f}, color_zone_normal{1, 1, 1, 0.3f};
  platform::Color color_line_safe{0, 1, 0, 1}, color_line_normal{1, 1, 1, 1};

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<JigDistanceGuide>(*this); }
};
