/*
 * Turns touch or mouse input into line strokes while the pen is on. Update picks one of Press,
 * Hold or Release per frame: Press copies the template, Hold appends points to that copy, and
 * Release drops it when it stayed too short. Colour and thickness are written to the template, so
 * they apply to strokes pressed afterwards. Clear resets both, which means that switching the pen
 * on or off also returns it to red and thickness 1.
 */
#include "scenes/tools/control_pen_tool.h"

#include <algorithm>
#include <memory>

#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/material.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

using platform::Input;
using platform::TouchPhase;
using platform::Vec3;

namespace {

struct PenColour {
  const char* name;
  platform::Color colour;
};
// An entry's position is the value stored in selectedColor, and the loop in SetPenColor runs over
// exactly three entries, so a change of length must be made there too.
const PenColour kPenColours[] = {
    {"Red", {1.0f, 0.0f, 0.0f, 1.0f}},
    {"Yellow", {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}},
    {"Blue", {0.0f, 1.0f, 1.0f, 1.0f}},
};

}  // namespace

ControlPenTool::ControlPenTool() {
  AddMessageHandler("SetPenColor", &ControlPenTool::SetPenColor);
  AddMessageHandler("SetPenThick", &ControlPenTool::SetPenThick);
  AddMessageHandler("enablePen", &ControlPenTool::enablePen);
}

void ControlPenTool::Awake() {
  m_Points.clear();
  // Going through the setters brings the template, the stored selection and the UI into agreement
  // from the start.
  SetPenColor("Red");
  SetPenThick(1);
}

void ControlPenTool::NotifyUi() {
  if (OBJ_target_UI) OBJ_target_UI->SendMessage("SetPentoolUI", {}, platform::MessageMode::NotRequired);
}

void ControlPenTool::SetPenColor(const std::string& color) {
  for (int i = 0; i < 3; ++i) {
    if (color != kPenColours[i].name) continue;
    selectedColor = i;
    if (LineTemplate) {
      if (auto* line = LineTemplate->GetComponent<platform::LineRenderer>()) {
        // A new material for each change leaves the one that earlier strokes were copied with
        // untouched, so they keep their colour.
        auto material = std::make_shared<platform::Material>("Unlit/Color");
        material->SetColor("_Color", kPenColours[i].colour);
        line->SetMaterial(material);
      }
    }
    break;
  }
  NotifyUi();
}

void ControlPenTool::SetPenThick(int thick) {
  selectedSize = thick - 1;
  if (LineTemplate) {
    if (auto* line = LineTemplate->GetComponent<platform::LineRenderer>()) {
      line->startWidth = thickSizeGap * static_cast<float>(thick);
      line->endWidth = line->startWidth;
    }
  }
  NotifyUi();
}

void ControlPenTool::enablePen() {
  penOn = !penOn;
  PenOn(penOn);
  Clear();
}

void ControlPenTool::PenOn(bool on) {
  if (OBJ_target_simualtor)
    OBJ_target_simualtor->BroadcastMessage("UpdatePause", on, platform::MessageMode::NotRequired);
  if (OBJ_target_UI) {
    OBJ_target_UI->BroadcastMessage("UpdatePause", on, platform::MessageMode::NotRequired);
    NotifyUi();
  }
}

void ControlPenTool::Clear() {
  platform::LogInfo("Clear");
  for (ObjectRef& stroke : lineList)
    if (stroke) runtime().Destroy(stroke.get());
  lineList.clear();
  m_LineRenderer = {};
  SetPenColor("Red");
  SetPenThick(1);
}

void ControlPenTool::Press() {
  // The former stroke is let go first; if no copy can be made below, Hold then has no line and
  // adds nothing to the old one.
  m_Points.clear();
  m_LineRenderer = {};
  if (!LineTemplate) return;
  // Made at the pen's world position with no rotation, then put under LineManager in place.
  platform::SceneObject* stroke = runtime().Instantiate(*LineTemplate, nullptr);
  if (stroke == nullptr) return;
  // The template stays switched off so it never draws itself; each stroke is switched on.
  stroke->SetActive(true);
  stroke->SetLocalPosition(sceneObject().worldPosition());
  stroke->transform().localRotation = {};
  if (LineManager) stroke->SetParent(LineManager.get(), true);
  lineList.emplace_back(stroke);
  m_LineRenderer = stroke->GetComponent<platform::LineRenderer>();
}

void ControlPenTool::Hold(Vec3 screen) {
  if (!m_LineRenderer || !m_Camera) return;
  const Vec3 world = m_Camera->ScreenToWorldPoint({screen.x, screen.y, 0});
  const Vec3 point{world.x, world.y, m_LineRenderer->sceneObject().worldPosition().z};
  // A resting pointer gives the same point frame after frame. Skipping any point already in the
  // stroke keeps such repeats from counting towards the length that Release tests. The search
  // covers the whole stroke, so its cost grows with the number of points.
  if (std::find(m_Points.begin(), m_Points.end(), point) != m_Points.end()) return;
  m_Points.push_back(point);
  // The count is raised before the new position is set: the third point makes it 3 and goes to
  // index 2.
  m_LineRenderer->SetPositionCount(static_cast<int>(m_Points.size()));
  m_LineRenderer->SetPosition(static_cast<int>(m_Points.size()) - 1, point);
}

void ControlPenTool::Release() {
  // Four points are dropped and five are kept, so a plain tap leaves no mark.
  if (m_Points.size() <= 4 && m_LineRenderer) runtime().Destroy(&m_LineRenderer->sceneObject());
}

void ControlPenTool::Update() {
  if (!penOn) return;
  const bool touch = Input::touchCount() > 0;
  const platform::Touch first = touch ? Input::GetTouch(0) : platform::Touch{};
  // The frame of the press only creates the stroke; its points come from later frames through
  // Hold. When a touch exists, its position is used instead of the mouse's.
  if ((touch && first.phase == TouchPhase::Began) || Input::GetMouseButtonDown(0)) {
    Press();
  } else if ((touch && first.phase == TouchPhase::Moved) || Input::GetMouseButton(0)) {
    Hold(touch ? Vec3{first.position.x, first.position.y, 0} : Input::mousePosition());
  } else if ((touch && first.phase == TouchPhase::Ended) || Input::GetMouseButtonUp(0)) {
    Release();
  }
}
