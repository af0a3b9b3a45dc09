/*
 * Turns the detector's landmarks into overlay shapes each frame: filled fans for eyes and mouth,
 * lines for brows and face contour. Each LateUpdate converts its landmark range to screen points,
 * derives a centre, and passes both through FaceShapeStep. The returned centre, with y negated,
 * becomes the object's local position; an eye only stores it, and FaceLandmark moves the eye's
 * object. Without a detected face the shapes stay as they last were.
 */
#include "scenes/face/face_landmark_primitives.h"

#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "scenes/face/face_overlay_space.h"

namespace {

// The detector when it has a face with at least `minimum` + 1 landmarks.
const FaceDetector* DetectedFace(const platform::Ref<FaceDetector>& detector, size_t minimum) {
  const FaceDetector* face = detector.get();
  // The strict test makes index `minimum` itself readable, so callers pass at least their highest
  // index: 60 covers the mouth's 59, 27 the brow's 26.
  if (face == nullptr || !face->faceDetected || face->faceLandmarkPoints.size() <= minimum) return nullptr;
  return face;
}

// Filter and caller hold the same new mesh, so vertices written later reach the filter without
// reassigning it.
platform::MeshPtr SharedMeshOf(platform::Component& component) {
  platform::MeshFilter* filter = component.GetComponent<platform::MeshFilter>();
  if (filter == nullptr) filter = component.sceneObject().AddComponent<platform::MeshFilter>();
  auto mesh = std::make_shared<platform::Mesh>();
  filter->sharedMesh = mesh;
  return mesh;
}

void PlaceAt(platform::SceneObject& object, float x, float y) {
  object.SetLocalPosition({x, y, object.localPosition().z});
}

template <size_t N>
void SetLine(const platform::Ref<platform::LineRenderer>& line, const std::array<platform::Vec3, N>& points) {
  platform::LineRenderer* renderer = line.get();
  if (renderer == nullptr) return;
  renderer->SetPositions(std::vector<platform::Vec3>(points.begin(), points.end()));
}

}  // namespace

void EyePrimitive::Start() {
  faceDetector = runtime().FindComponent<FaceDetector>();
  mesh_ = SharedMeshOf(*this);
  // Vertex 0 is the hub, 1 to 6 the rim. LateUpdate replaces these positions but must keep their
  // count and order, because the triangles stay fixed.
  mesh_->vertices = {{0, 0, 0}, {-50, 0, 0}, {-25, 25, 0}, {25, 25, 0}, {50, 0, 0}, {25, -25, 0}, {-25, -25, 0}};
  mesh_->uv.assign(7, platform::Vec2{0, 0});
  mesh_->triangles = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 1};
  mesh_->RecalculateBounds();
  mesh_->RecalculateNormals();
}

void EyePrimitive::LateUpdate() {
  const FaceDetector* face = DetectedFace(faceDetector, 60);
  if (face == nullptr) return;
  const int base = left ? 42 : 36;
  for (int i = 0; i < 6; ++i) points[i] = FacePointToScreen(*face, face->faceLandmarkPoints[base + i]);
  // Midway between the eye corners in x and between the mean lid heights in y: upper lids at 10
  // and 12, lower at 20 and 22 give 16.
  const platform::Vec3 centre{(points[0].x + points[3].x) / 2,
                              ((points[4].y + points[5].y) / 2 + (points[1].y + points[2].y) / 2) / 2, 0};
  origin = FaceShapeStep(*face, points, centre);
  if (mesh_) {
    mesh_->vertices.assign(1, platform::Vec3{0, 0, 0});
    mesh_->vertices.insert(mesh_->vertices.end(), points.begin(), points.end());
  }
}

void EyebrowPrimitive::Start() {
  faceDetector = runtime().FindComponent<FaceDetector>();
  lineRenderer = GetComponent<platform::LineRenderer>();
}

