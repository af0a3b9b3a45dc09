// A one-line text input. A click focuses it (on Android this opens the system keyboard; here
// the desktop keyboard types into it); typed text is appended, backspace removes the last
// character, Return or Escape ends the edit, and so does a press elsewhere. onEndEdit fires
// with the text when an edit ends; onValueChanged with every change. In the password content
// type the text element shows one asterisk per character.
#pragma once

#include <memory>
#include <string>

#include "platform/runtime/event.h"
#include "platform/runtime/ref.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace platform {

class InputField : public Selectable, public IPointerClickHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Password, Pin };

  Ref<Text> textComponent;   // shows the text (masked in password mode)
  Ref<Graphic> placeholder;  // shown while the text is empty
  ContentType contentType = ContentType::Standard;
  char asteriskChar = '*';
  int characterLimit = 0;  // code points; 0 = no limit
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Sets the text (cut to the limit) and fires onValueChanged when it changed.
  void SetText(const std::string& text);
  void SetTextWithoutNotify(const std::string& text);
  bool isFocused() const { return focused_; }
  // Focuses the field (the keyboard types into it from the next frame).
  void ActivateInputField();
  // Ends editing: fires onEndEdit once when the field was focused.
  void DeactivateInputField();
  // What the text element shows: the text, or its mask.
  std::string displayText() const;

  void OnPointerClick(const PointerEventData& e) override;
  void OnDeselect() override;
  std::unique_ptr<Component> Clone() const override;
  void OnCloned(const CloneMap& map) override;

 protected:
  void Update() override;
  void LateUpdate() override { Refresh(); }

 private:
  bool Accepts(char32_t c) const;
  void Refresh();
  std::string text_;
  bool focused_ = false;
};

}  // namespace platform
