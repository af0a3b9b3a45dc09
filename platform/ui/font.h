// A font face pair (regular and bold) rasterised with FreeType, shared by every text element.
// Glyphs are rendered unhinted so metrics scale linearly with the size and layouts are the same
// at every canvas scale. The default font is DejaVu Sans from the Debian font package. The
// italic styles draw with the upright faces (no scene uses them).
// A character the font lacks is drawn, per character, with a fallback face that has it: the
// installed fonts are asked through fontconfig (Hangul and Kana come from the Noto CJK fonts),
// and each face found is kept for the process. Line metrics stay those of the font itself.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <opencv2/core.hpp>
#include <string>
#include <tuple>

namespace platform {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

class Font {
 public:
  // Metrics of a face at a pixel size; descender is negative (below the baseline).
  struct Metrics {
    float ascender = 0;
    float descender = 0;
    float lineHeight = 0;  // ascender - descender
  };
  // One rendered glyph: coverage rows top-down, offsets from the pen position on the baseline.
  struct Glyph {
    cv::Mat coverage;   // CV_8U; empty for a space
    int left = 0;       // pixels from the pen to the bitmap's left edge
    int top = 0;        // pixels from the baseline up to the bitmap's top edge
    float advance = 0;  // pen advance, pixels
  };

  // DejaVu Sans and DejaVu Sans Bold from /usr/share/fonts/truetype/dejavu (or the folder in
  // KESTRALON_FONT_DIR). Returns nullptr when the regular face cannot be loaded (logged once).
  static std::shared_ptr<Font> Default();
  // A font from two font files; the bold path may be "" (bold then uses the regular face).
  // Returns nullptr when the regular face cannot be loaded.
  static std::shared_ptr<Font> Load(const std::string& regularPath, const std::string& boldPath);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  std::string name;  // family name of the regular face

  // Metrics at `size` pixels (at least 1).
  Metrics GetMetrics(int size, FontStyle style) const;
  // The glyph of a code point at `size` pixels, from the font or, when it lacks the code point,
  // from a fallback face; a code point no installed font has gives the font's missing-glyph
  // box. The reference stays valid for the font's lifetime.
  const Glyph& GetGlyph(char32_t codePoint, int size, FontStyle style) const;
  // True when the font's own face holds a glyph for the code point.
  bool HasGlyph(char32_t codePoint, FontStyle style) const;
  // True when the code point can be drawn: it needs no glyph (controls, spaces, zero-width
  // marks) or the font or a fallback face has one.
  bool CanDraw(char32_t codePoint, FontStyle style) const;
  // How many code points of `text` CanDraw refuses.
  int CountMissing(const std::u32string& text, FontStyle style) const;

 private:
  Font() = default;
  struct Faces;
  std::unique_ptr<Faces> faces_;
  mutable std::mutex mutex_;
  mutable std::map<std::tuple<int, int, char32_t>, Glyph> cache_;
};

using FontPtr = std::shared_ptr<Font>;

// UTF-8 to code points; an invalid byte becomes U+FFFD.
std::u32string DecodeUtf8(const std::string& text);

}  // namespace platform
