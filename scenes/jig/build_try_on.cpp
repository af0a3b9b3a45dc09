// The lens try-on of the jig scene: the shared try-on builder's views in a view over the result
// screen ("Panel_Result/Panel_TryOn"), opened from the result screen's top bar and closed by the
// try-on's Back; the Compare mode's panel holds the snapshots as in the iris scene.
#include "app/label_build.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_build.h"
#include "scenes/flow/iris_detector.h"
#include "scenes/flow/jig_ui_control.h"
#include "scenes/jig/scene_panels.h"
#include "scenes/lens/try_on_view.h"
#include "scenes/panels/build_lens_tryon.h"

LensTryOnObjects BuildTryOn(platform::Scene& scene, platform::SceneObject* canvas, JigUIControl& ui,
                            IrisDetector& detector, platform::Camera& mainCamera) {
  constexpr size_t kResult = static_cast<size_t>(UIControl::MODE::Result);
  if (ui.Go_Steps.size() <= static_cast<size_t>(UIControl::MODE::Compare) || !ui.Go_Steps[kResult]) return {};
  platform::SceneObject* screen = ui.Go_Steps[kResult].get();
  // Last child of the result screen: drawn over it while open (its own objects hidden then).
  platform::SceneObject* view = platform::UiBuild::MakeStretched(scene, screen, "Panel_TryOn");
  auto* control = ui.sceneObject().AddComponent<TryOnView>();
  control->view = view->ref();
  control->ui = &ui;
  platform::Ref<TryOnView> tryOn(control);
  LensTryOnObjects made = BuildLensTryOnView(scene, canvas, ui, detector, mainCamera, view, [tryOn] {
    if (tryOn) tryOn->Close();
  });
  view->SetActive(false);

  platform::SceneObject* bar = screen->FindChild("TopBar");
  LabelBuild::MakeButton(scene, bar != nullptr ? bar : screen, "[BTN] TryOn", "BTN_TRY_ON", {1, 0.5f}, {-130, 0},
                         {220, 100}, platform::Color(0.23f, 0.65f, 0.99f, 1), 40)
      ->onClick.AddListener([tryOn] {
        if (tryOn) tryOn->Open();
      });
  return made;
}
