// The landmark shapes of the face overlay, rebuilt after each frame's updates while the face
// detector has a face: a filled fan over each eye (EyePrimitive), a line over each eyebrow
// (EyebrowPrimitive), a line along the jaw (FaceContourPrimitive) and a filled fan over the lips
// (MousePrimitive). FaceLandmark places the two eye fans. Points are offsets from each shape's
// centre in overlay space (face_overlay_space.h); the shapes keep their last geometry while no
// face is detected. Materials, layers and which mask camera sees them are scene settings.
#pragma once

#include <array>

#include "platform/render/line_renderer.h"
#include "platform/render/mesh.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/transform.h"
#include "scenes/face/face_detector.h"

class EyePrimitive : public platform::Component {
 public:
  platform::Ref<FaceDetector> faceDetector;  // the scene's, found at start
  std::array<platform::Vec3, 6> points{};    // offsets of landmarks base..base+5 from `origin`
  bool left = false;                         // true: landmarks 42..47, false: 36..41
  platform::Vec3 origin{};                   // world point of the eye centre

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<EyePrimitive>(*this); }

 protected:
  // Builds the seven-vertex fan as this object's shared mesh (a MeshFilter is added if missing).
  void Start() override;
  void LateUpdate() override;

 private:
  platform::MeshPtr mesh_;
};

class EyebrowPrimitive : public platform::Component {
 public:
  platform::Ref<FaceDetector> faceDetector;
  platform::Ref<platform::LineRenderer> lineRenderer;  // this object's, found at start
  std::array<platform::Vec3, 5> points{};
  bool left = false;            // true: landmarks 22..26, false: 17..21
  float dropDowmRatio = 0.25f;  // drop of the line below the brow, × brow width

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<EyebrowPrimitive>(*this); }

 protected:
  void Start() override;
  void LateUpdate() override;
};

class FaceContourPrimitive : public platform::Component {
 public:
  platform::Ref<FaceDetector> faceDetector;
  platform::Ref<platform::LineRenderer> lineRenderer;
  std::array<platform::Vec3, 17> points{};  // landmarks 0..16

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<FaceContourPrimitive>(*this); }

 protected:
  void Start() override;
  void LateUpdate() override;
};

class FaceLandmark;

class MousePrimitive : public platform::Component {
 public:
  platform::Ref<FaceLandmark> faceLandmark;  // found among the parent objects at start
  std::array<platform::Vec3, 12> points{};   // landmarks 48..59

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<MousePrimitive>(*this); }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  platform::MeshPtr mesh_;
};

class FaceLandmark : public platform::Component {
 public:
  platform::Ref<FaceDetector> faceDetector;
  platform::Ref<EyePrimitive> leftEyePrimitive, rightEyePrimitive;  // scene

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<FaceLandmark>(*this); }

 protected:
  void Start() override;
  // Places both eye fans at their eye centres (overlay orientation), z kept.
  void LateUpdate() override;
};
