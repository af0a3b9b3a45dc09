#pragma once
// One arrow of an arrow pad (the result screen's fine-tuning pad, a tutorial exercise's pad): its
// press goes to the pad's handler for that direction, its release to the pad's release. The
// scene puts one on each arrow image.

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/ui/pointer_events.h"

enum class PadDirection { Up, Down, Left, Right };

template <class Pad>
class PadArrow : public platform::Component, public platform::IPointerDownHandler, public platform::IPointerUpHandler {
 public:
  using Direction = PadDirection;

  void OnPointerDown(const platform::PointerEventData& e) override {
    if (!pad) return;
    switch (direction) {
      case Direction::Up:
        pad->OnPointerDown_Up(e);
        break;
      case Direction::Down:
        pad->OnPointerDown_Down(e);
        break;
      case Direction::Left:
        pad->OnPointerDown_Left(e);
        break;
      case Direction::Right:
        pad->OnPointerDown_Right(e);
        break;
    }
  }
  void OnPointerUp(const platform::PointerEventData& e) override {
    if (pad) pad->OnPointerUp(e);
  }

  platform::Ref<Pad> pad;  // absent: the arrow does nothing
  Direction direction = Direction::Up;
};
