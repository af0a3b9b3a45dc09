// The candidate scans of both mark detectors against the plain kernel sum: the preview's fast
// scorer (a 0/1 picture per threshold) and the capture's early stop must add exactly the
// candidates the plain two-threshold sum adds, and the score limits and grade offsets hold at
// their bounds.
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/c_search_point.h"
#include "engine/detection_areas.h"
#include "engine/mark_kernels.h"
#include "engine/my_image_ex.h"
#include "engine/precise_detection.h"
#include "engine/preview_detection.h"

namespace {

// Random blocks of dark and light over noise: corners of every kind, of several sizes.
cv::Mat RandomPicture(int width, int height, unsigned seed) {
  cv::RNG rng(seed);
  cv::Mat grey(height, width, CV_8UC1);
  rng.fill(grey, cv::RNG::UNIFORM, 90, 170);
  for (int i = 0; i < 60; ++i) {
    const int w = rng.uniform(3, 30), h = rng.uniform(3, 30);
    const cv::Rect r(rng.uniform(0, width - 1), rng.uniform(0, height - 1), w, h);
    grey(r & cv::Rect(0, 0, width, height)).setTo(rng.uniform(0, 2) == 0 ? rng.uniform(0, 60) : rng.uniform(190, 256));
  }
  // Checker marks of random size, contrast and polarity, some half covered by blocks.
  for (int i = 0; i < 40; ++i) {
    const int cell = rng.uniform(3, 14);
    const int x = rng.uniform(0, width - 1), y = rng.uniform(0, height - 1);
    const int dark = rng.uniform(0, 100), light = rng.uniform(120, 256);
    const bool upright = rng.uniform(0, 3) != 0;
    const cv::Rect all(0, 0, width, height);
    grey(cv::Rect(x, y, 2 * cell, 2 * cell) & all).setTo(upright ? light : dark);
    grey(cv::Rect(x, y, cell, cell) & all).setTo(upright ? dark : light);
    grey(cv::Rect(x + cell, y + cell, cell, cell) & all).setTo(upright ? dark : light);
  }
  cv::GaussianBlur(grey, grey, cv::Size(), rng.uniform(0.0, 1.2) + 0.3);
  return grey;
}

MyImageEx ToImage(const cv::Mat& grey) {
  MyImageEx img;
  img.create(grey.data, grey.cols, grey.rows, 8, static_cast<int>(grey.step));
  return img;
}

void ExpectSameLists(const CSearchPoint& got, const CSearchPoint& want, const char* what) {
  ASSERT_EQ(got.GetPointNumber(), want.GetPointNumber()) << what;
  for (int i = 0; i < want.GetPointNumber(); ++i) {
    EXPECT_EQ(got.GetDoubleX(i), want.GetDoubleX(i)) << what << " " << i;
    EXPECT_EQ(got.GetDoubleY(i), want.GetDoubleY(i)) << what << " " << i;
    EXPECT_EQ(got.GetDoubleGrade(i), want.GetDoubleGrade(i)) << what << " " << i;
  }
}

// The plain sum: +w for a light cell under a positive weight or a dark cell under a negative
// one, -w otherwise; light is at or above high for positive weights, low for negative ones.
int PlainCell(int w, int v, int low, int high) {
  if (w > 0) return v >= high ? w : -w;
  if (w < 0) return v >= low ? w : -w;
  return 0;
}

PreviewDetection& Preview() {
  static PreviewDetection d;
  static const bool ready =
      d.Init(1080, 1920, 4 * 1080, Definition::detectionTypeDistance, DetectionAreas::ForFrame(1080, 1920).preview);
  EXPECT_TRUE(ready);
  return d;
}

// The preview scan as written: 9 x 9 blocks (kernel rows 1..9, columns 0..8), five sub-positions.
void PreviewReference(const cv::Mat& g, int t, int limit, CSearchPoint& out) {
  const int dx[5] = {0, 0, -1, 1, 0}, dy[5] = {0, -1, 0, 0, 1};
  int n = 0;
  for (int y = 11; y < g.rows - 11; y += 2, ++n) {
    for (int x = 11 + (n % 2); x < g.cols - 11; x += 2) {
      for (int k = 0; k < 5; ++k) {
        int s = 0;
        for (int r = 0; r < 9; ++r)
          for (int c = 0; c < 9; ++c)
            s += PlainCell(kMarkKernels[0][r + 1][c], g.at<uchar>(y + dy[k] - 4 + r, x + dx[k] - 4 + c), t, t);
        if (s > limit) out.SetPointSkip(x + dx[k], y + dy[k], 9.0 * (s - limit) + 15);
        if (k == 0 && s < limit - 20) break;
      }
    }
  }
}

TEST(PreviewScan, FastScorerAddsWhatThePlainSumAdds) {
  int total = 0;
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    const cv::Mat grey = RandomPicture(300, 149, seed);
    const MyImageEx img = ToImage(grey);
    for (int t : {60, 110, 128, 200}) {
      CSearchPoint fast(4000), plain(4000);  // room for all: nothing is crowded out
      Preview().SearchPattern(&img, &fast, static_cast<std::uint8_t>(t), static_cast<std::uint8_t>(t), 150);
      PreviewReference(grey, t, 150, plain);
      total += plain.GetPointNumber();
      ExpectSameLists(fast, plain, "preview");
    }
  }
  EXPECT_GT(total, 100);
}

