// The operator's markers file, read by the measure command beside a rendered jig picture: any
// bytes give a measurement or a refusal with exit status 1 or 2, never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/commands.h"
#include "tools/lib/jig_scene.h"
#include "tools/lib/jig_truth_file.h"

namespace {

std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kestralon-fuzz-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    fixtures::JigScene scene;
    cv::Mat rgba;
    fixtures::JigTruth truth;
    if (!fixtures::RenderJigScene(scene, rgba, truth) ||
        !fixtures::WriteRgbaPng((std::filesystem::path(tmpl) / "jig.png").string(), rgba, 1)) {
      std::abort();
    }
    return std::filesystem::path(tmpl);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path folder = Folder();
  const std::string markers = (folder / "markers.json").string();
  {
    std::ofstream out(markers, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  static std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
  (void)quiet;
  const int status = RunMeasureCommand({"--image", (folder / "jig.png").string(), "--markers", markers});
  if (status < 0 || status > 2) std::abort();
  return 0;
}
