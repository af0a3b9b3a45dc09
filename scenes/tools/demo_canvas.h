#pragma once
// The iris candidate picker of the result view: shows as thumbnails the up to nine iris circles
// that the face analysis found for one eye, and a pick makes that circle the eye's lens position.
// The detection-scene controller's candidate operations show and hide it; the scene binds the
// nine thumbnail buttons to OnClickIrisCandidate(0..8).

#include <array>

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "scenes/face/face_detector.h"
#include "scenes/flow/iris_detector.h"
#include "scenes/lens_overlay/iris_lens.h"

class DemoCanvas : public platform::Component {
 public:
  platform::Ref<platform::SceneObject> menuBottom, menuLeft, menuRight;  // left/right: debug only
  platform::Ref<platform::SceneObject> goIrisCandidatePanel;             // grid panel of the thumbnails
  std::array<platform::Ref<platform::RawImage>, 9> irisImages{};         // thumbnail per candidate
  platform::Ref<IrisLens> leftLens, rightLens;                           // the two lens overlays
  platform::Ref<IrisDetector> irisDetector;                              // found in the scene at start
  bool forLeft = false;                                                  // eye shown: true = left

  // Fills thumbnail i with candidate i's eye picture (hidden when it has none) for the left or
  // right eye; shows the panel when bActive; sizes the grid cells to thumbnail 0 in canvas units.
  void ShowIrisCandidate(bool left, bool bActive);
  // Hides the panel.
  void HideIrisCandidate();
  // Picks candidate index (0..8; others change nothing) for the shown eye and puts both lens
  // quads back at local (0, 0, 0).
  void OnClickIrisCandidate(int index);

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<DemoCanvas>(*this); }

 protected:
  void Start() override;
};
