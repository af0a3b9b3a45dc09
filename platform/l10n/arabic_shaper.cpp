#include "platform/l10n/arabic_shaper.h"

#include <fribidi.h>

#include <algorithm>
#include <vector>

#include "platform/l10n/utf8.h"

namespace platform {

std::string ArabicShaper::Shape(std::string_view reversed_utf8) {
  if (reversed_utf8.empty() || !IsValidUtf8(reversed_utf8)) return std::string(reversed_utf8);
  std::vector<FriBidiChar> text(reversed_utf8.size() + 1);
  const FriBidiStrIndex count = fribidi_charset_to_unicode(
      FRIBIDI_CHAR_SET_UTF8, reversed_utf8.data(), static_cast<FriBidiStrIndex>(reversed_utf8.size()), text.data());
  if (count <= 0) return std::string(reversed_utf8);
  text.resize(static_cast<std::size_t>(count));
  // Back to the logical order, in which joining and the direction of each run are defined.
  std::reverse(text.begin(), text.end());

  std::vector<FriBidiChar> visual;
  visual.reserve(text.size());
  std::vector<FriBidiChar> line;
  for (std::size_t start = 0; start <= text.size();) {
    const auto end = std::find(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), FriBidiChar('\n'));
    const auto stop = static_cast<std::size_t>(end - text.begin());
    if (start > 0) visual.push_back('\n');
    const auto length = static_cast<FriBidiStrIndex>(stop - start);
    if (length > 0) {
      line.assign(static_cast<std::size_t>(length) + 1, 0);
      FriBidiParType direction = FRIBIDI_PAR_RTL;
      if (fribidi_log2vis(text.data() + start, length, &direction, line.data(), nullptr, nullptr, nullptr) != 0) {
        line.resize(static_cast<std::size_t>(length));
      } else {  // cannot happen for valid text; keep the line right to left as given
        line.assign(text.rend() - static_cast<std::ptrdiff_t>(stop), text.rend() - static_cast<std::ptrdiff_t>(start));
      }
      // A ligature leaves a filler in place of its second letter.
      for (FriBidiChar c : line) {
        if (c != FRIBIDI_CHAR_FILL) visual.push_back(c);
      }
    }
    start = stop + 1;
  }

  std::string out(visual.size() * 4 + 1, '\0');
  const FriBidiStrIndex bytes = fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, visual.data(),
                                                           static_cast<FriBidiStrIndex>(visual.size()), out.data());
  out.resize(static_cast<std::size_t>(std::max<FriBidiStrIndex>(bytes, 0)));
  return out;
}

}  // namespace platform
