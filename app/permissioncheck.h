#pragma once
// Asks for a set of Android permissions when its scene starts: a scene that needs them sets
// the flags. Each permission not yet granted is requested without waiting for the answer;
// the answers are not read here (the features that need a permission check it themselves).

#include "platform/runtime/component.h"

class permissioncheck : public platform::Component {
 public:
  bool permissionCamera = false;          // "android.permission.CAMERA"
  bool permissionExternalWrite = false;   // "android.permission.WRITE_EXTERNAL_STORAGE"
  bool permissionExternalRead = false;    // "android.permission.READ_EXTERNAL_STORAGE"
  bool permissionCoarseLocation = false;  // "android.permission.ACCESS_COARSE_LOCATION"

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs(*this); }

 protected:
  // Checks camera, coarse location, external read, external write, in this order.
  void Start() override;
};
