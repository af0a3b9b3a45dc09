// Face and iris analysis on a real portrait with the real 68-point model: landmarks, eye boxes,
// the nine iris candidates and the recommended one per eye, the two events and their order, and
// the refusals of unusable pictures. The model is read once for the whole program.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/fs/resources.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "platform/runtime/headless_host.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/frame_services.h"
#include "scenes/face/face_detection_controller.h"
#include "scenes/face/face_detector.h"
#include "scenes/face/face_landmark_detector.h"
#include "scenes/face/still_face_analysis.h"
#include "tools/lib/face_customer.h"
#include "tools/lib/jig_scene.h"

#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>

namespace {

// Pupils of the portrait, measured by hand on the picture (pixels, y down).
const cv::Point2f kRightPupil(204.0f, 101.0f);  // picture left: landmarks 36..41
const cv::Point2f kLeftPupil(246.0f, 103.0f);   // picture right: landmarks 42..47

// The static local is filled on the first call and shared by every later one, so the picture is
// decoded once. A file that cannot be read leaves the Mat empty instead of making cvtColor throw,
// which is why a test has to check it before trusting any result.
const cv::Mat& Astronaut() {
  static const cv::Mat rgba = [] {
    cv::Mat bgr = cv::imread(KESTRALON_TEST_DATA "/astronaut.png", cv::IMREAD_COLOR);
    cv::Mat out;
    if (!bgr.empty()) cv::cvtColor(bgr, out, cv::COLOR_BGR2RGBA);
    return out;
  }();
  return rgba;
}

// cv::Mat takes rows before columns, so the height goes first although the parameters name the
// width first. Alpha is fixed at 255, so the picture is opaque.
cv::Mat Uniform(int width, int height, int value) {
  return cv::Mat(height, width, CV_8UC4, cv::Scalar(value, value, value, 255));
}

float Distance(cv::Point2f a, cv::Point2f b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// The detection-scene controller as the face detector sees it.
class TestController : public platform::Component, public FaceDetectionController {
 public:
  // Starts as true so that a rig can analyse at once; a test clears it to show that a capture is
  // then ignored.
  bool previewInitialized = true;
  bool debugMode = false;
  bool IsPreviewInitialized() const override { return previewInitialized; }
  bool IsDebugMode() const override { return debugMode; }
};

// A face camera with its detector on a headless host whose screen has the picture's size; the
// rendered frame is handed to the after-render hook as the camera would.
class FaceRig {
 public:
  // The order matters: the screen size must stand before Initialize, which makes the render
  // targets from it, and the controller must exist before the one frame that runs Start. Tests
  // with hand-made coordinates pass their own size so that the capture texture covers them.
  explicit FaceRig(int width = 512, int height = 512) {
    platform::Screen::SetResolution(width, height);
    platform::SceneObject* main = host.runtime().CreateObject("Main Camera");
    controller = main->AddComponent<TestController>();
    platform::SceneObject* object = host.runtime().CreateObject("FaceCamera");
    object->AddComponent<platform::Camera>();
    face = object->AddComponent<FaceDetector>();
    // Both listeners append to one string, so a single comparison checks which events came, how
    // often and in what order. The text done(1) or done(0) records faceDetected as it stood when
    // the event was raised. The lambdas hold this, so a rig must not be copied or moved.
    face->onIrisDetected.AddListener([this] { events += "iris;"; });
    face->SetListenerFaceDetectedDone([this] { events += "done(" + std::to_string(face->faceDetected) + ");"; });
    host.RunFrames(1);  // Start: model and controller
    face->Initialize();
  }

  // One rendered frame showing `picture` (top-down RGBA of the screen size).
  void Render(const cv::Mat& picture) {
    auto source = platform::RenderTexture::Create(picture.cols, picture.rows);
    source->CopyFromMat(picture, true);
    auto destination = platform::RenderTexture::Create(picture.cols, picture.rows);
    face->OnRenderImage(*source, *destination);
  }

  // The candidate's centre on the picture (pixels, y down).
  static cv::Point2f OnPicture(const FaceDetector::Eye& eye, const FaceDetector::Iris& iris) {
    // A candidate's y counts upward from the lowest row of the eye box, while the picture counts
    // downward. For a box at y 479 with height 42, candidate y 0 is picture row 479 + 42 - 1 = 520
    // and candidate y 41 is row 479.
    return {eye.x + iris.point.x, eye.y + eye.height - 1 - iris.point.y};
  }

  platform::HeadlessHost host;
  TestController* controller = nullptr;
  FaceDetector* face = nullptr;
  std::string events;
};

}  // namespace

TEST(FaceDetector, FindsTheFaceTheEyesAndBothIrisesOnThePortrait) {
  ASSERT_FALSE(Astronaut().empty());
  FaceRig rig;
  ASSERT_TRUE(rig.face->faceLandmarkDetector && rig.face->faceLandmarkDetector->hasModel())
      << "model: " << rig.face->dlibShapePredictorFilePath;
  // Capture only requests the analysis; the work is spread over the next two rendered frames. The
  // first fills the landmarks and eye boxes without raising an event, the second fills the iris
  // candidates and raises both events.
  rig.face->Capture();

  rig.Render(Astronaut());  // landmark step
  EXPECT_TRUE(rig.face->faceDetectResult);
  ASSERT_TRUE(rig.face->faceDetected);
  ASSERT_EQ(rig.face->faceLandmarkPoints.size(), 68u);
  EXPECT_EQ(rig.events, "");
  struct EyeCase {
    const FaceDetector::Eye* eye;
    int base;
    cv::Point2f pupil;
  };
  // The entries point into the detector instead of copying the eyes, so the same table shows the
  // iris results after the second frame. The base is the eye's first landmark: base 36 covers
  // landmarks 36 to 41.
  const EyeCase eyes[] = {{&rig.face->rightEye, 36, kRightPupil}, {&rig.face->leftEye, 42, kLeftPupil}};
  for (const EyeCase& c : eyes) {
    SCOPED_TRACE(c.base);
    cv::Point2f mean(0, 0);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(c.eye->points[i], rig.face->faceLandmarkPoints[c.base + i]);
      EXPECT_LT(Distance(c.eye->points[i], c.pupil), 16.0f);  // on the eye's outline
      // Adding a sixth of each outline point gives their mean, which must lie much closer to the
      // pupil than any single point has to: 4 pixels against 16.
      mean += c.eye->points[i] * (1.0f / 6);
    }
    EXPECT_LT(Distance(mean, c.pupil), 4.0f);
    // Corners left and right of the pupil, lids above and below it.
    EXPECT_LT(c.eye->points[0].x, c.pupil.x);
    EXPECT_GT(c.eye->points[3].x, c.pupil.x);
    EXPECT_LT(c.eye->points[1].y, c.pupil.y);
    EXPECT_GT(c.eye->points[4].y, c.pupil.y);
    EXPECT_LT(c.eye->x, c.pupil.x);
    EXPECT_GT(c.eye->x + c.eye->width, c.pupil.x);
    EXPECT_LT(c.eye->y, c.pupil.y);
    EXPECT_GT(c.eye->y + c.eye->height, c.pupil.y);
    EXPECT_EQ(c.eye->mat.rows, c.eye->height);
    EXPECT_EQ(c.eye->mat.cols, c.eye->width);
  }
  // The search radius follows the landmarks: landmarks 42 and 36 are about 40 px apart here.
  const int radius =
      static_cast<int>(Distance(rig.face->leftEye.points[0], rig.face->rightEye.points[0]) * 0.015625f * 13.0f * 0.5f);
  // With corners 40 px apart the formula gives 40 * 0.015625 * 13 * 0.5 = 4.06, and the cast drops
  // the fraction, so the radius is 4. Both eyes get the same value because it comes from the
  // distance between them.
  EXPECT_EQ(rig.face->leftEye.houghCircleRadius, radius);
  EXPECT_EQ(rig.face->rightEye.houghCircleRadius, radius);

