// The program finds its data wherever it is started from: the build tree's program from an
// unrelated folder, and the program installed into a prefix with `cmake --install`, both with
// no data folder in the environment.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

class AnyFolder : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("kestralon_install_test_" + std::to_string(getpid()));
    fs::create_directories(dir_ / "elsewhere");
    fs::create_directories(dir_ / "home");
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  // Runs `program args` in the folder "elsewhere", with a home of its own and no data folder set.
  static Outcome Run(const fs::path& program, const std::string& args) {
    const fs::path errPath = dir_ / "stderr.txt";
    const std::string cmd = "cd '" + (dir_ / "elsewhere").string() + "' && env -u KESTRALON_ASSETS -u " +
                            "KESTRALON_DATA_DIR -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME='" +
                            (dir_ / "home").string() + "' '" + program.string() + "' " + args + " 2>'" +
                            errPath.string() + "'";
    Outcome o;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (pipe == nullptr) return o;
    char buf[4096];
    size_t n = 0;
    while ((n = fread(buf, 1, sizeof(buf), pipe)) > 0) o.out.append(buf, n);
    const int raw = pclose(pipe);
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream err(errPath);
    std::stringstream ss;
    ss << err.rdbuf();
    o.err = ss.str();
    return o;
  }

  // The jig scene a few frames long, then the sample picture measured: everything the scene
  // and the commands read from the data folder is found, and nothing is complained about.
  static void ExpectDataFound(const fs::path& program, const fs::path& samples) {
    const Outcome run = Run(program, "run --scene JigDetector_Android --frames 20");
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* complaint : {"missing", "cannot be read", "no camera field of view", "WARN", "ERROR"}) {
      EXPECT_EQ(run.err.find(complaint), std::string::npos) << program << ": " << run.err;
    }
    const Outcome measure = Run(program, "measure --image '" + (samples / "jig_sample.png").string() + "' --markers '" +
                                             (samples / "jig_sample_markers.json").string() + "'");
    EXPECT_EQ(measure.status, 0) << measure.err;
    const nlohmann::json j = nlohmann::json::parse(measure.out, nullptr, false);
    ASSERT_TRUE(j.is_object()) << measure.out;
    EXPECT_TRUE(j.at("pd_total_mm").is_number()) << measure.out;
    EXPECT_TRUE(measure.err.empty()) << measure.err;
  }

  static inline fs::path dir_;
};

TEST_F(AnyFolder, TheBuiltProgramFindsItsDataFromAnotherFolder) {
  ExpectDataFound(KESTRALON_BINARY, fs::path(KESTRALON_SOURCE_DIR) / "assets" / "samples");
}

TEST_F(AnyFolder, TheInstalledProgramFindsItsDataUnderItsPrefix) {
  const fs::path build = fs::path(KESTRALON_BINARY).parent_path().parent_path();
  const fs::path prefix = dir_ / "prefix";
  const std::string install =
      "cmake --install '" + build.string() + "' --prefix '" + prefix.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(install.c_str()), 0) << install;
  ASSERT_TRUE(fs::is_regular_file(prefix / "bin" / "kestralon"));
  ASSERT_TRUE(fs::is_regular_file(prefix / "share" / "kestralon" / "localization" / "strings.tsv"));
  ExpectDataFound(prefix / "bin" / "kestralon", prefix / "share" / "kestralon" / "samples");

  const Outcome version = Run(prefix / "bin" / "kestralon", "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "kestralon 1.0.13\n");  // the version the settings popup shows ("v 1.0.13")
}

}  // namespace
