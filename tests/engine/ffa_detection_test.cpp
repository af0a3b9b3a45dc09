// Face-form-angle detection on a synthetic grey picture with a known frame rim beside the jig:
// the pattern's shape, the two points found, the refusals and the picture bounds on every side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ffa_detection.h"

namespace {

// Level marks with 360 px between marks 0 and 1 (k = 10 px per mm); the search area is then
// columns 298..398 and rows 345..420, above and beside mark 1.
tagRulerExInfo Marks(double shiftX = 0, double shiftY = 0) {
  tagRulerExInfo r;
  const double x[5] = {100, 460, 640, 820, 1180};
  for (int i = 0; i < 5; ++i) r.dbX[i] = x[i] + shiftX, r.dbY[i] = 500 + shiftY;
  r.bReady = true;
  return r;
}

MyImageEx Bright(int w = 1280, int h = 800) {
  MyImageEx img;
  img.create(w, h, 8);
  std::fill(img.bits(), img.bits() + img.byteCount(), 200);
  return img;
}

void Fill(MyImageEx& img, int x0, int x1, int y0, int y1, std::uint8_t v) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) img.bits()[y * img.pitch() + x] = v;
}

// A stretch of rim: a 5 px dark line centred on column x with a dark block 21..35 px left of it.
void Rim(MyImageEx& img, int x, int y0, int y1) {
  Fill(img, x - 2, x + 2, y0, y1, 20);
  Fill(img, x - 35, x - 21, y0, y1, 20);
}

TEST(FfaDetection, PatternScalesWithTheJig) {
  MyImageEx img = Bright();
  FfaDetection f;
  const tagRulerExInfo m = Marks();
  f.SearchFfa(&img, &m);
  ASSERT_EQ(f.patternWidth(), 55);
  ASSERT_EQ(f.patternHeight(), 22);
  EXPECT_EQ(f.patternCenterX(), 35);
  const std::vector<int>& p = f.pattern();
  int full = 0, minus1 = 0, minus5 = 0, plus1 = 0;
  for (int c = 0; c < 55; ++c) {
    const int v = p[static_cast<size_t>(c)];
    minus1 += v == -1;
    minus5 += v == -5;
    plus1 += v == 1;
    EXPECT_EQ(v, c < 15 ? -1 : (c >= 33 && c <= 37 ? -5 : 1)) << c;
  }
  for (int v : p) full += std::abs(v);
  EXPECT_EQ(minus1, 15);
  EXPECT_EQ(minus5, 5);
  EXPECT_EQ(plus1, 35);
  EXPECT_EQ(full, 1650);
  const MERect& a = f.searchArea();
  EXPECT_EQ(a.left, 298);
  EXPECT_EQ(a.right, 398);
  EXPECT_EQ(a.top, 345);
  EXPECT_EQ(a.bottom, 420);
}

TEST(FfaDetection, FindsTheTopAndBottomOfTheRim) {
  MyImageEx img = Bright();
  Rim(img, 360, 350, 365);
  Rim(img, 366, 395, 410);
  FfaDetection f;
  const tagRulerExInfo m = Marks();
  ASSERT_EQ(f.SearchFfa(&img, &m), 1);
  double tx = 0, ty = 0, bx = 0, by = 0;
  ASSERT_TRUE(f.GetFfaTop(tx, ty));
  ASSERT_TRUE(f.GetFfaBottom(bx, by));
  // The rightmost matching position of each row lies just right of the rim's dark line.
  EXPECT_NEAR(tx, 361, 2);
  EXPECT_NEAR(ty, 357.5, 2);
  EXPECT_NEAR(bx, 367, 2);
  EXPECT_NEAR(by, 402.5, 2);
}