// A picture whose scored pixel's block has cells of total weight `flipped` on the wrong side:
// the score is 206 - 2 x flipped at the pixel (11, 11).
cv::Mat PreviewBlock(int flipped) {
  cv::Mat g(24, 24, CV_8UC1, cv::Scalar(0));
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) {
      const int w = kMarkKernels[0][r + 1][c];
      bool light = w > 0;
      if (w != 0 && std::abs(w) <= flipped) {
        flipped -= std::abs(w);
        light = !light;
      }
      g.at<uchar>(7 + r, 7 + c) = light ? 255 : 0;
    }
  }
  EXPECT_EQ(flipped, 0);
  return g;
}

TEST(PreviewScan, ScoreLimitAndGradeOffset) {
  const struct {
    int flipped;
    bool added;
    double grade;
  } cases[] = {{28, false, 0}, {27, true, 33}, {0, true, 9 * 56 + 15}};  // scores 150, 152, 206
  for (const auto& c : cases) {
    const cv::Mat g = PreviewBlock(c.flipped);
    const MyImageEx img = ToImage(g);
    CSearchPoint list(30);
    Preview().SearchPattern(&img, &list, 128, 128, 150);
    int at = -1;
    for (int i = 0; i < list.GetPointNumber(); ++i)
      if (list.GetDoubleX(i) == 11 && list.GetDoubleY(i) == 11) at = i;
    EXPECT_EQ(at >= 0, c.added) << c.flipped;
    if (at >= 0) {
      EXPECT_EQ(list.GetDoubleGrade(at), c.grade) << c.flipped;
    }
  }
}

// A precise detector searching at scale 1 from (0, 0), so candidates land on grey pixels, with
// kernel cells `multiple` pixels apart (1..3).
PreciseDetection& Precise(int multiple = 2) {
  static PreciseDetection d[3];
  static bool ready[3] = {};
  PreciseDetection& p = d[multiple - 1];
  if (!ready[multiple - 1]) {
    MERect rect;
    rect.SetRect(0, 0, 1023, 99);
    MyImageEx scratch;
    ready[multiple - 1] = p.Init(1024, 100, 4096, Definition::detectionTypeDistance, &rect, multiple) &&
                          p.MakeGrayscaleImage(cv::Mat(100, 1024, CV_8UC4, cv::Scalar::all(0)), scratch) &&
                          p.DetectionScale() == 1.0;
  }
  EXPECT_TRUE(ready[multiple - 1]);
  return p;
}

// The capture scan as written: the full 11 x 11 kernel, cells m pixels apart, four sub-positions.
void PreciseReference(const cv::Mat& g, int low, int high, int m, CSearchPoint& out) {
  const int dx[4] = {0, 0, 1, 0}, dy[4] = {0, -1, 0, 1};
  const int q = 6 * m + 2;
  int n = 0;
  for (int y = q; y < g.rows - q; y += 2, ++n) {
    for (int x = q + (n % 2); x < g.cols - q; x += 2) {
      for (int j = 0; j < 4; ++j) {
        int s = 0;
        for (int r = 0; r < 11; ++r)
          for (int c = 0; c < 11; ++c)
            s += PlainCell(kMarkKernels[0][r][c], g.at<uchar>(y + dy[j] + m * (r - 5), x + dx[j] + m * (c - 5)), low,
                           high);
        if (s > 180) {
          out.SetPointSkip(x + dx[j], y + dy[j], s - 155);
        } else if (j == 0 && s < 140) {
          break;
        }
      }
    }
  }
}

// Cells 2 pixels apart (the capture's spacing) are scored a kernel row at a time; the other
// spacings cell by cell. Both stop early and must add what the full sum adds.
TEST(PreciseScan, EarlyStopAddsWhatTheFullSumAdds) {
  for (int m : {1, 2, 3}) {
    int total = 0;
    for (unsigned seed : {5u, 6u, 7u}) {
      const cv::Mat grey = RandomPicture(240, 100, seed);
      const MyImageEx img = ToImage(grey);
      const struct { int low, high; } levels[] = {{128, 128}, {80, 160}, {60, 200}};
      for (const auto& l : levels) {
        CSearchPoint scanned(4000), plain(4000);
        Precise(m).SearchPattern(&img, &scanned, static_cast<std::uint8_t>(l.low), static_cast<std::uint8_t>(l.high));
        PreciseReference(grey, l.low, l.high, m, plain);
        total += plain.GetPointNumber();
        ExpectSameLists(scanned, plain, m == 2 ? "precise, rows" : "precise, cells");
      }
    }
    EXPECT_GT(total, 20) << m;
  }
}

