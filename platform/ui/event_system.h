// The event system: at the frame's pointer step it turns touches (or, with no touch, the
// mouse) into pointer events for UI elements and for scene objects with colliders:
// enter/exit as the pointer moves over them, down at a press, begin-drag once the pointer has
// moved `dragThreshold` pixels with a drag handler under the press, drag with the movement,
// up and end-drag at the release, and click when the release is over the pressed element.
// UI elements are hit first (topmost drawn first); a pointer that hits no UI element reaches
// colliders through the main camera. One per runtime, made by FrameServices.
#pragma once

#include <map>
#include <vector>

#include "platform/runtime/ref.h"
#include "platform/runtime/transform.h"
#include "platform/ui/pointer_events.h"

namespace platform {

class Runtime;
class SceneObject;

class EventSystem {
 public:
  explicit EventSystem(Runtime& runtime);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The event system of the current runtime (the last one made that still exists), or null.
  static EventSystem* current();

  float dragThreshold = 10.0f;  // pixels

  // The pointer step of a frame.
  void Process();
  // True when the pointer (finger id; -1 the mouse, or the first touch) is over a UI element
  // that takes hits, as of this frame's pointer step.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  // The topmost UI element that takes hits at a screen point, or null.
  SceneObject* RaycastUI(Vec2 screen) const;
  // The nearest object with an enabled collider at a screen point (main camera), or null.
  SceneObject* RaycastColliders(Vec2 screen) const;

  SceneObject* currentSelectedGameObject() const { return selected_.get(); }
  // Selects an object (deselecting the previous one); null clears the selection.
  void SetSelectedGameObject(SceneObject* object);

 private:
  struct PointerState {
    PointerEventData data;
    Ref<SceneObject> hovered;
    Ref<SceneObject> clickTarget;
    bool pressed = false;
    bool overUi = false;
    bool seen = false;
  };
  void Handle(int id, Vec2 position, Vec2 delta, bool down, bool held, bool up, Vec2 scroll);
  void UpdateHover(PointerState& s, SceneObject* hit);

  Runtime& runtime_;
  std::map<int, PointerState> pointers_;
  Ref<SceneObject> selected_;
  Vec2 lastMouse_;
  EventSystem* previous_ = nullptr;
};

}  // namespace platform
