// The picture commands' image allocator: large images in their own 2 MB-aligned mappings, kept
// for reuse within a bound, small ones left to OpenCV; images behave as with OpenCV's own.
#include <cstdint>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include "host/huge_page_allocator.h"

namespace {

constexpr std::uintptr_t kHugePage = 2u << 20;

class HugePageAllocatorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UseHugePagesForLargeImages(); }
};

TEST_F(HugePageAllocatorTest, LargeImagesAreAlignedMappingsReusedOnceReleased) {
  cv::Mat picture(1920, 1080, CV_8UC4);
  EXPECT_NE(picture.u->currAllocator, cv::Mat::getStdAllocator());
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(picture.data) % kHugePage, 0u);
  EXPECT_TRUE(picture.isContinuous());
  EXPECT_EQ(picture.step[0], 1080u * 4);
  cv::randu(picture, 0, 255);
  const cv::Mat copy = picture.clone();
  EXPECT_EQ(cv::norm(picture, copy, cv::NORM_INF), 0.0);
  const cv::Mat view = picture(cv::Rect(100, 200, 300, 400));
  EXPECT_EQ(view.at<cv::Vec4b>(0, 0), picture.at<cv::Vec4b>(200, 100));

  const uchar* where = picture.data;
  picture.release();
  EXPECT_EQ(view.u->refcount, 1);  // the view still holds the mapping
  const_cast<cv::Mat&>(view).release();
  const cv::Mat again(1920, 1080, CV_8UC4);
  EXPECT_EQ(again.data, where);
}

TEST_F(HugePageAllocatorTest, SmallImagesAndOutsideDataStayWithOpenCV) {
  const cv::Mat small(100, 100, CV_8UC4);
  EXPECT_EQ(small.u->currAllocator, cv::Mat::getStdAllocator());
  std::vector<uchar> bytes(4000 * 1000);
  const cv::Mat outside(1000, 1000, CV_8UC4, bytes.data());
  EXPECT_EQ(outside.data, bytes.data());
  EXPECT_EQ(outside.u, nullptr);
}

// Released images of sizes never asked for again are kept only up to a bound, the newest first.
TEST_F(HugePageAllocatorTest, KeptMappingsStayWithinTheirBound) {
  constexpr std::size_t kBound = std::size_t{512} << 20;
  std::size_t largest = 0;
  for (int k = 0; k < 40; ++k) {
    const cv::Mat image(4000 + 100 * k, 2000, CV_8UC4);  // some 32 to 63 MB each, never written
    ASSERT_FALSE(image.empty());
    largest = image.total() * image.elemSize();
  }
  EXPECT_LE(KeptLargeImageBytes(), kBound);
  EXPECT_GT(KeptLargeImageBytes(), kBound - 2 * largest);
  // The last image's mapping is kept: an image of its size takes it again.
  const std::size_t before = KeptLargeImageBytes();
  const cv::Mat again(4000 + 100 * 39, 2000, CV_8UC4);
  EXPECT_LT(KeptLargeImageBytes(), before);
}

}  // namespace
