/*
 * Passes a press to the exercise as a selection and shifts the object by each drag step, checking
 * the exercise only after the move so that it judges the new position.
 */
#include "scenes/tutorial/tutorial_drag_test.h"

#include "platform/runtime/scene_object.h"
#include "scenes/tutorial/tutorial_fine_tuning.h"

void TutorialDragTest::OnPointerDown(const platform::PointerEventData&) {
  if (targetObj && !targetObj->StepDone()) OnClicked_OBJ();
}

void TutorialDragTest::OnClicked_OBJ() {
  if (targetObj) targetObj->Select(parentsOBJ.get(), childOBJ.get());
}

void TutorialDragTest::OnDrag(const platform::PointerEventData& e) {
  if (!targetObj || targetObj->StepDone() || !parentsOBJ) return;
  platform::Vec3 p = parentsOBJ->localPosition();
  p.x += e.delta.x;
  p.y += e.delta.y;
  parentsOBJ->SetLocalPosition(p);
  targetObj->CheckTutorialDone();
}
