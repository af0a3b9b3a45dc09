// kestralon-app (every command) and kestralon-pictures (detect and measure alone, linked with
// the engine and the codec libraries only); `kestralon` (launcher_main.cpp) starts one of them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <opencv2/core/utils/logger.hpp>

#include "host/commands.h"
#ifdef KESTRALON_PICTURES_ONLY
#include "host/huge_page_allocator.h"
#endif

namespace {

struct Command {
  const char* name;
  const char* usage;
  int (*run)(const std::vector<std::string>& args);
};

const Command kCommands[] = {
    {"detect", kDetectUsage, RunDetectCommand},
    {"measure", kMeasureUsage, RunMeasureCommand},
#ifndef KESTRALON_PICTURES_ONLY
    {"window", kWindowUsage, RunWindowCommand},
    {"run", kRunUsage, RunRunCommand},
#endif
};

void PrintUsage(std::FILE* out) {
  std::fprintf(out, "usage: kestralon COMMAND [options]   (kestralon COMMAND --help, kestralon --version)\n");
  for (const Command& c : kCommands) std::fprintf(out, "  kestralon %s\n", c.usage);
}

bool IsHelp(const char* arg) {
  return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Our own lines only on stderr: a library's complaint becomes our refusal where it matters.
  cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
  // FFmpeg, under OpenCV's video reader, prints its own complaints ("[png @ 0x...] chunk too big")
  // unless given a level; -8 is its quiet one. A level of the user's own is left as it is.
  setenv("OPENCV_FFMPEG_LOGLEVEL", "-8", 0);
#ifdef KESTRALON_PICTURES_ONLY
  UseHugePagesForLargeImages();
#endif
  if (argc < 2) {
    PrintUsage(stderr);
    return 2;
  }
  if (IsHelp(argv[1])) {
    PrintUsage(stdout);
    return 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("kestralon %s\n", KESTRALON_VERSION);
    return 0;
  }
  const std::vector<std::string> args(argv + 2, argv + argc);
  for (const Command& c : kCommands) {
    if (std::strcmp(argv[1], c.name) != 0) continue;
    for (const std::string& a : args) {
      if (IsHelp(a.c_str())) {
        std::printf("usage: kestralon %s\n", c.usage);
        return 0;
      }
    }
    return c.run(args);
  }
  std::fprintf(stderr, "kestralon: unknown command '%s'\n", argv[1]);
  PrintUsage(stderr);
  return 2;
}
