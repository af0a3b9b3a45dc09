/*
 * Keeps the unshaped text in m_source and derives the label from it, so shaping can be repeated
 * without shaping already shaped output.
 */
#include "app/arabic_text_shaper.h"

#include "app/text_language.h"
#include "platform/l10n/arabic_shaper.h"
#include "platform/ui/text.h"

void ArabicTextShaper::SetText(std::string visualText) {
  m_source = std::move(visualText);
  if (enabled()) Shape();
}

void ArabicTextShaper::Shape() {
  if (auto* text = GetComponent<platform::Text>()) {
    text->text = platform::ArabicShaper::Shape(m_source);
    // The direction is judged from the source text, not from the shaped result just written.
    text->rightToLeft = TextLanguage::ContainsArabicLetters(m_source);
  }
}

void ArabicTextShaper::OnDisable() {
  if (auto* text = GetComponent<platform::Text>()) text->rightToLeft = false;
}
