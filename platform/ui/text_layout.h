// Text layout and drawing for text elements: UTF-8 text in a rectangle with a font, size,
// style, line spacing, one of nine alignments, wrapping and best fit; it also gives the
// preferred width and height that labels size themselves by. The text is drawn as given (no
// shaping or reordering: Arabic arrives already shaped, as presentation forms).
#pragma once

#include <string>
#include <vector>

#include "platform/render/color.h"
#include "platform/render/raster.h"
#include "platform/render/texture.h"
#include "platform/ui/font.h"

namespace platform {

// The nine alignments, in the order upper left, upper centre, upper right, middle left, middle
// centre, middle right, lower left, lower centre, lower right (0 to 8).
enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
  FontPtr font;       // null: Font::Default()
  int fontSize = 14;  // units (canvas units; pixels at scale 1)
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1.0f;  // multiple of the font's line height
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  // The text is right-to-left text in drawn order (shaped Arabic): a line that wraps keeps its
  // right end, where reading starts, on the upper line.
  bool rightToLeft = false;
  float width = 100;  // rectangle, units
  float height = 30;
};

struct PlacedGlyph {
  char32_t codePoint = 0;
  float x = 0;  // pen position from the rectangle's left edge, units
  float y = 0;  // baseline from the rectangle's bottom edge, units (y up)
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  int fontSize = 0;      // size used (best fit may change it)
  int lineCount = 0;     // lines kept
  float textWidth = 0;   // widest kept line, units
  float textHeight = 0;  // lines x line height x spacing, units
  // The text shows whole in the rectangle: no line dropped, no line wider than the rectangle
  // and no word split over two lines (scripts written without spaces between words excepted).
  bool whole = true;
};

namespace TextLayoutEngine {

// Lays out the text at `scale` device pixels per unit (glyph metrics are taken at the pixel
// size round(fontSize x scale) and given back in units).
TextLayout Layout(const std::string& text, const TextSettings& settings, float scale = 1.0f);
// The font size Layout uses: the largest from resizeTextMaxSize down to resizeTextMinSize at
// which the text shows whole (the minimum when none does) with best fit on, else fontSize.
int BestFitSize(const std::string& text, const TextSettings& settings, float scale = 1.0f);
// Width of the widest line with no wrapping, units (0 for "").
float PreferredWidth(const std::string& text, const TextSettings& settings);
// Height of the text wrapped to the settings' width (as its rectangle wraps it), units.
float PreferredHeight(const std::string& text, const TextSettings& settings);

// Draws a layout into `target`: the rectangle's lower-left corner is at target pixel
// (originX, originY), `scale` target pixels per unit. Returns the glyphs drawn.
int Draw(Texture& target, const TextLayout& layout, const TextSettings& settings, float originX, float originY,
         float scale, const Color& color, const ClipRect& clip = {});

}  // namespace TextLayoutEngine
}  // namespace platform
