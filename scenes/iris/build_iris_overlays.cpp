/*
 * Builds the two contact-lens overlays that mark the eyes and the canvas for choosing between iris
 * candidates. Both overlays come from one helper that differs only in the `left` flag, and they
 * share two small textures drawn here. The finished overlays are handed to the detector, which
 * places them, and to the result, which takes their lens quads as eye markers. The picker needs
 * the overlay pointers, so it is built after them. Thumbnail taps go to the picker, while the step
 * buttons call the detector directly.
 */
#include "scenes/iris/build_iris_overlays.h"

#include <opencv2/imgproc.hpp>
#include <string>

#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/collider.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_build.h"
#include "app/label_build.h"
#include "scenes/face/face_detector.h"
#include "scenes/flow/iris_detector.h"
#include "scenes/lens_overlay/iris_lens.h"
#include "scenes/result/distance_result.h"
#include "scenes/tools/demo_canvas.h"
#include "scenes/tools/drag_test.h"
#include "scenes/tools/mouse_drag.h"
#include "scenes/tools/movehandler.h"
#include "scenes/tools/pinch_zoom.h"

namespace {

using platform::Color;
using platform::Ref;
using platform::SceneObject;
using platform::Vec2;
namespace UiBuild = platform::UiBuild;

const Color kMarker{115 / 255.f, 209 / 255.f, 61 / 255.f, 1};

// A flat unlit quad under `parent`. It gets no collider and no scale here, so the caller sets the
// size and decides what can be touched.
SceneObject* ColouredQuad(platform::Scene& scene, SceneObject* parent, const std::string& name, Color colour) {
  SceneObject* o = scene.CreateObject(name, parent);
  o->AddComponent<platform::MeshFilter>()->sharedMesh = platform::Mesh::Quad();
  auto* renderer = o->AddComponent<platform::MeshRenderer>();
  renderer->material()->SetShader(platform::Shader::Find("Unlit/Color"));
  renderer->material()->SetMainColor(colour);
  return o;
}

// Builds one eye as a tree: the root holds the lens quad, and the quad holds the tap area and the
// handle with its bar and knob. `detector.eyeMask`, `detector.findtuning` and the camera's
// PinchZoom are read once while building, so they must be in place before this runs; later
// assignments do not reach the overlay.
IrisLens* Overlay(platform::Scene& scene, const std::string& name, bool left, IrisDetector& detector,
                  FaceDetector& face, DistanceResult& result, platform::SceneObject& cameraObject,
                  const platform::TexturePtr& tracker, const platform::TexturePtr& white) {
  SceneObject* overlay = scene.CreateObject(name);
  // With the camera at z -10 and the picture quad at z 1, z -2 keeps the lens in front of the
  // picture.
  overlay->SetLocalPosition({0, 0, -2});
  // The lens quad is the eye marker; "(Lock)" keeps the lens colours out of the marker tints.
  SceneObject* quad = scene.CreateObject("Lens (Lock)", overlay);
  quad->AddComponent<platform::MeshFilter>()->sharedMesh = platform::Mesh::Quad();
  auto* renderer = quad->AddComponent<platform::MeshRenderer>();
  renderer->material()->SetShader(platform::Shader::Find("Kestralon/ContactLens"));

  auto* lens = overlay->AddComponent<IrisLens>();
  lens->irisDetector = &detector;
  lens->faceDetector = &face;
  lens->left = left;
  lens->trLens = quad->ref();
  lens->txTracker = tracker;
  lens->txWhite = white;
  lens->eyeMask = detector.eyeMask;
  // Comes after the quad, textures and mask are assigned, so the tracker look is set on a fully
  // wired lens.
  lens->SetLensTracker();

  // A tap on the lens moves the camera onto the eye, opens its candidates and makes the lens
  // the fine-tuning pad's target.
  SceneObject* tap = scene.CreateObject("Tap", quad);
  // The default-sized collider sits on a child of the quad, so the tap area follows the lens size,
  // unlike the handle below.
  tap->AddComponent<platform::BoxCollider>();
  auto* mouse = tap->AddComponent<MouseDrag>();
  mouse->targetOBJ = cameraObject.ref();
  mouse->bLeft = left;

  // The drag handle above the lens keeps its size whatever the lens size.
  SceneObject* handle = scene.CreateObject("Handle", quad);
  auto* layout = handle->AddComponent<movehandler>();
  layout->IrisLens = quad->ref();
  SceneObject* cube = ColouredQuad(scene, handle, "Cube", kMarker);
  cube->transform().localScale = {10, 1, 1};
  // Collider size is multiplied by the object's scale: 3 x 10 makes a touch area 30 wide around a
  // bar that is only 10 wide, about as wide as the 28-unit knob.
  cube->AddComponent<platform::BoxCollider>()->size = {3, 1, 1};
  SceneObject* knob = ColouredQuad(scene, handle, "Cylinder", kMarker);
  knob->transform().localScale = {28, 28, 1};
  knob->AddComponent<platform::BoxCollider>();
  layout->Cube = cube->ref();
  layout->Cylinder = knob->ref();
  // All three grips name the lens quad as `parentsOBJ`, so a drag begun on the lens, the bar or
  // the knob acts on the same object. The tap area therefore carries both MouseDrag and DragTest.
  for (SceneObject* grip : {tap, cube, knob}) {
    auto* drag = grip->AddComponent<DragTest>();
    drag->pinchzoom = cameraObject.GetComponent<PinchZoom>();
    drag->distanceresult = &result;
    drag->parentsOBJ = quad->ref();
    drag->findtuning = detector.findtuning;
  }
  overlay->SetActive(false);
  return lens;
}

}  // namespace

