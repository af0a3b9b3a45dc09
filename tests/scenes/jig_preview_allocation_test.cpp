// The jig preview runs on every camera frame: once warm, its pipeline (kept copy, detection,
// pose, smoothing, guidance widgets) allocates nothing beyond what the preview detector itself
// makes inside OpenCV's resize. This program counts every operator new.
#include <atomic>
#include <cstdlib>
#include <new>

#include "jig_preview_rig.h"

namespace {
std::atomic<long> g_news{0};
}  // namespace

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  g_news.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

TEST(JigPreview, PipelineAllocatesNothingPerFrameBeyondTheDetector) {
  JigPreviewRig rig;
  const cv::Mat& good = rig.Frame(430);
  const cv::Mat& far = rig.Frame(500);
  rig.Show(430);
  rig.Build();
  ASSERT_GT(rig.RunUntilGood(), 0);
  JigDetectCameraPreview& p = *rig.preview;
  p.PausePreview();
  // Warm both states once (the distance text, the hidden guides).
  for (int i = 0; i < 12; ++i) p.UpdatePreview(i % 2 ? far : good);

  PreviewDetection detector;
  ASSERT_TRUE(detector.Init(good.cols, good.rows, 4 * good.cols, Definition::detectionTypeDistance, p.rtDetectArea));
  for (int i = 0; i < 3; ++i) detector.Detection(good, -1);
  long before = g_news.load();
  for (int i = 0; i < 20; ++i) detector.Detection(i % 2 ? far : good, -1);
  const long detectorOnly = g_news.load() - before;

  before = g_news.load();
  for (int i = 0; i < 20; ++i) p.UpdatePreview(i % 2 ? far : good);
  EXPECT_EQ(g_news.load() - before, detectorOnly);
  EXPECT_TRUE(p.text_DistStatus->sceneObject().activeSelf()) << "the last frame was the far one";
}

}  // namespace
