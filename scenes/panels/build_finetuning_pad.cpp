/*
 * Builds a pad of four arrow keys that all report to one Finetuning component, which also holds
 * the knob and the cover. The parts are stacked in building order: ground, arrows, knob, then the
 * cover, which has to come last to lie over the keys. The component is created before the arrows
 * because each of them stores a pointer to it. The caller gets that component back with its result
 * view, knob and cover already set.
 */
#include "scenes/panels/build_finetuning_pad.h"

#include "app/label_build.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"
#include "scenes/jig/jig_layout.h"
#include "scenes/result/finetuning.h"
#include "scenes/result/distance_result.h"
#include "scenes/result/finetuning.h"
#include "scenes/widgets/pad_arrow.h"

using JigLayout::kCentre;
using platform::Color;
using platform::SceneObject;

Finetuning* BuildFinetuningPad(platform::Scene& scene, SceneObject* parent, DistanceResult& result,
                               platform::Vec2 anchor, platform::Vec2 position) {
  // The pad's own rectangle is low: the knob travels 0.2 of its height per unit of step.
  SceneObject* pad = platform::UiBuild::MakeRect(scene, parent, "FinetuningPad", anchor, position, {330, 50});
  JigLayout::MakeDecoration(scene, pad, "Ground", kCentre, {0, 0}, {330, 330}, Color(0, 0, 0, 0.45f));
  auto* tuning = pad->AddComponent<Finetuning>();
  tuning->distanceresult = &result;
  struct Arrow {
    const char* name;
    platform::Vec2 at;
    PadDirection direction;
    const char* glyph;
  };
  // The 100 px keys reach 110 + 50 = 160 px from the centre, inside the 165 px half-width of the
  // ground and the cover.
  const Arrow arrows[4] = {{"Arrow_Up", {0, 110}, PadDirection::Up, "\xE2\x96\xB2"},
                           {"Arrow_Down", {0, -110}, PadDirection::Down, "\xE2\x96\xBC"},
                           {"Arrow_Left", {-110, 0}, PadDirection::Left, "\xE2\x97\x80"},
                           {"Arrow_Right", {110, 0}, PadDirection::Right, "\xE2\x96\xB6"}};
  for (const Arrow& a : arrows) {
    platform::Image* key =
        platform::UiBuild::MakeImage(scene, pad, a.name, kCentre, a.at, {100, 100}, Color(1, 1, 1, 0.85f));
    platform::UiBuild::MakeText(scene, &key->sceneObject(), "Glyph", a.glyph, 56, kCentre, {0, 0}, {100, 100},
                                platform::TextAnchor::MiddleCenter, Color(0.1f, 0.1f, 0.1f, 1));
    // Each key carries its own direction but shares the one pad, so all four act on the same
    // component.
    auto* arrow = key->sceneObject().AddComponent<PadArrow<Finetuning>>();
    arrow->pad = tuning;
    arrow->direction = a.direction;
  }
  platform::Image* knob = JigLayout::MakeDecoration(scene, pad, "Stick", kCentre, {0, 0}, {70, 70}, JigLayout::kMarker);
  tuning->Stick = knob->sceneObject().ref();
  // While no marker is chosen the cover dims the arrows and takes their presses; its hint, on
  // a ground of its own under the pad, says what to do without hiding them.
  platform::Image* block =
      platform::UiBuild::MakeImage(scene, pad, "JoystickBlock", kCentre, {0, 0}, {330, 330}, Color(0, 0, 0, 0.45f));
  // The hint's ground spans 167 to 277 px below the centre, so it starts 2 px under the cover's
  // lower edge at 165.
  JigLayout::MakeDecoration(scene, &block->sceneObject(), "HintGround", kCentre, {0, -222}, {330, 110},
                            Color(0, 0, 0, 0.6f));
  platform::Text* hint =
      LabelBuild::MakeLabel(scene, &block->sceneObject(), "Text", "DESC_FINETUNING_CHOOSE", 28, kCentre, {0, -222},
                            {316, 104}, platform::TextAnchor::MiddleCenter, Color::White());
  // A long translation shrinks from 28 down to 16 to stay in its 316 x 104 box.
  hint->resizeTextForBestFit = true;
  hint->resizeTextMinSize = 16;
  hint->resizeTextMaxSize = 28;
  hint->raycastTarget = false;  // only the cover takes the presses
  tuning->JoystickBlock = block->sceneObject().ref();
  return tuning;
}
