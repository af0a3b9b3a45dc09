// Face analysis of one 1080 x 1920 capture of a rendered customer wearing the jig, as the jig
// scene runs it after a capture: the face searched where the jig is at a reduced scale, the 68
// landmarks at full resolution, the nine circle searches per eye and both pupils. Against it,
// the face search over the whole picture at full resolution. Run on one core (taskset -c 0).
#include <benchmark/benchmark.h>

#include <filesystem>

#include <opencv2/core/utility.hpp>

#include "engine/capture_measurement.h"
#include "platform/fs/resources.h"
#include "scenes/face/face_landmark_detector.h"
#include "scenes/face/still_face_analysis.h"
#include "tools/lib/face_customer.h"

namespace {

struct Capture {
  cv::Mat rgba;
  cv::Rect2f area;  // where the jig says the face is
};

const Capture& Customer() {
  static const Capture capture = [] {
    Capture c;
    fixtures::JigScene scene;
    scene.blur_sigma = 0.8;
    scene.noise_sigma = 2.0;
    const std::string portrait =
        (std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/tools/data/astronaut.png").string();
    fixtures::JigTruth truth;
    if (!fixtures::SetFaceCustomer(portrait, fixtures::NominalCustomers().front(), scene) ||
        !fixtures::RenderJigScene(scene, c.rgba, truth)) {
      c.rgba.release();
      return c;
    }
    CaptureMeasurement jig;
    if (jig.Init(c.rgba.cols, c.rgba.rows, 60.f) && jig.CaptureFrame(c.rgba) > 0) {
      c.area = FaceDetector::FaceSearchAreaAroundJig(jig.previewMarks(), c.rgba.cols, c.rgba.rows);
    }
    return c;
  }();
  return capture;
}

std::string ModelPath() {
  return FaceLandmarkDetector::ResolveModelPath(platform::Resources(), "sp_human_face_68.dat");
}

void BM_FaceAnalysisOfACapture(benchmark::State& state) {
  cv::setNumThreads(1);
  const Capture& c = Customer();
  StillFaceAnalysis analysis(ModelPath());
  const cv::Rect2f area = state.range(0) != 0 ? c.area : cv::Rect2f();
  if (c.rgba.empty() || c.area.empty() || !analysis.Analyse(c.rgba, area)) {
    state.SkipWithError("no customer, jig, model or face");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(analysis.Analyse(c.rgba, area));
}
// 1: the face searched where the jig is; 0: over the whole picture at the reduced scale.
BENCHMARK(BM_FaceAnalysisOfACapture)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
