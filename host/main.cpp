// The kestralon program: one binary, one sub-command per job.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/commands.h"

namespace {

struct Command {
  const char* name;
  const char* usage;
  int (*run)(const std::vector<std::string>& args);
};

const Command kCommands[] = {
    {"detect", "detect --image PATH [--precise] [--repeat N]", RunDetectCommand},
    {"measure", "measure --image PATH --markers FILE [--fov DEG]", RunMeasureCommand},
    {"window",
     "window [--scene NAME] [--frames N] [--screenshot PATH] [--scale S]\n"
     "         [--camera-device N | --camera-video FILE | --camera-folder DIR | --camera-synthetic]",
     RunWindowCommand},
    {"run",
     "run --scene NAME --frames N [--input FILE] [--screenshot PATH] [--dump-ui PATH] [--data DIR]\n"
     "         [--auto-capture] [--camera-folder DIR | --camera-video FILE | --camera-synthetic]",
     RunRunCommand},
};

void PrintUsage() {
  std::fprintf(stderr, "usage: kestralon COMMAND [options]\n");
  for (const Command& c : kCommands) std::fprintf(stderr, "  kestralon %s\n", c.usage);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage();
    return 2;
  }
  const std::vector<std::string> args(argv + 2, argv + argc);
  for (const Command& c : kCommands) {
    if (std::strcmp(argv[1], c.name) == 0) return c.run(args);
  }
  std::fprintf(stderr, "kestralon: unknown command '%s'\n", argv[1]);
  PrintUsage();
  return 2;
}