  rig.Render(Astronaut());  // iris step
  EXPECT_EQ(rig.events, "iris;done(1);");
  EXPECT_TRUE(rig.face->requestIrisDetection);
  for (const EyeCase& c : eyes) {
    SCOPED_TRACE(c.base);
    int circles = 0;
    for (const FaceDetector::Iris& iris : c.eye->iris) {
      // A search that found no circle leaves size 0, a zero point and no picture. Such slots are
      // checked for being fully blank and then skipped, since their zero point would fail the
      // distance check.
      if (iris.size <= 0) {
        EXPECT_EQ(iris.point, cv::Point2f(0, 0));
        EXPECT_TRUE(iris.mat.empty());
        continue;
      }
      ++circles;
      // On the iris (radius about 5.5 px here) or its rim, inside the eye box.
      const cv::Point2f centre = FaceRig::OnPicture(*c.eye, iris);
      EXPECT_LT(Distance(centre, c.pupil), 8.0f);
      EXPECT_GE(iris.point.x, 0.0f);
      EXPECT_LT(iris.point.x, static_cast<float>(c.eye->width));
      EXPECT_GE(iris.point.y, 0.0f);
      EXPECT_LT(iris.point.y, static_cast<float>(c.eye->height));
      EXPECT_EQ(iris.mat.type(), CV_8UC4);
      EXPECT_EQ(iris.mat.size(), c.eye->mat.size());
    }
    EXPECT_GE(circles, 3);
    // The recommended index keeps its old value when no circle was found, so the index alone
    // proves nothing. The size is therefore asserted before the position is compared.
    const FaceDetector::Iris& chosen = c.eye->iris[c.eye->recommendationIris];
    ASSERT_GT(chosen.size, 0.0f);
    EXPECT_LT(Distance(FaceRig::OnPicture(*c.eye, chosen), c.pupil), 3.0f);
    EXPECT_GT(chosen.size, 3.0f);
    EXPECT_LT(chosen.size, 9.0f);
  }

