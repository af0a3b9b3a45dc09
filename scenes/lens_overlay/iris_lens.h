#pragma once
// The contact-lens overlay of one eye of the captured picture: a lens quad (child `trLens`) with
// two looks. The tracker look (tracker picture tinted green) is the eye marker that the operator
// checks and the result screens measure; the lens look shows a catalog lens picture, white with
// the chosen opacity and masked by the eye shape. Each measuring scene holds one per eye. In iris
// mode it sits on the chosen iris candidate of the face analysis and takes the candidate's size;
// in jig mode the jig result screen gives it its eye point (SetLensSafeZone) and size
// (SetLensSize). The detection-scene controller drives the looks and the candidate index.

#include <string>

#include "platform/render/texture.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/scene_object.h"
#include "platform/runtime/transform.h"
#include "scenes/face/face_detector.h"
#include "scenes/face/mask_camera.h"
#include "scenes/flow/iris_detector.h"
#include "scenes/flow/lens_overlay.h"

namespace platform {
class Material;
}

class IrisLens : public LensOverlay {
 public:
  static constexpr int kCandidateCount = 9;

  platform::Ref<IrisDetector> irisDetector;     // the detection-scene controller; scene
  platform::Ref<FaceDetector> faceDetector;     // the face and iris analysis; scene
  bool left = false;                            // true: follows leftEye (42..47), else rightEye
  platform::Ref<platform::SceneObject> trLens;  // child carrying the quad and its renderer
  int irisIndex = 4;                            // chosen candidate 0..8; 4 once started
  platform::TexturePtr txTracker;               // tracker picture (scene asset)
  platform::TexturePtr txWhite;                 // plain white picture: the tracker look's mask
  bool jigMode = false;                         // scene: true in the jig scene
  bool trackMode = true;                        // true: tracker look, false: lens look
  float irisSizeOptimize = 1.05f;               // lens-look scale; jig mode: lens size
  platform::Vec3 vtSafeZoneLT;                  // jig eye zone, top-left, overlay units
  platform::Vec3 vtSafeZoneRB;                  // jig eye zone, bottom-right, overlay units
  platform::Vec3 vtEyePoint;                    // jig-mode eye point, overlay units
  // Jig mode: SetLensSafeZone has settled this capture's eye point (cleared when the overlay is
  // hidden); until then the lens quad stays hidden rather than on a stale point.
  bool eyePointSettled = false;
  // The eye-mask camera whose target masks the lens look (the controller's eye mask); absent:
  // the lens look keeps the mask it has.
  platform::Ref<EyeMask> eyeMask;

  IrisLens();

  // Chooses candidate `index` when 0 <= index < 9 and logs it; other values change nothing.
  void SetIrisIndex(int index) override;
  int IrisIndex() const override { return irisIndex; }
  // Tracker look: tracker picture, green (0, 255, 0, 128), white mask.
  void SetLensTracker() override;
  // Lens look: the lens picture (none: no picture) tinted by colour; the mask follows per frame.
  void SetLens(platform::TexturePtr texture, platform::Color colour) override;
  // Lens size: irisSizeOptimize = scale and the quad's local scale (scale, scale, 1).
  void SetLensSize(float scale) override;
  float LensSize() const override { return irisSizeOptimize; }
  // trLens back to local (0, 0, 0): the quad on the overlay's own point.
  void ResetLensPosition() override;
  // Every box collider on trLens and below it on or off.
  void SetLensColliderActive(bool active) override;
  float LensScaleX() const override { return trLens ? trLens->transform().localScale.x : 0.0f; }
  // Jig mode: the eye point is this side's pupil as the face analysis located it, when it lies
  // inside the zone (overlay units, y up), else (fBaseEyeX, fBaseEyeY).
  void SetLensSafeZone(float fLeft, float fTop, float fRight, float fBottom, float fBaseEyeX, float fBaseEyeY);
  // Placement step for eye record `eye`: position of this object and scale of the quad.
  void UpdateIrisLens(const FaceDetector::Eye& eye);
  // Overlay point (y up) of a candidate centre of `eye` (y counted up from the box's lowest row).
  platform::Vec2 CandidateOverlayPoint(const FaceDetector::Eye& eye, const FaceDetector::Iris& iris) const;
  // Overlay point (y up) of a point of the face detector's working picture (px, y down).
  platform::Vec2 PictureOverlayPoint(cv::Point2f picture) const;
  // The quad's own material; null without `trLens` or a renderer on it.
  platform::Material* LensMaterial() const;

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<IrisLens>(*this); }

 protected:
  void Start() override;
  // Runs after every per-frame update: places the overlay and applies the look's scale and mask.
  void LateUpdate() override;
  void OnDisable() override { eyePointSettled = false; }

 private:
  const FaceDetector::Eye* EyeRecord() const;
};
