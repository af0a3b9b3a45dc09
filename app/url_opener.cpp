/*
 * Checks an address, then gives it to the handler installed for the process or, without one, to a
 * spawned command whose exit code decides the result.
 */
#include "app/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <vector>

#include "platform/log/log.h"

extern char** environ;

namespace {
UrlOpener::Handler& InstalledHandler() {
  static UrlOpener::Handler handler;
  return handler;
}

bool OpenWithCommand(const std::string& url) {
  std::string command = "xdg-open";
  // The argument array must end in a null pointer, as posix_spawnp requires.
  std::vector<char*> argv = {command.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, command.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    platform::LogWarning("UrlOpener: no open command to hand the address to");
    return false;
  }
  int status = 0;
  // Blocks until the command exits, which also reaps the child; only a normal exit with code 0
  // counts as taken.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    platform::LogWarning("UrlOpener: the open command refused the address");
    return false;
  }
  return true;
}
}  // namespace

bool UrlOpener::Open(const std::string& url) {
  if (url.empty()) return false;
  for (const char c : url) {
    // The cast keeps bytes from 0x80 up, as in UTF-8 text, from turning negative and being refused
    // where char is signed.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      platform::LogWarning("UrlOpener: refused an address with control characters");
      return false;
    }
  }
  if (const Handler& handler = InstalledHandler()) return handler(url);
  return OpenWithCommand(url);
}

void UrlOpener::SetHandler(Handler handler) {
  InstalledHandler() = std::move(handler);
}
