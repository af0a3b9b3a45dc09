// Landmark overlays on hand-made landmarks: the picture-to-overlay mapping through the face
// camera, each shape's centre, offsets and placement, the eye marker's drop and bound points,
// and that shapes keep their geometry while no face (or a short landmark list) is present.

#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/screen.h"
#include "platform/runtime/headless_host.h"
#include "platform/runtime/scene_object.h"
#include "scenes/face/eye.h"
#include "scenes/face/face_detector.h"
#include "scenes/face/face_landmark_primitives.h"
#include "scenes/face/face_overlay_space.h"

namespace {

// Screen 1080 x 1920, picture 540 x 960 (screen units = 2 × picture pixels), face camera at the
// origin with one world unit per screen pixel: world = (sx − 540, sy − 960).
class OverlayRig {
 public:
  OverlayRig() {
    platform::Screen::SetResolution(1080, 1920);
    platform::SceneObject* cameraObject = host.runtime().CreateObject("FaceCamera");
    cameraObject->AddComponent<platform::Camera>()->orthographicSize = 960.0f;
    face = cameraObject->AddComponent<FaceDetector>();
    face->Initialize();
    face->texture = platform::Texture::Create(540, 960);
    face->faceLandmarkPoints.resize(68);
    for (int i = 0; i < 68; ++i) face->faceLandmarkPoints[i] = cv::Point2f(10.0f + 5 * i, 300.0f + (i % 7));
    // Right eye 36..41 around picture (100, 200), left eye 42..47 around (200, 200).
    const cv::Point2f eye[6] = {{-20, 0}, {-10, -8}, {10, -8}, {20, 0}, {10, 8}, {-10, 8}};
    for (int i = 0; i < 6; ++i) {
      face->faceLandmarkPoints[36 + i] = cv::Point2f(100, 200) + eye[i];
      face->faceLandmarkPoints[42 + i] = cv::Point2f(200, 200) + eye[i];
    }
    face->faceDetected = true;
  }

  template <class T>
  T* Add(const char* name, platform::SceneObject* parent = nullptr) {
    return host.runtime().CreateObject(name, parent)->AddComponent<T>();
  }

  platform::HeadlessHost host;
  FaceDetector* face = nullptr;
};

void ExpectVec(platform::Vec3 actual, float x, float y, float z = 0.0f) {
  EXPECT_NEAR(actual.x, x, 1e-3f);
  EXPECT_NEAR(actual.y, y, 1e-3f);
  EXPECT_NEAR(actual.z, z, 1e-3f);
}

}  // namespace

TEST(FaceOverlaySpace, PicturePointsScaleToScreenAndMapThroughTheFaceCamera) {
  OverlayRig rig;
  ExpectVec(FacePointToScreen(*rig.face, {100, 200}), 200, 400);
  ExpectVec(FaceScreenToWorld(*rig.face, {200, 400, 0}), -340, -560);
  platform::Vec3 points[2] = {{200, 400, 0}, {260, 380, 0}};
  const platform::Vec3 c = FaceShapeStep(*rig.face, points, {240, 400, 0});
  ExpectVec(c, -300, -560);
  ExpectVec(points[0], -40, 0);
  ExpectVec(points[1], 20, 20);  // 20 above in screen units is +20 in overlay orientation
}

