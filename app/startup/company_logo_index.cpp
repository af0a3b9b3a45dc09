#include "app/startup/company_logo_index.h"

#include <cstdlib>
#include <string>

#include "platform/log/log.h"

namespace {

std::function<int()>& SourceSlot() {
  static std::function<int()> source;
  return source;
}

// The environment's value; -1 when it is not one digit 0 to 7, 0 when unset.
int FromEnvironment() {
  const char* text = std::getenv("KESTRALON_COMPANY_LOGO_INDEX");
  if (text == nullptr || *text == '\0') return 0;
  if (text[1] != '\0' || text[0] < '0' || text[0] > '9') return -1;
  return text[0] - '0';
}

}  // namespace

int GetCompanyLogoIndex() {
  const int index = SourceSlot() ? SourceSlot()() : FromEnvironment();
  if (index < 0 || index >= kCompanyLogoCount) {
    // A logo list holds eight pictures: any other index would read past it.
    platform::LogWarning("GetCompanyLogoIndex: index " + std::to_string(index) +
                         " is not 0 to 7; the default logo is shown");
    return 0;
  }
  return index;
}

void SetCompanyLogoIndexSource(std::function<int()> source) {
  SourceSlot() = std::move(source);
}
