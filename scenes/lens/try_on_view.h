#pragma once
// The try-on as a view over a screen that has content of its own (the jig scene's result
// screen): opening it hides that screen's other objects and shows the try-on's, closing it puts
// back exactly what was shown. It sits on the screen-flow controller's object, so it also
// finishes closing the view when the flow leaves the Result and Compare modes (the next result
// screen opens without the try-on) and when something else hid the view (the back key).

#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/scene_object.h"

class UIControl;

class TryOnView : public platform::Component {
 public:
  // Hides every shown sibling of `view` and shows `view`; nothing when already open or without
  // a view.
  void Open();
  // Hides `view` and shows the siblings that Open hid; nothing when closed.
  void Close();
  bool IsOpen() const { return open; }

  platform::Ref<platform::SceneObject> view;  // the try-on's panel, a child of the screen
  platform::Ref<UIControl> ui;                // the flow whose modes other than Result and Compare close it

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<TryOnView>(*this); }

 protected:
  void LateUpdate() override;

 private:
  bool open = false;
  std::vector<platform::Ref<platform::SceneObject>> hidden;  // siblings Open hid
};
