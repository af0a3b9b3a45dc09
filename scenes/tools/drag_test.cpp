/*
 * Moves parentsOBJ with the pointer and tints it while it is the selected object. A press or click
 * only selects and tints; the start of a drag launches the Drag routine, which runs once per frame
 * until the pointer state ends it. While it moves the object it holds pinchzoom's updatepause at
 * true.
 */
#include "scenes/tools/drag_test.h"

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "scenes/flow/iris_detector.h"

namespace {
// Lists the object itself first, then its descendants depth first. References are stored because
// Drag tests each one again in every frame.
void Collect(platform::SceneObject* o, std::vector<platform::Ref<platform::SceneObject>>& out) {
  out.push_back(o->ref());
  for (size_t i = 0; i < o->childCount(); ++i) Collect(o->child(i), out);
}
}  // namespace

platform::Camera* DragTest::MainCamera() const {
  if (pinchzoom && pinchzoom->mainCamera) return pinchzoom->mainCamera.get();
  return platform::Camera::main();
}

void DragTest::OnBeginDrag(const platform::PointerEventData& e) {
  StartRoutine(Drag(e.position));
}

void DragTest::OnPointerDown(const platform::PointerEventData& e) {
  OnPointerClick(e);
}

void DragTest::OnPointerClick(const platform::PointerEventData& e) {
  (void)e;
  if (!parentsOBJ) return;
  if (distanceresult) distanceresult->ResetLineColor();
  if (findtuning) findtuning->MoveObject = parentsOBJ;
  DistanceResult::TintRenderers(parentsOBJ.get(), COLOR_MOVING, true);
}

platform::Routine DragTest::Drag(platform::Vec2 pointer) {
  if (pinchzoom) {
    if (auto* detector = pinchzoom->GetComponent<IrisDetector>()) detector->HideIrisCandidate();
  }
  if (distanceresult) distanceresult->ResetLineColor();
  if (findtuning) findtuning->MoveObject = parentsOBJ;
  platform::Camera* camera = MainCamera();
  if (!parentsOBJ || camera == nullptr) co_return;
  scrSpace = camera->WorldToScreenPoint(sceneObject().worldPosition());
  // Keeps the distance between object and pointer, so the object does not jump at the first move:
  // an object at x = 20 grabbed at x = 25 gets an offset of -5. The depth in scrSpace.z stays
  // fixed for the whole drag.
  offset = parentsOBJ->worldPosition() - camera->ScreenToWorldPoint({pointer.x, pointer.y, scrSpace.z});
  goChildList.clear();
  Collect(parentsOBJ.get(), goChildList);

  while (true) {
    // Exactly one touch is required, so a second finger ends the drag just as lifting the first
    // does. This exit also lets pinchzoom update again.
    if (!platform::Input::GetMouseButton(0) || platform::Input::touchCount() != 1 || !parentsOBJ) {
      if (pinchzoom) pinchzoom->updatepause = false;
      co_return;
    }
    const platform::Vec3 p = platform::Input::mousePosition();
    camera = MainCamera();
    if (camera == nullptr) co_return;
    parentsOBJ->SetWorldPosition(camera->ScreenToWorldPoint({p.x, p.y, scrSpace.z}) + offset);
    if (pinchzoom) pinchzoom->updatepause = true;
    for (const auto& o : goChildList) {
      if (!o || o->name().find("(Lock)") != std::string::npos) continue;
      auto* renderer = o->GetComponent<platform::Renderer>();
      if (renderer == nullptr) continue;
      platform::Material* m = renderer->material();
      const platform::Color c = m->color();
      // Only the colour is replaced; each material keeps its own alpha, so transparent parts stay
      // transparent. Objects with "(Lock)" in their name are left out.
      m->SetMainColor({COLOR_MOVING.r, COLOR_MOVING.g, COLOR_MOVING.b, c.a});
    }
    co_await platform::NextFrame();
  }
}
