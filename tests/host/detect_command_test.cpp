// kestralon detect, run as the built program on rendered pictures: exit status and JSON.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <opencv2/core.hpp>

#include "tools/lib/jig_scene.h"
#include "tools/lib/jig_truth_file.h"

namespace {

namespace fs = std::filesystem;

// Renders a jig picture, a plain grey one and a text file named as a PNG into a temporary folder
// once for the suite, then starts the built program through the shell for each case. Run gathers
// the exit status, stdout and stderr into an Outcome; the tests parse stdout as JSON and compare
// mark positions with the truth kept from the rendering. The folder, the truth and the stderr file
// are shared statics, so the suite set-up must come first and calls of Run must not overlap.
// Status 0 means a jig in every picture, 1 a readable picture without one, 2 bad usage or
// unreadable input.
struct Outcome {
  // Stays -1 when the shell could not be started or did not exit normally; a real exit status is 0
  // to 255, so the two cannot be confused.
  int status = -1;
  std::string out;
  std::string err;
};

class DetectCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("kestralon_detect_test_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    fixtures::JigScene scene;
    // The mark tolerances are thus checked on a blurred, noisy picture rather than on ideal edges.
    scene.blur_sigma = 0.8;
    scene.noise_sigma = 3.0;
    cv::Mat rgba;
    // A failed ASSERT returns from the set-up at once, so the files after it are not written.
    ASSERT_TRUE(fixtures::RenderJigScene(scene, rgba, truth_));
    ASSERT_TRUE(fixtures::WriteRgbaPng(Path("jig.png"), rgba));
    // cv::Mat takes rows before columns: this is 1080 wide and 1920 high, opaque and of one
    // colour, with no edge to detect.
    const cv::Mat blank(1920, 1080, CV_8UC4, cv::Scalar(128, 128, 128, 255));
    ASSERT_TRUE(fixtures::WriteRgbaPng(Path("blank.png"), blank));
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test starts the program.
    std::ofstream(Path("not_a_picture.png")) << "this is text, not a PNG\n";
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  static std::string Path(const std::string& name) { return (dir_ / name).string(); }

  // `environment`: assignments put before the command, e.g. "LD_DEBUG=files ".
  static Outcome Run(const std::string& args, const std::string& environment = "",
                     const std::string& command = "detect") {
    // popen gives one pipe, used for stdout, so stderr goes to a file. The shell truncates it on
    // each run, and err holds the messages of this run alone.
    const std::string errPath = Path("stderr.txt");
    // The arguments reach the shell as they are: callers put paths in single quotes themselves,
    // and a path must not contain one.
    const std::string cmd =
        environment + std::string(KESTRALON_BINARY) + " " + command + " " + args + " 2>'" + errPath + "'";
    Outcome o;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (pipe == nullptr) return o;
    char buf[4096];
    size_t n = 0;
    while ((n = fread(buf, 1, sizeof(buf), pipe)) > 0) o.out.append(buf, n);
    // pclose waits for the command to end, so the stderr file is complete when it is read below.
    const int raw = pclose(pipe);
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream err(errPath);
    std::stringstream ss;
    ss << err.rdbuf();
    o.err = ss.str();
    return o;
  }

  // Each mark is an [x, y] pair in picture pixels under its name, and the tolerance bounds the
  // straight distance: a mark off by 3 and 4 pixels is at distance 5 and just passes with 5.0. A
  // missing name makes at() throw, which fails the test.
  static void ExpectMarksNearTruth(const nlohmann::json& marks, double tolerance) {
    for (int k = 0; k < fixtures::kMarkCount; ++k) {
      const nlohmann::json& p = marks.at(fixtures::kMarkNames[k]);
      const cv::Point2d at(p.at(0).get<double>(), p.at(1).get<double>());
      EXPECT_LE(cv::norm(at - truth_.marks[k]), tolerance) << fixtures::kMarkNames[k];
    }
  }

  static inline fs::path dir_;
  static inline fixtures::JigTruth truth_;
};

TEST_F(DetectCommand, PreviewFindsTheJigAndEvaluatesIt) {
  const Outcome o = Run("--image '" + Path("jig.png") + "'");
  ASSERT_EQ(o.status, 0) << o.err;
  const nlohmann::json j = nlohmann::json::parse(o.out);
  EXPECT_EQ(j.at("found"), true);
  EXPECT_EQ(j.at("detector"), "preview");
  EXPECT_EQ(j.at("width"), 1080);
  EXPECT_EQ(j.at("height"), 1920);
  ExpectMarksNearTruth(j.at("marks"), 5.0);
  for (const char* key : {"distance", "roll", "tilt", "turn"}) EXPECT_TRUE(j.at(key).is_number()) << key;
  EXPECT_NEAR(j.at("roll").get<double>(), 0.0, 1.0);
  // The verdict itself is left open; only a word outside these three fails.
  EXPECT_TRUE(j.at("status") == "good" || j.at("status") == "inaccuracy" || j.at("status") == "bad");
}

// The picture commands start fast because they load the C library and nothing else: the codec
// libraries, zlib and the C++ library are linked in; no shared OpenCV, no TBB, BLAS or LAPACK
// (and the gfortran and thread pools they bring), no window, network or face library.
TEST_F(DetectCommand, LoadsNoLibraryItDoesNotUse) {
  std::ofstream(Path("markers.json")) << R"({"eyes": [[420, 1030], [660, 1030]],
      "upper_outer": [[310, 975], [770, 985]], "lower_inner": [[500, 1115], [570, 1120]]})";
  const std::string picture = "--image '" + Path("jig.png") + "'";
  // Pairs of command and arguments; measure needs the markers file as well as the picture.
  const std::string runs[][2] = {{"detect", picture},
                                 {"detect", picture + " --precise"},
                                 {"measure", picture + " --markers '" + Path("markers.json") + "'"}};
  for (const auto& [command, args] : runs) {
    SCOPED_TRACE(command + " " + args);
    // LD_DEBUG=files makes the glibc loader write the libraries it loads to stderr, so o.err is
    // the trace searched below.
    const Outcome o = Run(args, "LD_DEBUG=files ", command);
    ASSERT_EQ(o.status, 0) << o.err;
    // Without this check an empty trace would pass all the searches for unwanted names.
    ASSERT_NE(o.err.find("libc.so"), std::string::npos) << "the loader's trace is missing";
    for (const char* library :
         {"libpng", "libjpeg", "libz.so", "libstdc++", "libtbb", "libopencv", "liblapack", "libblas", "libopenblas",
          "libgfortran", "libGLX", "libX11", "libSDL2", "libcurl", "libdlib", "libgdal"}) {
      EXPECT_EQ(o.err.find(library), std::string::npos) << "loads " << library;
    }
  }
}