// Replaces the markers listed in `result.IrisPoint`, so it must run after that list has been
// filled. The objects belong to the scene; the returned struct only points at them, and its
// `picker` stays null here.
IrisLensObjects BuildIrisLensOverlays(platform::Scene& scene, IrisDetector& detector, FaceDetector& face,
                                      DistanceResult& result, platform::Camera& mainCamera) {
  // A transparent tile with a white ring and a cross. Radius 29 with a 3 px line reaches about
  // 30.5 px from the centre at 32, so the ring is not cut off at the 64 px edge.
  cv::Mat ring(64, 64, CV_8UC4, cv::Scalar(0, 0, 0, 0));
  cv::circle(ring, {32, 32}, 29, cv::Scalar(255, 255, 255, 255), 3, cv::LINE_AA);
  cv::line(ring, {32, 22}, {32, 42}, cv::Scalar(255, 255, 255, 255), 2);
  cv::line(ring, {22, 32}, {42, 32}, cv::Scalar(255, 255, 255, 255), 2);
  platform::TexturePtr tracker = platform::Texture::FromMat(ring, true);
  platform::TexturePtr white = platform::Texture::FromMat(cv::Mat(4, 4, CV_8UC4, cv::Scalar::all(255)), true);

  IrisLensObjects made;
  SceneObject& cameraObject = mainCamera.sceneObject();
  made.left = Overlay(scene, "IrisLensLeft", true, detector, face, result, cameraObject, tracker, white);
  made.right = Overlay(scene, "IrisLensRight", false, detector, face, result, cameraObject, tracker, white);
  detector.leftIrisLens = made.left;
  detector.rightIrisLens = made.right;

  // The lens quads are the eye markers: the plain markers of the shared overlay go.
  for (const Ref<SceneObject>& old : result.IrisPoint)
    if (old) scene.runtime().Destroy(old.get());
  // Assigned only after the loop, which would otherwise destroy the new lens quads. Index 0 is the
  // left eye and 1 the right, here and in `PDDetectPoint`; this list holds the quads, the other
  // one the overlay roots.
  result.IrisPoint = {made.left->trLens, made.right->trLens};
  // A retake parks the overlays off the picture; the next detection places them again.
  detector.PDDetectPoint = {made.left->sceneObject().ref(), made.right->sceneObject().ref()};
  return made;
}

