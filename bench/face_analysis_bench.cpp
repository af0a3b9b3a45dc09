// Face analysis of one 1080 x 1920 capture of a rendered customer wearing the jig, as the jig
// scene runs it after a capture: the face searched where the jig is (the full-resolution search
// on the levels a face there fills), the 68 landmarks at full resolution, the nine circle
// searches per eye and both pupils. Beside it, the face box found again at full resolution near
// a reduced-scale hit (the analysis without a jig), and the reference both reproduce: dlib's
// face search over the whole picture at full resolution. Run on one core (taskset -c N).
#include <benchmark/benchmark.h>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/capture_measurement.h"
#include "platform/fs/resources.h"
#include "scenes/face/face_box_refiner.h"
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
    const std::string portrait = KESTRALON_SOURCE_DIR "/tests/tools/data/astronaut.png";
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

const cv::Mat& Grey() {
  static const cv::Mat grey = [] {
    cv::Mat g;
    if (!Customer().rgba.empty()) cv::cvtColor(Customer().rgba, g, cv::COLOR_RGBA2GRAY);
    return g;
  }();
  return grey;
}

const dlib::array2d<unsigned char>& GreyForDlib() {
  static const dlib::array2d<unsigned char> image = [] {
    dlib::array2d<unsigned char> a(Grey().rows, Grey().cols);
    for (int r = 0; r < Grey().rows; ++r)
      for (int c = 0; c < Grey().cols; ++c) a[r][c] = Grey().at<uchar>(r, c);
    return a;
  }();
  return image;
}

// The reference: the detector over the whole picture at full resolution.
void BM_FullResolutionFaceSearch(benchmark::State& state) {
  cv::setNumThreads(1);
  if (Grey().empty()) {
    state.SkipWithError("no customer");
    return;
  }
  dlib::frontal_face_detector faces = dlib::get_frontal_face_detector();
  const dlib::array2d<unsigned char>& image = GreyForDlib();
  for (auto _ : state) benchmark::DoNotOptimize(faces(image));
}
BENCHMARK(BM_FullResolutionFaceSearch)->Unit(benchmark::kMillisecond);

// The box of the full search found again from one a few pixels and a third of a level off.
void BM_FaceBoxFoundAgainNearAReducedScaleHit(benchmark::State& state) {
  cv::setNumThreads(1);
  if (Grey().empty()) {
    state.SkipWithError("no customer");
    return;
  }
  dlib::frontal_face_detector faces = dlib::get_frontal_face_detector();
  const dlib::array2d<unsigned char>& image = GreyForDlib();
  const std::vector<dlib::rectangle> found = faces(image);
  if (found.empty()) {
    state.SkipWithError("no face");
    return;
  }
  const long width = static_cast<long>(found.front().width());
  const dlib::rectangle approx = dlib::translate_rect(
      dlib::centered_rect(dlib::center(found.front()), width * 107 / 100, width * 107 / 100), width / 20, -width / 25);
  FaceBoxRefiner refiner(faces);
  dlib::rectangle box;
  double confidence = 0.0;
  for (auto _ : state) benchmark::DoNotOptimize(refiner.Refine(Grey(), approx, box, confidence));
  if (box != found.front()) state.SkipWithError("another box than the full search's");
}
BENCHMARK(BM_FaceBoxFoundAgainNearAReducedScaleHit)->Unit(benchmark::kMillisecond);

}  // namespace
