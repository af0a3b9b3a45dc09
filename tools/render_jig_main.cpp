// render_jig: renders one synthetic capture of a customer wearing the jig and writes
// PREFIX.png (RGBA), PREFIX.json (the truth) and PREFIX_markers.json (the markers file alone).
// Exit status 0 on success, 1 when the scene cannot be rendered, 2 for a usage or file error.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/lib/face_backdrop.h"
#include "tools/lib/jig_scene.h"
#include "tools/lib/jig_truth_file.h"

namespace {

// Prints to stderr even for --help, so stdout carries nothing but the final line of output paths.
// It does not exit: main returns 0 after --help and 2 after a bad command line.
void Usage() {
  std::fprintf(stderr,
               "usage: render_jig --out PREFIX [--distance MM] [--roll DEG] [--inclination DEG]\n"
               "         [--turn DEG] [--width W] [--height H] [--fov DEG] [--blur S] [--noise S]\n"
               "         [--seed N] [--light G] [--light-angle DEG] [--backdrop PATH]\n"
               "         [--backdrop-eyes X0,Y0,X1,Y1] [--astronaut PATH] [--mirror] [--inverted]\n"
               "         [--no-converge]\n"
               "         [--pd-right MM] [--pd-left MM] [--fh-right MM] [--fh-left MM]\n"
               "         [--box-a MM] [--box-b MM] [--dbl MM] [--ffa DEG] [--drop MM]\n"
               "         [--dx PX] [--dy PX] [--compression 0..9]\n");
}

// Accepts the text only if strtod consumes all of it. "12mm" fails because end stops at 'm', and
// an empty string fails because end never moves. The finite test turns down "nan", "inf" and
// overflowing input such as "1e999", which strtod returns as infinity. On failure out keeps its
// old value.
bool ParseNumber(const char* text, double& out) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Parses into a local array first, so eyes keeps its previous points unless all four numbers are
// found. "100,120,180,121" gives (100, 120) and (180, 121).
bool ParseEyes(const char* text, cv::Point2d eyes[2]) {
  double v[4];
  if (std::sscanf(text, "%lf,%lf,%lf,%lf", &v[0], &v[1], &v[2], &v[3]) != 4) return false;
  eyes[0] = {v[0], v[1]};
  eyes[1] = {v[2], v[3]};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  fixtures::JigScene scene;
  std::string prefix, backdrop_path, astronaut_path;
  int compression = 6;
  // Switches without a value come first and continue, so they skip the check for a following
  // argument and may stand last on the command line. When an option is repeated, the later value
  // wins.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--mirror") {
      scene.mirror = true;
      continue;
    }
    if (arg == "--inverted") {
      scene.inverted = true;
      continue;
    }
    if (arg == "--no-converge") {
      scene.converge = false;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "render_jig: %s needs a value\n", arg.c_str());
      Usage();
      return 2;
    }
    // Advancing i here consumes the value, and the loop's own increment then reaches the next
    // option. The value is taken whatever it starts with, so "--roll -5" yields -5 and not an
    // unknown option.
    const char* value = argv[++i];
    if (arg == "--out") {
      prefix = value;
      continue;
    }
    if (arg == "--backdrop") {
      backdrop_path = value;
      continue;
    }
    if (arg == "--astronaut") {
      astronaut_path = value;
      continue;
    }
    // Options that take text must be handled before ParseNumber below, which would reject a path
    // or a comma list.
    if (arg == "--backdrop-eyes") {
      if (!ParseEyes(value, scene.backdrop_eyes)) {
        std::fprintf(stderr, "render_jig: --backdrop-eyes takes X0,Y0,X1,Y1\n");
        return 2;
      }
      continue;
    }
    double number = 0.0;
    if (!ParseNumber(value, number)) {
      std::fprintf(stderr, "render_jig: %s takes a number, not \"%s\"\n", arg.c_str(), value);
      return 2;
    }
    struct Option {
      const char* name;
      double* target;
    };
    // Each row points straight into scene, so a new option for a double field needs just one more
    // row here and its line in Usage. Integer fields can't join the table and are converted
    // separately below.
    const Option options[] = {{"--distance", &scene.distance_mm},
                              {"--roll", &scene.roll_deg},
                              {"--inclination", &scene.inclination_deg},
                              {"--turn", &scene.turn_deg},
                              {"--fov", &scene.fov_deg},
                              {"--blur", &scene.blur_sigma},
                              {"--noise", &scene.noise_sigma},
                              {"--light", &scene.light_gradient},
                              {"--light-angle", &scene.light_angle_deg},
                              {"--pd-right", &scene.pd_right_mm},
                              {"--pd-left", &scene.pd_left_mm},
                              {"--fh-right", &scene.fh_right_mm},
                              {"--fh-left", &scene.fh_left_mm},
                              {"--box-a", &scene.box_a_mm},
                              {"--box-b", &scene.box_b_mm},
                              {"--dbl", &scene.dbl_mm},
                              {"--ffa", &scene.ffa_deg},
                              {"--drop", &scene.pupil_drop_mm},
                              {"--dx", &scene.center_dx_px},
                              {"--dy", &scene.center_dy_px}};
    bool known = false;
    for (const Option& o : options)
      if (arg == o.name) {
        *o.target = number;
        known = true;
      }
    if (known) continue;
    // The magnitude limit keeps the casts below within the range of a 32-bit int. "1e3" passes as
    // 1000 and 640.5 fails because its floor is 640; a negative such as -1 is integral but is
    // refused by the next test.
    const bool integral = number == std::floor(number) && std::abs(number) < 1e9;
    if (arg == "--width" || arg == "--height" || arg == "--seed" || arg == "--compression") {
      if (!integral || number < 0) {
        std::fprintf(stderr, "render_jig: %s takes a whole number\n", arg.c_str());
        return 2;
      }
      if (arg == "--width") scene.width = static_cast<int>(number);
      if (arg == "--height") scene.height = static_cast<int>(number);
      if (arg == "--seed") scene.seed = static_cast<unsigned>(number);
      if (arg == "--compression") compression = static_cast<int>(number);
      continue;
    }
    std::fprintf(stderr, "render_jig: unknown option %s\n", arg.c_str());
    Usage();
    return 2;
  }
  // This can be tested only after the loop, since options may come in any order.
  if (prefix.empty()) {
    std::fprintf(stderr, "render_jig: --out PREFIX is required\n");
    Usage();
    return 2;
  }
  if (!backdrop_path.empty() && !fixtures::ReadRgbaPng(backdrop_path, scene.backdrop)) {
    std::fprintf(stderr, "render_jig: cannot read the backdrop %s\n", backdrop_path.c_str());
    return 2;
  }

  // Runs after the options and the --backdrop picture are in place, so whatever this call writes
  // to scene replaces what they set.
  if (!astronaut_path.empty() && !fixtures::SetAstronautBackdrop(astronaut_path, scene)) {
    std::fprintf(stderr, "render_jig: %s is not the 512 x 512 astronaut portrait\n", astronaut_path.c_str());
    return 2;
  }

  cv::Mat rgba;
  fixtures::JigTruth truth;
  // Rendering fills both rgba and truth, so the picture and the JSON files describe the same
  // scene. Nothing has been written to disk yet if this fails.
  if (!fixtures::RenderJigScene(scene, rgba, truth)) {
    std::fprintf(stderr, "render_jig: the scene is out of range (sizes, angles or distance)\n");
    return 1;
  }
  const std::string png = prefix + ".png", json = prefix + ".json", markers = prefix + "_markers.json";
  // The calls run left to right and stop at the first failure, so files already written stay on
  // disk. If the truth file fails, for example, the PNG remains and the markers file is not
  // attempted.
  if (!fixtures::WriteRgbaPng(png, rgba, compression) || !fixtures::WriteTruthJson(json, truth) ||
      !fixtures::WriteMarkersJson(markers, truth)) {
    std::fprintf(stderr, "render_jig: cannot write %s.*\n", prefix.c_str());
    return 2;
  }
  std::printf("%s %s %s\n", png.c_str(), json.c_str(), markers.c_str());
  return 0;
}
