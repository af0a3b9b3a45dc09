#pragma once
// Freehand pen over the result view of both measuring scenes. While the pen is on, each press
// starts a stroke (a copy of the line template under LineManager) that follows the pointer;
// strokes of 4 points or fewer are dropped at release. Switching the pen (enablePen, the
// screen-flow controller's pen button) clears the drawing and pauses or resumes the wired
// objects (pinch zoom among them) through "UpdatePause".

#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"

class ControlPenTool : public platform::Component {
 public:
  using ObjectRef = platform::Ref<platform::SceneObject>;

  ControlPenTool();

  // "Red", "Yellow" or "Blue" (cyan) on the template with a fresh "Unlit/Color" material; any
  // other name keeps the colour. Either way "SetPentoolUI" goes to OBJ_target_UI.
  void SetPenColor(const std::string& color);
  // Thickness 1..n: template width thickSizeGap x thick, selectedSize = thick - 1.
  void SetPenThick(int thick);
  // Toggles the pen, pauses or resumes the wired objects and clears the drawing.
  void enablePen();
  // Sends "UpdatePause" with `on` to both targets and their descendants, then "SetPentoolUI".
  void PenOn(bool on);
  // Destroys every stroke, back to red and thickness 1.
  void Clear();

  int getselectedColor() const { return selectedColor; }
  int getselectedSize() const { return selectedSize; }

  platform::Ref<platform::Camera> m_Camera;              // pointer to world conversion
  ObjectRef LineTemplate;                                // object with a LineRenderer; strokes are copies
  ObjectRef LineManager;                                 // parent of the strokes
  ObjectRef OBJ_target_simualtor;                        // paused while the pen is on
  ObjectRef OBJ_target_UI;                               // paused and told of pen changes
  platform::Ref<platform::LineRenderer> m_LineRenderer;  // current stroke; none at start
  std::vector<platform::Vec3> m_Points;                  // points of the current stroke, world units
  std::vector<ObjectRef> lineList;                       // strokes since the last Clear
  int selectedColor = 0;                                 // 0 red, 1 yellow, 2 blue
  int selectedSize = 0;                                  // thickness - 1
  float thickSizeGap = 1.0f;                             // stroke width per thickness step, world units
  bool penOn = false;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void NotifyUi();
  void Press();
  void Hold(platform::Vec3 screen);
  void Release();
};
