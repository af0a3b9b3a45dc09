/*
 * Forwards a press to the pad handler matching this arrow's direction, and its release to the one
 * shared release handler; without a pad both do nothing.
 */
#include "scenes/result/finetuning_arrow.h"

void FinetuningArrow::OnPointerDown(const platform::PointerEventData& e) {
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

void FinetuningArrow::OnPointerUp(const platform::PointerEventData& e) {
  if (pad) pad->OnPointerUp(e);
}
