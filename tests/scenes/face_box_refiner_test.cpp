// The face box found again near a reduced-scale hit against dlib's own search over the whole
// picture at full resolution: the pyramid levels pixel for pixel, then the face box, its score
// and the 68 landmarks of FaceLandmarkDetector on the rendered customers and the portrait.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>

#include "platform/fs/resources.h"
#include "scenes/face/face_box_refiner.h"
#include "scenes/face/face_detector.h"
#include "scenes/face/face_landmark_detector.h"
#include "tools/lib/face_customer.h"
#include "tools/lib/jig_scene.h"

namespace {

// The tests run dlib's own detector and pyramid as the reference and compare the refiner and the
// landmark detector with them. Pictures come from seeded noise, rendered customers and a portrait,
// and this helper copies an OpenCV grey image into dlib's type so that both sides see the same
// pixels. The pyramid is checked first, pixel for pixel. Boxes, scores and landmarks follow, and
// last come inputs that must yield nothing.
dlib::array2d<unsigned char> ToDlib(const cv::Mat& grey) {
  dlib::array2d<unsigned char> image(grey.rows, grey.cols);
  for (int r = 0; r < grey.rows; ++r)
    for (int c = 0; c < grey.cols; ++c) image[r][c] = grey.at<uchar>(r, c);
  return image;
}

// Noise over a slow gradient: every rounding of the bilinear chain is exercised.
cv::Mat NoisePicture(int cols, int rows) {
  cv::Mat grey(rows, cols, CV_8UC1);
  // The seed is fixed and the generator's sequence is laid down by the C++ standard, so each run
  // tests the same picture.
  std::mt19937 random(7);
  // The noise reaches 159 and the gradient 89, so a pixel is at most 248 and never wraps around in
  // its byte.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      grey.at<uchar>(r, c) = static_cast<uchar>((random() % 160) + (r + c) * 90 / (rows + cols));
  return grey;
}

std::string Model() {
  return FaceLandmarkDetector::ResolveModelPath(platform::Resources(), "sp_human_face_68.dat");
}

const dlib::frontal_face_detector& Detector() {
  // Built once and shared. Callers that have to run a search take a copy, because dlib's search
  // call is not const.
  static const dlib::frontal_face_detector detector = dlib::get_frontal_face_detector();
  return detector;
}

TEST(FaceBoxRefiner, LevelsArePixelForPixelTheDetectorsPyramid) {
  struct Case {
    const char* name;
    cv::Size picture;
    int level;
    int x, y, width, height;  // area of the level; negative width or height: up to the edge
  } cases[] = {
      {"first reduction, top left corner", {1080, 1920}, 1, 0, 0, 100, 90},
      {"deep level inside the picture", {1080, 1920}, 9, 40, 72, 96, 120},
      {"deep level on the right and bottom edges", {1080, 1920}, 8, 150, 300, -1, -1},
      {"odd picture size, the scalar columns on the right", {1081, 1917}, 6, 200, 10, -1, 64},
      {"one pixel", {1081, 1917}, 4, 77, 301, 1, 1},
      {"whole level", {517, 389}, 3, 0, 0, -1, -1},
  };
  for (const Case& c : cases) {
    const cv::Mat grey = NoisePicture(c.picture.width, c.picture.height);
    // The detector's chain: each level the 5/6 reduction of the one below.
    dlib::array2d<unsigned char> level = ToDlib(grey), next;
    dlib::pyramid_down<6> pyr;
    // Level 1 is one reduction, so level 9 has been rounded nine times in turn. A direct resize to
    // the same size would not match it.
    for (int l = 0; l < c.level; ++l) {
      pyr(level, next);
      dlib::swap(level, next);
    }
    // A negative size becomes the distance from the start point to the level's edge, which covers
    // the last row or column without computing its size by hand.
    const cv::Rect area(c.x, c.y, c.width < 0 ? level.nc() - c.x : c.width, c.height < 0 ? level.nr() - c.y : c.height);
    FaceBoxRefiner refiner(Detector());
    const cv::Mat pixels = refiner.LevelPixels(grey, c.level, area);
    // Must stop the test on a mismatch, since the loops below index the returned pixels by the
    // size of the area.
    ASSERT_EQ(pixels.size(), area.size()) << c.name;
    int differing = 0;
    for (int r = 0; r < area.height; ++r)
      for (int col = 0; col < area.width; ++col)
        differing += pixels.at<uchar>(r, col) != level[area.y + r][area.x + col];
    // No tolerance: a detector fed with slightly different pixels could give another score or
    // another box.
    EXPECT_EQ(differing, 0) << c.name;
  }
  FaceBoxRefiner refiner(Detector());
  const cv::Mat grey = NoisePicture(200, 200);
  EXPECT_TRUE(refiner.LevelPixels(grey, 0, {0, 0, 10, 10}).empty()) << "level 0 is the picture";
  EXPECT_TRUE(refiner.LevelPixels(grey, 40, {0, 0, 10, 10}).empty()) << "beyond the last level";
  // Level 1 of a 200 pixel picture is about 166 wide, and 160 + 10 goes past that. An area that is
  // only partly inside is refused whole, not cut down.
  EXPECT_TRUE(refiner.LevelPixels(grey, 1, {160, 0, 10, 10}).empty()) << "outside the level";
}

struct Picture {
  std::string name;
  cv::Mat rgba;
  cv::Rect area;  // where the jig says the face is; empty: the whole picture
};

std::vector<Picture> Pictures() {
  std::vector<Picture> pictures;
  for (const fixtures::FaceCustomer& customer : fixtures::NominalCustomers()) {
    fixtures::JigScene scene;
    scene.blur_sigma = 0.8;
    scene.noise_sigma = 2.0;
    Picture p;
    p.name = customer.name;
    fixtures::JigTruth truth;
    // A customer that cannot be rendered fails the test but is skipped, so the remaining pictures
    // are still compared.
    if (!fixtures::SetFaceCustomer(KESTRALON_TEST_DATA "/astronaut.png", customer, scene) ||
        !fixtures::RenderJigScene(scene, p.rgba, truth)) {
      ADD_FAILURE() << customer.name;
      continue;
    }
    std::array<cv::Point2f, 5> marks;
    for (int i = 0; i < 5; ++i) marks[i] = cv::Point2f(truth.marks[i]);
    // The area comes back as fractions of the picture, so the lines below multiply by its width
    // and height to get whole pixels.
    const cv::Rect2f f = FaceDetector::FaceSearchAreaAroundJig(marks, p.rgba.cols, p.rgba.rows);
    p.area = cv::Rect(static_cast<int>(f.x * p.rgba.cols), static_cast<int>(f.y * p.rgba.rows),
                      static_cast<int>(f.width * p.rgba.cols), static_cast<int>(f.height * p.rgba.rows));
    pictures.push_back(p);
  }
  const cv::Mat bgr = cv::imread(KESTRALON_TEST_DATA "/astronaut.png", cv::IMREAD_COLOR);
  if (bgr.empty()) {
    ADD_FAILURE() << "astronaut.png";
    return pictures;
  }
  // The empty area makes the detector search the whole picture, a path the rendered customers do
  // not take.
  Picture portrait{"the portrait itself, searched whole", {}, {}};
  cv::cvtColor(bgr, portrait.rgba, cv::COLOR_BGR2RGBA);
  pictures.push_back(portrait);
  Picture big{"the portrait at 1.7 times, searched in an area", {}, {}};
  cv::resize(portrait.rgba, big.rgba, cv::Size(), 1.7, 1.7, cv::INTER_CUBIC);
  // In pixels of the enlarged picture, not of the portrait it was made from.
  big.area = cv::Rect(250, 90, 270, 300);
  pictures.push_back(big);
  return pictures;
}

TEST(FaceLandmarkDetector, FaceBoxAndLandmarksAreThoseOfTheFullResolutionSearch) {
  const std::string model = Model();
  ASSERT_FALSE(model.empty());
  dlib::shape_predictor predictor;
  dlib::deserialize(model) >> predictor;
  // A copy of the shared detector, since searching needs one that is not const.
  dlib::frontal_face_detector full = Detector();
  FaceLandmarkDetector fast(model);
  FaceBoxRefiner refiner(Detector());
  for (const Picture& p : Pictures()) {
    cv::Mat grey;
    cv::cvtColor(p.rgba, grey, cv::COLOR_RGBA2GRAY);
    const dlib::array2d<unsigned char> image = ToDlib(grey);
    std::vector<dlib::rect_detection> found;
    full(image, found);
    ASSERT_FALSE(found.empty()) << p.name;
    // dlib lists its detections strongest first, so the front one is the reference for box, score
    // and landmarks.
    const dlib::full_object_detection reference = predictor(image, found.front().rect);

    std::vector<cv::Point2f> landmarks;
    ASSERT_EQ(fast.Detect(p.rgba, landmarks, p.area), 68) << p.name;
    double worst = 0.0;
    // Keeps the largest distance of the 68 points and not their mean, so one stray landmark is
    // enough to fail.
    for (int i = 0; i < 68; ++i) {
      worst = std::max(worst, std::hypot(double(landmarks[i].x - reference.part(i).x()),
                                         double(landmarks[i].y - reference.part(i).y())));
    }
    EXPECT_LE(worst, 1.0) << p.name;
    // The box itself, and its score, from a box a few pixels and half a pyramid step off.
    const dlib::rectangle& truth = found.front().rect;
    // Signed on purpose: dlib returns an unsigned width, and negating that for the upward shift
    // would wrap around. For a width of 100 the start box is 109 wide and is moved 8 right and 7
    // up. One pyramid step is a factor of 1.2, whose square root is about 1.09.
    const long width = static_cast<long>(truth.width());
    const dlib::rectangle off = dlib::translate_rect(
        dlib::centered_rect(dlib::center(truth), width * 109 / 100, width * 109 / 100), width / 12, -width / 14);
    dlib::rectangle box;
    double confidence = 0.0;
    ASSERT_TRUE(refiner.Refine(grey, off, box, confidence)) << p.name;
    // Exact equality, although the start box was off: the refiner has to land on the very window
    // the full search picked, not merely close to it.
    EXPECT_EQ(box, truth) << p.name;
    EXPECT_NEAR(confidence, found.front().detection_confidence, 1e-6) << p.name;
    std::printf("%-60s box %ld x %ld, landmarks within %.2f px of the full search\n", p.name.c_str(),
                found.front().rect.width(), found.front().rect.height(), worst);
  }
}

TEST(FaceBoxRefiner, FindsNothingWhereNoWindowPassesOrOnUnusableInput) {
  FaceBoxRefiner refiner(Detector());
  // Given a recognisable value that every failing call below must leave alone, which the last
  // check confirms.
  dlib::rectangle box(1, 2, 3, 4);
  double confidence = 0.0;
  // An even grey has no gradients at all, so the detector's features find nothing to score in any
  // window.
  const cv::Mat blank(1920, 1080, CV_8UC1, cv::Scalar(128));
  EXPECT_FALSE(refiner.Refine(blank, dlib::rectangle(300, 500, 700, 900), box, confidence));
  EXPECT_FALSE(refiner.Refine(cv::Mat(), dlib::rectangle(0, 0, 100, 100), box, confidence));
  EXPECT_FALSE(refiner.Refine(cv::Mat(100, 100, CV_8UC3), dlib::rectangle(0, 0, 50, 50), box, confidence));
  // A default dlib rectangle is empty, so it offers no width from which a pyramid level could be
  // chosen.
  EXPECT_FALSE(refiner.Refine(blank, dlib::rectangle(), box, confidence));
  // A box far larger than the picture names no level of it.
  EXPECT_FALSE(refiner.Refine(NoisePicture(64, 64), dlib::rectangle(0, 0, 5000, 5000), box, confidence));
  EXPECT_FALSE(refiner.Find(blank, cv::Rect(100, 300, 800, 900), 300, 900, box, confidence));
  // The picture is 1080 wide and 1920 high, so an area starting at 2000, 3000 shares no pixel with
  // it.
  EXPECT_FALSE(refiner.Find(blank, cv::Rect(2000, 3000, 10, 10), 300, 900, box, confidence)) << "outside";
  EXPECT_FALSE(refiner.Find(NoisePicture(64, 64), cv::Rect(0, 0, 64, 64), 4000, 5000, box, confidence))
      << "no level has windows that wide";
  EXPECT_FALSE(refiner.Find(blank, cv::Rect(100, 300, 800, 900), 900, 300, box, confidence)) << "no sizes";
  EXPECT_EQ(box, dlib::rectangle(1, 2, 3, 4));
}

}  // namespace
