#pragma once
// One exercise of the tutorial (steps 6B and 7): objects to move onto their guides, with the
// arrow pad (the selected object moves one scene unit per step: once per rendered frame after
// a 0.2 s hold, plus one step at the release) or by dragging (TutorialDragTest). The step is
// done when every object lies within 5 units of its guide on both axes.

#include <vector>

#include "platform/render/color.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/routine.h"
#include "platform/runtime/transform.h"
#include "platform/ui/pointer_events.h"

class JigTutorial;

class TutorialFineTuning : public platform::Component {
 public:
  using ObjectRef = platform::Ref<platform::SceneObject>;
  inline static const platform::Color COLOR_MOVING{255 / 255.f, 214 / 255.f, 24 / 255.f, 1};

  // Arrow presses (ignored once the step is done) and the release of any arrow.
  void OnPointerDown_Up(const platform::PointerEventData& e);
  void OnPointerDown_Down(const platform::PointerEventData& e);
  void OnPointerDown_Left(const platform::PointerEventData& e);
  void OnPointerDown_Right(const platform::PointerEventData& e);
  void OnPointerUp(const platform::PointerEventData& e);
  // Colours and selection back to rest; with bResetPosition the objects go back to their start.
  void Reset(bool bResetPosition);
  void ResetPosition();
  // Stores the objects' starting local positions (once).
  void InitUserObjPosition();
  // Images of the objects (names without "(Lock)") in COLOR_NORMAL, alpha kept; guides hidden.
  void ResetObjectsColor();
  // No selected object; its guide hidden and forgotten.
  void ResetMoveObject();
  // Reports the step done when every object lies on its guide, and then resets colour and selection.
  void CheckTutorialDone();
  // One pad step of the selected object (nothing while no arrow is held or nothing is selected).
  void _Update();
  void StartMoveUpdate();
  void StopMoveUpdate();
  // Selection by a drag test: `object` highlighted, `guide` shown (when set).
  void Select(platform::SceneObject* object, platform::SceneObject* guide);
  // Whether the controller's current step is done (false without a controller).
  bool StepDone() const;
  // Tints every UI image in `root` and its descendants whose name lacks "(Lock)"; alpha kept.
  static void TintImages(platform::SceneObject* root, const platform::Color& color);

  platform::Ref<JigTutorial> ui_control;  // the tutorial's controller
  std::vector<ObjectRef> OBJ_LIST;        // the objects to place
  std::vector<ObjectRef> GUIDE_LIST;      // their guides, same order
  ObjectRef MoveObject;                   // the selected object; none
  ObjectRef GuideOBJ;                     // the guide shown for it; none
  float speed = 1;                        // scene units per step
  platform::Vec3 JoyVec;                  // current step direction
  bool MoveFlag = false;                  // an arrow is held
  platform::Color COLOR_NORMAL{115 / 255.f, 209 / 255.f, 61 / 255.f, 1};
  std::vector<platform::Vec3> UserObjPos;  // starting local positions; empty until taken

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Press(platform::Vec3 direction);
  platform::Routine MoveUpdate();

  bool userObjPosTaken_ = false;
  platform::RoutineHandle moveUpdateRoutine;
};
