// Pinch zoom and pan of the result view: the pan factor, the pan and zoom limits, the lens tap
// notice, pausing, and the camera settings sent by the scene's controllers.
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/runtime/headless_host.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/frame_services.h"
#include "platform/ui/ui_build.h"
#include "scenes/flow/iris_detector.h"
#include "scenes/preview/camera_preview.h"
#include "scenes/tools/pinch_zoom.h"

namespace {

using platform::InputSystem;
using platform::Vec3;

// Records "LensColliderActive" as the detection-scene controller would receive it.
class LensColliderProbe : public platform::Component {
 public:
  // The handler is registered by name, so the probe must sit on the object that the message is
  // sent to; ZoomRig adds it beside PinchZoom.
  LensColliderProbe() { AddMessageHandler("LensColliderActive", &LensColliderProbe::Take); }
  void Take(bool active) { received.push_back(active); }
  std::vector<bool> received;
};

// InputSystem is one shared instance, so touches left over from one test would reach the next; the
// rig resets it when built and again when destroyed. host is declared before services because
// services is built from its runtime.
struct ZoomRig {
  platform::HeadlessHost host;
  platform::FrameServices services{host.runtime()};
  platform::SceneObject* cameraObject = nullptr;
  platform::Camera* camera = nullptr;
  PinchZoom* zoom = nullptr;
  LensColliderProbe* probe = nullptr;
  InputSystem& in = InputSystem::Get();