TEST(FaceLandmarkOverlay, EyeFansFollowTheirEyesAndTheMarkerSitsBelowTheCentre) {
  OverlayRig rig;
  auto* landmark = rig.Add<FaceLandmark>("FaceLandmark");
  auto* rightFan = rig.Add<EyePrimitive>("RightEyeFan", &landmark->sceneObject());
  auto* leftFan = rig.Add<EyePrimitive>("LeftEyeFan", &landmark->sceneObject());
  landmark->leftEyePrimitive = leftFan;
  landmark->rightEyePrimitive = rightFan;
  auto* marker = rig.Add<Eye>("LeftEye");
  marker->left = true;
  marker->primitive = leftFan;
  marker->optimizeScale = {1.2f, 1.44f};
  marker->boundPoints = rig.host.runtime().CreateObject("BoundPoints", &marker->sceneObject());
  for (int i = 0; i < 6; ++i) {
    marker->eyePoints[i] = rig.host.runtime().CreateObject("P" + std::to_string(i), marker->boundPoints.get());
  }
  leftFan->sceneObject().SetLocalPosition({0, 0, -3});

  rig.host.RunFrames(2);  // start, then one frame with the previous frame's offsets in the marker
  EXPECT_TRUE(leftFan->left);
  EXPECT_FALSE(rightFan->left);
  // Left eye: screen centre (400, 400) → world (−140, −560); offsets in overlay orientation.
  ExpectVec(leftFan->origin, -140, -560);
  ExpectVec(leftFan->points[0], -40, 0);
  ExpectVec(leftFan->points[1], -20, 16);
  ExpectVec(leftFan->points[4], 20, -16);
  ExpectVec(rightFan->origin, -340, -560);
  ExpectVec(leftFan->sceneObject().localPosition(), -140, 560, -3);
  ExpectVec(rightFan->sceneObject().localPosition(), -340, 560);
  const platform::MeshPtr fan = leftFan->GetComponent<platform::MeshFilter>()->sharedMesh;
  ASSERT_TRUE(fan);
  ASSERT_EQ(fan->vertices.size(), 7u);
  ExpectVec(fan->vertices[0], 0, 0);
  ExpectVec(fan->vertices[4], 40, 0);
  EXPECT_EQ(fan->triangles, (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 1}));

  // Marker: eye width 80 overlay units, dropped by 0.05 of it.
  ExpectVec(marker->sceneObject().localPosition(), -140, -(80 * 0.05f - 560));
  ExpectVec(leftFan->sceneObject().transform().localScale, 1.2f, 1.44f, 1.0f);
  ExpectVec(marker->eyePoints[5]->localPosition(), -20, -16);
  marker->HideBoundPoints();
  EXPECT_FALSE(marker->boundPoints->activeSelf());
  marker->ShowBoundPoints();
  EXPECT_TRUE(marker->boundPoints->activeSelf());

  // Without a face, or with a short landmark list, the fans keep their geometry.
  for (size_t count : {68u, 60u}) {
    SCOPED_TRACE(count);
    for (int i = 0; i < 6; ++i) rig.face->faceLandmarkPoints[42 + i].x += 50;
    rig.face->faceDetected = count != 68;
    rig.face->faceLandmarkPoints.resize(count);
    rig.host.RunFrames(1);
    ExpectVec(leftFan->origin, -140, -560);
    rig.face->faceLandmarkPoints.resize(68);
  }
}

TEST(FaceLandmarkOverlay, BrowJawAndLipsAreCentredAndPlaced) {
  OverlayRig rig;
  auto& points = rig.face->faceLandmarkPoints;
  for (int i = 0; i < 5; ++i) points[22 + i] = cv::Point2f(180.0f + 10 * i, 170.0f - (i == 2 ? 5 : 0));
  for (int i = 0; i < 12; ++i) points[48 + i] = cv::Point2f(150.0f + (i < 7 ? 5 * i : 5 * (12 - i)), i < 7 ? 300 : 310);
  points[51] = {165, 295};
  points[57] = {165, 315};
  auto* brow = rig.Add<EyebrowPrimitive>("LeftBrow");
  brow->left = true;
  auto* browLine = brow->sceneObject().AddComponent<platform::LineRenderer>();
  auto* jaw = rig.Add<FaceContourPrimitive>("Jaw");
  auto* jawLine = jaw->sceneObject().AddComponent<platform::LineRenderer>();
  auto* landmark = rig.Add<FaceLandmark>("FaceLandmark");
  auto* lips = rig.Add<MousePrimitive>("Lips", &landmark->sceneObject());
  rig.host.RunFrames(1);

  // Brow: screen 360..440 at y 340 → centre world (−140, −620), dropped by 80 × 0.25.
  ExpectVec(brow->sceneObject().localPosition(), -140, -(-620 + 20));
  ASSERT_EQ(browLine->positionCount(), 5);
  ExpectVec(browLine->GetPosition(0), -40, 0);
  ExpectVec(browLine->GetPosition(2), 0, 10);

  // Jaw: landmarks 0 and 16 at picture (10, 300) and (90, 302) → screen (20, 600), (180, 604).
  ExpectVec(jaw->sceneObject().localPosition(), 100 - 540, -(602 - 960));
  ASSERT_EQ(jawLine->positionCount(), 17);
  ExpectVec(jawLine->GetPosition(0), -80, 2);

  // Lips: centre between landmarks 51 and 57, screen (330, 610).
  ExpectVec(lips->sceneObject().localPosition(), 330 - 540, -(610 - 960));
  const platform::MeshPtr fan = lips->GetComponent<platform::MeshFilter>()->sharedMesh;
  ASSERT_EQ(fan->vertices.size(), 13u);
  ExpectVec(fan->vertices[4], 0, 20);  // landmark 51, 10 picture pixels above the centre
  ASSERT_EQ(fan->triangles.size(), 36u);
  EXPECT_EQ(std::vector<int>(fan->triangles.end() - 3, fan->triangles.end()), (std::vector<int>{0, 12, 1}));
}