  rig.Render(Astronaut());  // a later frame raises nothing more
  EXPECT_EQ(rig.events, "iris;done(1);");

  // A retake and a new capture analyse again, with the radius derived again.
  rig.face->Preview();
  EXPECT_FALSE(rig.face->analogizeIrisSize);
  // A radius of 50 is far from the derived one, so the later comparison can only hold if the new
  // capture replaces it.
  rig.face->SetHoughCircleRadius(50, true);
  rig.face->Capture();
  // Capture itself drops the old candidate pictures, before any new frame is rendered.
  for (const FaceDetector::Iris& iris : rig.face->leftEye.iris) EXPECT_TRUE(iris.mat.empty());
  // Clearing the log here lets the last check count the events of the second capture alone.
  rig.events.clear();
  rig.Render(Astronaut());
  EXPECT_EQ(rig.face->GetHoughCircleRadius(true), radius);
  rig.Render(Astronaut());
  EXPECT_EQ(rig.events, "iris;done(1);");
}

TEST(FaceDetector, LocatesBothPupilsAndPutsTheRecommendedCandidateOnThem) {
  FaceRig rig;
  rig.face->Capture();
  rig.Render(Astronaut());
  rig.Render(Astronaut());
  // This flag is set once the iris step has run. Stopping here keeps the loop below from judging
  // pupils that were never searched for.
  ASSERT_TRUE(rig.face->requestIrisDetection);
  struct EyeCase {
    const FaceDetector::Eye* eye;
    cv::Point2f pupil;
  };
  for (const EyeCase& c : {EyeCase{&rig.face->rightEye, kRightPupil}, EyeCase{&rig.face->leftEye, kLeftPupil}}) {
    ASSERT_TRUE(c.eye->pupilLocated);
    EXPECT_TRUE(c.eye->pupilResult.refined);
    EXPECT_LT(Distance(c.eye->pupil, c.pupil), 2.0f);  // the hand-measured pupils are whole pixels
    // The iris scene's marker: the recommended candidate, read as the overlay reads it.
    const FaceDetector::Iris& chosen = c.eye->iris[c.eye->recommendationIris];
    // Unlike OnPicture, this sum has no - 1, so it lies one row lower than that helper's answer.
    // The tight tolerance means the recommended point must be stored to suit this reading.
    const cv::Point2f marker(c.eye->x + chosen.point.x, c.eye->y + c.eye->height - chosen.point.y);
    EXPECT_LT(Distance(marker, c.eye->pupil), 1e-3f);
    EXPECT_FALSE(chosen.mat.empty());
  }
  // A retake that finds no face forgets the pupils.
  rig.face->Capture();
  // Capture has already cleared the pupil before a new frame arrives; the grey frame that follows
  // has no face and must not bring it back.
  EXPECT_FALSE(rig.face->leftEye.pupilLocated);
  rig.Render(Uniform(512, 512, 90));
  EXPECT_FALSE(rig.face->rightEye.pupilLocated);
}

// Here the camera renders the portrait itself, in contrast to the rig, which hands frames straight
// to OnRenderImage. This covers the path from the scene through the camera hook into the detector.
TEST(FaceDetector, AnalysesWhatItsCameraRendersOnTheTwoFramesAfterCapture) {
  platform::HeadlessHost host;
  platform::FrameServices services{host.runtime()};
  platform::Screen::SetResolution(512, 512);
  host.runtime().CreateObject("Controller")->AddComponent<TestController>();
  platform::SceneObject* picture = host.runtime().CreateObject("Picture");
  picture->transform().localScale = {512, 512, 1};
  picture->AddComponent<platform::MeshFilter>()->sharedMesh = platform::Mesh::Quad();
  auto material = std::make_shared<platform::Material>("Unlit/Texture");
  material->SetMainTexture(platform::Texture::FromMat(Astronaut(), true));
  picture->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(material);
  platform::SceneObject* cameraObject = host.runtime().CreateObject("FaceCamera");
  cameraObject->SetLocalPosition({0, 0, -10});
  // 256 is half of the 512-pixel screen height and the quad is scaled to 512, so picture pixels
  // land on screen pixels with the same coordinates. The comparison with the hand-measured pupil
  // below depends on that.
  cameraObject->AddComponent<platform::Camera>()->orthographicSize = 256;
  auto* face = cameraObject->AddComponent<FaceDetector>();
  std::string events;
  face->onIrisDetected.AddListener([&] { events += "iris;"; });
  face->SetListenerFaceDetectedDone([&] { events += "done;"; });
  host.RunFrames(1);
  face->Initialize();
  host.RunFrames(3);  // preview: nothing analysed
  EXPECT_FALSE(face->faceDetectResult);
  EXPECT_EQ(events, "");

  face->Capture();
  // One frame is run on its own to see the state between the two steps: landmarks are there, but
  // no event has been raised.
  host.RunFrames(1);
  EXPECT_TRUE(face->faceDetected);
  EXPECT_EQ(events, "");
  ASSERT_EQ(face->faceLandmarkPoints.size(), 68u);
  cv::Point2f rightCentre(0, 0);
  for (int i = 36; i < 42; ++i) rightCentre += face->faceLandmarkPoints[i] * (1.0f / 6);
  EXPECT_LT(Distance(rightCentre, kRightPupil), 4.0f);
  // The first of these frames runs the iris step; the second must add nothing, so the log holds
  // each event once.
  host.RunFrames(2);
  EXPECT_EQ(events, "iris;done;");
  // The face camera passes nothing on: its target stays empty.
  EXPECT_EQ(face->rtOriginalVision->GetPixel32(256, 256).a, 0);
}

