#include "platform/l10n/arabic_shaper.h"

#include "platform/l10n/utf8.h"

#include <fribidi.h>

#include <algorithm>
#include <vector>

namespace platform {

std::string ArabicShaper::Shape(std::string_view visual_utf8) {
  if (visual_utf8.empty() || !IsValidUtf8(visual_utf8)) return std::string(visual_utf8);
  const auto length = static_cast<FriBidiStrIndex>(visual_utf8.size());
  std::vector<FriBidiChar> text(visual_utf8.size() + 1);
  const FriBidiStrIndex count =
      fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, visual_utf8.data(), length, text.data());
  if (count <= 0) return std::string(visual_utf8);
  text.resize(static_cast<std::size_t>(count));

  // Joining is defined on the logical order, where each letter joins the one that follows it.
  std::reverse(text.begin(), text.end());
  std::vector<FriBidiCharType> types(text.size());
  std::vector<FriBidiBracketType> brackets(text.size());
  std::vector<FriBidiLevel> levels(text.size());
  std::vector<FriBidiArabicProp> props(text.size());
  fribidi_get_bidi_types(text.data(), count, types.data());
  fribidi_get_bracket_types(text.data(), count, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_RTL;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), count, &direction, levels.data()) == 0) {
    std::fill(levels.begin(), levels.end(), static_cast<FriBidiLevel>(1));
  }
  fribidi_get_joining_types(text.data(), count, props.data());
  fribidi_join_arabic(types.data(), count, levels.data(), props.data());
  fribidi_shape_arabic(FRIBIDI_FLAG_SHAPE_ARAB_PRES | FRIBIDI_FLAG_SHAPE_ARAB_LIGA, levels.data(), count, props.data(),
                       text.data());

  // A ligature leaves a filler in place of its second letter.
  text.erase(std::remove(text.begin(), text.end(), static_cast<FriBidiChar>(FRIBIDI_CHAR_FILL)), text.end());
  std::reverse(text.begin(), text.end());
  std::string out(text.size() * 4 + 1, '\0');
  const FriBidiStrIndex bytes = fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, text.data(),
                                                           static_cast<FriBidiStrIndex>(text.size()), out.data());
  out.resize(static_cast<std::size_t>(bytes));
  return out;
}

}  // namespace platform
