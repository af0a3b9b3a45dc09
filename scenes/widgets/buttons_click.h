#pragma once
// A toggle that shows its panel (and optional list) while on and, when clicked, asks the lens
// catalog browser to run the operation named in String_fn.

#include <string>

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"

class ButtonsClick : public platform::Component {
 public:
  // Bound to the toggle's value change: panel and list follow the toggle, then the message
  // String_fn (no value) goes to the catalog browser's object when loaddb is set.
  void Clicked();

  platform::Ref<platform::SceneObject> OBJ_Clicked;  // shown while the toggle is on
  platform::Ref<platform::SceneObject> go_ListObj;   // optional, the same
  platform::Ref<platform::Component> loaddb;         // the catalog browser, optional
  std::string String_fn;                             // operation name of the browser

 protected:
  void Start() override;

 private:
  bool ToggleOn() const;
};
