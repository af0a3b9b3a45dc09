// The preview runs on every camera frame: once warm it allocates nothing of its own per frame.
// This program counts every operator new while frames are searched; OpenCV's resize makes a
// couple of small allocations inside each call, measured here and allowed for.
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/detection_areas.h"
#include "engine/preview_detection.h"
#include "tools/lib/jig_scene.h"

namespace {
std::atomic<long> g_news{0};
}  // namespace

// The replacements below pair malloc with free themselves; GCC cannot see that when it inlines
// them into a new-expression and warns of a mismatch.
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

TEST(PreviewDetection, AllocatesNothingPerFrameOnceWarm) {
  fixtures::JigScene scene;
  scene.noise_sigma = 3.0;
  cv::Mat jig;
  fixtures::JigTruth truth;
  ASSERT_TRUE(fixtures::RenderJigScene(scene, jig, truth));
  const cv::Mat blank(jig.rows, jig.cols, CV_8UC4, cv::Scalar(128, 128, 128, 255));

  PreviewDetection d;
  ASSERT_TRUE(d.Init(jig.cols, jig.rows, 4 * jig.cols, Definition::detectionTypeDistance,
                     DetectionAreas::ForFrame(jig.cols, jig.rows).preview));
  // Warm up: the first find sizes the hypothesis list and the held snapshot.
  for (int i = 0; i < 3; ++i) ASSERT_GT(d.Detection(jig, -1), 0);

  // What one resize of the same crop costs inside OpenCV.
  const MERect& area = d.SearchArea();
  const cv::Mat crop = jig(cv::Rect(area.left, area.top, area.Width() - 1, area.Height() - 1));
  cv::Mat scaled(d.GrayImage().height(), d.GrayImage().width(), CV_8UC4);
  cv::resize(crop, scaled, scaled.size(), 0, 0, cv::INTER_LINEAR);
  const long beforeResize = g_news.load();
  cv::resize(crop, scaled, scaled.size(), 0, 0, cv::INTER_LINEAR);
  const long perResize = g_news.load() - beforeResize;

  const long before = g_news.load();
  int found = 0;
  for (int i = 0; i < 20; ++i) {
    found += d.Detection(i % 5 == 4 ? blank : jig, -1) > 0 ? 1 : 0;
    tagRulerExInfo ruler;
    d.GetRuler(0, ruler);
  }
  EXPECT_EQ(g_news.load() - before, 20 * perResize);
  EXPECT_LE(perResize, 4);
  EXPECT_GT(found, 0);
}

}  // namespace