TEST_F(DetectCommand, PreciseFindsTheMarksWithinAPixelAndAHalf) {
  const Outcome o = Run("--image '" + Path("jig.png") + "' --precise");
  ASSERT_EQ(o.status, 0) << o.err;
  const nlohmann::json j = nlohmann::json::parse(o.out);
  EXPECT_EQ(j.at("found"), true);
  EXPECT_EQ(j.at("detector"), "precise");
  ExpectMarksNearTruth(j.at("marks"), 1.5);
}

TEST_F(DetectCommand, RepeatRunsTheDetectionFrameAfterFrame) {
  const Outcome o = Run("--image '" + Path("jig.png") + "' --repeat 4");
  ASSERT_EQ(o.status, 0) << o.err;
  const nlohmann::json j = nlohmann::json::parse(o.out);
  EXPECT_EQ(j.at("runs"), 4);
  // Equal to runs, so no pass over the picture lost the jig.
  EXPECT_EQ(j.at("found_runs"), 4);
  EXPECT_EQ(j.at("held"), false);
}

TEST_F(DetectCommand, NoJigIsFoundFalseAndExitOne) {
  for (const char* extra : {"", " --precise"}) {
    const Outcome o = Run("--image '" + Path("blank.png") + "'" + extra);
    EXPECT_EQ(o.status, 1) << extra << o.err;
    // Exit 1 still comes with a JSON report, in which marks is absent rather than null or empty.
    const nlohmann::json j = nlohmann::json::parse(o.out);
    EXPECT_EQ(j.at("found"), false) << extra;
    EXPECT_FALSE(j.contains("marks")) << extra;
  }
}

TEST_F(DetectCommand, UnreadablePictureOrBadUsageIsExitTwo) {
  // Each case pairs the arguments with a piece of text stderr must contain. The last two include
  // the line break, so their message must end right there.
  const struct {
    std::string args;
    const char* stderrHas;
  } cases[] = {
      {"--image '" + Path("missing.png") + "'", "cannot read the picture"},
      {"--image '" + Path("not_a_picture.png") + "'", "cannot read the picture"},
      {"", "--image PATH is required"},
      {"--image '" + Path("jig.png") + "' --repeat 0", "--repeat"},
      {"--image '" + Path("jig.png") + "' --repeat many", "--repeat"},
      {"--image '" + Path("jig.png") + "' --fast", "unexpected argument"},
      // An option given last without its value is named with the value it lacks.
      {"--image", "kestralon detect: --image needs a value (PATH)\n"},
      {"--image '" + Path("jig.png") + "' -j", "kestralon detect: -j needs a value (N)\n"},
  };
  for (const auto& c : cases) {
    const Outcome o = Run(c.args);
    EXPECT_EQ(o.status, 2) << c.args;
    // A single unreadable picture leaves stdout empty, whereas in a list of pictures it gets a
    // JSON line with an error.
    EXPECT_TRUE(o.out.empty()) << c.args;
    EXPECT_NE(o.err.find(c.stderrHas), std::string::npos) << c.args << ": " << o.err;
  }
}

// Lines of the output, each parsed.
std::vector<nlohmann::json> Lines(const std::string& out) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(out);
  // With exceptions off, a line that is not JSON becomes a discarded value and still counts, so
  // the size checks see it. A final line break adds no extra entry.
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line, nullptr, false));
  return lines;
}

