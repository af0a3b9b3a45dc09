#pragma once
// The app's product name, as the engine settings of the app hold it: gallery pictures are
// titled with it and share and print requests name their subject after it.

#include <string>

class AppInfo {
 public:
  AppInfo() = delete;

  // The product name; "Kestralon" until a host sets another.
  static const std::string& productName();
  // Replaces the product name; an empty name is refused (false).
  static bool SetProductName(const std::string& name);
};