// Without a face there is no iris step: the first frame after Capture ends the detection with
// done(0) and no iris event, and a second frame of the same capture raises nothing more.
TEST(FaceDetector, PicturesWithoutAFaceEndTheCaptureAtOnce) {
  struct Case {
    const char* name;
    cv::Mat picture;
  };
  const Case cases[] = {
      {"blank white", Uniform(512, 512, 255)},
      {"uniform grey", Uniform(512, 512, 128)},
      {"black", Uniform(512, 512, 0)},
      {"noise",
       [] {
         cv::Mat noise(512, 512, CV_8UC4);
         // The upper bound of randu is exclusive, so 256 yields bytes from 0 to 255. The alpha
         // channel is random too.
         cv::randu(noise, cv::Scalar::all(0), cv::Scalar::all(256));
         return noise;
       }()},
  };
  FaceRig rig;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.events.clear();
    // A previous customer's candidate must not survive into this capture.
    rig.face->leftEye.iris[4].point = {12, 7};
    rig.face->leftEye.iris[4].size = 9;
    rig.face->Capture();
    rig.Render(c.picture);
    EXPECT_TRUE(rig.face->faceDetectResult);
    EXPECT_FALSE(rig.face->faceDetected);
    EXPECT_EQ(rig.face->leftEye.iris[4].size, 0);
    EXPECT_EQ(rig.face->leftEye.iris[4].point, cv::Point2f(0, 0));
    EXPECT_EQ(rig.events, "done(0);");
    // faceDetectResult stays set after the failed search, and the same picture is not reported a
    // second time until a new Capture.
    rig.Render(c.picture);
    EXPECT_EQ(rig.events, "done(0);");
  }
}

TEST(FaceDetector, AFrameFromAnotherSizeIsScaledToTheCaptureTarget) {
  FaceRig rig(512, 512);
  rig.face->Capture();
  // The frame is 4 x 4 while the capture target is 512 x 512. The target must keep its size, and
  // the search must end as an ordinary picture without a face.
  cv::Mat tiny = Uniform(4, 4, 90);
  rig.Render(tiny);
  EXPECT_EQ(rig.face->texture->width(), 512);
  EXPECT_FALSE(rig.face->faceDetected);
  EXPECT_EQ(rig.events, "done(0);");
}

TEST(FaceDetector, DoesNothingBeforeThePreviewIsInitialisedOrWhileInPreview) {
  FaceRig rig;
  // Capture is called as usual, but while the controller reports an uninitialised preview the
  // frame is not analysed: no result flag is set and no event comes.
  rig.controller->previewInitialized = false;
  rig.face->Capture();
  rig.Render(Astronaut());
  EXPECT_FALSE(rig.face->faceDetectResult);
  EXPECT_EQ(rig.events, "");

  rig.controller->previewInitialized = true;
  rig.face->Preview();
  // A stale true is planted here. A frame shown during preview must reset it, yet must neither
  // count as a result nor raise an event.
  rig.face->faceDetected = true;
  rig.Render(Astronaut());
  EXPECT_FALSE(rig.face->faceDetected);
  EXPECT_FALSE(rig.face->faceDetectResult);
  EXPECT_EQ(rig.events, "");
}

TEST(FaceDetector, EndOfDetectionListenerIsReplacedDroppedAndOptional) {
  FaceRig rig;
  int first = 0, second = 0;
  rig.face->SetListenerFaceDetectedDone([&] { ++first; });
  rig.face->SetListenerFaceDetectedDone([&] { ++second; });
  // The listener holder can be empty, so it is asserted before the next line dereferences it.
  // Setting a second listener leaves a count of 1: it takes the place of the first instead of
  // joining it.
  ASSERT_TRUE(rig.face->onFaceDetectedDone);
  EXPECT_EQ(rig.face->onFaceDetectedDone->listenerCount(), 1u);
  rig.face->Capture();
  rig.Render(Uniform(512, 512, 200));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);

  rig.face->ResetListenerFaceDetectedDone();
  // Resetting leaves the holder itself empty, not just without listeners, so the detector has to
  // cope with its absence when a detection ends.
  EXPECT_FALSE(rig.face->onFaceDetectedDone);
  rig.face->Capture();
  rig.Render(Astronaut());
  rig.Render(Astronaut());
  EXPECT_TRUE(rig.face->requestIrisDetection);  // detection goes on without a listener
  EXPECT_EQ(second, 1);
}

