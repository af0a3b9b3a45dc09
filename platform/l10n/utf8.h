#pragma once
// UTF-8 checks shared by the localization table and the Arabic shaper.

#include <string_view>

namespace platform {

// True when text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace platform