// The capture's variable scan as written: each scanned pixel's threshold from four probes (the
// truncated mean of a pixel and its four neighbours) at 3 m pixels diagonally, then the plain sum.
void PreciseVariableReference(const cv::Mat& g, int m, CSearchPoint& out) {
  auto probe = [&](int x, int y) {
    return (g.at<uchar>(y, x) + g.at<uchar>(y - 1, x) + g.at<uchar>(y + 1, x) + g.at<uchar>(y, x - 1) +
            g.at<uchar>(y, x + 1)) /
           5;
  };
  const int dx[4] = {0, 0, 1, 0}, dy[4] = {0, -1, 0, 1};
  const int q = 6 * m + 2, d = 3 * m;
  int n = 0;
  for (int y = q; y < g.rows - q; y += 2, ++n) {
    for (int x = q + (n % 2); x < g.cols - q; x += 2) {
      const int l1 = probe(x + d, y - d), l2 = probe(x - d, y + d), d1 = probe(x - d, y - d), d2 = probe(x + d, y + d);
      const int light = std::min(l1, l2), dark = std::max(d1, d2);
      if (std::abs(l1 - l2) > 24 || std::abs(d1 - d2) > 32 || light < 60 || dark > 200 || light - dark < 32) continue;
      const int t = std::clamp((light + dark) / 2, 60, 200);
      for (int j = 0; j < 4; ++j) {
        int s = 0;
        for (int r = 0; r < 11; ++r)
          for (int c = 0; c < 11; ++c)
            s += PlainCell(kMarkKernels[0][r][c], g.at<uchar>(y + dy[j] + m * (r - 5), x + dx[j] + m * (c - 5)), t, t);
        if (s > 180) {
          out.SetPointSkip(x + dx[j], y + dy[j], s - 155);
        } else if (j == 0 && s < 140) {
          break;
        }
      }
    }
  }
}

// The capture's own scan (probe values made once per picture, bounds tested after some rows)
// adds what the plain probes and sum add; widths that are no multiple of the vector width.
TEST(PreciseScan, VariableThresholdsAddWhatThePlainProbesAdd) {
  for (int m : {1, 2, 3}) {
    int total = 0;
    for (unsigned seed : {8u, 9u, 10u}) {
      const cv::Mat grey = RandomPicture(237 + static_cast<int>(seed), 100, seed);
      const MyImageEx img = ToImage(grey);
      CSearchPoint scanned(4000), plain(4000);
      Precise(m).SearchPatternVariable(&img, &scanned, 60, 200);
      PreciseVariableReference(grey, m, plain);
      total += plain.GetPointNumber();
      ExpectSameLists(scanned, plain, "variable");
    }
    EXPECT_GT(total, 20) << m;
  }
}

// One scored pixel, (14, 14), whose kernel cells (every second pixel) carry weight `flipped` on
// the wrong side; the pixels between the cells are dark, so the other sub-positions score 0.
cv::Mat PreciseKernel(int flipped) {
  cv::Mat g(30, 30, CV_8UC1, cv::Scalar(0));
  for (int r = 0; r < 11; ++r) {
    for (int c = 0; c < 11; ++c) {
      const int w = kMarkKernels[0][r][c];
      bool light = w > 0;
      if (w != 0 && std::abs(w) <= flipped) {
        flipped -= std::abs(w);
        light = !light;
      }
      g.at<uchar>(4 + 2 * r, 4 + 2 * c) = light ? 255 : 0;
    }
  }
  EXPECT_EQ(flipped, 0);
  return g;
}

TEST(PreciseScan, ScoreLimitAndGradeOffset) {
  // Kernel 0 scores 280 at most and moves in steps of 2: 180 adds nothing, 182 adds grade 27.
  const struct {
    int flipped;
    int points;
    double grade;
  } cases[] = {{50, 0, 0}, {49, 1, 27}, {0, 1, 125}};
  for (const auto& c : cases) {
    const MyImageEx img = ToImage(PreciseKernel(c.flipped));
    CSearchPoint list(90);
    EXPECT_EQ(Precise().SearchPattern(&img, &list, 128, 128), c.points) << c.flipped;
    if (c.points > 0) {
      EXPECT_EQ(list.GetDoubleGrade(0), c.grade) << c.flipped;
      EXPECT_EQ(list.GetDoubleX(0), 14);
      EXPECT_EQ(list.GetDoubleY(0), 14);
    }
  }
}

}  // namespace