TEST(FaceDetector, InitializeMakesTheNamedTargetsFromTheScreenSize) {
  // The odd height shows the rounding: the preview targets are half the screen in whole numbers,
  // so 100 x 61 gives 50 x 30, while the capture target keeps the full size.
  FaceRig rig(100, 61);
  FaceDetector& face = *rig.face;
  ASSERT_NE(face.camera, nullptr);
  EXPECT_EQ(face.camera->targetTexture(), face.rtOriginalVision);
  EXPECT_EQ(face.rtOriginalVision->name, "OriginalVision");
  EXPECT_EQ(face.rtCapture->name, "Capture");
  EXPECT_EQ(face.rtPreview->name, "Preview");
  EXPECT_EQ(face.rtCapture->width(), 100);
  EXPECT_EQ(face.rtPreview->width(), 50);
  EXPECT_EQ(face.rtPreview->height(), 30);
  EXPECT_EQ(face.texture->width(), 50);  // preview size until a capture
  EXPECT_EQ(face.texture->format(), platform::TextureFormat::ARGB32);
  face.Capture();
  EXPECT_EQ(face.texture->height(), 61);
  EXPECT_TRUE(face.analogizeIrisSize);
}

TEST(FaceLandmarkDetector, ReducedScaleSearchNearTheJigKeepsTheEyePointsOfAFullSearch) {
  // A 1080 x 1920 capture of a customer wearing the jig; the reference is dlib's own search over
  // the whole picture at full resolution with the same model. The eye points of the search near
  // the jig are those the locator fits from the reference landmarks, and on the pupils.
  fixtures::JigScene scene;
  scene.blur_sigma = 0.8;
  scene.noise_sigma = 2.0;
  ASSERT_TRUE(fixtures::SetFaceCustomer(KESTRALON_TEST_DATA "/astronaut.png", fixtures::NominalCustomers()[3], scene));
  cv::Mat rgba;
  fixtures::JigTruth truth;
  ASSERT_TRUE(fixtures::RenderJigScene(scene, rgba, truth));
  const std::string model = FaceLandmarkDetector::ResolveModelPath(platform::Resources(), "sp_human_face_68.dat");
  cv::Mat grey;
  cv::cvtColor(rgba, grey, cv::COLOR_RGBA2GRAY);
  dlib::array2d<unsigned char> image(grey.rows, grey.cols);
  // dlib has its own image type, so the pixels are copied over one by one. Both sides are
  // addressed row first, then column.
  for (int r = 0; r < grey.rows; ++r)
    for (int c = 0; c < grey.cols; ++c) image[r][c] = grey.at<uchar>(r, c);
  dlib::frontal_face_detector faces = dlib::get_frontal_face_detector();
  dlib::shape_predictor predictor;
  dlib::deserialize(model) >> predictor;
  const std::vector<dlib::rectangle> found = faces(image);
  // front() on an empty vector is undefined, so the test stops here if dlib finds no face.
  ASSERT_FALSE(found.empty());
  const dlib::full_object_detection reference = predictor(image, found.front());
  std::vector<cv::Point2f> referencePoints;
  for (int i = 0; i < 68; ++i) referencePoints.emplace_back(reference.part(i).x(), reference.part(i).y());

  std::array<cv::Point2f, 5> marks;
  for (int i = 0; i < 5; ++i) marks[i] = cv::Point2f(truth.marks[i]);
  const cv::Rect2f area = FaceDetector::FaceSearchAreaAroundJig(marks, rgba.cols, rgba.rows);
  // The area is in fractions of the picture. An empty rectangle would also pass the upper bound
  // that follows, so it is ruled out first.
  ASSERT_FALSE(area.empty());
  EXPECT_LT(area.area(), 0.35f) << "a small part of the picture";
  StillFaceAnalysis fast(model);
  ASSERT_TRUE(fast.Analyse(rgba, area));
  StillFaceAnalysis full(model);
  ASSERT_TRUE(full.Analyse(rgba));  // the face box, then the reference landmarks in its place
  FaceDetector& face = full.detector();
  // Analyse has left its picture in the detector. Swapping in the reference landmarks and running
  // the two steps again, eye boxes first and irises second, replaces its eye results with those
  // the reference leads to.
  face.faceLandmarkPoints = referencePoints;
  ASSERT_TRUE(face.OnDetect());
  ASSERT_TRUE(face.AnalyseIrises());
  // Index 0 is the right eye and index 1 the left in both arrays, and truth.eyes is read with the
  // same index, so the order must stay the same in all three.
  const FaceDetector::Eye* fastEyes[2] = {&fast.detector().rightEye, &fast.detector().leftEye};
  const FaceDetector::Eye* fullEyes[2] = {&face.rightEye, &face.leftEye};
  for (int n = 0; n < 2; ++n) {
    ASSERT_TRUE(fastEyes[n]->pupilLocated && fullEyes[n]->pupilLocated);
    EXPECT_LT(Distance(fastEyes[n]->pupil, fullEyes[n]->pupil), 1.0f) << n;
    EXPECT_LT(Distance(fastEyes[n]->pupil, cv::Point2f(truth.eyes[n])), 1.0f) << n;
  }
}

