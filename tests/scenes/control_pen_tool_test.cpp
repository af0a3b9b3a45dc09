// The pen tool: strokes as line renderers in world space, short strokes dropped, no duplicate
// points, colour and thickness for the next stroke only, and switching the pen on and off.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/runtime/headless_host.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/frame_services.h"
#include "scenes/tools/control_pen_tool.h"
#include "scenes/tools/pinch_zoom.h"

namespace {

using platform::InputSystem;
using platform::Vec3;

// Drives the pen through simulated touches and frame steps, then inspects the line renderers it
// leaves behind. The rig builds a small scene in which screen pixels and world units match, so
// finger offsets can be compared with stroke points directly. A probe component counts the
// messages the pen sends to its UI object. Touch input is a process-wide singleton, so the rig
// resets it before and after each test.
class PenUiProbe : public platform::Component {
 public:
  // The pen reaches its UI by message name, so this string has to match the one it sends.
  PenUiProbe() { AddMessageHandler("SetPentoolUI", &PenUiProbe::Take); }
  void Take() { ++notices; }
  int notices = 0;
};

// A tolerance is needed because channels such as 235 / 255 have no exact float value.
bool SameColour(platform::Color a, platform::Color b) {
  return std::abs(a.r - b.r) < 1e-6f && std::abs(a.g - b.g) < 1e-6f && std::abs(a.b - b.b) < 1e-6f &&
         std::abs(a.a - b.a) < 1e-6f;
}

struct PenRig {
  platform::HeadlessHost host;
  // Built from the host's runtime, so it must stay declared after host: members are initialised in
  // declaration order.
  platform::FrameServices services{host.runtime()};
  InputSystem& in = InputSystem::Get();
  ControlPenTool* pen = nullptr;
  PinchZoom* zoom = nullptr;  // on a child of the simulator object
  PenUiProbe* ui = nullptr;

