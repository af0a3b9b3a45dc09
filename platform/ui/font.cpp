/*
 * Loads fonts with FreeType, renders and caches their glyphs, and finds substitutes for characters
 * a font lacks. GetGlyph looks in the font's cache, then its own face, then the process-wide
 * FallbackFaces, which tries faces already open before asking fontconfig and a short list of known
 * files. Each Font guards its faces and cache with its own mutex, and the shared fallback faces
 * have another. Where both are held, the font's is taken first, and new code must keep that order
 * to avoid a deadlock.
 */
#include "platform/ui/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>

#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>
#include FT_FREETYPE_H

#include "platform/log/log.h"

namespace platform {

namespace {

// Characters drawn as nothing: controls, spaces the layout advances over by the font's own
// space, and the zero-width format marks.
bool NeedsNoGlyph(char32_t c) {
  // The no-break space U+00A0 lies just outside these ranges, so it is looked up like a letter.
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == U' ' || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF;
}

// Renders one glyph of `face` (already holding the code point or not) at `size` pixels.
Font::Glyph RenderGlyph(FT_Face face, char32_t codePoint, int size) {
  // Stays empty with a zero advance when FreeType refuses the size or the character. A code point
  // the face lacks is no failure: FreeType then loads glyph 0, the missing-glyph box.
  Font::Glyph g;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) == 0 &&
      FT_Load_Char(face, codePoint, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) == 0) {
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // FreeType gives the advance in 1/64 pixel, so 672 becomes 10.5 pixels.
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    // Only 8-bit grey bitmaps are copied. A glyph in another pixel mode keeps its offsets and
    // advance but has no coverage.
    if (bm.rows > 0 && bm.width > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
      g.coverage = cv::Mat(static_cast<int>(bm.rows), static_cast<int>(bm.width), CV_8U);
      for (unsigned r = 0; r < bm.rows; ++r) {
        // The slot's bitmap is reused by the next glyph loaded on this face, so the pixels must be
        // copied out. They go row by row because the pitch can be larger than the width.
        std::memcpy(g.coverage.ptr<uint8_t>(static_cast<int>(r)), bm.buffer + r * bm.pitch, bm.width);
      }
    }
  }
  return g;
}

// Faces for the code points a font lacks, found among the installed fonts and shared by every
// font of the process (never released). FreeType faces are not thread-safe: every call holds
// `mutex`.
class FallbackFaces {
 public:
  static FallbackFaces& Instance() {
    // The object is never deleted, so its faces remain usable while other statics are destroyed at
    // exit.
    static FallbackFaces* faces = new FallbackFaces();
    return *faces;
  }

  std::mutex mutex;

  // The face that draws `cp` (a bold one when asked and one exists), or null when no installed
  // font has it. Caller holds `mutex`.
  FT_Face FaceFor(char32_t cp, bool bold) {
    // The lowest bit holds the weight: U+AC00 has the key 0x15800 for regular and 0x15801 for
    // bold.
    const uint64_t key = (static_cast<uint64_t>(cp) << 1) | (bold ? 1u : 0u);
    const auto known = lookup_.find(key);
    // A null result is remembered too, so a character no font has costs one search per weight and
    // not one per use.
    if (known != lookup_.end()) return known->second;
    FT_Face found = nullptr;
    if (library_) {
      for (const Entry& e : faces_) {
        if (e.bold == bold && FT_Get_Char_Index(e.face, cp) != 0) {
          found = e.face;
          break;
        }
      }
      if (!found) found = Discover(cp, bold);
      // Calls itself once at most, since the second call asks for regular. The result is then
      // stored under both keys.
      if (!found && bold) found = FaceFor(cp, false);
    }
    lookup_.emplace(key, found);
    return found;
  }

 private:
  struct Entry {
    std::string path;
    int index = 0;
    // The weight asked for when the file was first opened, not a property read from the face.
    bool bold = false;
    FT_Face face = nullptr;
  };

  FallbackFaces() {
    if (FT_Init_FreeType(&library_) != 0) {
      LogError("Font: FreeType did not start for the fallback fonts");
      library_ = nullptr;
    }
  }

  // Asks fontconfig for the best sans-serif face holding `cp`, then tries the usual Debian CJK
  // font files in case fontconfig has no cache or configuration.
  FT_Face Discover(char32_t cp, bool bold) {
    int index = 0;
    std::string path = AskFontconfig(cp, bold, &index);
    if (!path.empty()) {
      // The face is checked again through FreeType's own character map before it is accepted.
      if (FT_Face face = Open(path, index, bold); face && FT_Get_Char_Index(face, cp) != 0) return face;
    }
    static const char* const kKnownFiles[] = {
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    };
    for (const char* file : kKnownFiles) {
      FT_Face face = Open(file, 0, bold);
      // A face that lacks the character stays in faces_ and may serve another one later.
      if (face && FT_Get_Char_Index(face, cp) != 0) return face;
    }
    return nullptr;
  }

