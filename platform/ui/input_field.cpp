/*
 * Edits one line of text from the keyboard and mirrors it into a text element and a placeholder. A
 * click goes through ActivateInputField, which sets the focus; while focused, Update decodes the
 * frame's typed characters, edits a copy and stores it through SetText. Return, Escape or losing
 * the selection ends in DeactivateInputField. The text is kept as UTF-8 but edited and counted in
 * code points.
 */
#include "platform/ui/input_field.h"

#include "platform/input/input.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/font.h"

namespace platform {

namespace {

// Writes one to four bytes per code point, the lead byte first, then six bits per following byte:
// U+20AC becomes E2 82 AC.
std::string EncodeUtf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace

void InputField::SetTextWithoutNotify(const std::string& text) {
  std::u32string cps = DecodeUtf8(text);
  // The cut is made on code points, so it can't split a multi-byte character. A limit of zero or
  // less means none.
  if (characterLimit > 0 && cps.size() > static_cast<size_t>(characterLimit)) {
    cps.resize(static_cast<size_t>(characterLimit));
  }
  text_ = EncodeUtf8(cps);
  Refresh();
}

void InputField::SetText(const std::string& text) {
  const std::string old = text_;
  SetTextWithoutNotify(text);
  // Compares the text after the cut: with limit 3 and "abc" stored, setting "abcd" fires nothing.
  if (text_ != old) onValueChanged.Invoke(text_);
}

std::string InputField::displayText() const {
  if (contentType == ContentType::Password || contentType == ContentType::Pin) {
    return std::string(DecodeUtf8(text_).size(), asteriskChar);
  }
  return text_;
}

void InputField::Refresh() {
  if (Text* t = textComponent.get()) {
    t->text = displayText();
    // The caret stands after the last shown character; -1 is set while the field is not focused.
    t->caretIndex = focused_ ? static_cast<int>(DecodeUtf8(t->text).size()) : -1;
  }
  if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

bool InputField::Accepts(char32_t c) const {
  // Control characters are refused for all content types. Only typed input passes through here;
  // SetText does not filter.
  if (c < 0x20) return false;
  switch (contentType) {
    case ContentType::IntegerNumber:
    case ContentType::Pin:
      return (c >= U'0' && c <= U'9') || c == U'-';
    case ContentType::DecimalNumber:
      return (c >= U'0' && c <= U'9') || c == U'-' || c == U'.';
    default:
      return true;
  }
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  focused_ = true;
  Refresh();
  if (EventSystem* es = EventSystem::current()) {
    if (es->currentSelectedGameObject() != &sceneObject()) es->SetSelectedGameObject(&sceneObject());
  }
}

void InputField::DeactivateInputField() {
  // The focus flag is checked here and cleared before the event, so a second call during the same
  // ending, such as from OnDeselect, does not fire onEndEdit again.
  if (!focused_) return;
  focused_ = false;
  Refresh();
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(const PointerEventData&) {
  ActivateInputField();
}
void InputField::OnDeselect() {
  DeactivateInputField();
}

void InputField::Update() {
  if (!focused_) return;
  const std::string typed = Input::inputString();
  if (typed.empty() && !Input::GetKeyDown(KeyCode::Escape)) return;
  std::u32string cps = DecodeUtf8(text_);
  bool end = Input::GetKeyDown(KeyCode::Escape);
  for (char32_t c : DecodeUtf8(typed)) {
    if (c == U'\b') {
      if (!cps.empty()) cps.pop_back();
    } else if (c == U'\n' || c == U'\r') {
      end = true;
      // Whatever was typed after Return in the same frame is dropped.
      break;
    } else if (Accepts(c) && (characterLimit <= 0 || cps.size() < static_cast<size_t>(characterLimit))) {
      cps.push_back(c);
    }
  }
  // Stored once after the loop, so several keys in one frame give at most one change event, and
  // before the edit ends, so onEndEdit gets the final text. Escape keeps the text too.
  SetText(EncodeUtf8(cps));
  if (end) {
    DeactivateInputField();
    if (EventSystem* es = EventSystem::current()) {
      // An onEndEdit listener may have selected another object by now; that selection must stay.
      if (es->currentSelectedGameObject() == &sceneObject()) es->SetSelectedGameObject(nullptr);
    }
  }
}

std::unique_ptr<Component> InputField::Clone() const {
  auto copy = std::make_unique<InputField>();
  copy->contentType = contentType;
  copy->asteriskChar = asteriskChar;
  copy->characterLimit = characterLimit;
  copy->text_ = text_;
  // These references still point to the source's elements until OnCloned maps them. The copy
  // starts unfocused.
  copy->textComponent = textComponent;
  copy->placeholder = placeholder;
  copy->targetGraphic = targetGraphic;
  copy->SetEnabled(enabled());
  return copy;
}

void InputField::OnCloned(const CloneMap& map) {
  Selectable::OnCloned(map);
  textComponent = map.Map(textComponent);
  placeholder = map.Map(placeholder);
}

}  // namespace platform