// Takes the lenses made by BuildIrisLensOverlays, so call that first. One panel of thumbnails
// serves both eyes, while each eye has its own step menu.
DemoCanvas* BuildIrisCandidatePicker(platform::Scene& scene, IrisDetector& detector, IrisLensObjects& lenses) {
  SceneObject* canvas = UiBuild::MakeCanvas(scene, "Canvas_IrisCandidate", {1080, 1920}, 5);
  auto* picker = canvas->AddComponent<DemoCanvas>();
  picker->leftLens = lenses.left;
  picker->rightLens = lenses.right;

  // Between the eye that the camera moved onto (above the screen centre) and the iris controls
  // at the top of the values panel (from 1270 px down): every control stays free while it shows.
  SceneObject* panel =
      UiBuild::MakeRect(scene, canvas, "IrisCandidatePanel", {0.5f, 1 - 1100.0f / 1920}, {0, 0}, {900, 320});
  panel->AddComponent<platform::Image>()->color = Color(0, 0, 0, 0.55f);
  auto* grid = panel->AddComponent<platform::GridLayoutGroup>();
  // Five cells fit across the 900 px panel (5 x 160 + 4 x 12 = 848; a sixth would need 1020), so
  // nine take two rows, 192 px of the 320 px height.
  grid->cellSize = {160, 90};
  grid->spacing = {12, 12};
  grid->childAlignment = platform::TextAnchor::MiddleCenter;
  Ref<DemoCanvas> target(picker);
  for (int i = 0; i < 9; ++i) {
    SceneObject* cell =
        UiBuild::MakeRect(scene, panel, "Candidate" + std::to_string(i), {0.5f, 0.5f}, {0, 0}, {160, 90});
    // Image slot and click argument use the same `i`, so a tap reports the index of the thumbnail
    // shown in that cell.
    picker->irisImages[static_cast<size_t>(i)] = cell->AddComponent<platform::RawImage>();
    cell->AddComponent<platform::Button>()->onClick.AddListener([target, i] {
      if (target) target->OnClickIrisCandidate(i);
    });
    // Cells have their own active flag besides the panel's: showing the panel alone shows no
    // thumbnail until its cell is activated too.
    cell->SetActive(false);
  }
  panel->SetActive(false);
  picker->goIrisCandidatePanel = panel->ref();
  // The same panel as the picker holds, here as its RectTransform, so the detector can also reach
  // its placement.
  detector.goIrisCandidatePanel = panel->GetComponent<platform::RectTransform>();

  // Debug menus: step each eye's candidate down or up.
  Ref<IrisDetector> ctl(&detector);
  // One step button: object name, caption, x offset from the menu centre and the detector method
  // it calls.
  struct Step {
    const char* name;
    const char* label;
    float x;
    void (IrisDetector::*op)();
  };
  // The menus mirror each other: 160 px wide and centred 90 px in from their edge, each leaves a
  // 10 px margin. The 70 px buttons at -40 and 40 leave 10 px between them.
  for (bool leftMenu : {true, false}) {
    SceneObject* menu = UiBuild::MakeRect(scene, canvas, leftMenu ? "MenuLeft" : "MenuRight",
                                          {leftMenu ? 0.0f : 1.0f, 0.5f}, {leftMenu ? 90.0f : -90.0f, 0}, {160, 300});
    const Step steps[2] = {
        {"Minus", "-", -40,
         leftMenu ? &IrisDetector::SetHoughCircleRadiusMinusForLeft : &IrisDetector::SetHoughCircleRadiusMinusForRight},
        {"Plus", "+", 40,
         leftMenu ? &IrisDetector::SetHoughCircleRadiusPlusForLeft : &IrisDetector::SetHoughCircleRadiusPlusForRight},
    };
    for (const Step& s : steps) {
      platform::Button* b =
          UiBuild::MakeButton(scene, menu, s.name, s.label, {0.5f, 0.5f}, {s.x, 0}, {70, 70}, Color::White(), 40);
      // Copied out because the listener outlives `steps`, which ends with this pass of the loop.
      auto op = s.op;
      b->onClick.AddListener([ctl, op] {
        if (ctl) (ctl.get()->*op)();
      });
    }
    LabelBuild::MakeLabel(scene, menu, "Title", leftMenu ? "LABEL_CANDIDATE_LEFT" : "LABEL_CANDIDATE_RIGHT", 28,
                          {0.5f, 0.5f}, {0, 70}, {160, 50}, platform::TextAnchor::MiddleCenter, Color::White());
    (leftMenu ? picker->menuLeft : picker->menuRight) = menu->ref();
  }
  return picker;
}
