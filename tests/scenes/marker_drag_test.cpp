// The marker tools of the result view, driven by scripted touches through the event system:
// dragging a marker group (highlight, "(Lock)" parts, the pinch-zoom pause, a second finger),
// the eye-marker tap's messages to the main camera, the iris candidate picker on the real
// portrait and the lens handle layout.
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/render_texture.h"
#include "platform/render/screen.h"
#include "platform/runtime/headless_host.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/collider.h"
#include "platform/ui/frame_services.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "scenes/face/face_detector.h"
#include "scenes/flow/iris_detector.h"
#include "scenes/lens_overlay/iris_lens.h"
#include "scenes/result/distance_result.h"
#include "scenes/result/finetuning.h"
#include "scenes/tools/demo_canvas.h"
#include "scenes/tools/drag_test.h"
#include "scenes/tools/mouse_drag.h"
#include "scenes/tools/movehandler.h"
#include "scenes/tools/pinch_zoom.h"

namespace {

using platform::Color;
using platform::InputSystem;
using platform::Vec3;

// The marker's colour after a reset and, below it, while it is dragged. Their alpha of 1 is not
// compared, because ExpectColor takes the expected alpha separately.
const Color kNormal{115 / 255.f, 209 / 255.f, 61 / 255.f, 1};
const Color kMoving{255 / 255.f, 214 / 255.f, 24 / 255.f, 1};

// Compares red, green and blue with one colour and alpha with its own argument, since tinting a
// marker part replaces its colour but must leave its transparency alone.
void ExpectColor(const Color& c, const Color& rgb, float alpha) {
  EXPECT_NEAR(c.r, rgb.r, 1e-6f);
  EXPECT_NEAR(c.g, rgb.g, 1e-6f);
  EXPECT_NEAR(c.b, rgb.b, 1e-6f);
  EXPECT_NEAR(c.a, alpha, 1e-6f);
}

// A 1080 x 1920 screen whose main camera shows one world unit per pixel: screen (sx, sy) is
// world (sx - 540, sy - 960). A marker group at (100, 50) with a ring, a locked pupil and a
// handle carrying the collider and the drag.
struct DragRig {
  platform::HeadlessHost host;
  // Built from the host's runtime, so it has to stay declared after host: members are constructed
  // in this order and destroyed in reverse.
  platform::FrameServices services{host.runtime()};
  // The input system is one shared instance that outlives the rig, so touches left over from one
  // test would reach the next. The constructor and the destructor both reset it.
  InputSystem& in = InputSystem::Get();
  platform::SceneObject* mainCamera = nullptr;
  PinchZoom* zoom = nullptr;
  IrisDetector* controller = nullptr;
  DistanceResult* result = nullptr;
  Finetuning* pad = nullptr;
  platform::SceneObject* group = nullptr;
  platform::SceneObject* ring = nullptr;
  platform::SceneObject* locked = nullptr;
  platform::SceneObject* panel = nullptr;

