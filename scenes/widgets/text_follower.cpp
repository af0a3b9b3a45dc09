#include "scenes/widgets/text_follower.h"

#include "platform/runtime/scene_object.h"

void TextFollower::LateUpdate() {
  if (!source) return;
  platform::Text* target = copy ? copy.get() : GetComponent<platform::Text>();
  if (target == nullptr || target == source.get()) return;
  // Compared first, so an unchanged value costs no copy and no allocation.
  if (target->text != source->text) target->text = source->text;
  target->color = source->color;
}