TEST(FfaDetection, ABottomFarLeftOfTheTopSearchesTheTopAgainLeftOfIt) {
  MyImageEx img = Bright();
  Rim(img, 375, 350, 365);  // out of reach of the second search
  Rim(img, 350, 370, 380);  // a shorter stretch above the bottom, within reach
  Rim(img, 355, 400, 415);
  FfaDetection f;
  const tagRulerExInfo m = Marks();
  ASSERT_EQ(f.SearchFfa(&img, &m), 1);
  double tx = 0, ty = 0, bx = 0, by = 0;
  ASSERT_TRUE(f.GetFfaBottom(bx, by));
  EXPECT_NEAR(bx, 356, 2);
  EXPECT_NEAR(by, 407.5, 2);
  // The first top cluster (the stretch at column 375) lies more than h / 4.4 px right of the
  // bottom: the top is searched again left of the bottom and above it.
  ASSERT_TRUE(f.GetFfaTop(tx, ty));
  EXPECT_NEAR(tx, 351, 2);
  EXPECT_NEAR(ty, 375, 3);
}

TEST(FfaDetection, AGreyGapBesideTheRimIsMatchedOnlyAtTheSecondThreshold) {
  // Gap pixels of 110 read dark at the first threshold (20 + 0.6 x 180 = 128) and bright at
  // the second (92): only the second finds the rim.
  MyImageEx img = Bright();
  Rim(img, 360, 350, 365);
  Rim(img, 366, 395, 410);
  Fill(img, 340, 357, 350, 365, 110);
  Fill(img, 346, 363, 395, 410, 110);
  FfaDetection f;
  const tagRulerExInfo m = Marks();
  ASSERT_EQ(f.SearchFfa(&img, &m), 1);
  double tx = 0, ty = 0, bx = 0, by = 0;
  ASSERT_TRUE(f.GetFfaTop(tx, ty));
  ASSERT_TRUE(f.GetFfaBottom(bx, by));
  EXPECT_NEAR(ty, 357.5, 2);
  EXPECT_NEAR(by, 402.5, 2);
}

TEST(FfaDetection, NothingToMatchLeavesBothPointsUnset) {
  MyImageEx img = Bright();
  FfaDetection f;
  const tagRulerExInfo m = Marks();
  EXPECT_EQ(f.SearchFfa(&img, &m), 0);
  double x = 0, y = 0;
  EXPECT_FALSE(f.GetFfaTop(x, y));
  EXPECT_FALSE(f.GetFfaBottom(x, y));
}

TEST(FfaDetection, RefusesBadInputsAndAreasReachingPastAnyPictureEdge) {
  MyImageEx img = Bright();
  MyImageEx empty, colour;
  colour.create(1280, 800, 32);
  const tagRulerExInfo m = Marks();
  tagRulerExInfo notReady = m;
  notReady.bReady = false;
  tagRulerExInfo close = m;
  close.dbX[1] = close.dbX[0] + 49;
  MyImageEx narrow = Bright(420, 800), shallow = Bright(1280, 420);
  const tagRulerExInfo nearLeft = Marks(-265), nearTop = Marks(0, -340);
  struct Case {
    const char* what;
    const MyImageEx* img;
    const tagRulerExInfo* marks;
    int result;
  } cases[] = {
      {"no picture", nullptr, &m, -1},
      {"no marks", &img, nullptr, -1},
      {"empty picture", &empty, &m, -2},
      {"colour picture", &colour, &m, -2},
      {"marks not ready", &img, &notReady, -3},
      {"marks 0 and 1 closer than 50 px", &img, &close, -4},
      {"past the right edge", &narrow, &m, -6},
      {"past the bottom edge", &shallow, &m, -6},
      {"past the left edge", &img, &nearLeft, -6},
      {"past the top edge", &img, &nearTop, -6},
  };
  for (const Case& c : cases) {
    FfaDetection f;
    std::vector<std::string> lines;
    f.SetLogSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(f.SearchFfa(c.img, c.marks), c.result) << c.what;
    double x = 0, y = 0;
    EXPECT_FALSE(f.GetFfaTop(x, y)) << c.what;
    if (c.result == -4) {
      EXPECT_EQ(lines, std::vector<std::string>{"[SearchFFA] Can't make the Search Area."});
    }
    if (c.result == -6) {
      EXPECT_EQ(lines, std::vector<std::string>{"[SearchFFA] Can't make the Min/Max Value."}) << c.what;
    }
  }
}

}  // namespace
