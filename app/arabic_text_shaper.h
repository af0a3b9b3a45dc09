#pragma once
// Arabic shaping for the text element on its own object: given Arabic text already reversed
// into visual order, it writes the shaped text (presentation forms, ligatures) into that text
// element and marks it right to left when it holds Arabic letters (see Text::rightToLeft). The localized labels switch
// it on only while Arabic is the language and hand it their laid-out text; a layout text may carry one of its own.

#include <memory>
#include <string>

#include "platform/runtime/component.h"

namespace platform {
class Text;
}

class ArabicTextShaper : public platform::Component {
 public:
  // Keeps the visual-order text; while enabled, writes it shaped into the text element at once.
  void SetText(std::string visualText);
  // The text last given (unshaped); "" at creation.
  const std::string& sourceText() const { return m_source; }
  // Writes the given text shaped into the text element now, enabled or not; nothing without
  // a text element on the object.
  void Shape();

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<ArabicTextShaper>(*this); }

 protected:
  // The text it leaves is not right-to-left any more: whoever writes it next decides.
  void OnDisable() override;

 private:
  std::string m_source;
};
