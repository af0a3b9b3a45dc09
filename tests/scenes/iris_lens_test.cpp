// The contact-lens overlay of one eye: placed on the chosen iris candidate of the real portrait
// and sized to its diameter, the tracker and lens looks (opacity, eye mask), the candidate
// index limits and the jig-mode eye point from the eye search zone.
#include <gtest/gtest.h>

#include <cmath>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/render_texture.h"
#include "platform/render/screen.h"
#include "platform/runtime/headless_host.h"
#include "platform/runtime/scene_object.h"
#include "scenes/face/face_detector.h"
#include "scenes/face/mask_camera.h"
#include "scenes/flow/iris_detector.h"
#include "scenes/lens_overlay/iris_lens.h"

namespace {

using platform::Vec3;

const cv::Mat& Astronaut() {
  static const cv::Mat rgba = [] {
    cv::Mat bgr = cv::imread(KESTRALON_TEST_DATA "/astronaut.png", cv::IMREAD_COLOR);
    cv::Mat out;
    if (!bgr.empty()) cv::cvtColor(bgr, out, cv::COLOR_BGR2RGBA);
    return out;
  }();
  return rgba;
}

// A 512 x 512 screen; the face camera shows one world unit per pixel, so a picture pixel (x, y)
// has the overlay point (x - 256, 256 - y). Both overlays sit under the controller.
struct LensRig {
  platform::HeadlessHost host;
  IrisDetector* controller = nullptr;
  FaceDetector* face = nullptr;
  EyeMask* mask = nullptr;
  IrisLens* lens[2] = {nullptr, nullptr};  // 0 left, 1 right
  platform::TexturePtr tracker = platform::Texture::Create(4, 4);
  platform::TexturePtr white = platform::Texture::Create(4, 4);

