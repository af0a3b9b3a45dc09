/*
 * Clears by assigning a default-built record, so the member initialisers define the cleared state.
 */
#include "engine/tag_ruler_ex_info.h"

void tagRulerExInfo::Reset() {
  *this = tagRulerExInfo{};
}

void tagRulerExInfo::Set(const tagRulerExInfo& info) {
  *this = info;
}