  ZoomRig() {
    in.Reset();
    cameraObject = host.runtime().CreateObject("Main Camera");
    camera = cameraObject->AddComponent<platform::Camera>();
    zoom = cameraObject->AddComponent<PinchZoom>();
    probe = cameraObject->AddComponent<LensColliderProbe>();
    zoom->mainCamera = camera;
    camera->orthographicSize = 300;
    zoom->PlanHalfWidth = 360;  // a 720 x 1280 preview
    zoom->updatepause = false;
    host.RunFrames(1);
    // Whatever the probe collected during the setup frame is dropped, so a test counts the notices
    // of its own frames only.
    probe->received.clear();
  }
  ~ZoomRig() { in.Reset(); }
  Vec3 Pos() const { return cameraObject->transform().localPosition; }
  // One frame of a one-finger pan from `from` to `to` (finger down the frame before).
  void Pan(float fromX, float fromY, float toX, float toY) {
    // Down and move need separate frames: the begin sets the start point that the move is measured
    // from. The two frames after the lift let the touch end before another gesture starts.
    in.TouchDown(0, fromX, fromY);
    host.RunFrames(1);
    in.TouchMove(0, toX, toY);
    host.RunFrames(1);
    in.TouchUp(0, toX, toY);
    host.RunFrames(2);
  }
  // Two fingers down on a horizontal line `before` apart, then moved to `after` apart.
  void Pinch(float before, float after) {
    // Both fingers move evenly about x 540, so the midpoint stays put: Pinch(200, 240) goes from
    // 440 and 640 to 420 and 660.
    in.TouchDown(0, 540 - before / 2, 900);
    in.TouchDown(1, 540 + before / 2, 900);
    host.RunFrames(1);
    in.TouchMove(0, 540 - after / 2, 900);
    in.TouchMove(1, 540 + after / 2, 900);
    host.RunFrames(1);
    in.TouchUp(0, 540 - after / 2, 900);
    in.TouchUp(1, 540 + after / 2, 900);
    host.RunFrames(2);
  }
};

// With a zoomMax of 640 the rows at 240 and 400 expect a thousandth of the size. By that rule 600
// would give 0.6 and is held at 0.5, while 50 would give 0.05 and is raised to 0.1.
TEST(PinchZoom, PanFactorFollowsTheSizeWithinItsClamp) {
  struct Case {
    float zoomMin, zoomMax, size, speed;
  };
  const Case cases[] = {
      {240, 360, 240, 0.5f},   // 0.8 before clamping
      {240, 360, 360, 0.5f},   // 1.2
      {240, 640, 240, 0.24f},  // after sizing the camera to a 640 view
      {240, 640, 400, 0.4f},  {240, 640, 600, 0.5f}, {240, 640, 50, 0.1f},
  };
  for (const Case& c : cases) {
    ZoomRig rig;
    rig.zoom->zoomMin = c.zoomMin;
    rig.zoom->zoomMax = c.zoomMax;
    rig.camera->orthographicSize = c.size;
    // MoveSpeed is worked out during a frame, so the limits and the size have to be in place
    // before this one runs.
    rig.host.RunFrames(1);
    EXPECT_NEAR(rig.zoom->MoveSpeed, c.speed, 1e-6) << c.zoomMax << " at " << c.size;
  }
}

TEST(PinchZoom, OneFingerPansAgainstTheFingerWithinThePicture) {
  ZoomRig rig;  // size 300 of 360: view half-extent 300, so +-60 of travel
  rig.Pan(500, 500, 540, 520);
  EXPECT_FLOAT_EQ(rig.Pos().x, -20);  // 40 px x 0.5
  EXPECT_FLOAT_EQ(rig.Pos().y, -10);
  // From (-20, -10) the finger's -400 and +1000 px would lead to 180 and -510 at 0.5 per pixel;
  // the travel of 60 stops both.
  rig.Pan(500, 500, 100, 1500);
  EXPECT_FLOAT_EQ(rig.Pos().x, 60) << "upper bound";
  EXPECT_FLOAT_EQ(rig.Pos().y, -60) << "lower bound";

  // The travel is PlanHalfWidth less the size, here 360 - 360 = 0, so the next pan also pulls the
  // camera back from (60, -60) to the centre.
  rig.camera->orthographicSize = 360;
  rig.Pan(500, 500, 300, 700);
  EXPECT_FLOAT_EQ(rig.Pos().x, 0) << "the widest view cannot pan";
  EXPECT_FLOAT_EQ(rig.Pos().y, 0);
}

// The begin passes while the component is paused, so startPos is not set by it. Measured from the
// press at x 50, the move to 60 would have panned by only -5.
TEST(PinchZoom, AMoveWithoutABeginPansFromTheOrigin) {
  ZoomRig rig;
  rig.in.simulateMouseWithTouches = false;
  rig.zoom->updatepause = true;  // the press happens while paused
  rig.in.TouchDown(0, 50, 0);
  rig.host.RunFrames(1);
  rig.zoom->updatepause = false;
  rig.in.TouchMove(0, 60, 20);
  rig.host.RunFrames(1);
  EXPECT_FLOAT_EQ(rig.Pos().x, -30);  // from startPos (0, 0): 60 x 0.5
  EXPECT_FLOAT_EQ(rig.Pos().y, -10);
}

TEST(PinchZoom, PinchStopsAtTheLimitsAndKeepsTheViewInside) {
  ZoomRig rig;
  rig.Pinch(200, 240);  // 40 px apart: 20 units closer
  EXPECT_FLOAT_EQ(rig.camera->orthographicSize, 280);
  EXPECT_FLOAT_EQ(rig.zoom->result_orthographicSize, 280);
  // Spreading by 400 px asks for 200 units closer, which would be 280 - 200 = 80.
  rig.Pinch(200, 600);
  EXPECT_FLOAT_EQ(rig.camera->orthographicSize, 240) << "zoomMin";
  EXPECT_FLOAT_EQ(rig.zoom->result_orthographicSize, 240);

  // 240 px at 0.5 make 120, so the pan ends exactly on the limit.
  rig.Pan(500, 500, 740, 260);  // at 240 the travel is +-120
  EXPECT_FLOAT_EQ(rig.Pos().x, -120);
  EXPECT_FLOAT_EQ(rig.Pos().y, 120);
  // Closing by 200 px adds 100 units, 240 + 100 = 340. The position has to be clamped again after
  // the zoom, or a camera left at -120 would look past the edge of the picture.
  rig.Pinch(300, 100);  // out to 340: travel +-20
  EXPECT_FLOAT_EQ(rig.camera->orthographicSize, 340);
  EXPECT_FLOAT_EQ(rig.Pos().x, -20);
  EXPECT_FLOAT_EQ(rig.Pos().y, 20);
  // 500 px would add 250 units; at the limit of 360 no travel is left, so the camera ends up
  // centred.
  rig.Pinch(600, 100);
  EXPECT_FLOAT_EQ(rig.camera->orthographicSize, 360) << "zoomMax";
  EXPECT_FLOAT_EQ(rig.zoom->result_orthographicSize, 360);
  EXPECT_EQ(rig.Pos(), (Vec3{0, 0, 0}));
}

TEST(PinchZoom, ThreeFingersNeitherPanNorZoom) {
  ZoomRig rig;
  for (int f = 0; f < 3; ++f) rig.in.TouchDown(f, 300.0f + 100 * f, 500);
  rig.host.RunFrames(1);
  for (int f = 0; f < 3; ++f) rig.in.TouchMove(f, 300.0f + 300 * f, 700);
  rig.host.RunFrames(1);
  EXPECT_FLOAT_EQ(rig.camera->orthographicSize, 300);
  EXPECT_EQ(rig.Pos(), (Vec3{0, 0, 0}));
  // Three fingers still count as touches for the lens notice, which goes out as false in each of
  // the two frames.
  EXPECT_EQ(rig.probe->received, (std::vector<bool>{false, false}));
}

TEST(PinchZoom, LensTapsAreOnOnlyWithoutTouches) {
  ZoomRig rig;
  rig.host.RunFrames(1);
  rig.in.TouchDown(0, 500, 500);
  rig.host.RunFrames(1);
  EXPECT_EQ(rig.probe->received, (std::vector<bool>{true, false}));
}

TEST(PinchZoom, PausedOrOverTheUiItStaysStillAndSilent) {
  ZoomRig rig;
  rig.zoom->UpdatePause(true);
  rig.Pan(500, 500, 600, 600);
  EXPECT_EQ(rig.Pos(), (Vec3{0, 0, 0}));
  // Pan runs four frames, and a paused component sends no notice in any of them.
  EXPECT_TRUE(rig.probe->received.empty()) << "paused";

  // Sent by name this time, which also covers the registration of the message and the passing of
  // its argument.
  rig.cameraObject->SendMessage("UpdatePause", false);
  EXPECT_FALSE(rig.zoom->updatepause);
  platform::Scene& scene = rig.host.runtime().activeScene();
  platform::SceneObject* canvas = platform::UiBuild::MakeCanvas(scene, "Canvas");
  platform::UiBuild::MakeImage(scene, canvas, "Panel", {0, 0}, {540, 540}, {1080, 1080});
  rig.host.RunFrames(1);
  // The list is emptied after the frame without a finger, so it can only hold what the touch
  // frames send.
  rig.probe->received.clear();
  rig.in.TouchDown(0, 500, 500);
  rig.host.RunFrames(1);
  rig.in.TouchMove(0, 600, 600);
  rig.host.RunFrames(1);
  EXPECT_EQ(rig.Pos(), (Vec3{0, 0, 0}));
  EXPECT_TRUE(rig.probe->received.empty()) << "first touch over a panel";
}

TEST(PinchZoom, CameraSettingsFromTheControllers) {
  ZoomRig rig;
  rig.cameraObject->SetLocalPosition({5, 7, -10});
  rig.cameraObject->SendMessage("SetCamera", true);
  EXPECT_FLOAT_EQ(rig.camera->orthographicSize, 300);
  // y goes to -60, the lowest position that a size of 300 allows with a half width of 360; x and z
  // keep their values.
  EXPECT_EQ(rig.Pos(), (Vec3{5, -60, -10}));
  rig.cameraObject->SendMessage("SetCamera", false);
  EXPECT_FLOAT_EQ(rig.camera->orthographicSize, 360);
  EXPECT_EQ(rig.Pos(), (Vec3{5, 0, -10}));
  // Unlike SetCamera, this also clears x and z.
  rig.cameraObject->SendMessage("ResetZoomPos");
  EXPECT_EQ(rig.Pos(), (Vec3{0, 0, 0}));

  // Sized to a 1280 x 720 preview: a 640 view, 360 of pan extent.
  auto* detector = rig.cameraObject->AddComponent<IrisDetector>();
  platform::SceneObject* preview = rig.host.runtime().CreateObject("CameraPreview");
  preview->SetActive(false);
  detector->cameraPreview = preview->AddComponent<CameraPreview>();
  preview->transform().localScale = {1280, 720, 1};
  rig.camera->orthographicSize = 640;
  rig.cameraObject->SendMessage("changeCameraOrthographicSize");
  // The middle limit is the midpoint of the other two, (640 + 240) / 2 = 440, and the pan extent
  // is half of the 720 scale.
  EXPECT_FLOAT_EQ(rig.zoom->zoomMax, 640);
  EXPECT_FLOAT_EQ(rig.zoom->zoomMid, 440);
  EXPECT_FLOAT_EQ(rig.zoom->zoomMin, 240);
  EXPECT_FLOAT_EQ(rig.zoom->PlanHalfWidth, 360);
}

}  // namespace
