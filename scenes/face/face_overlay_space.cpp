/*
 * Carries points of the detector's picture to screen units and on to world points, and turns a
 * shape's points into offsets from its centre.
 */
#include "scenes/face/face_overlay_space.h"

#include "platform/render/screen.h"
#include "scenes/face/face_detector.h"

platform::Vec3 FacePointToScreen(const FaceDetector& faceDetector, cv::Point2f picturePoint) {
  const platform::Texture* picture = faceDetector.texture.get();
  // This also keeps the divisions below from a zero width or height.
  if (picture == nullptr || picture->width() < 1 || picture->height() < 1) return {};
  return {picturePoint.x * static_cast<float>(platform::Screen::width()) / static_cast<float>(picture->width()),
          picturePoint.y * static_cast<float>(platform::Screen::height()) / static_cast<float>(picture->height()),
          0.0f};
}

platform::Vec3 FaceScreenToWorld(const FaceDetector& faceDetector, platform::Vec3 screenPoint) {
  if (faceDetector.camera == nullptr || faceDetector.camera->IsDestroyed()) return screenPoint;
  return faceDetector.camera->ScreenToWorldPoint(screenPoint);
}

platform::Vec3 FaceShapeStep(const FaceDetector& faceDetector, std::span<platform::Vec3> points,
                             platform::Vec3 centreScreen) {
  const platform::Vec3 c = FaceScreenToWorld(faceDetector, centreScreen);
  for (platform::Vec3& point : points) {
    const platform::Vec3 w = FaceScreenToWorld(faceDetector, point);
    // Overwritten in place, so the span must hold screen points on entry and be refilled before
    // the next call. With c = (10, 20), w = (13, 26) becomes (3, -6, 0).
    point = {w.x - c.x, -(w.y - c.y), 0.0f};
  }
  return c;
}
