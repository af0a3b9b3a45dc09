#pragma once
// One line of the result overlay's frame box, drawn each frame (after the markers moved) between
// the box's two corner markers: the width lines A (top and bottom edge), the height lines B
// (outer and inner edge), a fitting-height line from an eye marker straight down to the box's
// bottom, or the short level tick through the eye marker where that line starts. The line sits on a LineRenderer on the
// same object, in world units, in front of the picture; it draws nothing while either marker is hidden. The scene
// places one per line.

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"

class ResultBoxLine : public platform::Component {
 public:
  enum class Edge { Top, Bottom, Outer, Inner, Drop, Tick };
  static constexpr float kTickHalfLength = 24;  // world units (picture pixels)

  Edge edge = Edge::Top;
  platform::Ref<platform::SceneObject> a;  // the upper outer corner (Drop: the eye marker)
  platform::Ref<platform::SceneObject> b;  // the lower inner corner

 protected:
  void LateUpdate() override;
};
