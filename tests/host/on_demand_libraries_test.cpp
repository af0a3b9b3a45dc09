// OpenCV linked from its static archives with BLAS, LAPACK and TBB loaded on their first call, as
// kestralon-pictures links it: nothing is loaded before a matrix large enough for LAPACK, and the
// forwarded routines give OpenCV's own answers (a wrong forwarder crashes or solves wrongly).
#include <dlfcn.h>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <atomic>
#include <thread>
#include <vector>

namespace {

bool Loaded(const char* library) {
  void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

// A well-conditioned square matrix: random entries with a heavy diagonal.
cv::Mat WellConditioned(int n, int type, bool symmetric) {
  cv::Mat a(n, n, type);
  cv::randu(a, -1.0, 1.0);
  if (symmetric) a = a * a.t();
  a += cv::Mat::eye(n, n, type) * n;
  return a;
}

double RelativeResidual(const cv::Mat& a, const cv::Mat& x, const cv::Mat& b) {
  return cv::norm(a * x - b) / cv::norm(b);
}

TEST(OnDemandLibraries, NothingIsLoadedBeforeALargeMatrixThenLapackAndBlas) {
  cv::setRNGSeed(7);
  // Small systems stay in OpenCV's own code.
  const cv::Mat small = WellConditioned(6, CV_32F, false);
  cv::Mat x;
  ASSERT_TRUE(cv::solve(small, cv::Mat::ones(6, 1, CV_32F), x, cv::DECOMP_LU));
  EXPECT_FALSE(Loaded("liblapack.so.3"));
  EXPECT_FALSE(Loaded("libblas.so.3"));
  EXPECT_FALSE(Loaded("libGLX.so.0"));

  const cv::Mat a = WellConditioned(160, CV_32F, false);
  const cv::Mat b = cv::Mat::ones(160, 1, CV_32F);
  ASSERT_TRUE(cv::solve(a, b, x, cv::DECOMP_LU));
  EXPECT_LT(RelativeResidual(a, x, b), 1e-5);
  EXPECT_TRUE(Loaded("liblapack.so.3"));
}

// Every decomposition OpenCV hands to LAPACK, in both precisions, solves its system.
TEST(OnDemandLibraries, EveryForwardedDecompositionSolvesItsSystem) {
  struct Case {
    int type;
    int method;
    bool symmetric;
    int size;   // unknowns
    int extra;  // equations beyond them: least squares
    double tolerance;
  };
  const Case cases[] = {
      {CV_32F, cv::DECOMP_LU, false, 120, 0, 1e-5},      {CV_64F, cv::DECOMP_LU, false, 120, 0, 1e-12},
      {CV_32F, cv::DECOMP_CHOLESKY, true, 120, 0, 1e-5}, {CV_64F, cv::DECOMP_CHOLESKY, true, 120, 0, 1e-12},
      {CV_32F, cv::DECOMP_SVD, false, 60, 0, 1e-5},      {CV_64F, cv::DECOMP_SVD, false, 60, 0, 1e-12},
      {CV_32F, cv::DECOMP_QR, false, 120, 80, 1e-4},     {CV_64F, cv::DECOMP_QR, false, 120, 80, 1e-10},
  };
  cv::setRNGSeed(11);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " method " << c.method);
    const int n = c.size;
    cv::Mat a = WellConditioned(n, c.type, c.symmetric);
    if (c.extra > 0) {
      cv::Mat extra(c.extra, n, c.type);
      cv::randu(extra, -1.0, 1.0);
      cv::vconcat(a, extra, a);
    }
    cv::Mat truth(n, 1, c.type);
    cv::randu(truth, -1.0, 1.0);
    const cv::Mat b = a * truth;
    cv::Mat x;
    ASSERT_TRUE(cv::solve(a, b, x, c.method));
    EXPECT_LT(cv::norm(x - truth) / cv::norm(truth), c.tolerance);
  }
}

TEST(OnDemandLibraries, LargeProductsAndDecompositionsMatchTheirDefinitions) {
  cv::setRNGSeed(5);
  for (const int type : {CV_32F, CV_64F}) {
    const double tolerance = type == CV_32F ? 1e-4 : 1e-12;
    cv::Mat a(200, 150, type), b(150, 180, type);
    cv::randu(a, -1.0, 1.0);
    cv::randu(b, -1.0, 1.0);
    cv::Mat product;
    cv::gemm(a, b, 1.0, cv::noArray(), 0.0, product);
    // One entry by its definition.
    double entry = 0;
    for (int k = 0; k < 150; ++k) {
      entry +=
          type == CV_32F ? double(a.at<float>(17, k)) * b.at<float>(k, 33) : a.at<double>(17, k) * b.at<double>(k, 33);
    }
    const double got = type == CV_32F ? product.at<float>(17, 33) : product.at<double>(17, 33);
    EXPECT_NEAR(got, entry, tolerance * 150);

    cv::Mat w, u, vt;
    cv::SVD::compute(a, w, u, vt);
    const cv::Mat rebuilt = u * cv::Mat::diag(w) * vt;
    EXPECT_LT(cv::norm(rebuilt - a) / cv::norm(a), tolerance * 10);
  }
  EXPECT_TRUE(Loaded("libblas.so.3"));
}

// A parallel loop runs every stripe once, on the caller's thread when OpenCV has no threads (the
// picture commands), and through the forwarded TBB scheduler on several.
TEST(OnDemandLibraries, ParallelLoopsRunEveryStripeOnceWithAndWithoutTbb) {
  for (const int threads : {0, 4}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    cv::setNumThreads(threads);
    std::vector<std::atomic<int>> runs(5000);
    std::atomic<int> elsewhere{0};
    const std::thread::id caller = std::this_thread::get_id();
    cv::parallel_for_(
        cv::Range(0, static_cast<int>(runs.size())),
        [&](const cv::Range& r) {
          if (std::this_thread::get_id() != caller) ++elsewhere;
          for (int i = r.start; i < r.end; ++i) ++runs[static_cast<std::size_t>(i)];
        },
        64);
    int wrong = 0;
    for (const std::atomic<int>& n : runs) wrong += n.load() != 1;
    EXPECT_EQ(wrong, 0);
    if (threads == 0) {
      EXPECT_EQ(elsewhere.load(), 0);
    }
  }
  EXPECT_TRUE(Loaded("libtbb.so.12"));
  cv::setNumThreads(-1);
}

}  // namespace
