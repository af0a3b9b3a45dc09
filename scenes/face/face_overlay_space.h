// Overlay space of the face shapes: a point of FaceDetector::texture (pixels, y from the top) is
// scaled to screen units, mapped by the face camera's orthographic screen-to-world mapping, and
// drawn with its world y negated. The shape step turns a shape's points into offsets from its
// centre in that orientation. Used by the landmark overlays and eye markers.
#pragma once

#include <opencv2/core.hpp>
#include <span>

#include "platform/runtime/transform.h"

class FaceDetector;

// The picture point in screen units: x × screen width / picture width, y × screen height /
// picture height (y still from the top); z 0. (0, 0, 0) without a working picture.
platform::Vec3 FacePointToScreen(const FaceDetector& faceDetector, cv::Point2f picturePoint);
// The world point of a screen point through the face camera; the point itself without a camera.
platform::Vec3 FaceScreenToWorld(const FaceDetector& faceDetector, platform::Vec3 screenPoint);
// Shape step: maps `centreScreen` to the world point c, replaces each screen point w' (world w)
// by (w.x − c.x, −(w.y − c.y), 0), and returns c.
platform::Vec3 FaceShapeStep(const FaceDetector& faceDetector, std::span<platform::Vec3> points,
                             platform::Vec3 centreScreen);
