// The kestralon programs. `kestralon` is the command users type: it runs the picture commands
// itself, linked with the engine and the codec libraries alone so that it starts in
// milliseconds, and hands the window, the runner and the face analysis to `kestralon-app`
// beside it, which holds every command and the window, network and face libraries.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <opencv2/core/utils/logger.hpp>

#include "host/commands.h"
#include "platform/fs/program_data.h"

namespace {

struct Command {
  const char* name;
  const char* usage;
  int (*run)(const std::vector<std::string>& args);
};

#ifdef KESTRALON_LAUNCHER
// OpenCV's core library brings in OpenBLAS, which starts a thread per core as it is loaded
// unless OPENBLAS_NUM_THREADS says otherwise; the picture commands make no use of those threads
// (their workers are ours) and starting them costs more than the whole command. An executable's
// pre-initialiser runs before any library's initialiser, but the C library resets the
// environment after it, so the program starts itself over once with the variable set: only the
// libraries' mapping is done twice, no initialiser has run yet.
void StartWithOneBlasThread(int, char** argv, char** envp) {
  constexpr int kMaxEnv = 4096;
  static char* env[kMaxEnv + 2];
  static char setting[] = "OPENBLAS_NUM_THREADS=1";
  int n = 0;
  for (; envp[n] != nullptr; ++n) {
    if (n == kMaxEnv || std::strncmp(envp[n], "OPENBLAS_NUM_THREADS=", 21) == 0) return;
    env[n] = envp[n];
  }
  env[n] = setting;
  env[n + 1] = nullptr;
  execve("/proc/self/exe", argv, env);  // on failure the program goes on with the threads
}
__attribute__((section(".preinit_array"), used)) void (*const kStartWithOneBlasThread)(int, char**,
                                                                                       char**) = StartWithOneBlasThread;

int RunWindowInApp(const std::vector<std::string>& args) {
  return RunInApp("window", args);
}
int RunRunInApp(const std::vector<std::string>& args) {
  return RunInApp("run", args);
}
#define KESTRALON_WINDOW RunWindowInApp
#define KESTRALON_RUN RunRunInApp
#else
#define KESTRALON_WINDOW RunWindowCommand
#define KESTRALON_RUN RunRunCommand
#endif

const Command kCommands[] = {
    {"detect", kDetectUsage, RunDetectCommand},
    {"measure", kMeasureUsage, RunMeasureCommand},
    {"window",
     "window [--scene NAME] [--frames N] [--screenshot PATH] [--scale S]\n"
     "         [--camera-device N | --camera-video FILE | --camera-folder DIR | --camera-synthetic]",
     KESTRALON_WINDOW},
    {"run",
     "run --scene NAME --frames N [--input FILE] [--screenshot PATH] [--dump-ui PATH] [--data DIR]\n"
     "         [--auto-capture] [--camera-folder DIR | --camera-video FILE | --camera-synthetic]",
     KESTRALON_RUN},
};

void PrintUsage(std::FILE* out) {
  std::fprintf(out, "usage: kestralon COMMAND [options]   (kestralon COMMAND --help, kestralon --version)\n");
  for (const Command& c : kCommands) std::fprintf(out, "  kestralon %s\n", c.usage);
}

bool IsHelp(const char* arg) {
  return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
}

}  // namespace

#ifdef KESTRALON_LAUNCHER
int RunInApp(const char* command, const std::vector<std::string>& args) {
  const std::string app = (platform::ProgramFolder() / "kestralon-app").string();
  std::vector<std::string> words = {"kestralon", command};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::fflush(stdout);
  execv(app.c_str(), argv.data());
  std::fprintf(stderr, "kestralon %s: cannot start %s: %s\n", command, app.c_str(), std::strerror(errno));
  return 2;
}
#endif

int main(int argc, char** argv) {
  // Our own lines only on stderr: a library's complaint becomes our refusal where it matters.
  cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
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
