/*
 * Holds the product name in a function-local static, built on first use, so it is ready even for
 * callers running during static initialization.
 */
#include "app/app_info.h"

namespace {
std::string& ProductName() {
  static std::string name = "Kestralon";
  return name;
}
}  // namespace

const std::string& AppInfo::productName() {
  return ProductName();
}

bool AppInfo::SetProductName(const std::string& name) {
  if (name.empty()) return false;
  ProductName() = name;
  return true;
}
