#pragma once
// Arabic text shaper for drawing. The labels hand it their text reversed character by character
// (the label's right-to-left reversal, which also turns the order of the lines); it gives the
// text as it is drawn left to right: the lines back in reading order from the top, each laid
// out right to left with the runs of digits and Latin letters kept in their own reading order,
// brackets mirrored, and each Arabic letter replaced by the presentation form its neighbours
// call for (isolated, initial, medial, final) with the mandatory lam-alef ligatures. Uses fribidi.

#include <string>
#include <string_view>

namespace platform {

class ArabicShaper {
 public:
  // Shaped visual text of a reversed UTF-8 text; the input unchanged when it is not valid UTF-8.
  static std::string Shape(std::string_view reversed_utf8);
};

}  // namespace platform
