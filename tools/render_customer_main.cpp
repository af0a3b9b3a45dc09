// render_customer: renders one of the nominal customers of the automatic-marker table wearing
// the jig and writes PREFIX.png (RGBA) and PREFIX.json (the truth, true pupils under "eyes").
// Exit status 0 on success, 1 when the scene cannot be rendered, 2 for a usage or file error.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/lib/face_customer.h"
#include "tools/lib/jig_scene.h"
#include "tools/lib/jig_truth_file.h"

int main(int argc, char** argv) {
  std::string prefix, portrait;
  long index = -1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--out") {
      prefix = argv[i + 1];
    } else if (arg == "--portrait") {
      portrait = argv[i + 1];
    } else if (arg == "--customer") {
      char* end = nullptr;
      index = std::strtol(argv[i + 1], &end, 10);
      if (*end != '\0') index = -1;
    }
  }
  const std::vector<fixtures::FaceCustomer> customers = fixtures::NominalCustomers();
  if (prefix.empty() || portrait.empty() || index < 0 || index >= static_cast<long>(customers.size())) {
    std::fprintf(stderr, "usage: render_customer --out PREFIX --portrait astronaut.png --customer 0..%zu\n",
                 customers.size() - 1);
    return 2;
  }
  fixtures::JigScene scene;
  scene.blur_sigma = 0.8;
  scene.noise_sigma = 2.0;
  if (!fixtures::SetFaceCustomer(portrait, customers[static_cast<size_t>(index)], scene)) {
    std::fprintf(stderr, "render_customer: cannot read the portrait '%s'\n", portrait.c_str());
    return 2;
  }
  cv::Mat rgba;
  fixtures::JigTruth truth;
  if (!fixtures::RenderJigScene(scene, rgba, truth)) return 1;
  if (!fixtures::WriteRgbaPng(prefix + ".png", rgba) || !fixtures::WriteTruthJson(prefix + ".json", truth)) {
    std::fprintf(stderr, "render_customer: cannot write '%s'\n", prefix.c_str());
    return 2;
  }
  std::printf("%s: pupils (%.2f, %.2f) (%.2f, %.2f)\n", customers[static_cast<size_t>(index)].name.c_str(),
              truth.eyes[0].x, truth.eyes[0].y, truth.eyes[1].x, truth.eyes[1].y);
  return 0;
}