// ---- the steps on hand-made input ----

TEST(FaceDetectorSteps, EyeBoxFromTheSixLandmarksMustLieStrictlyInside) {
  FaceRig rig(1000, 1000);
  FaceDetector& face = *rig.face;
  // Capture switches the detector to the full-size texture; the preview one would be only 500
  // wide.
  face.Capture();
  // Rows of the texture run bottom-up; mark the box's lowest row to see it is the picture's first.
  face.texture->Fill({50, 50, 50, 255});
  FaceDetector::Eye eye;
  eye.points = {cv::Point2f(400.7f, 500.2f),
                {420.3f, 490.9f},
                {440.0f, 489.5f},
                {460.9f, 501.0f},
                {440.2f, 510.8f},
                {420.6f, 511.4f}};
  // The lowest picture row of the expected box is 479 + 42 - 1 = 520, which is texture row 1000 -
  // 1 - 520 = 479. Only this row is white, so finding it as row 0 of the eye picture shows that
  // the eye picture also runs bottom-up.
  for (int x = 390; x < 470; ++x) face.texture->SetPixel32(x, 1000 - 1 - (479 + 42 - 1), {255, 255, 255, 255});
  ASSERT_TRUE(face.GenerateEyesArea(eye));
  // The numbers fit landmarks cut to whole pixels with a margin of 10 on each side. Left is 400 -
  // 10 = 390 and right 460 + 10 = 470, so the width is 80; top is 489 - 10 = 479 and bottom 511 +
  // 10 = 521, so the height is 42.
  EXPECT_EQ(eye.x, 390);
  EXPECT_EQ(eye.y, 479);
  EXPECT_EQ(eye.width, 80);
  EXPECT_EQ(eye.height, 42);
  ASSERT_EQ(eye.mat.type(), CV_8UC1);
  EXPECT_EQ(eye.mat.at<uint8_t>(0, 5), 255);
  EXPECT_EQ(eye.mat.at<uint8_t>(1, 5), 50);

  struct Shift {
    const char* name;
    float dx, dy;
    bool accepted;
  };
  const Shift shifts[] = {
      {"x at 0", -390.0f, 0, false},  // x = 0
      {"x at 1", -389.0f, 0, true},
      {"y at 0", 0, -479.0f, false},              // y = 0
      {"right edge at width", 530.0f, 0, false},  // x + width = 1000
      {"right edge inside", 529.0f, 0, true},
      {"bottom edge at height", 0, 479.0f, false},  // y + height = 1000
  };
  for (const Shift& s : shifts) {
    SCOPED_TRACE(s.name);
    // Each case moves a fresh copy, so shifts do not add up. They are whole numbers, so the box
    // moves by exactly that much: 529 puts the right edge at 999, the last accepted place, and 530
    // puts it at 1000.
    FaceDetector::Eye moved = eye;
    for (cv::Point2f& p : moved.points) p += cv::Point2f(s.dx, s.dy);
    EXPECT_EQ(face.GenerateEyesArea(moved), s.accepted);
  }
  FaceDetector::Eye inverted = eye;
  // With the corners exchanged the left edge becomes 460 - 10 = 450 and the right one 400 + 10 =
  // 410, a width of -40.
  std::swap(inverted.points[0], inverted.points[3]);  // corners swapped: an empty box
  EXPECT_FALSE(face.GenerateEyesArea(inverted));
}

TEST(FaceDetectorSteps, RecommendsTheUpperMiddleRadiusAmongFoundCircles) {
  FaceRig rig(64, 64);
  struct Case {
    std::vector<float> sizes;
    int recommendation;  // -1: refused, old value kept
  };
  // The expected index is the middle of the found sizes in rising order, the upper one for an even
  // count. In the first case 12, 13, 14, 15 are found; position 4 / 2 = 2 holds 14, which is
  // candidate 2. Zero sizes do not take part.
  const Case cases[] = {
      {{0, 12, 14, 13, 0, 0, 15, 0, 0}, 2}, {{0, 0, 0, 0, 0, 0, 0, 0, 0}, -1},
      {{0, 0, 0, 0, 9, 0, 0, 0, 0}, 4},     {{5, 5, 5, 0, 0, 0, 0, 0, 0}, 1},  // equal sizes keep candidate order
      {{9, 8, 7, 6, 5, 4, 3, 2, 1}, 4},
  };
  for (const Case& c : cases) {
    FaceDetector::Eye eye;
    // No case expects 7, so reading it back means the refused call left the index alone.
    eye.recommendationIris = 7;
    for (int i = 0; i < 9; ++i) eye.iris[i].size = c.sizes[i];
    const bool ok = rig.face->DetermineIrisIntelligence(eye);
    EXPECT_EQ(ok, c.recommendation >= 0);
    EXPECT_EQ(eye.recommendationIris, c.recommendation >= 0 ? c.recommendation : 7);
  }
}

