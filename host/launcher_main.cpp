// `kestralon`, the command users type: a small program that reads only the command's name and
// starts the program that holds it, beside itself. `kestralon-pictures` runs `detect` and
// `measure` with the engine and the codec libraries alone; `kestralon-app` holds every command
// with the window, network and face libraries (the window, the runner, and `measure` without a
// markers file naming the eyes and box corners, whose eyes the face analysis places).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "host/commands.h"
#include "platform/fs/program_data.h"

namespace {

void PrintUsage(std::FILE* out) {
  std::fprintf(out, "usage: kestralon COMMAND [options]   (kestralon COMMAND --help, kestralon --version)\n");
  for (const char* usage : {kDetectUsage, kMeasureUsage, kWindowUsage, kRunUsage}) {
    std::fprintf(out, "  kestralon %s\n", usage);
  }
}

// The value of the first `name` option; null when there is none.
const char* ArgumentValue(int argc, char** argv, const char* name) {
  for (int i = 2; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
  }
  return nullptr;
}

// Whether `path` is one markers file that names the eyes and the box corners: only then does
// measure run without the face analysis. Folders and patterns go to the program that has it.
bool MarkersNameEveryMarker(const char* path) {
  if (path == nullptr) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string text;
  text.resize(64 * 1024);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text.find("\"eyes\"") != std::string::npos && text.find("\"upper_outer\"") != std::string::npos &&
         text.find("\"lower_inner\"") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return 2;
  }
  const char* command = argv[1];
  if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0) {
    PrintUsage(stdout);
    return 0;
  }
  if (std::strcmp(command, "--version") == 0) {
    std::printf("kestralon %s\n", KESTRALON_VERSION);
    return 0;
  }
  const bool picture =
      std::strcmp(command, "detect") == 0 ||
      (std::strcmp(command, "measure") == 0 && MarkersNameEveryMarker(ArgumentValue(argc, argv, "--markers")));
  const bool app =
      std::strcmp(command, "measure") == 0 || std::strcmp(command, "window") == 0 || std::strcmp(command, "run") == 0;
  if (!picture && !app) {
    std::fprintf(stderr, "kestralon: unknown command '%s'\n", command);
    PrintUsage(stderr);
    return 2;
  }
  if (picture) {
    // OpenBLAS, should OpenCV ever load it for a large matrix, starts a thread per core unless
    // told otherwise; the picture commands' workers are their own.
    setenv("OPENBLAS_NUM_THREADS", "1", 0);
  }
  const std::string program = (platform::ProgramFolder() / (picture ? "kestralon-pictures" : "kestralon-app")).string();
  std::fflush(stdout);
  execv(program.c_str(), argv);
  std::fprintf(stderr, "kestralon %s: cannot start %s: %s\n", command, program.c_str(), std::strerror(errno));
  return 2;
}
