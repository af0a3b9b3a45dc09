#pragma once
// The product-catalog facade as the localized labels see it: a label with a catalog key shows
// the catalog's display name for that key instead of its localized text. The settings object
// keeps the facade as a platform::Ref<ProductNameSource>; nothing registers one at present, so
// labels use their localization keys.

#include <string>

#include "platform/runtime/component.h"

class ProductNameSource : public platform::Component {
 public:
  // Display name of the catalog entry `KEY`; "" when the catalog lacks it or is not loaded.
  virtual std::string GetProductName(const std::string& KEY) = 0;
};