  DragRig() {
    in.Reset();
    platform::Screen::SetResolution(1080, 1920);
    auto& rt = host.runtime();
    mainCamera = rt.CreateObject("Main Camera");
    mainCamera->SetTag("MainCamera");
    auto* camera = mainCamera->AddComponent<platform::Camera>();
    // The orthographic size is half the visible height: 2 x 960 units over 1920 pixels gives one
    // unit per pixel.
    camera->orthographicSize = 960;
    controller = mainCamera->AddComponent<IrisDetector>();
    zoom = mainCamera->AddComponent<PinchZoom>();
    zoom->mainCamera = camera;
    panel = rt.CreateObject("CandidatePanel");
    controller->goIrisCandidatePanel = panel->AddComponent<platform::RectTransform>();
    result = rt.CreateObject("Result")->AddComponent<DistanceResult>();
    pad = rt.CreateObject("Pad")->AddComponent<Finetuning>();
    group = rt.CreateObject("Eye0");
    // This is screen (640, 1010), the point where DragBy puts its finger.
    group->SetLocalPosition({100, 50, 0});
    ring = rt.CreateObject("Ring", group);
    locked = rt.CreateObject("Pupil(Lock)", group);
    // All three parts start blue at half alpha, a colour unlike either tint, so a recoloured part,
    // an untouched part and a changed alpha can be told apart.
    for (auto* o : {group, ring, locked})
      o->AddComponent<platform::SpriteRenderer>()->material()->SetMainColor({0, 0, 1, 0.5f});
    result->IrisPoint = {group};
    platform::SceneObject* handle = rt.CreateObject("Handle", group);
    // The handle sits at the group's origin, so the collider covers screen x 620 to 660 and y 990
    // to 1030, with the finger landing in its centre.
    handle->AddComponent<platform::BoxCollider>()->size = {40, 40, 1};
    auto* drag = handle->AddComponent<DragTest>();
    drag->pinchzoom = zoom;
    drag->distanceresult = result;
    drag->parentsOBJ = group;
    drag->findtuning = pad;
    host.RunFrames(1);
    // Cleared after the first frame, so a pause seen later in a test was set by the drag and not
    // during start-up.
    zoom->updatepause = false;
  }
  // DragBy never lifts its finger, so without this reset a touch would still be down when the next
  // test begins.
  ~DragRig() { in.Reset(); }
  Color Tint(platform::SceneObject* o) const { return o->GetComponent<platform::Renderer>()->material()->color(); }
  // Finger 0 down on the handle (screen 640, 1010) and dragged by (dx, dy) in four frames.
  void DragBy(float dx, float dy) {
    in.TouchDown(0, 640, 1010);
    host.RunFrames(1);
    // A frame after each move lets the event system see every position. With dx = 60 the finger
    // passes x = 655, 670, 685 and 700.
    for (int step = 1; step <= 4; ++step) {
      in.TouchMove(0, 640 + dx * step / 4, 1010 + dy * step / 4);
      host.RunFrames(1);
    }
  }
};

TEST(DragTest, TheGroupFollowsTheFingerHighlightedAndBecomesThePadTarget) {
  DragRig rig;
  // Opened first so that the drag has something to close.
  rig.panel->SetActive(true);
  // The first step of (15, -10) begins the drag, and the remaining (45, -30) moves the group from
  // (100, 50) to (145, 20).
  rig.DragBy(60, -40);
  // The grab is taken where the drag begins (the first move, past the drag threshold): the
  // group follows the remaining three quarters of the movement.
  EXPECT_NEAR(rig.group->worldPosition().x, 145, 1e-3);
  EXPECT_NEAR(rig.group->worldPosition().y, 20, 1e-3);
  EXPECT_TRUE(rig.zoom->updatepause) << "pinch zoom paused while dragging";
  EXPECT_FALSE(rig.panel->activeSelf()) << "the candidate picker closes";
  // The fine-tuning pad gets the whole group, not the handle that was touched, so later pad steps
  // move all parts together.
  EXPECT_EQ(rig.pad->MoveObject.get(), rig.group);
  // The drag's colour reset made the eye marker itself opaque; every part keeps its alpha.
  ExpectColor(rig.Tint(rig.group), kMoving, 1);
  ExpectColor(rig.Tint(rig.ring), kMoving, 0.5f);
  // "(Lock)" in the part's name keeps it out of the tinting: it is still blue at half alpha.
  ExpectColor(rig.Tint(rig.locked), {0, 0, 1}, 0.5f);

  // The finger is lifted where the last move left it, (640 + 60, 1010 - 40), so the release adds
  // no movement and the group must stay at x = 145.
  rig.in.TouchUp(0, 700, 970);
  rig.host.RunFrames(2);
  EXPECT_FALSE(rig.zoom->updatepause) << "released: pinch zoom works again";
  EXPECT_NEAR(rig.group->worldPosition().x, 145, 1e-3);
  ExpectColor(rig.Tint(rig.ring), kMoving, 0.5f);  // the tint stays until the next reset
  rig.result->ResetLineColor();
  ExpectColor(rig.Tint(rig.group), kNormal, 1);
  ExpectColor(rig.Tint(rig.ring), kNormal, 0.5f);
}

TEST(DragTest, ASecondFingerEndsTheDragAtOnce) {
  DragRig rig;
  // Finger 1 is far from the marker, at world (-440, -860), and stays down for the whole test, so
  // two touches are present from the moment finger 0 lands on the handle.
  rig.in.TouchDown(1, 100, 100);  // a finger already elsewhere
  rig.host.RunFrames(1);
  rig.DragBy(60, 0);
  EXPECT_NEAR(rig.group->worldPosition().x, 100, 1e-3);
  EXPECT_FALSE(rig.zoom->updatepause);
  ExpectColor(rig.Tint(rig.ring), kNormal, 0.5f);  // only the drag's reset ran
}

// Records, in order, the messages the main camera's receivers get.
class MessageProbe : public platform::Component {
 public:
  // Handlers are registered under the message names the sender uses. Each appends its name, and
  // its argument if it has one, to a single string, so one comparison checks content, order and
  // the absence of extra messages.
  MessageProbe() {
    AddMessageHandler("MoveMainCamera", &MessageProbe::Move);
    AddMessageHandler("UpdatePause", &MessageProbe::Pause);
    AddMessageHandler("ShowIrisCandidateForLeft", &MessageProbe::Left);
    AddMessageHandler("ShowIrisCandidateForRight", &MessageProbe::Right);
  }
  void Move(bool left) { log += std::string("MoveMainCamera(") + (left ? "true" : "false") + ");"; }
  void Pause(bool pause) { log += std::string("UpdatePause(") + (pause ? "true" : "false") + ");"; }
  void Left() { log += "ShowIrisCandidateForLeft;"; }
  void Right() { log += "ShowIrisCandidateForRight;"; }
  std::string log;
};

TEST(MouseDrag, ATapOnAnEyeMarkerSendsItsMessagesInOrder) {
  for (bool left : {false, true}) {
    // A fresh rig for each side resets the input and gives an empty probe log.
    DragRig rig;
    // The target is a separate object without the camera's components, so the messages are
    // recorded but move nothing.
    auto* probe = rig.host.runtime().CreateObject("Target")->AddComponent<MessageProbe>();
    platform::SceneObject* marker = rig.host.runtime().CreateObject("EyeMarker");
    marker->SetLocalPosition({-300, -500, 0});  // screen (240, 460)
    marker->AddComponent<platform::BoxCollider>()->size = {30, 30, 1};
    auto* tap = marker->AddComponent<MouseDrag>();
    tap->targetOBJ = &probe->sceneObject();
    tap->bLeft = left;
    rig.host.RunFrames(1);
    rig.in.TouchDown(0, 240, 460);
    rig.host.RunFrames(1);
    const std::string side = left ? "true" : "false";
    // Checked while the finger is still down: the press sends just the camera move, and the other
    // two messages have to wait for the release.
    EXPECT_EQ(probe->log, "MoveMainCamera(" + side + ");");
    EXPECT_TRUE(tap->ButtonDownState);
    // The first two values are the touch in screen pixels, not the marker's world position; the
    // third is a fixed depth of 10.
    EXPECT_EQ(tap->mousePos, (Vec3{240, 460, 10}));
    rig.in.TouchUp(0, 240, 460);
    rig.host.RunFrames(1);
    EXPECT_EQ(probe->log,
              "MoveMainCamera(" + side + ");UpdatePause(false);ShowIrisCandidateFor" + (left ? "Left;" : "Right;"));
  }
}

TEST(MouseDrag, OnTheMainCameraObjectTheTapMovesTheCameraOntoThatEye) {
  DragRig rig;
  platform::SceneObject* lensObject = rig.host.runtime().CreateObject("LeftLens");
  lensObject->SetLocalPosition({-50, 30, 0});
  // The left lens is the one assigned here, which is why the tap below uses bLeft = true.
  rig.controller->leftIrisLens = lensObject->AddComponent<IrisLens>();
  platform::SceneObject* marker = rig.host.runtime().CreateObject("EyeMarker");
  marker->SetLocalPosition({-300, -500, 0});
  marker->AddComponent<platform::BoxCollider>()->size = {30, 30, 1};
  auto* tap = marker->AddComponent<MouseDrag>();
  tap->targetOBJ = rig.mainCamera;
  tap->bLeft = true;
  // Set to true beforehand, so that finding it false at the end proves the release's
  // UpdatePause(false) reached PinchZoom.
  rig.zoom->updatepause = true;
  rig.host.RunFrames(1);
  rig.in.TouchDown(0, 240, 460);
  rig.host.RunFrames(1);
  // The camera does not stop exactly on the lens at (-50, 30): it ends 7.5 units to the right of
  // it and 60 below.
  EXPECT_EQ(rig.mainCamera->localPosition(), (Vec3{-42.5f, -30, 0}));
  EXPECT_FLOAT_EQ(rig.mainCamera->GetComponent<platform::Camera>()->orthographicSize, rig.zoom->zoomMin);
  rig.in.TouchUp(0, 240, 460);
  rig.host.RunFrames(1);
  EXPECT_FALSE(rig.zoom->updatepause);
}

// The picture is decoded once, on first use, and shared by later calls. If it cannot be read the
// result is an empty matrix, so a test asserts that it is not empty before using it. OpenCV loads
// colour as BGR, hence the conversion to RGBA.
const cv::Mat& Astronaut() {
  static const cv::Mat rgba = [] {
    cv::Mat bgr = cv::imread(KESTRALON_TEST_DATA "/astronaut.png", cv::IMREAD_COLOR);
    cv::Mat out;
    if (!bgr.empty()) cv::cvtColor(bgr, out, cv::COLOR_BGR2RGBA);
    return out;
  }();
  return rgba;
}

// The picker on the analysed portrait (512 x 512 screen, one world unit per picture pixel),
// with both overlays and nine thumbnails in a grid on a canvas of scale factor 2.
struct PickerRig {
  platform::HeadlessHost host;
  IrisDetector* controller = nullptr;
  FaceDetector* face = nullptr;
  IrisLens* lens[2] = {nullptr, nullptr};
  DemoCanvas* picker = nullptr;
  platform::SceneObject* panel = nullptr;
  platform::SceneObject* menuLeft = nullptr;

