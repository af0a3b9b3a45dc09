/*
 * Moves the selected object by arrow presses and reports the exercise done once every object sits
 * near its guide. A press sets JoyVec and MoveFlag and starts a routine that calls _Update each
 * frame; the release stops that routine and takes one last step itself. Select supplies the object
 * that _Update moves. Each step ends in CheckTutorialDone, which drops the selection on success,
 * so later steps find no target.
 */
#include "scenes/tutorial/tutorial_fine_tuning.h"

#include <string>

#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "scenes/tutorial/jig_tutorial.h"

using platform::Vec3;

void TutorialFineTuning::TintImages(platform::SceneObject* root, const platform::Color& color) {
  if (root == nullptr) return;
  for (platform::Image* image : root->GetComponentsInChildren<platform::Image>(true)) {
    if (image->sceneObject().name().find("(Lock)") != std::string::npos) continue;
    image->color = {color.r, color.g, color.b, image->color.a};
  }
}

void TutorialFineTuning::Start() {
  InitUserObjPosition();
  MoveFlag = false;
}

void TutorialFineTuning::OnEnable() {
  ResetObjectsColor();
  ResetMoveObject();
}

void TutorialFineTuning::OnDisable() {
  StopMoveUpdate();
  ResetObjectsColor();
  ResetMoveObject();
}

bool TutorialFineTuning::StepDone() const {
  return ui_control && ui_control->IsTutorialDone();
}

void TutorialFineTuning::InitUserObjPosition() {
  // The flag makes later calls keep the first positions; taking them again after a move would lose
  // the start.
  if (userObjPosTaken_) return;
  userObjPosTaken_ = true;
  UserObjPos.clear();
  // A null object still gets an entry, so index i means the same object in both lists.
  for (const auto& object : OBJ_LIST) UserObjPos.push_back(object ? object->localPosition() : Vec3{});
}

void TutorialFineTuning::ResetPosition() {
  InitUserObjPosition();
  for (size_t i = 0; i < OBJ_LIST.size() && i < UserObjPos.size(); ++i)
    if (OBJ_LIST[i]) OBJ_LIST[i]->SetLocalPosition(UserObjPos[i]);
}

void TutorialFineTuning::Reset(bool bResetPosition) {
  ResetObjectsColor();
  ResetMoveObject();
  if (bResetPosition) ResetPosition();
}

void TutorialFineTuning::ResetObjectsColor() {
  for (const auto& object : OBJ_LIST) TintImages(object.get(), COLOR_NORMAL);
  for (const auto& guide : GUIDE_LIST)
    if (guide) guide->SetActive(false);
}

void TutorialFineTuning::ResetMoveObject() {
  MoveObject.Reset();
  if (GuideOBJ) GuideOBJ->SetActive(false);
  GuideOBJ.Reset();
}

void TutorialFineTuning::Select(platform::SceneObject* object, platform::SceneObject* guide) {
  // Clears the earlier highlight and guide before the new pair is marked; run afterwards, it would
  // undo the new highlight.
  ResetObjectsColor();
  MoveObject = object;
  GuideOBJ = guide;
  TintImages(object, COLOR_MOVING);
  if (guide != nullptr) guide->SetActive(true);
}

void TutorialFineTuning::CheckTutorialDone() {
  for (size_t i = 0; i < OBJ_LIST.size(); ++i) {
    if (i >= GUIDE_LIST.size() || !OBJ_LIST[i] || !GUIDE_LIST[i]) return;  // an unpaired object is never placed
    const Vec3 o = OBJ_LIST[i]->worldPosition(), g = GUIDE_LIST[i]->worldPosition();
    // The bounds are strict and z is ignored: with a guide at x = 100, an object at 104 passes and
    // one at 105 does not.
    if (!(o.x > g.x - 5 && o.x < g.x + 5 && o.y > g.y - 5 && o.y < g.y + 5)) return;
  }
  if (ui_control) ui_control->CheckTutorialStep(ui_control->currentMode(), true, false);
  ResetObjectsColor();
  ResetMoveObject();
}

void TutorialFineTuning::OnPointerDown_Up(const platform::PointerEventData&) {
  Press({0, 1, 0});
}
void TutorialFineTuning::OnPointerDown_Down(const platform::PointerEventData&) {
  Press({0, -1, 0});
}
void TutorialFineTuning::OnPointerDown_Left(const platform::PointerEventData&) {
  Press({-1, 0, 0});
}
void TutorialFineTuning::OnPointerDown_Right(const platform::PointerEventData&) {
  Press({1, 0, 0});
}

void TutorialFineTuning::Press(Vec3 direction) {
  if (StepDone()) return;
  MoveFlag = true;
  JoyVec = direction;
  StartMoveUpdate();
}

void TutorialFineTuning::OnPointerUp(const platform::PointerEventData&) {
  // Comes before the StepDone check, so the routine also ends when the step was completed while
  // the arrow was held.
  StopMoveUpdate();
  if (StepDone()) return;
  // Needs MoveFlag and JoyVec still set, so they are cleared afterwards. A tap shorter than the
  // routine's first wait moves the object only here.
  _Update();
  JoyVec = {};
  MoveFlag = false;
}

void TutorialFineTuning::StartMoveUpdate() {
  // Pressing a second arrow while one is held would otherwise leave two routines stepping in the
  // same frame.
  StopMoveUpdate();
  moveUpdateRoutine = StartRoutine(MoveUpdate());
}

void TutorialFineTuning::StopMoveUpdate() {
  if (moveUpdateRoutine) StopRoutine(moveUpdateRoutine);
  moveUpdateRoutine = {};
}

platform::Routine TutorialFineTuning::MoveUpdate() {
  co_await platform::WaitSeconds(0.2);
  for (;;) {
    _Update();
    co_await platform::NextFrame();
  }
}

void TutorialFineTuning::_Update() {
  if (!MoveFlag) return;
  platform::SceneObject* target = MoveObject.get();
  if (target == nullptr) return;  // the pad moves the selected object only
  // The step is not scaled by frame time: at speed 1, 30 calls move the object 30 units.
  target->SetWorldPosition(target->worldPosition() + JoyVec * speed);
  TintImages(target, COLOR_MOVING);
  CheckTutorialDone();
}