void EyebrowPrimitive::LateUpdate() {
  const FaceDetector* face = DetectedFace(faceDetector, 27);
  if (face == nullptr) return;
  const int base = left ? 22 : 17;
  for (int i = 0; i < 5; ++i) points[i] = FacePointToScreen(*face, face->faceLandmarkPoints[base + i]);
  const platform::Vec3 centre{(points[0].x + points[4].x) / 2, (points[0].y + points[4].y) / 2, 0};
  // A brow 80 wide with ratio 0.1 gives 8, so a centre y of 100 places the object at -108 instead
  // of -100.
  const float drop = (points[4].x - points[0].x) * dropDowmRatio;  // screen units, before the step
  const platform::Vec3 c = FaceShapeStep(*face, points, centre);
  PlaceAt(sceneObject(), c.x, -(c.y + drop));
  SetLine(lineRenderer, points);
}

void FaceContourPrimitive::Start() {
  faceDetector = runtime().FindComponent<FaceDetector>();
  lineRenderer = GetComponent<platform::LineRenderer>();
}

void FaceContourPrimitive::LateUpdate() {
  const FaceDetector* face = DetectedFace(faceDetector, 17);
  if (face == nullptr) return;
  for (int i = 0; i < 17; ++i) points[i] = FacePointToScreen(*face, face->faceLandmarkPoints[i]);
  const platform::Vec3 centre{(points[0].x + points[16].x) / 2, (points[0].y + points[16].y) / 2, 0};
  const platform::Vec3 c = FaceShapeStep(*face, points, centre);
  PlaceAt(sceneObject(), c.x, -c.y);
  SetLine(lineRenderer, points);
}

void MousePrimitive::Start() {
  faceLandmark = sceneObject().GetComponentInParent<FaceLandmark>();
  mesh_ = SharedMeshOf(*this);
  mesh_->vertices.assign(13, platform::Vec3{0, 0, 0});
  mesh_->uv.assign(13, platform::Vec2{0, 0});
  mesh_->triangles.clear();
  // The last triangle wraps round to {0, 12, 1} and closes the outline.
  for (int i = 1; i <= 12; ++i) {
    mesh_->triangles.insert(mesh_->triangles.end(), {0, i, i == 12 ? 1 : i + 1});
  }
  mesh_->RecalculateBounds();
  mesh_->RecalculateNormals();
}

void MousePrimitive::LateUpdate() {
  const FaceLandmark* landmark = faceLandmark.get();
  if (landmark == nullptr) return;
  // Read through the parent every frame, so the parent's Start may run after this one's.
  const FaceDetector* face = DetectedFace(landmark->faceDetector, 60);
  if (face == nullptr) return;
  for (int i = 0; i < 12; ++i) points[i] = FacePointToScreen(*face, face->faceLandmarkPoints[48 + i]);
  const platform::Vec3 centre{(points[3].x + points[9].x) / 2, (points[3].y + points[9].y) / 2, 0};
  const platform::Vec3 c = FaceShapeStep(*face, points, centre);
  PlaceAt(sceneObject(), c.x, -c.y);
  if (mesh_) {
    mesh_->vertices.assign(1, platform::Vec3{0, 0, 0});
    mesh_->vertices.insert(mesh_->vertices.end(), points.begin(), points.end());
  }
}

void FaceLandmark::Start() {
  faceDetector = runtime().FindComponent<FaceDetector>();
}

void FaceLandmark::LateUpdate() {
  const FaceDetector* face = faceDetector.get();
  if (face == nullptr || !face->faceDetected) return;
  // Uses the origin each eye's LateUpdate stored; if this runs before it, the eye is placed by its
  // previous origin.
  for (const auto& primitive : {leftEyePrimitive, rightEyePrimitive}) {
    if (EyePrimitive* eye = primitive.get()) PlaceAt(eye->sceneObject(), eye->origin.x, -eye->origin.y);
  }
}
