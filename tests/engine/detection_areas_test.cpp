// Where the jig preview places its two detection areas for a camera frame size.
#include <gtest/gtest.h>

#include "engine/detection_areas.h"

namespace {

// Plain aggregate, so the table below can give expected edges as braced numbers.
struct Rect {
  int left, top, right, bottom;
};

bool operator==(const MERect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(DetectionAreas, FollowTheFrameSize) {
  // Sizes grow with the frame height alone. For 1080 x 1920 the scale is 1920 / 720 = 2.667, so
  // the 300 px preview width of the 720 px high frame becomes 800 (140 to 940) and the 450 px
  // capture width becomes 1200. That is wider than the frame, hence -60 to 1140: areas are not
  // clipped to the picture.
  const struct {
    int width, height;
    Rect preview, capture;
  } cases[] = {
      {1280, 720, {490, 250, 790, 400}, {415, 250, 865, 450}},
      {720, 1280, {93, 445, 626, 711}, {-39, 445, 759, 800}},
      {1080, 1920, {140, 667, 940, 1066}, {-60, 667, 1140, 1200}},
      {1920, 1080, {735, 375, 1185, 600}, {622, 375, 1297, 675}},
      {640, 480, {220, 167, 420, 266}, {170, 167, 470, 300}},
  };
  for (const auto& c : cases) {
    const DetectionAreas a = DetectionAreas::ForFrame(c.width, c.height);
    EXPECT_TRUE(a.preview == c.preview) << c.width << " x " << c.height << " preview " << a.preview.left << ", "
                                        << a.preview.top << ", " << a.preview.right << ", " << a.preview.bottom;
    EXPECT_TRUE(a.capture == c.capture) << c.width << " x " << c.height << " capture " << a.capture.left << ", "
                                        << a.capture.top << ", " << a.capture.right << ", " << a.capture.bottom;
    EXPECT_FLOAT_EQ(a.scale, c.height / 720.0f);
  }
}

TEST(DetectionAreas, EmptyForAFrameWithoutPixels) {
  // One zero side is enough: the height of 1920 alone would give a scale of 2.667, yet 0 is
  // expected.
  const DetectionAreas a = DetectionAreas::ForFrame(0, 1920);
  EXPECT_EQ(a.scale, 0.0f);
  EXPECT_TRUE(a.preview.IsRectNull());
  EXPECT_TRUE(a.capture.IsRectNull());
}

}  // namespace
