#pragma once
// Arabic text shaper for drawing: the labels hand it Arabic text already reversed into visual
// order (left to right as drawn, see the label's line reversal); it replaces each Arabic letter
// by the presentation form its neighbours call for (isolated, initial, medial, final) and forms
// the mandatory lam-alef ligatures, using fribidi. Every other character, digits and Latin
// letters included, stays where it is, so their order is kept as given.

#include <string>
#include <string_view>

namespace platform {

class ArabicShaper {
 public:
  // Shaped text of a visual-order UTF-8 text; the input unchanged when it is not valid UTF-8.
  static std::string Shape(std::string_view visual_utf8);
};

}  // namespace platform