  PickerRig() {
    platform::Screen::SetResolution(512, 512);
    auto& rt = host.runtime();
    platform::SceneObject* main = rt.CreateObject("Main Camera");
    main->SetTag("MainCamera");
    // Half of 512, so one unit is one picture pixel and the world origin is the picture's centre.
    // The face camera below uses the same size.
    main->AddComponent<platform::Camera>()->orthographicSize = 256;
    controller = main->AddComponent<IrisDetector>();
    // The portrait comes from a file, so the preview state and its height are set by hand to match
    // the 512-pixel picture.
    controller->previewInitialized = true;
    controller->cameraHeight = 512;
    platform::SceneObject* faceCamera = rt.CreateObject("FaceCamera");
    faceCamera->AddComponent<platform::Camera>()->orthographicSize = 256;
    face = faceCamera->AddComponent<FaceDetector>();
    for (int i = 0; i < 2; ++i) {
      platform::SceneObject* o = rt.CreateObject(i == 0 ? "LeftLens" : "RightLens");
      platform::SceneObject* quad = rt.CreateObject("Lens", o);
      quad->AddComponent<platform::MeshRenderer>();
      // Deliberately off centre, so that the zero position expected after a pick shows it was
      // really reset.
      quad->SetLocalPosition({3, 4, 0});
      lens[i] = o->AddComponent<IrisLens>();
      lens[i]->left = i == 0;
      lens[i]->irisDetector = controller;
      lens[i]->faceDetector = face;
      lens[i]->trLens = quad;
    }
    platform::SceneObject* canvas = rt.CreateObject("Canvas");
    canvas->AddComponent<platform::Canvas>();
    canvas->AddComponent<platform::CanvasScaler>()->SetScaleFactor(2);
    picker = canvas->AddComponent<DemoCanvas>();
    panel = rt.CreateObject("Panel", canvas);
    panel->AddComponent<platform::RectTransform>();
    panel->AddComponent<platform::GridLayoutGroup>();
    panel->SetActive(false);
    picker->goIrisCandidatePanel = panel;
    // One thumbnail for each candidate slot, 0 to 8, with the same index in irisImages and in the
    // eye's iris array.
    for (size_t i = 0; i < 9; ++i) {
      platform::SceneObject* o = rt.CreateObject("Iris" + std::to_string(i), panel);
      o->AddComponent<platform::RectTransform>();
      picker->irisImages[i] = o->AddComponent<platform::RawImage>();
    }
    menuLeft = rt.CreateObject("MenuLeft", canvas);
    picker->menuLeft = menuLeft;
    picker->leftLens = lens[0];
    picker->rightLens = lens[1];
    // A frame runs before Initialize, so the components have started by the time the detector is
    // set up.
    host.RunFrames(1);
    face->Initialize();
  }
  // Requests a capture, then passes the portrait through the detector's render step twice. The
  // result is true if a face was found and the iris detection was requested, which the tests need
  // before they read eye data.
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
};

TEST(DemoCanvas, PickingAnotherCandidateMovesThatEyesMarker) {
  ASSERT_FALSE(Astronaut().empty());
  PickerRig rig;
  // The rig never assigns this field, so the picker must have found the controller itself during
  // start-up.
  EXPECT_EQ(rig.picker->irisDetector.get(), rig.controller);
  EXPECT_FALSE(rig.menuLeft->activeSelf()) << "debug menus hidden outside debug mode";
  ASSERT_TRUE(rig.Analyse());
  // A reference into the detector's own result, taken after Analyse has filled it.
  const FaceDetector::Eye& eye = rig.face->leftEye;

  rig.picker->ShowIrisCandidate(true, true);
  EXPECT_TRUE(rig.panel->activeSelf());
  int shown = 0, firstShown = -1, otherShown = -1;
  for (size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    // Not every slot holds a candidate: an empty matrix means none, and its thumbnail must be
    // hidden.
    const bool has = !eye.iris[i].mat.empty();
    EXPECT_EQ(rig.picker->irisImages[i]->sceneObject().activeSelf(), has);
    if (!has) continue;
    ++shown;
    if (firstShown < 0) firstShown = static_cast<int>(i);
    // The candidate to click must differ from the current one and also lie at another centre than
    // slot 4, the index both lenses start with. Otherwise the pick would leave the marker in place
    // and the check that it moved would fail.
    if (static_cast<int>(i) != rig.lens[0]->irisIndex && eye.iris[i].point != eye.iris[4].point)
      otherShown = static_cast<int>(i);
    const platform::TexturePtr& t = rig.picker->irisImages[i]->texture;
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), eye.iris[i].mat.cols);
    EXPECT_EQ(t->height(), eye.iris[i].mat.rows);
  }
  ASSERT_GT(shown, 0);
  if (!eye.iris[0].mat.empty()) {
    const auto* grid = rig.panel->GetComponent<platform::GridLayoutGroup>();
    // Cells are sized in canvas units, so the scale factor of 2 halves the pixels: a candidate 80
    // pixels wide gets a cell 40 wide.
    EXPECT_FLOAT_EQ(grid->cellSize.x, eye.iris[0].mat.cols / 2.0f);
    EXPECT_FLOAT_EQ(grid->cellSize.y, eye.iris[0].mat.rows / 2.0f);
  }
  // Stops the test if no such candidate exists, as otherShown would be -1 and is used as an array
  // index below.
  ASSERT_GE(otherShown, 0) << "the portrait has two distinct circles for the left eye";

  // Lets both markers settle before their positions are stored, so a later difference comes from
  // the click.
  rig.host.RunFrames(1);
  const Vec3 before = rig.lens[0]->sceneObject().localPosition();
  const Vec3 rightBefore = rig.lens[1]->sceneObject().localPosition();
  rig.picker->OnClickIrisCandidate(otherShown);
  rig.host.RunFrames(1);
  EXPECT_EQ(rig.lens[0]->irisIndex, otherShown);
  // Picking for the left eye must leave the right one at its starting index.
  EXPECT_EQ(rig.lens[1]->irisIndex, 4);
  const FaceDetector::Iris& c = eye.iris[static_cast<size_t>(otherShown)];
  const Vec3 after = rig.lens[0]->sceneObject().localPosition();
  // The circle's x is relative to the eye box, and 256 moves the origin to the picture's centre: a
  // box at 200 with a circle at 30 gives 230 - 256 = -26.
  EXPECT_NEAR(after.x, eye.x + c.point.x - 256, 1e-3);
  // The circle's y counts upward from the bottom of the eye box, while picture rows count
  // downward. A box at 100 of height 40 with a circle at 15 gives row 125, and 256 - 125 = 131 in
  // the world.
  EXPECT_NEAR(after.y, 256 - (eye.y + eye.height - c.point.y), 1e-3);
  EXPECT_NE(after, before);
  EXPECT_EQ(rig.lens[1]->sceneObject().localPosition(), rightBefore);
  for (IrisLens* l : rig.lens) EXPECT_EQ(l->trLens->localPosition(), (Vec3{0, 0, 0}));

  rig.picker->OnClickIrisCandidate(9);  // no such thumbnail
  EXPECT_EQ(rig.lens[0]->irisIndex, otherShown);
  rig.picker->HideIrisCandidate();
  EXPECT_FALSE(rig.panel->activeSelf());
}

