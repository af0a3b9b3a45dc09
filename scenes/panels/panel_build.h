#pragma once
// Helpers of the popup and form builders of both measuring scenes (settings popup, result
// actions, notice pages, check panels, prescription form), beside the shared JigLayout ones:
// top-hung rectangles, input blockers, a few drawn pictures and click wiring. Canvas units are
// pixels of the 1080 x 1920 portrait screen; anchors and pivots as in platform::UiBuild.

#include <functional>
#include <string>

#include "platform/render/color.h"
#include "platform/render/sprite.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/transform.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/selectable.h"
#include "scenes/jig/jig_layout.h"

namespace platform {
class RectTransform;
class SceneObject;
}  // namespace platform

namespace PanelBuild {

using JigLayout::kBottom;
using JigLayout::kCentre;
using JigLayout::kTop;
// Popup and panel backgrounds, and the button colours of the panels.
inline const platform::Color kPopup{0.12f, 0.13f, 0.15f, 0.96f};
inline const platform::Color kBlock{0, 0, 0, 0.55f};
inline const platform::Color kAction{0.2f, 0.55f, 0.9f, 1};
inline const platform::Color kLight{0.9f, 0.9f, 0.9f, 1};
inline const platform::Color kSelected{1.0f, 0.8f, 0.2f, 1};

// A rectangle hung from its top edge: `position` is where that edge's centre sits relative
// to the anchor, so a shorter height keeps the top in place.
platform::SceneObject* MakeTopRect(platform::Scene& scene, platform::SceneObject* parent, const std::string& name,
                                   platform::Vec2 anchor, platform::Vec2 position, platform::Vec2 size);
// A full-screen input blocker under `parent` (which spans the screen), shown with its popup.
platform::SceneObject* MakeBlocker(platform::Scene& scene, platform::SceneObject* parent, const std::string& name);

// Small drawn pictures of the panels on a transparent ground: a rounded button face of `fill`,
// and a white check mark and arrow (up or down) that their image's colour tints.
platform::SpritePtr FaceSprite(const std::string& name, platform::Color fill = platform::Color::White());
platform::SpritePtr CheckSprite();
platform::SpritePtr ArrowSprite(bool up);

// `button` calls `op` (of T or a base of T) on `target` at each click while the target lives.
template <class T, class Base>
void OnClick(platform::Button* button, T* target, void (Base::*op)()) {
  if (button == nullptr || target == nullptr) return;
  platform::Ref<T> ref(target);
  button->onClick.AddListener([ref, op] {
    if (ref) (ref.get()->*op)();
  });
}
// `button` calls `f(target)` at each click while the target lives.
template <class T, class F>
void OnClickDo(platform::Button* button, T* target, F f) {
  if (button == nullptr || target == nullptr) return;
  platform::Ref<T> ref(target);
  button->onClick.AddListener([ref, f] {
    if (ref) f(*ref.get());
  });
}

// Runs `onClick` when its object is clicked, beside the object's own click handling (an input
// field that also tells the flow it was opened).
class ClickRelay : public platform::Component, public platform::IPointerClickHandler {
 public:
  std::function<void()> onClick;
  void OnPointerClick(const platform::PointerEventData&) override {
    if (onClick) onClick();
  }
};

}  // namespace PanelBuild