TEST(FaceDetectorSteps, CircleSearchCountsYUpwardAndHonoursBlurAndRange) {
  FaceRig rig(64, 64);
  FaceDetector& face = *rig.face;
  // A dark iris of radius 12 centred 14 rows above the box's lowest row (mat row 14).
  FaceDetector::Eye eye;
  // This picture stands for an eye picture whose rows already run bottom-up, so mat row 14 must
  // come back as y 14 without a flip.
  eye.mat = cv::Mat(48, 80, CV_8UC1, cv::Scalar(210));
  cv::circle(eye.mat, cv::Point(34, 14), 12, cv::Scalar(40), cv::FILLED);
  eye.houghCircleRadius = 12;
  face.houghCircleRange = 2;
  // An even size is raised to the next odd one, and the member itself is changed: 6 reads as 7
  // after the search.
  face.blurSize = 6;
  face.DetectIris(eye);
  EXPECT_EQ(face.blurSize, 7);
  ASSERT_TRUE(face.DetermineIrisIntelligence(eye));
  const FaceDetector::Iris& chosen = eye.iris[eye.recommendationIris];
  EXPECT_NEAR(chosen.point.x, 34.0f, 1.5f);
  EXPECT_NEAR(chosen.point.y, 14.0f, 1.5f);
  EXPECT_NEAR(chosen.size, 12.0f, 1.5f);
  // The two limits hold the window of the last search, which is centred 4 above the eye's radius
  // and widened by the range of 2: 14 to 18.
  EXPECT_EQ(face.houghCircleMinRadius, 12 + 4 - 2);
  EXPECT_EQ(face.houghCircleMaxRadius, 12 + 4 + 2);

  face.DetectIris(eye);
  EXPECT_EQ(face.blurSize, 7);
  // Both values pass through unchanged, even though 0 is even, and the circle is still found.
  for (int blur : {1, 0}) {
    face.blurSize = blur;
    face.DetectIris(eye);
    EXPECT_EQ(face.blurSize, blur);
    EXPECT_TRUE(face.DetermineIrisIntelligence(eye));
  }

  face.houghCircleRange = 0;
  face.DetectIris(eye);
  EXPECT_EQ(face.houghCircleMinRadius, face.houghCircleMaxRadius);

  // Windows at or below radius 0 find nothing instead of searching every radius.
  eye.houghCircleRadius = -10;
  // The range is still 0 here, so even the last window sits at -10 + 4 = -6. The empty pictures
  // checked afterwards also show that candidates from the earlier searches are cleared.
  face.DetectIris(eye);
  EXPECT_FALSE(face.DetermineIrisIntelligence(eye));
  for (const FaceDetector::Iris& iris : eye.iris) EXPECT_TRUE(iris.mat.empty());

  // Tuning values OpenCV refuses give no candidates instead of an exception.
  eye.houghCircleRadius = 12;
  face.houghCircleRange = 2;
  face.houghCircleParam1 = 0.0;
  face.DetectIris(eye);
  EXPECT_FALSE(face.DetermineIrisIntelligence(eye));
  // The usable value is put back so that the next search fails for its missing eye picture alone.
  face.houghCircleParam1 = 50.0;

  FaceDetector::Eye empty;  // no eye picture: no candidates, no crash
  face.DetectIris(empty);
  EXPECT_FALSE(face.DetermineIrisIntelligence(empty));
}

TEST(FaceDetectorSteps, SearchRadiusFollowsTheDistanceOfTheEyeCorners) {
  FaceRig rig(1000, 1000);
  FaceDetector& face = *rig.face;
  face.Capture();
  // Only the twelve eye landmarks are given real places; the others stay at the origin, because
  // the eye boxes and the radius do not need them.
  face.faceLandmarkPoints.assign(68, cv::Point2f(0, 0));
  for (int i = 0; i < 6; ++i) {
    const cv::Point2f offsets[6] = {{0, 0}, {20, -10}, {40, -11}, {60, 0}, {40, 10}, {20, 11}};
    face.faceLandmarkPoints[36 + i] = cv::Point2f(300, 500) + offsets[i];
    face.faceLandmarkPoints[42 + i] = cv::Point2f(600, 500) + offsets[i];
  }
  ASSERT_TRUE(face.OnDetect());
  // The corners are 300 px apart, so the radius is 300 * 0.015625 * 13 * 0.5 = 30.47, cut to 30.
  EXPECT_EQ(face.leftEye.houghCircleRadius, 30);
  EXPECT_EQ(face.rightEye.houghCircleRadius, 30);
  EXPECT_EQ(face.leftEye.points[3], cv::Point2f(660, 500));
  EXPECT_EQ(face.rightEye.points[0], cv::Point2f(300, 500));

  face.Preview();  // no derivation in preview
  face.SetHoughCircleRadius(17, false);
  // The eye boxes reach beyond x = 660, so a full-size texture is supplied in place of a preview
  // one. What counts is that the hand-set radius of 17 survives OnDetect.
  face.texture = platform::Texture::Create(1000, 1000);
  face.OnDetect();
  EXPECT_EQ(face.GetHoughCircleRadius(false), 17);
}