TEST(Movehandler, HandlePartsFollowTheLensScale) {
  platform::HeadlessHost host;
  auto& rt = host.runtime();
  platform::SceneObject* lensObject = rt.CreateObject("Lens");
  // Different x and y scales, so the expectations below show that the cube follows y.
  lensObject->transform().localScale = {2, 4, 1};
  platform::SceneObject* handle = rt.CreateObject("Handle");
  platform::SceneObject* cube = rt.CreateObject("Cube", handle);
  platform::SceneObject* cylinder = rt.CreateObject("Cylinder", handle);
  // The 3 and 5 here, and the cylinder's 7 and 8, are marker values: they must come through
  // unchanged, because the layout writes just the y parts.
  cube->transform().localScale = {3, 1, 5};
  cylinder->transform().localScale = {0.6f, 1, 1};
  cylinder->SetLocalPosition({7, 0, 8});
  auto* layout = handle->AddComponent<movehandler>();
  layout->IrisLens = lensObject;
  layout->Cube = cube;
  layout->Cylinder = cylinder;
  host.RunFrames(1);
  EXPECT_FLOAT_EQ(cube->localPosition().y, 3);               // 0.75 x 4
  EXPECT_EQ(cube->transform().localScale, (Vec3{3, 2, 5}));  // y 0.5 x 4
  // The cube is centred at 3 with height 2, so its top is at 4. The cylinder goes 0.3 higher, half
  // of its x scale of 0.6.
  EXPECT_EQ(cylinder->localPosition(), (Vec3{7, 3 + 1 + 0.3f, 8}));
  EXPECT_EQ(handle->transform().localScale, (Vec3{0.5f, 0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(layout->scaleRatio, 0.5f);
  lensObject->transform().localScale = {0, 0, 1};  // a lens with no circle
  host.RunFrames(1);
  // A zero lens scale gives no usable ratio, so the handle must keep its last scale rather than
  // become infinite or vanish.
  EXPECT_EQ(handle->transform().localScale, (Vec3{0.5f, 0.5f, 0.5f}));
}

}  // namespace
