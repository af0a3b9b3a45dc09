#pragma once
// The marker fine-tuning pad of both measuring scenes' result view: four arrows around a knob
// and a cover while no marker is chosen, with its hint below the pad (to 222 + 55 px under the
// pad's centre). The arrows nudge the marker dragged or tapped last
// (press: one step, held: one step a frame after 0.2 s). Canvas units are pixels of the
// 1080 x 1920 portrait screen.

#include "platform/runtime/scene.h"
#include "platform/runtime/transform.h"

class DistanceResult;
class Finetuning;
namespace platform {
class SceneObject;
}  // namespace platform

// Places "FinetuningPad" under `parent` with its centre at `position` from `anchor` (a 330 px
// square on screen) and returns its component, whose colours reset on `result`.
Finetuning* BuildFinetuningPad(platform::Scene& scene, platform::SceneObject* parent, DistanceResult& result,
                               platform::Vec2 anchor, platform::Vec2 position);