// ---- the dlib wrapper ----

TEST(FaceLandmarkDetector, RefusesUnusablePicturesAndFindsNoFaceOnBlankOnes) {
  FaceLandmarkDetector detector(FaceLandmarkDetector::ResolveModelPath(platform::Resources(), "sp_human_face_68.dat"));
  ASSERT_TRUE(detector.hasModel());
  cv::Mat grey;
  cv::cvtColor(Astronaut(), grey, cv::COLOR_RGBA2GRAY);
  cv::Mat rgb;
  cv::cvtColor(Astronaut(), rgb, cv::COLOR_RGBA2RGB);
  struct Case {
    const char* name;
    cv::Mat picture;
    int expected;
  };
  // Three outcomes are kept apart: a refusal code for an empty picture or an unsupported pixel
  // type, 0 for a picture that was searched without success, and 68 for a face. Grey, RGB and RGBA
  // pictures are all accepted, however small.
  const Case cases[] = {
      {"empty", cv::Mat(), FaceLandmarkDetector::kRefusedInput},
      {"float", cv::Mat(64, 64, CV_32FC1, cv::Scalar(0.5)), FaceLandmarkDetector::kRefusedInput},
      {"two channels", cv::Mat(64, 64, CV_8UC2, cv::Scalar(9, 9)), FaceLandmarkDetector::kRefusedInput},
      {"one pixel", cv::Mat(1, 1, CV_8UC4, cv::Scalar(1, 2, 3, 255)), 0},
      {"tiny", Uniform(3, 5, 128), 0},
      {"uniform grey", Uniform(640, 480, 128), 0},
      {"portrait grey", grey, 68},
      {"portrait rgb", rgb, 68},
  };
  // The vector starts with three stale points and is reused by every case, so a refused or
  // fruitless call has to empty it.
  std::vector<cv::Point2f> landmarks(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(detector.Detect(c.picture, landmarks), c.expected);
    EXPECT_EQ(landmarks.size(), c.expected > 0 ? 68u : 0u);
  }
}

TEST(FaceLandmarkDetector, WithoutAModelEveryPictureIsRefused) {
  FaceLandmarkDetector none("");
  EXPECT_FALSE(none.hasModel());
  std::vector<cv::Point2f> landmarks;
  EXPECT_EQ(none.Detect(Astronaut(), landmarks), FaceLandmarkDetector::kNoModel);
  // The file exists but holds no model. The constructor must survive the failed read and simply
  // report that it has none.
  FaceLandmarkDetector garbage(KESTRALON_TEST_DATA "/astronaut.png");  // not a model file
  EXPECT_FALSE(garbage.hasModel());
}

TEST(FaceLandmarkDetector, ModelIsFoundInTheAssetsThenByTheEnvironmentThenInstalled) {
  // The process id in the name keeps test programs running at the same time out of each other's
  // directory.
  const auto root = std::filesystem::temp_directory_path() / ("kestralon_face_assets_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  const auto named = root / "named.dat";
  std::ofstream(named) << "x";
  const char* saved = std::getenv(FaceLandmarkDetector::kModelEnvironmentVariable);
  // The value is copied because the pointer from getenv may no longer be valid once the
  // environment is changed. Later the pointer is only tested for null.
  const std::string savedValue = saved ? saved : "";

  platform::Resources assets(root);
  ::unsetenv(FaceLandmarkDetector::kModelEnvironmentVariable);
  EXPECT_EQ(FaceLandmarkDetector::ResolveModelPath(assets, "sp_human_face_68.dat"),
            FaceLandmarkDetector::kInstalledModelPath);
  ::setenv(FaceLandmarkDetector::kModelEnvironmentVariable, named.c_str(), 1);
  EXPECT_EQ(FaceLandmarkDetector::ResolveModelPath(assets, "sp_human_face_68.dat"), named.string());
  std::ofstream(root / "sp_human_face_68.dat") << "x";
  // The variable still names an existing file here, so this result shows that the assets come
  // first.
  EXPECT_EQ(FaceLandmarkDetector::ResolveModelPath(assets, "sp_human_face_68.dat"),
            (root / "sp_human_face_68.dat").string());
  ::setenv(FaceLandmarkDetector::kModelEnvironmentVariable, (root / "missing.dat").c_str(), 1);
  // Neither earlier place offers a file: nothing was made under this asset name, and the variable
  // names a file that does not exist. The installed path is what remains.
  EXPECT_EQ(FaceLandmarkDetector::ResolveModelPath(assets, "../escape.dat"), FaceLandmarkDetector::kInstalledModelPath);

  // Other tests in this process read the same variable, so it goes back to its former value or to
  // being unset. The checks above are EXPECTs, which do not leave the test on failure, so this
  // part is still reached.
  if (saved) {
    ::setenv(FaceLandmarkDetector::kModelEnvironmentVariable, savedValue.c_str(), 1);
  } else {
    ::unsetenv(FaceLandmarkDetector::kModelEnvironmentVariable);
  }
  std::filesystem::remove_all(root);
}
