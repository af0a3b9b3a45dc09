#pragma once
// Opens an address ("mailto:...", "https://...") with the system's handler of addresses, as
// the mail link does. On the desktop that is the open command (xdg-open), started directly
// with the address as its one argument, never through a shell; tests install a handler that
// records the address instead.

#include <functional>
#include <string>

class UrlOpener {
 public:
  using Handler = std::function<bool(const std::string& url)>;

  UrlOpener() = delete;

  // Hands the address to the installed handler, or to the open command without one; true
  // when the handler or the command took it. An empty address, or one holding control
  // characters, is refused (false).
  static bool Open(const std::string& url);
  // Installs a handler in place of the open command; an empty one restores the command.
  static void SetHandler(Handler handler);
};
