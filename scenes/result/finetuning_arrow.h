#pragma once
// One arrow of the fine-tuning pad: its press and release go to the pad's handler for that
// direction and to its release. The scene puts one on each arrow image.

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/ui/pointer_events.h"
#include "scenes/result/finetuning.h"

class FinetuningArrow : public platform::Component,
                        public platform::IPointerDownHandler,
                        public platform::IPointerUpHandler {
 public:
  enum class Direction { Up, Down, Left, Right };

  void OnPointerDown(const platform::PointerEventData& e) override;
  void OnPointerUp(const platform::PointerEventData& e) override;

  platform::Ref<Finetuning> pad;  // absent: the arrow does nothing
  Direction direction = Direction::Up;
};
