/*
 * Pins the results, edge cases and refusals of the image buffer, the integer rectangle, the point
 * and the growing pointer array. Each test builds its own objects, so the tests share no state and
 * can run in any order. The image tests fill a buffer by sizing, copying or converting it and then
 * read back its bytes and geometry, with one helper describing the empty state. The rectangle and
 * array tests concentrate on boundaries: inclusive edges, integer limits, and the difference
 * between stored entries and reserved capacity.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "engine/me_point.h"
#include "engine/me_ptr_array.h"
#include "engine/me_rect.h"
#include "engine/my_image_ex.h"

namespace {

// An empty image reports -1 for width, height and pitch but 0 for depth, so a test for width 0
// would not recognise it.
void expectEmpty(const MyImageEx& img) {
  EXPECT_TRUE(img.isNull());
  EXPECT_EQ(img.bits(), nullptr);
  EXPECT_EQ(img.width(), -1);
  EXPECT_EQ(img.height(), -1);
  EXPECT_EQ(img.pitch(), -1);
  EXPECT_EQ(img.depth(), 0);
}

TEST(MyImageEx, CreateSizesPackedRowsOrRefusesUnchanged) {
  struct Case {
    int width, height, depth;
    // Result is 1 for success and 0 for refusal. Pitch is bytes per row without padding: 10 pixels
    // at 32 bits give 40, and 4 rows give 160.
    int result, pitch, bytes;
  };
  // The refusals cover zero and negative sides, depths other than 8 and 32, and a size whose row
  // of INT_MAX * 4 bytes does not fit an int.
  const Case cases[] = {
      {10, 4, 32, 1, 40, 160}, {10, 4, 8, 1, 10, 40}, {1, 1, 8, 1, 1, 1},
      {0, 5, 8, 0, -1, 0},     {5, 0, 8, 0, -1, 0},   {-3, 5, 32, 0, -1, 0},
      {10, 10, 24, 0, -1, 0},  {10, 10, 0, 0, -1, 0}, {INT_MAX, 2, 32, 0, -1, 0},
  };
  for (const Case& c : cases) {
    MyImageEx img;
    EXPECT_EQ(img.create(c.width, c.height, c.depth), c.result) << c.width << "x" << c.height << "@" << c.depth;
    EXPECT_EQ(img.pitch(), c.pitch);
    EXPECT_EQ(img.byteCount(), static_cast<size_t>(c.bytes));
    if (c.result == 1) {
      // New pixels must read as zero. ASSERT stops at the first bad byte instead of reporting
      // every one.
      for (size_t i = 0; i < img.byteCount(); ++i) ASSERT_EQ(img.bits()[i], 0);
    } else {
      expectEmpty(img);
    }
  }
}

TEST(MyImageEx, RefusedCreateKeepsTheOldImage) {
  MyImageEx img;
  ASSERT_EQ(img.create(3, 2, 8), 1);
  img.bits()[0] = 7;
  EXPECT_EQ(img.create(0, 5, 8), 0);
  EXPECT_EQ(img.create(10, 10, 24), 0);
  EXPECT_EQ(img.width(), 3);
  EXPECT_EQ(img.height(), 2);
  EXPECT_EQ(img.bits()[0], 7);
}

TEST(MyImageEx, CreateFromPixelsCopiesOnlyWhenSized) {
  const std::vector<std::uint8_t> src = {1, 2, 3, 4, 5, 6};
  MyImageEx img;
  // The source is read as tightly packed rows of 3 bytes even though 999 is passed, unlike the
  // pixel constructor, which follows its pitch.
  EXPECT_EQ(img.create(src.data(), 3, 2, 8, 999), 1);  // the pitch argument is not used
  EXPECT_EQ(img.pitch(), 3);
  EXPECT_EQ(std::vector<std::uint8_t>(img.bits(), img.bits() + 6), src);

  // A refused sizing copies nothing and keeps the image; a missing source too.
  EXPECT_EQ(img.create(src.data(), 3, 2, 24, 9), 0);
  // The sizes are valid here, so the missing source must be noticed before the old pixels are
  // cleared.
  EXPECT_EQ(img.create(nullptr, 3, 2, 8, 3), 0);
  EXPECT_EQ(img.width(), 3);
  EXPECT_EQ(img.bits()[5], 6);

  MyImageEx fresh;
  EXPECT_EQ(fresh.create(src.data(), 0, 2, 8, 0), 0);
  expectEmpty(fresh);
}

TEST(MyImageEx, SetPixelsOnAnEmptyImageDoesNothing) {
  const std::uint8_t src[4] = {9, 9, 9, 9};
  MyImageEx img;
  img.setPixels(src);
  expectEmpty(img);
  // The overload that takes a source size reports success; the one without it returns nothing the
  // test can check, so its effect is read from the image.
  EXPECT_FALSE(img.setPixels(src, sizeof src));

  ASSERT_EQ(img.create(2, 1, 8), 1);
  img.setPixels(nullptr);
  EXPECT_EQ(img.bits()[0], 0);
  EXPECT_FALSE(img.setPixels(src, 1));  // too small a source
  EXPECT_EQ(img.bits()[0], 0);
  // Two pixels at 8 bits need exactly 2 bytes, so a stated size of 2 is enough and 1 is not.
  EXPECT_TRUE(img.setPixels(src, 2));
  EXPECT_EQ(img.bits()[1], 9);
}

TEST(MyImageEx, ConstructorValidatesAndCopiesRowsByPitch) {
  // Two rows of 2 grey pixels stored 3 bytes apart.
  const std::uint8_t src[6] = {1, 2, 0xEE, 3, 4, 0xEE};
  // The source pitch of 3 skips the 0xEE filler after each row, while the stored rows are packed
  // to a pitch of 2.
  MyImageEx img(src, 2, 2, 8, 3);
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.pitch(), 2);
  EXPECT_EQ(std::vector<std::uint8_t>(img.bits(), img.bits() + 4), (std::vector<std::uint8_t>{1, 2, 3, 4}));

  struct Bad {
    const std::uint8_t* pixels;
    int width, height, depth, pitch;
  };
  // The last two rows fail on pitch alone: 1 byte is less than a 2-byte grey row, and 4 bytes less
  // than the 8 that two 32-bit pixels need.
  const Bad bad[] = {
      {nullptr, 2, 2, 8, 2}, {src, 0, 2, 8, 2}, {src, 2, -1, 8, 2},
      {src, 2, 2, 24, 6},    {src, 2, 2, 8, 1}, {src, 2, 1, 32, 4},
  };
  for (const Bad& b : bad) {
    MyImageEx refused(b.pixels, b.width, b.height, b.depth, b.pitch);
    expectEmpty(refused);
  }
}

TEST(MyImageEx, ConvertDepthBetweenGreyAndRgba) {
  MyImageEx empty;
  EXPECT_FALSE(empty.convertDepth(8));

  // The second pixel is white with alpha 0, which shows that alpha has no part in the grey value.
  const std::uint8_t rgba[8] = {10, 20, 30, 255, 255, 255, 255, 0};
  MyImageEx img;
  ASSERT_EQ(img.create(rgba, 2, 1, 32, 8), 1);
  EXPECT_FALSE(img.convertDepth(16));
  EXPECT_TRUE(img.convertDepth(32));  // same depth: unchanged
  EXPECT_EQ(img.pitch(), 8);
  ASSERT_TRUE(img.convertDepth(8));
  EXPECT_EQ(img.depth(), 8);
  EXPECT_EQ(img.pitch(), 2);
  EXPECT_EQ(img.byteCount(), 2u);
  // The sum is 22963790, which over 1048576 is about 21.9; the shift drops the fraction instead of
  // rounding to 22.
  EXPECT_EQ(img.bits()[0], 21);   // (10*115343 + 20*618660 + 30*314572) >> 20
  EXPECT_EQ(img.bits()[1], 254);  // the weights sum to 1048575
  // Going back to 32 bits repeats the grey in three channels and sets alpha to 255, so neither the
  // colour nor the former alpha of 0 returns.
  ASSERT_TRUE(img.convertDepth(32));
  EXPECT_EQ(std::vector<std::uint8_t>(img.bits(), img.bits() + 8),
            (std::vector<std::uint8_t>{21, 21, 21, 255, 254, 254, 254, 255}));
}

TEST(MyImageEx, ResetAndCopyAreIndependent) {
  MyImageEx a;
  ASSERT_EQ(a.create(2, 2, 8), 1);
  // The copy owns its own pixels: writing to b leaves a alone, and resetting a leaves b intact.
  MyImageEx b = a;
  b.bits()[0] = 5;
  EXPECT_EQ(a.bits()[0], 0);
  a.reset();
  expectEmpty(a);
  EXPECT_EQ(b.width(), 2);
}

TEST(MERect, InclusiveEdgesAndEmptinessRules) {
  struct Case {
    int l, t, r, b;
    int width, height;
    bool empty, null;
  };
  // Width is right - left + 1, so all-zero edges make a 1 by 1 rectangle that is null but not
  // empty. Empty means a width or height of exactly 0: edges 5 and 2 give -2, which does not
  // count. The full int range saturates at INT_MAX.
  const Case cases[] = {
      {0, 0, 0, 0, 1, 1, false, true},        {5, 0, 4, 0, 0, 1, true, false},
      {5, 0, 2, 0, -2, 1, false, false},      {0, 3, 9, 2, 10, 0, true, false},
      {0, 0, 299, 59, 300, 60, false, false}, {INT_MIN, 0, INT_MAX, 0, INT_MAX, 1, false, false},
  };
  for (const Case& c : cases) {
    MERect rc;
    rc.SetRect(c.l, c.t, c.r, c.b);
    EXPECT_EQ(rc.left, c.l);
    EXPECT_EQ(rc.top, c.t);
    EXPECT_EQ(rc.right, c.r);
    EXPECT_EQ(rc.bottom, c.b);
    EXPECT_EQ(rc.Width(), c.width) << c.l << "," << c.t << "," << c.r << "," << c.b;
    EXPECT_EQ(rc.Height(), c.height);
    EXPECT_EQ(rc.IsRectEmpty(), c.empty);
    EXPECT_EQ(rc.IsRectNull(), c.null);
  }
}

TEST(MERect, InflateCopyAndSetEmpty) {
  MERect rc;
  rc.SetRect(0, 0, 300, 60);
  // A negative amount moves every edge inward: 0 becomes 11, 300 becomes 289 and 60 becomes 49.
  rc.InflateRect(-11, -11);
  EXPECT_EQ(rc.left, 11);
  EXPECT_EQ(rc.top, 11);
  EXPECT_EQ(rc.right, 289);
  EXPECT_EQ(rc.bottom, 49);

  MERect copy;
  copy.CopyRect(rc);
  EXPECT_EQ(copy.right, 289);
  copy.SetRectEmpty();
  EXPECT_TRUE(copy.IsRectNull());
  // Setting the rectangle empty zeroes its edges, which by the inclusive rule is still one pixel,
  // so IsRectNull is the check that recognises it.
  EXPECT_FALSE(copy.IsRectEmpty());

  MERect huge;
  huge.SetRect(INT_MIN + 1, 0, INT_MAX - 1, 0);
  huge.InflateRect(5, 0);  // saturates instead of wrapping
  EXPECT_EQ(huge.left, INT_MIN);
  EXPECT_EQ(huge.right, INT_MAX);
}

TEST(MEPoint, SetAndReset) {
  MEPoint p;
  EXPECT_EQ(p.x, 0);
  p.SetPoint(3, -4);
  EXPECT_EQ(p.y, -4);
  p.Reset();
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
}

TEST(MEPtrArray, GrowsByTenAndReadsOnlyStoredEntries) {
  // Sized up front so that the element addresses, which the array stores and hands back, stay
  // valid throughout.
  std::vector<int> values(45);
  MEPtrArray<int> arr;
  EXPECT_EQ(arr.GetCapacity(), 20);
  // Add returns the new count, not the index of the entry, hence i + 1.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(arr.Add(&values[i]), i + 1);
  EXPECT_EQ(arr.GetCapacity(), 20);
  EXPECT_EQ(arr.Add(&values[20]), 21);
  EXPECT_EQ(arr.GetCapacity(), 30);
  // These are the 22nd to 31st entries; the 31st exceeds the capacity of 30 and brings the second
  // growth.
  for (int i = 21; i < 31; ++i) arr.Add(&values[i]);
  EXPECT_EQ(arr.GetCapacity(), 40);
  EXPECT_EQ(arr.GetSize(), 31);
  EXPECT_EQ(arr.GetAt(0), &values[0]);
  EXPECT_EQ(arr.GetAt(30), &values[30]);
  // Beyond the size but inside the capacity, and outside altogether: nothing.
  EXPECT_EQ(arr.GetAt(31), nullptr);
  EXPECT_EQ(arr.GetAt(39), nullptr);
  EXPECT_EQ(arr.GetAt(40), nullptr);
  EXPECT_EQ(arr.GetAt(-1), nullptr);

  arr.RemoveAll();
  EXPECT_EQ(arr.GetSize(), 0);
  // RemoveAll returns to the starting capacity of 20, whereas Remove, in the next test, drops it
  // to 0.
  EXPECT_EQ(arr.GetCapacity(), 20);
  EXPECT_EQ(arr.GetAt(0), nullptr);
}

TEST(MEPtrArray, AddAfterRemoveGrowsAgain) {
  int v = 1;
  MEPtrArray<int> arr;
  arr.Add(&v);
  arr.Remove();
  EXPECT_EQ(arr.GetSize(), 0);
  EXPECT_EQ(arr.GetCapacity(), 0);
  EXPECT_EQ(arr.GetAt(0), nullptr);
  EXPECT_EQ(arr.Add(&v), 1);
  // Growth from nothing is again one step of ten, not a return to the initial 20.
  EXPECT_EQ(arr.GetCapacity(), 10);
  EXPECT_EQ(arr.GetAt(0), &v);
}

}  // namespace
