// Pointer events of the UI and of scene objects with colliders. A component receives an event
// by implementing its handler interface; the event system sends each event to the first
// object, from the one under the pointer up through its parents, that has a handler for it,
// and there to every such component, in component order.
#pragma once

#include "platform/runtime/ref.h"
#include "platform/runtime/transform.h"

namespace platform {

class Camera;
class SceneObject;

struct PointerEventData {
  int pointerId = 0;              // finger id; -1 for the mouse
  Vec2 position;                  // screen pixels, y up
  Vec2 delta;                     // movement since the previous event of this pointer, pixels
  Vec2 pressPosition;             // where the press began
  Ref<SceneObject> pointerEnter;  // object under the pointer
  Ref<SceneObject> pointerPress;  // object that took the press (down handler)
  Ref<SceneObject> pointerDrag;   // object that takes the drag
  bool dragging = false;
  bool eligibleForClick = false;
  Vec2 scrollDelta;  // wheel movement (scroll events)
};

struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};
struct IPointerEnterHandler {
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
struct IPointerExitHandler {
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEventData& e) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& e) = 0;
};
struct IScrollHandler {
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(const PointerEventData& e) = 0;
};
// Selection: a press selects the nearest selectable element under the pointer.
struct ISelectHandler {
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};
struct IDeselectHandler {
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};

}  // namespace platform
