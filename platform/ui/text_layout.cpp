#include "platform/ui/text_layout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace platform {
namespace TextLayoutEngine {

namespace {

struct Line {
  std::u32string chars;
  std::vector<float> advances;  // pixels
  float width = 0;              // pixels
};

// Scripts whose lines may break between any two characters: CJK ideographs, kana, Hangul and
// their punctuation and full-width forms.
bool BreaksAnywhere(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Punctuation that does not begin a line, and that does not end one.
bool NoLineStart(char32_t c) {
  return std::u32string_view(U"、。，．・：；！？）」』】〕ー々ぁぃぅぇぉっゃゅょァィゥェォッャュョ").find(c) !=
         std::u32string_view::npos;
}
bool NoLineEnd(char32_t c) {
  return std::u32string_view(U"（「『【〔").find(c) != std::u32string_view::npos;
}

// The last place where `chars` (whose last character overflows) may break: the index of the
// space to drop or of the first character of the next line; 0 when there is none.
size_t LastBreak(const std::u32string& chars) {
  for (size_t i = chars.size() - 1; i > 0; --i) {
    if (chars[i] == U' ') return i;
    if (chars[i - 1] == U' ') continue;
    if ((BreaksAnywhere(chars[i]) || BreaksAnywhere(chars[i - 1])) && !NoLineStart(chars[i]) &&
        !NoLineEnd(chars[i - 1]))
      return i;
  }
  return 0;
}

int PixelSize(int size, float scale) {
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
}

// Splits the text into lines; `splitWord` is set when a line had to break inside a word.
std::vector<Line> BreakLines(const Font& font, const std::u32string& text, int px, FontStyle style, bool wrap,
                             float maxWidth, bool& splitWord) {
  std::vector<Line> lines(1);
  for (char32_t c : text) {
    if (c == U'\r') continue;
    if (c == U'\n') {
      lines.emplace_back();
      continue;
    }
    const float adv = font.GetGlyph(c, px, style).advance;
    Line& line = lines.back();
    line.chars.push_back(c);
    line.advances.push_back(adv);
    line.width += adv;
    if (!wrap || line.width <= maxWidth + 0.01f || line.chars.size() < 2) continue;
    // Too wide: break at the last opportunity (a space, or beside a character of a script that
    // breaks anywhere), or before this character when there is none.
    size_t cut = line.chars.size() - 1;
    const size_t opportunity = LastBreak(line.chars);
    if (opportunity > 0) {
      cut = opportunity;
    } else if (line.chars[cut] != U' ' && line.chars[cut - 1] != U' ' && !BreaksAnywhere(line.chars[cut]) &&
               !BreaksAnywhere(line.chars[cut - 1])) {
      splitWord = true;
    }
    Line rest;
    size_t from = cut;
    if (line.chars[cut] == U' ') from = cut + 1;  // the breaking space is dropped
    rest.chars = line.chars.substr(from);
    rest.advances.assign(line.advances.begin() + static_cast<long>(from), line.advances.end());
    line.chars.resize(cut);
    line.advances.resize(cut);
    line.width = 0;
    for (float a : line.advances) line.width += a;
    for (float a : rest.advances) rest.width += a;
    lines.push_back(std::move(rest));
  }
  return lines;
}

// Right-to-left text in drawn order: each line is wrapped from its right end, so the reading
// order of the lines stays top to bottom; every line keeps its characters in drawn order.
std::vector<Line> BreakLinesRightToLeft(const Font& font, const std::u32string& text, int px, FontStyle style,
                                        float maxWidth, bool& splitWord) {
  std::vector<Line> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = std::min(text.find(U'\n', start), text.size());
    const std::u32string reversed(text.rbegin() + static_cast<long>(text.size() - end),
                                  text.rbegin() + static_cast<long>(text.size() - start));
    for (Line& line : BreakLines(font, reversed, px, style, true, maxWidth, splitWord)) {
      std::reverse(line.chars.begin(), line.chars.end());
      std::reverse(line.advances.begin(), line.advances.end());
      lines.push_back(std::move(line));
    }
    if (end == text.size()) return lines;
    start = end + 1;
  }
}

TextLayout LayoutAt(const Font& font, const std::u32string& text, const TextSettings& s, int size, float scale,
                    bool wrap, bool truncate) {
  TextLayout out;
  out.fontSize = size;
  if (scale <= 0) scale = 1;
  const int px = PixelSize(size, scale);
  const Font::Metrics m = font.GetMetrics(px, s.fontStyle);
  const float lineH = m.lineHeight * s.lineSpacing;
  const float W = s.width * scale, H = s.height * scale;
  bool splitWord = false;
  std::vector<Line> lines = wrap && s.rightToLeft ? BreakLinesRightToLeft(font, text, px, s.fontStyle, W, splitWord)
                                                  : BreakLines(font, text, px, s.fontStyle, wrap, W, splitWord);
  if (text.empty()) lines.clear();
  size_t keep = lines.size();
  if (truncate) {
    keep = 0;
    while (keep < lines.size() && (keep + 1) * lineH <= H + 0.5f) ++keep;
  }
  // A dropped line counts only when it holds something to read.
  bool dropped = false;
  for (size_t k = keep; k < lines.size() && !dropped; ++k)
    dropped = lines[k].chars.find_first_not_of(U' ') != std::u32string::npos;
  lines.resize(keep);
  const float blockH = lineH * static_cast<float>(keep);
  const int a = static_cast<int>(s.alignment);
  const int col = a % 3, row = a / 3;
  float top = H;
  if (row == 1) top = H * 0.5f + blockH * 0.5f;
  if (row == 2) top = blockH;
  float widest = 0;
  for (size_t k = 0; k < lines.size(); ++k) {
    const Line& line = lines[k];
    widest = std::max(widest, line.width);
    float x = 0;
    if (col == 1) x = (W - line.width) * 0.5f;
    if (col == 2) x = W - line.width;
    const float baseline = top - static_cast<float>(k) * lineH - m.ascender;
    for (size_t i = 0; i < line.chars.size(); ++i) {
      out.glyphs.push_back({line.chars[i], x / scale, baseline / scale});
      x += line.advances[i];
    }
  }
  out.lineCount = static_cast<int>(keep);
  out.textWidth = widest / scale;
  out.textHeight = blockH / scale;
  out.whole = !dropped && !splitWord && widest <= W + 0.5f;
  return out;
}

// A size fits when every line shows, no line is wider than the rectangle and no word is split.
bool Fits(const TextLayout& l, const TextSettings& s, bool wrap, size_t totalLines) {
  if (static_cast<size_t>(l.lineCount) < totalLines) return false;
  if (l.textHeight > s.height + 0.01f) return false;
  if (!wrap && l.textWidth > s.width + 0.01f) return false;
  return l.whole;
}

int FittedSize(const Font& font, const std::u32string& chars, const TextSettings& settings, float scale) {
  if (!settings.resizeTextForBestFit) return settings.fontSize;
  const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
  const int lo = std::max(1, settings.resizeTextMinSize);
  const int hi = std::max(lo, settings.resizeTextMaxSize);
  for (int size = hi; size > lo; --size) {
    const TextLayout full = LayoutAt(font, chars, settings, size, scale, wrap, false);
    if (Fits(full, settings, wrap, static_cast<size_t>(full.lineCount))) return size;
  }
  return lo;
}

}  // namespace

TextLayout Layout(const std::string& text, const TextSettings& settings, float scale) {
  FontPtr font = settings.font ? settings.font : Font::Default();
  if (!font) return {};
  const std::u32string chars = DecodeUtf8(text);
  const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
  const bool truncate = settings.verticalOverflow == VerticalWrapMode::Truncate;
  return LayoutAt(*font, chars, settings, FittedSize(*font, chars, settings, scale), scale, wrap, truncate);
}

int BestFitSize(const std::string& text, const TextSettings& settings, float scale) {
  FontPtr font = settings.font ? settings.font : Font::Default();
  if (!font) return settings.fontSize;
  return FittedSize(*font, DecodeUtf8(text), settings, scale);
}

float PreferredWidth(const std::string& text, const TextSettings& settings) {
  TextSettings s = settings;
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.resizeTextForBestFit = false;
  return Layout(text, s).textWidth;
}

float PreferredHeight(const std::string& text, const TextSettings& settings) {
  TextSettings s = settings;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.resizeTextForBestFit = false;
  return Layout(text, s).textHeight;
}

int Draw(Texture& target, const TextLayout& layout, const TextSettings& settings, float originX, float originY,
         float scale, const Color& color, const ClipRect& clip) {
  FontPtr font = settings.font ? settings.font : Font::Default();
  if (!font || layout.glyphs.empty()) return 0;
  const int px = PixelSize(layout.fontSize, scale);
  int drawn = 0;
  for (const PlacedGlyph& g : layout.glyphs) {
    const Font::Glyph& glyph = font->GetGlyph(g.codePoint, px, settings.fontStyle);
    if (glyph.coverage.empty()) continue;
    const int penX = static_cast<int>(std::lround(originX + g.x * scale));
    const int baseY = static_cast<int>(std::lround(originY + g.y * scale));
    Raster::BlendCoverage(target, glyph.coverage, penX + glyph.left, baseY + glyph.top, color, clip);
    ++drawn;
  }
  return drawn;
}

}  // namespace TextLayoutEngine
}  // namespace platform