  PenRig() {
    in.Reset();
    auto& rt = host.runtime();
    platform::SceneObject* cameraObject = rt.CreateObject("Main Camera");
    cameraObject->SetLocalPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<platform::Camera>();
    // The orthographic size is half the view height, 1920 / 2 = 960. The screen centre (540, 960)
    // is then world (0, 0), and a touch at (550, 960) lands on (10, 0).
    camera->orthographicSize = 960;  // one world unit per pixel of the 1080 x 1920 screen
    platform::SceneObject* simulator = rt.CreateObject("Simulator");
    zoom = rt.CreateObject("Zoom", simulator)->AddComponent<PinchZoom>();
    zoom->updatepause = false;
    ui = rt.CreateObject("PenUI")->AddComponent<PenUiProbe>();
    platform::SceneObject* line = rt.CreateObject("LineTemplate");
    line->AddComponent<platform::LineRenderer>();
    line->SetActive(false);  // as the scenes keep it: a template is never drawn itself
    platform::SceneObject* penObject = rt.CreateObject("Pen");
    // This depth is the z of 5 that the stroke points are expected to have.
    penObject->SetLocalPosition({0, 0, 5});
    pen = penObject->AddComponent<ControlPenTool>();
    pen->m_Camera = camera;
    pen->LineTemplate = line;
    pen->LineManager = rt.CreateObject("LineManager");
    pen->OBJ_target_simualtor = simulator;
    pen->OBJ_target_UI = ui->sceneObject().ref();
    // Line width is thickness times this gap: 1 gives 2 and 3 gives 6.
    pen->thickSizeGap = 2;
    pen->SetPenThick(1);
    host.RunFrames(1);
  }
  ~PenRig() { in.Reset(); }
  // A finger down at the screen centre, moved through `moves` (offsets in pixels), then up.
  void Stroke(const std::vector<Vec3>& moves) {
    // One frame runs after each input change, so the pen sees each position separately. The
    // touch-down spot itself adds no point: five moves give five points.
    in.TouchDown(0, 540, 960);
    host.RunFrames(1);
    for (const Vec3& m : moves) {
      in.TouchMove(0, 540 + m.x, 960 + m.y);
      host.RunFrames(1);
    }
    // The finger lifts at the centre, not at the last offset, and the expected points show that
    // this position is not added to the stroke.
    in.TouchUp(0, 540, 960);
    host.RunFrames(2);
  }
  int Alive() const {
    int n = 0;
    // Entries of dropped strokes stay in the list but test as false, so the list size alone would
    // overcount.
    for (const auto& stroke : pen->lineList) n += stroke ? 1 : 0;
    return n;
  }
  // Gives null for a dropped stroke, while an index past the end throws from at().
  platform::LineRenderer* Line(size_t i) const {
    return pen->lineList.at(i) ? pen->lineList[i]->GetComponent<platform::LineRenderer>() : nullptr;
  }
};

TEST(ControlPenTool, DrawsNothingWhileOff) {
  PenRig rig;
  // Five moves would be enough for a stroke to be kept, so an empty list can only come from the
  // pen being off.
  rig.Stroke({{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}, {50, 0, 0}});
  EXPECT_TRUE(rig.pen->lineList.empty());
}

TEST(ControlPenTool, StrokesFollowTheFingerInWorldSpaceAndShortOnesAreDropped) {
  PenRig rig;
  rig.pen->enablePen();
  rig.Stroke({});  // a tap
  // Four points is one too few; the five-point stroke after it is the shortest that survives.
  rig.Stroke({{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}});
  rig.Stroke({{10, 0, 0}, {20, 5, 0}, {30, 10, 0}, {40, 15, 0}, {50, 20, 0}});
  ASSERT_EQ(rig.pen->lineList.size(), 3u) << "dropped strokes stay listed";
  EXPECT_EQ(rig.Alive(), 1);
  const platform::LineRenderer* line = rig.Line(2);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->sceneObject().parent(), rig.pen->LineManager.get());
  EXPECT_TRUE(line->sceneObject().activeInHierarchy()) << "a stroke of the switched-off template is drawn";
  const std::vector<Vec3> expected{{10, 0, 5}, {20, 5, 5}, {30, 10, 5}, {40, 15, 5}, {50, 20, 5}};
  ASSERT_EQ(line->positionCount(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(line->GetPosition(i).x, expected[i].x, 1e-3) << i;
    EXPECT_NEAR(line->GetPosition(i).y, expected[i].y, 1e-3) << i;
    EXPECT_FLOAT_EQ(line->GetPosition(i).z, 5) << "the stroke object's depth";
  }
}

TEST(ControlPenTool, HoldingStillOrComingBackAddsNoDuplicatePoint) {
  PenRig rig;
  rig.pen->enablePen();
  rig.in.TouchDown(0, 540, 960);
  rig.host.RunFrames(1);
  // The second 10 comes after 20, so comparing with the last point alone would let it through.
  // Four moves therefore leave three points. The finger stays down, because lifting it would drop
  // a stroke this short.
  for (float dx : {10.0f, 20.0f, 10.0f, 30.0f}) {
    rig.in.TouchMove(0, 540 + dx, 960);
    rig.host.RunFrames(3);  // moved, then held still
  }
  EXPECT_EQ(rig.pen->m_Points.size(), 3u);
  EXPECT_EQ(rig.Line(0)->positionCount(), 3);
}

TEST(ControlPenTool, ColourAndThicknessApplyToTheNextStroke) {
  PenRig rig;
  rig.pen->enablePen();
  const std::vector<Vec3> path{{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}, {50, 0, 0}};
  rig.Stroke(path);
  rig.pen->SetPenColor("Blue");
  rig.pen->SetPenThick(3);
  // Both selections are indexes from zero: Red 0, Yellow 1, Blue 2 for colour, and thickness minus
  // one for size.
  EXPECT_EQ(rig.pen->getselectedColor(), 2);
  EXPECT_EQ(rig.pen->getselectedSize(), 2);
  rig.Stroke(path);
  rig.pen->SetPenColor("Yellow");
  rig.Stroke(path);
  ASSERT_EQ(rig.Alive(), 3);
  struct Expect {
    platform::Color colour;
    float width;
  };
  // "Blue" draws as (0, 1, 1). The third stroke changes only the colour, so it keeps width 3 * 2 =
  // 6, and the first keeps its own colour and width after both changes.
  const Expect expected[] = {{{1, 0, 0, 1}, 2}, {{0, 1, 1, 1}, 6}, {{1, 235 / 255.0f, 4 / 255.0f, 1}, 6}};
  for (size_t i = 0; i < 3; ++i) {
    platform::LineRenderer* line = rig.Line(i);
    EXPECT_TRUE(SameColour(line->sharedMaterial()->GetColor("_Color"), expected[i].colour)) << i;
    EXPECT_EQ(line->sharedMaterial()->shader().name(), "Unlit/Color");
    EXPECT_FLOAT_EQ(line->startWidth, expected[i].width) << i;
    EXPECT_FLOAT_EQ(line->endWidth, expected[i].width) << i;
  }
}

TEST(ControlPenTool, UnknownColourKeepsTheColourAndStillNotifies) {
  PenRig rig;
  rig.pen->SetPenColor("Yellow");
  // Kept to compare identity: an unknown name must leave the very same material on the template,
  // not an equal copy.
  const auto material = rig.pen->LineTemplate->GetComponent<platform::LineRenderer>()->sharedMaterial();
  const int before = rig.ui->notices;
  rig.pen->SetPenColor("Green");
  EXPECT_EQ(rig.pen->getselectedColor(), 1);
  EXPECT_EQ(rig.pen->LineTemplate->GetComponent<platform::LineRenderer>()->sharedMaterial(), material);
  EXPECT_EQ(rig.ui->notices, before + 1);
}

TEST(ControlPenTool, SwitchingPausesTheWiredObjectsAndClears) {
  PenRig rig;
  // enablePen() is a toggle: this call switches the pen on, and the same call further down
  // switches it off.
  rig.pen->enablePen();
  EXPECT_TRUE(rig.pen->penOn);
  EXPECT_TRUE(rig.zoom->updatepause) << "pinch zoom stops while the pen is on";
  rig.Stroke({{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}, {50, 0, 0}});
  // Moves both selections away from 0, so the zeros checked at the end prove a reset.
  rig.pen->SetPenColor("Blue");
  rig.pen->SetPenThick(4);
  ASSERT_EQ(rig.Alive(), 1);
  const int notices = rig.ui->notices;
  rig.pen->enablePen();
  EXPECT_FALSE(rig.pen->penOn);
  EXPECT_FALSE(rig.zoom->updatepause);
  EXPECT_TRUE(rig.pen->lineList.empty());
  // No frame runs after the switch, so the strokes must leave their parent within the call itself.
  EXPECT_EQ(rig.host.runtime().Find("LineManager")->childCount(), 0u);
  EXPECT_EQ(rig.pen->getselectedColor(), 0);
  EXPECT_EQ(rig.pen->getselectedSize(), 0);
  EXPECT_GT(rig.ui->notices, notices);
}

}  // namespace
