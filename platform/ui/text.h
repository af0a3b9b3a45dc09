// A text element: UTF-8 text drawn with FreeType into its rectangle, with font, size, style,
// line spacing, alignment, wrapping, best fit and colour; its preferred width and height are
// what labels size themselves by. Arabic arrives shaped (presentation forms) and is drawn as
// given. A character the font lacks comes from a fallback font (see Font); one that no
// installed font has is counted (missingGlyphs) and drawn as the font's missing-glyph box.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text_layout.h"

namespace platform {

class Text : public Graphic {
 public:
  std::string text;
  FontPtr font;  // null: DejaVu Sans
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  // Without best fit: drawn at fontSize, or smaller (down to half of it) when the text would
  // not show whole at that size. Localized labels set it, so a longer language is never cut.
  bool shrinkToFit = false;
  // Right-to-left text in drawn order (set by the Arabic shaper and the localized labels):
  // wrapped lines keep the start of the reading on the upper line.
  bool rightToLeft = false;
  // A caret after this many code points of the text (an input field being edited sets it);
  // -1 draws none.
  int caretIndex = -1;

  Text() { color = Color(0.196f, 0.196f, 0.196f, 1.0f); }

  // Width of the widest line unwrapped, and the height wrapped to the rectangle, canvas units.
  float preferredWidth() const override;
  float preferredHeight() const override;
  // Lays out at the element's rectangle (scale 1): what would be drawn, for tests and layouts.
  TextLayout CurrentLayout() const;
  // True when the text does not show whole in its rectangle (see TextLayout::whole).
  bool isCut() const { return !CurrentLayout().whole; }
  // Characters of the text that no installed font can draw; 0 for "". The first time a text
  // with such characters is counted, it is logged once for the process.
  int missingGlyphs() const;

  void DrawGraphic(const UiDrawContext& context) override;
  std::unique_ptr<Component> Clone() const override { return CloneAs<Text>(*this); }

 private:
  TextSettings Settings() const;
  // The settings drawn at `scale`: with best fit on, the fitted size, found again only when the
  // text or what the fit depends on changed (a label redrawn every frame lays out once).
  TextSettings DrawSettings(float scale) const;

  struct FitKey {
    FontPtr font;
    FontStyle style = FontStyle::Normal;
    float lineSpacing = 0, width = 0, height = 0, scale = 0;
    int minSize = 0, maxSize = 0;
    HorizontalWrapMode wrap = HorizontalWrapMode::Wrap;
    bool rightToLeft = false;
    bool operator==(const FitKey&) const = default;
  };
  mutable FitKey fitKey_;
  mutable std::string fitText_;
  mutable int fitSize_ = -1;

  // The last count, kept until the text, font or style changes.
  mutable std::string countedText_;
  mutable FontPtr countedFont_;
  mutable FontStyle countedStyle_ = FontStyle::Normal;
  mutable int missing_ = 0;
  mutable bool counted_ = false;
};

}  // namespace platform