  static std::string AskFontconfig(char32_t cp, bool bold, int* index) {
    std::string path;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    if (!pattern || !wanted) {
      if (pattern) FcPatternDestroy(pattern);
      if (wanted) FcCharSetDestroy(wanted);
      return path;
    }
    FcCharSetAddChar(wanted, cp);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Fontconfig expects both substitutions on a pattern before it is sorted; they apply the
    // configured rules and fill in unset properties.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    if (sorted) {
      // The sorted list runs from the closest match down and may hold fonts without the character,
      // so the first one whose character set has it is taken.
      for (int i = 0; i < sorted->nfont && path.empty(); ++i) {
        FcPattern* font = sorted->fonts[i];
        FcCharSet* has = nullptr;
        FcChar8* file = nullptr;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetHasChar(has, cp)) continue;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
        int faceIndex = 0;
        if (FcPatternGetInteger(font, FC_INDEX, 0, &faceIndex) != FcResultMatch) faceIndex = 0;
        // The file name belongs to the font set, so it is copied before the set is destroyed.
        path = reinterpret_cast<const char*>(file);
        *index = faceIndex;
      }
      FcFontSetDestroy(sorted);
    }
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return path;
  }

  // The face of a file, opened once; null when FreeType cannot read it.
  FT_Face Open(const std::string& path, int index, bool bold) {
    for (const Entry& e : faces_) {
      // Sharing one face per file and index keeps a font that serves many characters from being
      // opened again for each.
      if (e.path == path && e.index == index) return e.face;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library_, path.c_str(), index, &face) != 0) return nullptr;
    faces_.push_back({path, index, bold, face});
    LogInfo("Font: fallback face " + std::string(face->family_name ? face->family_name : "") + " from " + path);
    return face;
  }

  FT_Library library_ = nullptr;
  std::vector<Entry> faces_;
  std::unordered_map<uint64_t, FT_Face> lookup_;
};

}  // namespace

struct Font::Faces {
  FT_Library library = nullptr;
  FT_Face regular = nullptr;
  FT_Face bold = nullptr;
  ~Faces() {
    // The faces go before the library that made them, because FT_Done_FreeType also destroys its
    // remaining faces. The null checks let a half-finished Load be cleaned up by the same code.
    if (bold) FT_Done_Face(bold);
    if (regular) FT_Done_Face(regular);
    if (library) FT_Done_FreeType(library);
  }
  FT_Face Face(FontStyle style) const {
    const bool wantBold = style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
    // Bold without a bold face, and italic on its own, both give the regular face.
    return wantBold && bold ? bold : regular;
  }
};

std::shared_ptr<Font> Font::Load(const std::string& regularPath, const std::string& boldPath) {
  // The constructor is private, so make_shared cannot be used here.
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
  // The attempt is made once: after a failure later calls return null without trying or logging
  // again.
  if (!tried) {
    tried = true;
    const char* env = std::getenv("KESTRALON_FONT_DIR");
    const std::string dir = env && *env ? env : "/usr/share/fonts/truetype/dejavu";
    font = Load(dir + "/DejaVuSans.ttf", dir + "/DejaVuSans-Bold.ttf");
  }
  return font;
}

// Defined here because unique_ptr needs the complete Faces type to delete it.
Font::~Font() = default;

Font::Metrics Font::GetMetrics(int size, FontStyle style) const {
  std::lock_guard<std::mutex> lock(mutex_);
  FT_Face face = faces_->Face(style);
  // Converts font units to pixels. With 2048 units per em, an ascender of 1536 and a descender of
  // -512, size 16 gives 12, -4 and a line height of 16.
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

bool Font::CanDraw(char32_t codePoint, FontStyle style) const {
  // HasGlyph has released the font's mutex by the time the fallback mutex is taken, so this path
  // never holds both.
  if (NeedsNoGlyph(codePoint) || HasGlyph(codePoint, style)) return true;
  FallbackFaces& fallback = FallbackFaces::Instance();
  std::lock_guard<std::mutex> lock(fallback.mutex);
  return fallback.FaceFor(codePoint, style == FontStyle::Bold || style == FontStyle::BoldAndItalic) != nullptr;
}

int Font::CountMissing(const std::u32string& text, FontStyle style) const {
  int missing = 0;
  for (char32_t c : text) {
    if (!CanDraw(c, style)) ++missing;
  }
  return missing;
}

const Font::Glyph& Font::GetGlyph(char32_t codePoint, int size, FontStyle style) const {
  size = std::max(size, 1);
  const bool bold = style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
  // Italic styles share the entries of their upright weight, as only bold or not enters the key.
  const auto key = std::make_tuple(bold ? 1 : 0, size, codePoint);
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = cache_.find(key);
  // The reference outlives the lock because map entries do not move when others are added, and
  // nothing erases them.
  if (it != cache_.end()) return it->second;
  FT_Face face = faces_->Face(style);
  Glyph g;
  if (FT_Get_Char_Index(face, codePoint) == 0 && !NeedsNoGlyph(codePoint)) {
    FallbackFaces& fallback = FallbackFaces::Instance();
    std::lock_guard<std::mutex> fallbackLock(fallback.mutex);
    if (FT_Face other = fallback.FaceFor(codePoint, bold)) {
      // Rendering sets the size and the glyph slot of a face shared by all fonts, so it must
      // happen under the fallback lock.
      g = RenderGlyph(other, codePoint, size);
      return cache_.emplace(key, std::move(g)).first->second;
    }
  }
  g = RenderGlyph(face, codePoint, size);
  return cache_.emplace(key, std::move(g)).first->second;
}

std::u32string DecodeUtf8(const std::string& text) {
  std::u32string out;
  // There are never more code points than bytes, so the string does not grow again.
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
    // A sequence cut off by the end of the text costs one U+FFFD, and decoding resumes at the next
    // byte: E2 41 gives U+FFFD and then "A".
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
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
      // sign.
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
