#pragma once
// A second copy of a text that one field of a screen writes (a value shown in two layouts): each
// frame, after the screen's updates, the copy takes the source's text and colour when they
// changed. The copy keeps its own font, size and alignment.

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/ui/text.h"

class TextFollower : public platform::Component {
 public:
  platform::Ref<platform::Text> source;  // the text to follow; nothing happens while unset
  platform::Ref<platform::Text> copy;    // the copy; the Text on this object when unset

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<TextFollower>(*this); }

 protected:
  void LateUpdate() override;
};
