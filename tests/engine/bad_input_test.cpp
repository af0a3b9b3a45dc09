// Bad input to the mark detectors: every case gets a refusal code (or "none"), never a crash, an
// exception or a read outside a buffer. The sanitizer build runs this table as well.
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include "engine/detection_areas.h"
#include "engine/detection_elements.h"
#include "engine/precise_detection.h"
#include "engine/preview_detection.h"
#include "tools/lib/jig_scene.h"

namespace {

constexpr int kW = 1080;
constexpr int kH = 1920;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const cv::Mat& Huge() {
  static const cv::Mat frame(8000, 8000, CV_8UC4, cv::Scalar(128, 128, 128, 255));
  return frame;
}

cv::Mat Blank(int w = kW, int h = kH) {
  return cv::Mat(h, w, CV_8UC4, cv::Scalar(128, 128, 128, 255));
}

MERect Rect(int l, int t, int r, int b) {
  MERect rect;
  rect.SetRect(l, t, r, b);
  return rect;
}

// The preview set up as the jig preview does for a frame size, or with a rectangle of its own.
int Preview(const cv::Mat& frame, int w = kW, int h = kH, const MERect* rect = nullptr) {
  PreviewDetection d;
  const MERect area = rect != nullptr ? *rect : DetectionAreas::ForFrame(w, h).preview;
  d.Init(w, h, 4 * w, Definition::detectionTypeDistance, area);
  const int r = d.Detection(frame, -1);
  tagRulerExInfo ruler;
  EXPECT_EQ(d.GetRuler(0, ruler), r > 0);
  return r;
}

int Precise(const cv::Mat& frame, int w = kW, int h = kH, const MERect* rect = nullptr) {
  PreciseDetection d;
  const MERect area = rect != nullptr ? *rect : DetectionAreas::ForFrame(w, h).capture;
  d.Init(w, h, 4 * w, Definition::detectionTypeDistance, &area, 2);
  DetectionElements elements;
  const int r = d.Detection(elements, frame);
  EXPECT_EQ(elements.GetSize(), r);
  return r;
}

struct Case {
  const char* name;
  std::function<int()> run;
  int expected;
};

TEST(BadInput, EveryFrameGetsARefusalCodeNeverACrash) {
  const MERect zero = Rect(140, 667, 139, 1066);      // width 0
  const MERect negative = Rect(940, 667, 140, 1066);  // width -799
  const MERect partlyOut = Rect(-200, 667, 600, 1066);
  const MERect whollyOut = Rect(2000, 3000, 2800, 3400);
  const MERect sliver = Rect(500, 0, 501, 1919);     // 2 wide: scales 150 x, far too tall
  const MERect onePixel = Rect(500, 900, 500, 900);  // 1 x 1: no crop left

  const Case cases[] = {
      // The preview refuses with -1.
      {"preview: empty frame", [] { return Preview(cv::Mat()); }, -1},
      {"preview: 1 x 1 frame", [] { return Preview(Blank(1, 1), 1, 1); }, -1},
      {"preview: 1 x 1 frame for a full-size detector", [] { return Preview(Blank(1, 1)); }, -1},
      {"preview: grey instead of RGBA", [] { return Preview(cv::Mat(kH, kW, CV_8UC1, cv::Scalar(128))); }, -1},
      {"preview: RGB instead of RGBA", [] { return Preview(cv::Mat(kH, kW, CV_8UC3, cv::Scalar::all(128))); }, -1},
      {"preview: 16-bit RGBA", [] { return Preview(cv::Mat(kH, kW, CV_16UC4, cv::Scalar::all(128))); }, -1},
      {"preview: 8000 x 8000 frame for a 1080 x 1920 detector", [] { return Preview(Huge()); }, -1},
      {"preview: 8000 x 8000 frame, nothing in it", [] { return Preview(Huge(), 8000, 8000); }, 0},
      {"preview: zero-width rectangle", [&] { return Preview(Blank(), kW, kH, &zero); }, -1},
      {"preview: negative-width rectangle", [&] { return Preview(Blank(), kW, kH, &negative); }, -1},
      {"preview: rectangle partly outside", [&] { return Preview(Blank(), kW, kH, &partlyOut); }, -1},
      {"preview: rectangle wholly outside", [&] { return Preview(Blank(), kW, kH, &whollyOut); }, -1},
      {"preview: rectangle too thin to scale", [&] { return Preview(Blank(), kW, kH, &sliver); }, -1},
      {"preview: 1 x 1 rectangle", [&] { return Preview(Blank(), kW, kH, &onePixel); }, -1},
      {"preview: frame of no size", [] { return Preview(Blank(), 0, 0); }, -1},

      // The precise detector refuses with 0 (nothing found); a rectangle partly outside is
      // clamped to the frame and searched.
      {"precise: empty frame", [] { return Precise(cv::Mat()); }, 0},
      {"precise: 1 x 1 frame", [] { return Precise(Blank(1, 1), 1, 1); }, 0},
      {"precise: grey instead of RGBA", [] { return Precise(cv::Mat(kH, kW, CV_8UC1, cv::Scalar(128))); }, 0},
      {"precise: 8000 x 8000 frame for a 1080 x 1920 detector", [] { return Precise(Huge()); }, 0},
      {"precise: 8000 x 8000 frame, nothing in it", [] { return Precise(Huge(), 8000, 8000); }, 0},
      {"precise: zero-width rectangle", [&] { return Precise(Blank(), kW, kH, &zero); }, 0},
      {"precise: negative-width rectangle", [&] { return Precise(Blank(), kW, kH, &negative); }, 0},
      {"precise: rectangle partly outside", [&] { return Precise(Blank(), kW, kH, &partlyOut); }, 0},
      {"precise: rectangle wholly outside", [&] { return Precise(Blank(), kW, kH, &whollyOut); }, 0},
      {"precise: rectangle too thin to scale", [&] { return Precise(Blank(), kW, kH, &sliver); }, 0},
      {"precise: frame of no size", [] { return Precise(Blank(), 0, 0); }, 0},

      // NaN in a candidate record: the pair is refused (-1, distance outside the window), and a
      // candidate list takes no such point.
      {"preview: NaN end mark",
       [] {
         PreviewDetection d;
         tagPattern left, right;
         left.SetPoint(kNaN, 10.0, 100.0, 1);
         right.SetPoint(200.0, 10.0, 100.0, 1);
         DetectionElements elements;
         return d.VerifyFrontRuler2(elements, left, right, CSearchPoint(30));
       },
       -1},
      {"precise: NaN end mark",
       [] {
         PreciseDetection d;
         tagPattern left, right;
         left.SetPoint(10.0, 10.0, 100.0, 1);
         right.SetPoint(400.0, kNaN, 100.0, 1);
         DetectionElements elements;
         return d.VerifyFrontRuler2(elements, left, right, CSearchPoint(30));
       },
       -1},
      {"candidate list: NaN point",
       [] {
         CSearchPoint list(30);
         list.SetPointSkip(kNaN, 5.0, 100.0);
         list.SetPointSkip(5.0, 5.0, kNaN);
         return list.GetPointNumber();
       },
       0},
  };
  for (const Case& c : cases) {
    int result = 999;
    EXPECT_NO_THROW(result = c.run()) << c.name;
    EXPECT_EQ(result, c.expected) << c.name;
  }
}

TEST(BadInput, ARefusedFrameDoesNotCountAsAFrame) {
  // The held ruler and the cycler see only frames that were searched: after a find, a refused
  // frame leaves the ruler held for the next real frame.
  fixtures::JigScene scene;
  cv::Mat jig;
  fixtures::JigTruth truth;
  ASSERT_TRUE(fixtures::RenderJigScene(scene, jig, truth));
  PreviewDetection d;
  d.Init(kW, kH, 4 * kW, Definition::detectionTypeDistance, DetectionAreas::ForFrame(kW, kH).preview);
  ASSERT_GT(d.Detection(jig, -1), 0);
  EXPECT_EQ(d.Detection(cv::Mat(kH, kW, CV_8UC3, cv::Scalar::all(0)), -1), -1);
  tagRulerExInfo ruler;
  EXPECT_TRUE(d.GetRuler(0, ruler));
  EXPECT_EQ(d.Detection(Blank(), -1), 1);
  EXPECT_EQ(d.Detection(Blank(), -1), 0);
}

}  // namespace
