#pragma once
// A draggable object of a tutorial exercise: a press selects it (highlight, guide shown), a
// drag moves it with the pointer and checks the exercise; both only while the step is not done.

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/ui/pointer_events.h"

class TutorialFineTuning;

class TutorialDragTest : public platform::Component,
                         public platform::IPointerDownHandler,
                         public platform::IBeginDragHandler,
                         public platform::IDragHandler,
                         public platform::IEndDragHandler {
 public:
  void OnPointerDown(const platform::PointerEventData& e) override;
  void OnBeginDrag(const platform::PointerEventData&) override {}
  // Moves parentsOBJ by the pointer's movement (screen pixels as scene units), then checks.
  void OnDrag(const platform::PointerEventData& e) override;
  void OnEndDrag(const platform::PointerEventData&) override {}
  // Selects parentsOBJ in the exercise.
  void OnClicked_OBJ();

  platform::Ref<TutorialFineTuning> targetObj;      // the exercise
  platform::Ref<platform::SceneObject> parentsOBJ;  // the object moved
  platform::Ref<platform::SceneObject> childOBJ;    // its guide
};
