/*
 * Passes a press to the exercise's handler for this arrow's direction and a release to one handler
 * shared by all directions; without an exercise both do nothing.
 */
#include "scenes/tutorial/tutorial_arrow.h"

void TutorialArrow::OnPointerDown(const platform::PointerEventData& e) {
  if (!exercise) return;
  switch (direction) {
    case Direction::Up:
      exercise->OnPointerDown_Up(e);
      break;
    case Direction::Down:
      exercise->OnPointerDown_Down(e);
      break;
    case Direction::Left:
      exercise->OnPointerDown_Left(e);
      break;
    case Direction::Right:
      exercise->OnPointerDown_Right(e);
      break;
  }
}

void TutorialArrow::OnPointerUp(const platform::PointerEventData& e) {
  if (exercise) exercise->OnPointerUp(e);
}
