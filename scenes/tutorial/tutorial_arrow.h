#pragma once
// One arrow of a tutorial exercise's pad: its press goes to the exercise's handler for that
// direction, its release to the exercise's release. The tutorial pages put one on each arrow.

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/ui/pointer_events.h"
#include "scenes/tutorial/tutorial_fine_tuning.h"

class TutorialArrow : public platform::Component,
                      public platform::IPointerDownHandler,
                      public platform::IPointerUpHandler {
 public:
  enum class Direction { Up, Down, Left, Right };

  void OnPointerDown(const platform::PointerEventData& e) override;
  void OnPointerUp(const platform::PointerEventData& e) override;

  platform::Ref<TutorialFineTuning> exercise;  // absent: the arrow does nothing
  Direction direction = Direction::Up;
};
