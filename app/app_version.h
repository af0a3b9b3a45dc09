#pragma once
// Shows the app's version text ("v 1.0.13") on the text element of its object; the scenes put
// it on their version label.

#include "platform/runtime/component.h"

class AppVersion : public platform::Component {
 protected:
  // Sets the text of the object's text element, when it has one, to the version text.
  void Awake() override;
};
