#pragma once
// Keeps the two parts of a lens handle (`Cube`, `Cylinder`) placed and sized against the scale
// of a lens overlay's object, and the handle itself at the inverse of the lens's x scale, every
// rendered frame. Scene data sets the references.

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/scene_object.h"

class movehandler : public platform::Component {
 public:
  platform::Ref<platform::SceneObject> IrisLens;  // the lens overlay's object
  platform::Ref<platform::SceneObject> Cube;      // lower part; may be unset
  platform::Ref<platform::SceneObject> Cylinder;  // upper part; needs Cube
  float scaleRatio = 1;                           // 1 / lens local x scale

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<movehandler>(*this); }

 protected:
  void Update() override;
};
