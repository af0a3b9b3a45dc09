// kestralon detect: placeholder until the detectors land.
#include <cstdio>

#include "host/commands.h"

int RunDetectCommand(const std::vector<std::string>&) {
  std::fprintf(stderr, "kestralon detect: not available in this build\n");
  return 2;
}