  LensRig() {
    platform::Screen::SetResolution(512, 512);
    auto& rt = host.runtime();
    platform::SceneObject* main = rt.CreateObject("Main Camera");
    main->SetTag("MainCamera");
    main->AddComponent<platform::Camera>()->orthographicSize = 256;
    controller = main->AddComponent<IrisDetector>();
    controller->previewInitialized = true;
    controller->cameraHeight = 512;
    platform::SceneObject* faceCamera = rt.CreateObject("FaceCamera");
    faceCamera->AddComponent<platform::Camera>()->orthographicSize = 256;
    face = faceCamera->AddComponent<FaceDetector>();
    platform::SceneObject* maskObject = rt.CreateObject("EyeMask");
    maskObject->AddComponent<platform::Camera>();
    mask = maskObject->AddComponent<EyeMask>();
    for (int i = 0; i < 2; ++i) {
      platform::SceneObject* o = rt.CreateObject(i == 0 ? "LeftLens" : "RightLens");
      o->SetLocalPosition({0, 0, -5});
      platform::SceneObject* quad = rt.CreateObject("Lens", o);
      quad->AddComponent<platform::MeshRenderer>();
      lens[i] = o->AddComponent<IrisLens>();
      lens[i]->left = i == 0;
      lens[i]->irisDetector = controller;
      lens[i]->faceDetector = face;
      lens[i]->trLens = quad;
      lens[i]->txTracker = tracker;
      lens[i]->txWhite = white;
      lens[i]->eyeMask = mask;
    }
    controller->leftIrisLens = lens[0];
    controller->rightIrisLens = lens[1];
    host.RunFrames(1);
    face->Initialize();
    mask->Initialize();
  }
  // Runs the real face and iris analysis on the portrait.
  bool Analyse() {
    face->Capture();
    for (int step = 0; step < 2; ++step) {
      auto source = platform::RenderTexture::Create(512, 512);
      source->CopyFromMat(Astronaut(), true);
      auto destination = platform::RenderTexture::Create(512, 512);
      face->OnRenderImage(*source, *destination);
    }
    return face->faceDetected && face->requestIrisDetection;
  }
  static Vec3 Expected(const FaceDetector::Eye& e, const FaceDetector::Iris& c) {
    return {e.x + c.point.x - 256, 256 - (e.y + e.height - c.point.y), -5};
  }
  Vec3 Pos(int i) const { return lens[i]->sceneObject().localPosition(); }
  Vec3 QuadScale(int i) const { return lens[i]->trLens->transform().localScale; }
};

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(IrisLens, SitsOnTheRecommendedIrisOfThePortraitWithItsDiameter) {
  ASSERT_FALSE(Astronaut().empty());
  LensRig rig;
  ASSERT_TRUE(rig.Analyse());
  EXPECT_EQ(rig.lens[0]->irisIndex, 4);
  const FaceDetector::Eye* eyes[2] = {&rig.face->leftEye, &rig.face->rightEye};
  for (int i = 0; i < 2; ++i) {
    rig.lens[i]->SetIrisIndex(eyes[i]->recommendationIris);
    rig.lens[i]->SetLensTracker();
  }
  rig.host.RunFrames(1);
  // Pupils measured by hand on the portrait: (246, 103) left, (204, 101) right.
  const Vec3 pupils[2] = {{246 - 256, 256 - 103, -5}, {204 - 256, 256 - 101, -5}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const FaceDetector::Iris& c = eyes[i]->iris[eyes[i]->recommendationIris];
    ASSERT_GT(c.size, 0);
    ExpectNear(rig.Pos(i), LensRig::Expected(*eyes[i], c));
    EXPECT_LT(std::hypot(rig.Pos(i).x - pupils[i].x, rig.Pos(i).y - pupils[i].y), 5.0f);
    ExpectNear(rig.QuadScale(i), {2 * c.size, 2 * c.size, 1});  // 1 unit per picture pixel
    ExpectNear(rig.lens[i]->sceneObject().transform().localScale, {1, 1, 1});
    platform::Material* m = rig.lens[i]->LensMaterial();
    EXPECT_EQ(m->GetTexture("_ContactLens"), rig.tracker);
    EXPECT_EQ(m->GetTexture("_EyeMask"), rig.white);
    EXPECT_EQ(m->GetColor("_Color"), (platform::Color{0, 1, 0, 128 / 255.f}));
  }
}

TEST(IrisLens, LensLookTakesTheChosenOpacityAndTheEyeMaskOnTheNextFrame) {
  ASSERT_FALSE(Astronaut().empty());
  LensRig rig;
  ASSERT_TRUE(rig.Analyse());
  rig.host.RunFrames(1);
  const Vec3 quad = rig.QuadScale(0);
  auto lensPicture = platform::Texture::Create(8, 8);
  rig.controller->SetLensOpacity(50);  // night lens
  rig.controller->SetLensTexture(lensPicture);
  platform::Material* m = rig.lens[0]->LensMaterial();
  EXPECT_FALSE(rig.lens[0]->trackMode);
  EXPECT_EQ(m->GetTexture("_ContactLens"), lensPicture);
  EXPECT_EQ(m->GetColor("_Color"), (platform::Color{1, 1, 1, 50 / 255.f}));
  EXPECT_EQ(m->GetTexture("_EyeMask"), nullptr) << "the mask follows on the next frame";
  rig.host.RunFrames(1);
  EXPECT_EQ(m->GetTexture("_EyeMask"), rig.mask->renderTexture);
  ExpectNear(rig.lens[0]->sceneObject().transform().localScale, {1.05f, 1.05f, 1});
  ExpectNear(rig.QuadScale(0), quad);  // the quad keeps the candidate diameter
  rig.lens[0]->SetLensTracker();
  rig.host.RunFrames(1);
  EXPECT_EQ(m->GetTexture("_ContactLens"), rig.tracker);
  EXPECT_EQ(m->GetTexture("_EyeMask"), rig.white);
  ExpectNear(rig.lens[0]->sceneObject().transform().localScale, {1, 1, 1});
}

TEST(IrisLens, IndicesOutsideTheNineCandidatesChangeNothing) {
  LensRig rig;
  for (int index : {-1, 9, 100}) {
    rig.lens[0]->SetIrisIndex(index);
    EXPECT_EQ(rig.lens[0]->irisIndex, 4) << index;
  }
  rig.lens[0]->SetIrisIndex(8);
  EXPECT_EQ(rig.lens[0]->irisIndex, 8);
}

// Hand-made eye records on a 512 x 512 working picture (no analysis).
struct ZoneRig : LensRig {
  ZoneRig() {
    face->texture = platform::Texture::Create(512, 512);
    FaceDetector::Eye& e = face->leftEye;
    e = FaceDetector::Eye{};
    e.x = 200;
    e.y = 100;
    e.width = 60;
    e.height = 20;
    // Centres (x from the box's left, y up from its lowest row); the rest have no circle.
    e.iris[0] = {{10, 10}, 4, {}, false};  // overlay (-46, 146)
    e.iris[1] = {{30, 12}, 5, {}, false};  // overlay (-26, 148)
    e.iris[2] = {{50, 8}, 6, {}, false};   // overlay (-6, 144)
  }
};

TEST(IrisLens, JigEyePointIsTheLocatedPupilWhenItLiesInsideTheZone) {
  struct Case {
    const char* name;
    bool located;
    float left, top, right, bottom;
    Vec3 expected;
  };
  // The pupil at picture (230, 108) is overlay (-26, 148); candidates 0 and 1 lie in the first
  // zone too but no longer decide the point.
  const Case cases[] = {
      {"pupil inside", true, -50, 150, -20, 140, {-26, 148, 0}},
      {"pupil on the edges", true, -26, 148, 0, 140, {-26, 148, 0}},
      {"pupil outside", true, -60, 140, -56, 130, {7, 8, 0}},
      {"no pupil located", false, -50, 150, -20, 140, {7, 8, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZoneRig rig;
    rig.face->leftEye.pupil = {230, 108};
    rig.face->leftEye.pupilLocated = c.located;
    rig.lens[0]->jigMode = true;
    rig.lens[0]->SetLensSafeZone(c.left, c.top, c.right, c.bottom, 7, 8);
    ExpectNear(rig.lens[0]->vtEyePoint, c.expected);
    ExpectNear(rig.lens[0]->vtSafeZoneLT, {c.left, c.top, 1});
    ExpectNear(rig.lens[0]->vtSafeZoneRB, {c.right, c.bottom, 0});
    rig.lens[0]->SetLensSize(50);
    rig.lens[0]->SetLens(nullptr, platform::Color::White());
    rig.host.RunFrames(1);
    // Jig mode: at the eye point, the quad at the lens size; the object is not scaled again, so
    // the lens look is drawn at the lens size, not at its square.
    ExpectNear(rig.Pos(0), {c.expected.x, c.expected.y, -5});
    ExpectNear(rig.QuadScale(0), {50, 50, 1});
    ExpectNear(rig.lens[0]->sceneObject().transform().localScale, {1, 1, 1});
  }
}

TEST(IrisLens, ZoneAndPupilShareTheFrameOfAnOffsetParent) {
  // The jig scene lays its eye markers out 100 units up: their parent sits 100 units down.
  ZoneRig rig;
  rig.face->leftEye.pupil = {230, 108};
  rig.face->leftEye.pupilLocated = true;
  platform::SceneObject* markers = rig.host.runtime().CreateObject("ResultMarkers");
  markers->SetLocalPosition({0, -100, 0});
  rig.lens[0]->sceneObject().SetParent(markers, false);
  rig.lens[0]->jigMode = true;
  rig.lens[0]->SetLensSafeZone(-50, 250, -20, 240, 7, 8);  // the pupil, 100 up
  ExpectNear(rig.lens[0]->vtEyePoint, {-26, 248, 0});
  rig.host.RunFrames(1);
  ExpectNear(rig.lens[0]->sceneObject().worldPosition(), {-26, 148, -5});
}

TEST(IrisLens, ACandidateWithoutACircleGivesNoSizeAtTheBoxCorner) {
  ZoneRig rig;
  rig.lens[0]->SetIrisIndex(5);
  rig.host.RunFrames(1);
  ExpectNear(rig.Pos(0), {200 - 256, 256 - 120, -5});
  ExpectNear(rig.QuadScale(0), {0, 0, 1});
  rig.lens[0]->SetIrisIndex(2);
  rig.host.RunFrames(1);
  ExpectNear(rig.Pos(0), {-6, 144, -5});
  ExpectNear(rig.QuadScale(0), {12, 12, 1});
}

TEST(IrisLens, NothingMovesBeforeThePreviewIsInitialised) {
  ZoneRig rig;
  rig.controller->previewInitialized = false;
  rig.host.RunFrames(2);
  ExpectNear(rig.Pos(0), {0, 0, -5});
}

TEST(IrisLens, JigLensShowsOnlyOnceThisCapturesEyePointIsSettled) {
  ZoneRig rig;
  IrisLens& lens = *rig.lens[0];
  lens.jigMode = true;
  rig.host.RunFrames(1);
  EXPECT_FALSE(lens.trLens->activeSelf()) << "no eye point yet: not on a stale one";
  lens.SetLensSafeZone(-50, 150, -20, 140, 7, 8);
  rig.host.RunFrames(1);
  EXPECT_TRUE(lens.trLens->activeSelf());
  // A retake hides the overlay; shown again for the next capture, it waits for that one's point.
  lens.sceneObject().SetActive(false);
  lens.sceneObject().SetActive(true);
  rig.host.RunFrames(1);
  EXPECT_FALSE(lens.trLens->activeSelf());
  lens.SetLensSafeZone(-50, 150, -20, 140, 7, 8);
  rig.host.RunFrames(1);
  EXPECT_TRUE(lens.trLens->activeSelf());
}

}  // namespace