TEST_F(DetectCommand, ManyPicturesGiveOneLineEachInTheirOrderWhateverTheWorkers) {
  const std::string jig = Path("jig.png"), blank = Path("blank.png"), bad = Path("not_a_picture.png");
  const std::string three = "--image '" + jig + "' --image '" + blank + "' --image '" + bad + "'";
  const Outcome one = Run(three + " -j 1");
  // Alone the three pictures would give 0, 1 and 2; the highest is the status of the whole run.
  EXPECT_EQ(one.status, 2) << one.err;
  const std::vector<nlohmann::json> lines = Lines(one.out);
  ASSERT_EQ(lines.size(), 3u) << one.out;
  EXPECT_EQ(lines[0].at("image"), jig);
  EXPECT_EQ(lines[0].at("found"), true);
  // The whole objects are compared, so a picture's report may not depend on whether others were
  // given with it.
  EXPECT_EQ(lines[0], nlohmann::json::parse(Run("--image '" + jig + "'").out)) << "the report of one picture";
  EXPECT_EQ(lines[1].at("image"), blank);
  EXPECT_EQ(lines[1].at("found"), false);
  EXPECT_EQ(lines[2].at("image"), bad);
  EXPECT_EQ(lines[2].at("error"), "not a PNG or JPEG file");
  EXPECT_EQ(one.err, "kestralon detect: cannot read the picture '" + bad + "': not a PNG or JPEG file\n");

  const Outcome four = Run(three + " -j 4");
  EXPECT_EQ(four.status, 2);
  // Compared byte for byte: a worker that finishes early must not change the order or content of
  // the lines.
  EXPECT_EQ(four.out, one.out);

  // Exit 1 when every picture was read and one holds no jig; 0 when all hold one.
  EXPECT_EQ(Run("--image '" + jig + "' --image '" + blank + "'").status, 1);
  const Outcome twice = Run("--image '" + jig + "' --image '" + jig + "' -j 2");
  EXPECT_EQ(twice.status, 0);
  // The same picture given twice is reported twice, not merged.
  EXPECT_EQ(Lines(twice.out).size(), 2u);
}

TEST_F(DetectCommand, AFolderGivesItsPicturesInNameOrder) {
  const fs::path folder = dir_ / "folder";
  fs::create_directories(folder);
  // The jig is copied first but named b, so listing by creation order would fail the checks below.
  fs::copy_file(Path("jig.png"), folder / "b.png", fs::copy_options::overwrite_existing);
  fs::copy_file(Path("blank.png"), folder / "a.png", fs::copy_options::overwrite_existing);
  std::ofstream(folder / "notes.txt") << "not a picture, not listed\n";
  const Outcome o = Run("--image '" + folder.string() + "'");
  // Status 1 comes from a.png, the blank one; notes.txt is passed over without a message or an
  // effect on the status.
  EXPECT_EQ(o.status, 1) << o.err;
  const std::vector<nlohmann::json> lines = Lines(o.out);
  ASSERT_EQ(lines.size(), 2u) << o.out;
  EXPECT_EQ(lines[0].at("image"), (folder / "a.png").string());
  EXPECT_EQ(lines[1].at("image"), (folder / "b.png").string());
  EXPECT_EQ(lines[1].at("found"), true);
  EXPECT_TRUE(o.err.empty()) << o.err;

  // A name that is not UTF-8 (Latin-1 "caf\xe9.png") is reported with U+FFFD in its place.
  const fs::path latin1 = dir_ / "latin1";
  fs::create_directories(latin1);
  fs::copy_file(Path("jig.png"), latin1 / "caf\xe9.png", fs::copy_options::overwrite_existing);
  fs::copy_file(Path("not_a_picture.png"), latin1 / "d\xe9j\xe0.png", fs::copy_options::overwrite_existing);
  const Outcome named = Run("--image '" + latin1.string() + "'");
  EXPECT_EQ(named.status, 2) << named.err;
  const std::vector<nlohmann::json> found = Lines(named.out);
  ASSERT_EQ(found.size(), 2u) << named.out;
  // The bytes ef bf bd are U+FFFD in UTF-8; JSON text must be valid UTF-8, which the lone byte e9
  // is not.
  EXPECT_EQ(found[0].at("image"), (latin1 / "caf\xef\xbf\xbd.png").string());
  EXPECT_EQ(found[0].at("found"), true);
  EXPECT_EQ(found[1].at("error"), "not a PNG or JPEG file");
  // The replacement touches the report only: the file still opens under its original bytes.
  EXPECT_EQ(Run("--image '" + (latin1 / "caf\xe9.png").string() + "'").status, 0);

  const fs::path empty = dir_ / "empty";
  fs::create_directories(empty);
  const Outcome none = Run("--image '" + empty.string() + "'");
  // A folder without pictures counts as an error, not as an empty success.
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("no PNG or JPEG pictures"), std::string::npos) << none.err;
}

}  // namespace
