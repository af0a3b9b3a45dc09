#include "platform/ui/font.h"

#include <ft2build.h>

#include <cstdlib>
#include <cstring>
#include FT_FREETYPE_H

#include "platform/log/log.h"

namespace platform {

struct Font::Faces {
  FT_Library library = nullptr;
  FT_Face regular = nullptr;
  FT_Face bold = nullptr;
  ~Faces() {
    if (bold) FT_Done_Face(bold);
    if (regular) FT_Done_Face(regular);
    if (library) FT_Done_FreeType(library);
  }
  FT_Face Face(FontStyle style) const {
    const bool wantBold = style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
    return wantBold && bold ? bold : regular;
  }
};

std::shared_ptr<Font> Font::Load(const std::string& regularPath, const std::string& boldPath) {
  std::shared_ptr<Font> font(new Font());
  font->faces_ = std::make_unique<Faces>();
  Faces& f = *font->faces_;
  if (FT_Init_FreeType(&f.library) != 0) {
    LogError("Font: FreeType did not start");
    return nullptr;
  }
  if (FT_New_Face(f.library, regularPath.c_str(), 0, &f.regular) != 0) {
    LogError("Font: cannot load " + regularPath);
    return nullptr;
  }
  if (!boldPath.empty() && FT_New_Face(f.library, boldPath.c_str(), 0, &f.bold) != 0) {
    LogWarning("Font: cannot load " + boldPath + "; bold uses the regular face");
    f.bold = nullptr;
  }
  font->name = f.regular->family_name ? f.regular->family_name : "";
  return font;
}

std::shared_ptr<Font> Font::Default() {
  static std::mutex mutex;
  static std::shared_ptr<Font> font;
  static bool tried = false;
  std::lock_guard<std::mutex> lock(mutex);
  if (!tried) {
    tried = true;
    const char* env = std::getenv("KESTRALON_FONT_DIR");
    const std::string dir = env && *env ? env : "/usr/share/fonts/truetype/dejavu";
    font = Load(dir + "/DejaVuSans.ttf", dir + "/DejaVuSans-Bold.ttf");
  }
  return font;
}

Font::~Font() = default;

Font::Metrics Font::GetMetrics(int size, FontStyle style) const {
  std::lock_guard<std::mutex> lock(mutex_);
  FT_Face face = faces_->Face(style);
  const float scale = static_cast<float>(std::max(size, 1)) / face->units_per_EM;
  Metrics m;
  m.ascender = face->ascender * scale;
  m.descender = face->descender * scale;
  m.lineHeight = m.ascender - m.descender;
  return m;
}

bool Font::HasGlyph(char32_t codePoint, FontStyle style) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return FT_Get_Char_Index(faces_->Face(style), codePoint) != 0;
}

const Font::Glyph& Font::GetGlyph(char32_t codePoint, int size, FontStyle style) const {
  size = std::max(size, 1);
  const bool bold = style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
  const auto key = std::make_tuple(bold ? 1 : 0, size, codePoint);
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  Glyph g;
  FT_Face face = faces_->Face(style);
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) == 0 &&
      FT_Load_Char(face, codePoint, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) == 0) {
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    if (bm.rows > 0 && bm.width > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
      g.coverage = cv::Mat(static_cast<int>(bm.rows), static_cast<int>(bm.width), CV_8U);
      for (unsigned r = 0; r < bm.rows; ++r) {
        std::memcpy(g.coverage.ptr<uint8_t>(static_cast<int>(r)), bm.buffer + r * bm.pitch, bm.width);
      }
    }
  }
  return cache_.emplace(key, std::move(g)).first->second;
}

std::u32string DecodeUtf8(const std::string& text) {
  std::u32string out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    int len = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      len = 4;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    if (i + len > n) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

}  // namespace platform
