// UI widgets in a running scene: canvas scaling and anchors (pixels at known places), hit
// tests, the order of pointer events, buttons, toggle groups, input fields, colliders of scene
// objects, layouts and the scroll view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/runtime/headless_host.h"
#include "platform/ui/canvas.h"
#include "platform/ui/collider.h"
#include "platform/ui/frame_services.h"
#include "platform/ui/graphic.h"
#include "platform/ui/immediate_gui.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_build.h"

namespace platform {
namespace {

// Writes every pointer event it receives into a shared log as "name:Event".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  // The log is borrowed, not owned. Several recorders can share one, which keeps the order of
  // events across objects.
  explicit Recorder(std::vector<std::string>* log) : log_(log) {}
  void OnPointerDown(const PointerEventData&) override { Add("Down"); }
  void OnPointerUp(const PointerEventData&) override { Add("Up"); }
  void OnPointerClick(const PointerEventData&) override { Add("Click"); }
  void OnPointerEnter(const PointerEventData&) override { Add("Enter"); }
  void OnPointerExit(const PointerEventData&) override { Add("Exit"); }
  void OnBeginDrag(const PointerEventData&) override { Add("BeginDrag"); }
  void OnDrag(const PointerEventData& e) override {
    Add("Drag");
    // Overwritten on each drag event, so a test sees the delta of the last one only.
    lastDelta = e.delta;
  }
  void OnEndDrag(const PointerEventData&) override { Add("EndDrag"); }
  Vec2 lastDelta;

 private:
  void Add(const char* what) { log_->push_back(sceneObject().name() + ":" + what); }
  std::vector<std::string>* log_;
};

// Fixture with a running host, the frame services and one scaled canvas. A test builds elements,
// feeds touches to the input system, runs frames and then reads pixels, events or component state.
class UiTest : public ::testing::Test {
 protected:
  // Screen and InputSystem are global to the process, so they are set to a known state before the
  // canvas is built.
  void SetUp() override {
    Screen::SetResolution(540, 960);  // half the reference portrait
    InputSystem::Get().Reset();
    services_ = std::make_unique<FrameServices>(host_.runtime());
    canvasObj_ = host_.runtime().CreateObject("Canvas");
    canvasObj_->AddComponent<RectTransform>();
    canvasObj_->AddComponent<CanvasScaler>();  // reference 1080 x 1920, match width
    canvas_ = canvasObj_->AddComponent<Canvas>();
  }
  // Puts the global state back, so that a touch still held or a changed resolution does not reach
  // the next test.
  void TearDown() override {
    InputSystem::Get().Reset();
    Screen::SetResolution(1080, 1920);
  }

  // An element with a plain image: anchors at `anchor`, pivot centred, canvas units.
  SceneObject* Element(SceneObject* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size,
                       Color color = Color::White()) {
    SceneObject* o = host_.runtime().CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    // Both anchors are the same point, so the size is absolute and pos is the distance from that
    // point to the element's centre, both in canvas units.
    rt->Set(anchor, anchor, {0.5f, 0.5f}, pos, size);
    o->AddComponent<Image>()->color = color;
    return o;
  }
  // Takes screen pixels, not canvas units. The frame between press and release lets the event
  // system handle the two one after the other.
  void Tap(float x, float y) {
    InputSystem::Get().TouchDown(0, x, y);
    host_.RunFrames(1);
    InputSystem::Get().TouchUp(0, x, y);
    host_.RunFrames(1);
  }
  // The origin is the lower-left pixel of the screen.
  Color32 Px(int x, int y) { return Screen::image().GetPixel32(x, y); }

  HeadlessHost host_;
  // Built on the host's runtime. Members are destroyed in reverse order, so standing after host_
  // makes the services go first.
  std::unique_ptr<FrameServices> services_;
  SceneObject* canvasObj_ = nullptr;
  Canvas* canvas_ = nullptr;
  std::vector<std::string> log_;
};

TEST_F(UiTest, CanvasScalerAndAnchorsPlaceElementsOnTheScreen) {
  // Matching the width gives 540 / 1080 = 0.5, and the value is already right before the first
  // frame.
  EXPECT_FLOAT_EQ(canvas_->scaleFactor(), 0.5f);
  // 100 x 100 units in the top-right corner: 50 x 50 screen pixels.
  Element(canvasObj_, "corner", {1, 1}, {-50, -50}, {100, 100}, Color::Red());
  // 40 units are 20 pixels, so the square covers x 260 to 280 and the check at x 281 lies just
  // outside.
  Element(canvasObj_, "centre", {0.5f, 0.5f}, {0, 0}, {40, 40}, Color::Green());
  host_.RunFrames(1);
  EXPECT_EQ(Px(539, 959), Color32(255, 0, 0, 255));
  // The red square reaches from x 490 and y 910 to the corner. The checks at 491 and 489 stand on
  // either side of its left edge.
  EXPECT_EQ(Px(491, 911), Color32(255, 0, 0, 255));
  EXPECT_EQ(Px(489, 959), Color32(0, 0, 0, 255));
  EXPECT_EQ(Px(270, 480), Color32(0, 255, 0, 255));
  EXPECT_EQ(Px(281, 480), Color32(0, 0, 0, 255));
  // A taller screen: the corner element stays in the corner.
  Screen::SetResolution(540, 1170);
  // The width is unchanged, so the scale stays 0.5. Only the anchors move things: the top edge
  // goes to 1170 and the centre to 585.
  host_.RunFrames(1);
  EXPECT_EQ(Px(539, 1169), Color32(255, 0, 0, 255));
  EXPECT_EQ(Px(270, 585), Color32(0, 255, 0, 255));
}

TEST_F(UiTest, SlicedImageKeepsItsBordersAndStretchesTheMiddle) {
  auto tex = Texture::Create(90, 90);
  // Without blending between texels the colours stay pure, which the exact comparisons below need.
  tex->filterMode = FilterMode::Point;
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 90; ++x) {
      const bool border = x < 30 || x >= 60 || y < 30 || y >= 60;
      tex->SetPixel32(x, y, border ? Color32(255, 0, 0) : Color32(0, 255, 0));
    }
  auto sprite = Sprite::Create(tex);
  sprite->borderLeft = sprite->borderRight = sprite->borderBottom = sprite->borderTop = 30;
  // 600 x 200 units = 300 x 100 pixels from (120, 430); borders 30 units = 15 pixels.
  Image* image = Element(canvasObj_, "panel", {0.5f, 0.5f}, {0, 0}, {600, 200})->GetComponent<Image>();
  image->sprite = sprite;
  image->type = Image::Type::Sliced;
  host_.RunFrames(1);
  EXPECT_EQ(Px(125, 480), Color32(255, 0, 0, 255));  // left border
  EXPECT_EQ(Px(140, 480), Color32(0, 255, 0, 255));  // stretched middle
  EXPECT_EQ(Px(400, 480), Color32(0, 255, 0, 255));
  EXPECT_EQ(Px(410, 480), Color32(255, 0, 0, 255));  // right border (405..420)
  EXPECT_EQ(Px(270, 435), Color32(255, 0, 0, 255));  // bottom border
  // The whole texture is now stretched to 300 pixels. Its left third of border becomes 100 pixels
  // wide, x 120 to 220, so x 140 turns from green to red.
  image->type = Image::Type::Simple;
  host_.RunFrames(1);
  EXPECT_EQ(Px(140, 480), Color32(255, 0, 0, 255));  // stretched whole, the border is wide
}

TEST_F(UiTest, TopmostElementTakesTheHitAndMasksClipHits) {
  SceneObject* below = Element(canvasObj_, "below", {0.5f, 0.5f}, {0, 0}, {200, 200});
  SceneObject* above = Element(canvasObj_, "above", {0.5f, 0.5f}, {50, 0}, {200, 200});
  below->AddComponent<Recorder>(&log_);
  above->AddComponent<Recorder>(&log_);
  host_.RunFrames(1);
  EventSystem& es = services_->events();
  // At scale 0.5 the lower element covers x 220 to 320 and the upper one x 245 to 345. So x 290
  // lies in both and x 230 only in the lower one.
  EXPECT_EQ(es.RaycastUI({290, 480}), above);  // overlap: the later sibling is on top
  EXPECT_EQ(es.RaycastUI({230, 480}), below);
  // An image that is no raycast target lets the hit through to whatever lies beneath it, though it
  // is still drawn.
  above->GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(es.RaycastUI({290, 480}), below);
  EXPECT_EQ(es.RaycastUI({10, 10}), nullptr);

  SceneObject* view = Element(canvasObj_, "view", {0.5f, 0.5f}, {0, -300}, {100, 100});
  view->AddComponent<RectMask2D>();
  SceneObject* inner = Element(view, "inner", {0.5f, 0.5f}, {0, 0}, {400, 100});
  // The view is hit here as well, but a child lies above its parent. The mask covers x 245 to 295.
  EXPECT_EQ(es.RaycastUI({270, 330}), inner);
  EXPECT_EQ(es.RaycastUI({370, 330}), nullptr);  // outside the mask
}

TEST_F(UiTest, PointerEventsComeInOrderWithTheDragDelta) {
  SceneObject* pad = Element(canvasObj_, "pad", {0.5f, 0.5f}, {0, 0}, {400, 400});
  auto* rec = pad->AddComponent<Recorder>(&log_);
  InputSystem& in = InputSystem::Get();
  in.TouchDown(0, 270, 480);
  host_.RunFrames(1);
  // Five pixels of movement send no event at all, as the expected list shows.
  in.TouchMove(0, 275, 480);  // below the drag threshold
  host_.RunFrames(1);
  // This move passes the threshold, so the beginning of the drag and the first drag event come in
  // the same frame.
  in.TouchMove(0, 290, 470);
  host_.RunFrames(1);
  in.TouchMove(0, 300, 470);
  host_.RunFrames(1);
  in.TouchUp(0, 300, 470);
  host_.RunFrames(1);
  // Click still follows Up after a drag, because the pointer is released over the object that was
  // pressed. Exit comes last, since a lifted touch no longer points at anything.
  const std::vector<std::string> want = {"pad:Enter", "pad:Down",  "pad:BeginDrag", "pad:Drag", "pad:Drag",
                                         "pad:Up",    "pad:Click", "pad:EndDrag",   "pad:Exit"};
  EXPECT_EQ(log_, want);
  // The delta runs from the previous position, 300 - 290, and not from the point of the press.
  EXPECT_FLOAT_EQ(rec->lastDelta.x, 10);
  EXPECT_FLOAT_EQ(rec->lastDelta.y, 0);
}

TEST_F(UiTest, ButtonClicksOnlyOnReleaseOverItWhileInteractable) {
  SceneObject* b = Element(canvasObj_, "button", {0.5f, 0.5f}, {0, 0}, {200, 100});
  auto* button = b->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Tap(270, 480);
  EXPECT_EQ(clicks, 1);
  // The button covers x 220 to 320 and y 455 to 505, so the release at (20, 20) is outside and
  // gives no click.
  InputSystem::Get().TouchDown(0, 270, 480);  // press on it, release elsewhere
  host_.RunFrames(1);
  InputSystem::Get().TouchUp(0, 20, 20);
  host_.RunFrames(1);
  EXPECT_EQ(clicks, 1);
  // Turns off both ways to click: neither the tap nor the call to Press raises the count.
  button->SetInteractable(false);
  Tap(270, 480);
  button->Press();
  EXPECT_EQ(clicks, 1);
  // The state colour is kept in stateTint, apart from the image's own color.
  EXPECT_EQ(b->GetComponent<Image>()->stateTint, button->colors.disabledColor);
  button->SetInteractable(true);
  button->Press();
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, HostInputScriptFeedsTheSameFrame) {
  SceneObject* b = Element(canvasObj_, "button", {0.5f, 0.5f}, {0, 0}, {200, 100});
  int clickedInFrame = 0;
  // Notes the frame in which the click arrives, so a delay of one frame between script and event
  // would show up as 4.
  b->AddComponent<Button>()->onClick.AddListener(
      [&] { clickedInFrame = static_cast<int>(host_.runtime().time().frameCount); });
  host_.SetInputScript([](int frame) {
    if (frame == 2) InputSystem::Get().TouchDown(0, 270, 480);
    if (frame == 3) InputSystem::Get().TouchUp(0, 270, 480);
  });
  // The script has to run before the events of its frame are handled, otherwise the release would
  // be seen a frame late.
  host_.RunFrames(4);
  EXPECT_EQ(clickedInFrame, 3);  // the release scripted for frame 3 clicks in frame 3
}

TEST_F(UiTest, ToggleGroupSendsTheOthersOffBeforeTheNewOn) {
  SceneObject* g = host_.runtime().CreateObject("group", canvasObj_);
  g->AddComponent<RectTransform>();
  auto* group = g->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<Image*> checks;
  for (int i = 0; i < 3; ++i) {
    const std::string name = "t" + std::to_string(i);
    // The offsets -300, 0 and 300 units put the three toggles at screen x 120, 270 and 420.
    SceneObject* t = Element(g, name.c_str(), {0.5f, 0.5f}, {-300.0f + 300 * i, 0}, {200, 100});
    SceneObject* check = Element(t, "check", {0.5f, 0.5f}, {0, 0}, {50, 50});
    auto* toggle = t->AddComponent<Toggle>();
    toggle->graphic = check->GetComponent<Image>();
    // Set silently and before the listener is added, so the starting state, with t0 on, leaves
    // nothing in the log.
    toggle->SetIsOnWithoutNotify(i == 0);
    toggle->SetGroup(group);
    // name is captured by value because the loop variable is gone by the time the event fires.
    toggle->onValueChanged.AddListener([this, name](bool on) { log_.push_back(name + (on ? ":on" : ":off")); });
    toggles.push_back(toggle);
    checks.push_back(check->GetComponent<Image>());
  }
  toggles[2]->SetIsOn(true);  // from code: events fire
  // The old toggle reports off first, so a listener does not see two toggles on at the same
  // moment.
  EXPECT_EQ(log_, (std::vector<std::string>{"t0:off", "t2:on"}));
  // The check mark follows the state through the enabled flag of its image.
  EXPECT_FALSE(checks[0]->enabled());
  EXPECT_TRUE(checks[2]->enabled());
  log_.clear();
  Tap(270, 480);  // t1 sits at the centre
  EXPECT_EQ(log_, (std::vector<std::string>{"t2:off", "t1:on"}));
  log_.clear();
  // Tapping the active toggle would leave the group with none on, which is refused while
  // allowSwitchOff is false.
  Tap(270, 480);  // the last one on stays on in a group without switch-off
  EXPECT_TRUE(toggles[1]->isOn());
  EXPECT_EQ(group->ActiveToggles().size(), 1u);
  group->allowSwitchOff = true;
  log_.clear();
  Tap(270, 480);
  EXPECT_EQ(log_, (std::vector<std::string>{"t1:off"}));
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(UiTest, InputFieldTypesEndsEditOnceAndMasksPasswords) {
  SceneObject* f = Element(canvasObj_, "field", {0.5f, 0.5f}, {0, 0}, {400, 80});
  SceneObject* label = host_.runtime().CreateObject("Text", f);
  // Anchors at opposite corners with a size of zero make the label fill the field exactly.
  label->AddComponent<RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* text = label->AddComponent<Text>();
  auto* field = f->AddComponent<InputField>();
  field->textComponent = text;
  std::vector<std::string> ended;
  field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
  Tap(270, 480);
  EXPECT_TRUE(field->isFocused());
  // The characters are applied in order within one frame: a, ab, then the backspace leaves a, and
  // c makes ac.
  InputSystem::Get().Text("ab\bc");
  host_.RunFrames(1);
  EXPECT_EQ(field->text(), "ac");
  EXPECT_EQ(text->text, "ac");
  EXPECT_EQ(text->caretIndex, 2);  // a caret after the text while editing
  // A newline ends the edit and does not become part of the text.
  InputSystem::Get().Text("\n");
  host_.RunFrames(1);
  EXPECT_FALSE(field->isFocused());
  // An index of -1 means that no caret is shown.
  EXPECT_EQ(text->caretIndex, -1);
  EXPECT_EQ(ended, std::vector<std::string>{"ac"});
  Tap(270, 480);
  Tap(20, 20);  // a press elsewhere ends the edit
  // The second edit ends without any typing and still reports. One end of an edit gives one event.
  EXPECT_EQ(ended.size(), 2u);
  field->contentType = InputField::ContentType::Password;
  // Only the label shows asterisks, one per character. text() keeps returning the real content.
  field->SetText("secret");
  EXPECT_EQ(text->text, "******");
  EXPECT_EQ(field->text(), "secret");
}

TEST_F(UiTest, CollidersTakePressDragReleaseUnlessOffOrCoveredByUi) {
  SceneObject* camObj = host_.runtime().CreateObject("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->SetLocalPosition({0, 0, -10});
  // orthographicSize is half the visible height: 2 * 480 units over 960 pixels. World x 0 is at
  // screen x 270, so the handle stands at 270 - 170 = 100.
  camObj->AddComponent<Camera>()->orthographicSize = 480;  // 1 unit = 1 pixel
  SceneObject* handle = host_.runtime().CreateObject("handle");
  handle->SetLocalPosition({-170, 0, 0});  // screen x 100
  auto* box = handle->AddComponent<BoxCollider>();
  box->size = {40, 40, 1};
  handle->AddComponent<Recorder>(&log_);
  InputSystem& in = InputSystem::Get();
  in.TouchDown(0, 100, 480);
  host_.RunFrames(1);
  in.TouchMove(0, 115, 480);  // past the drag threshold, still on the handle
  host_.RunFrames(1);
  in.TouchUp(0, 115, 480);
  host_.RunFrames(1);
  // The same order of events as for an element on a canvas, so a handler works the same way on
  // either.
  const std::vector<std::string> want = {"handle:Enter", "handle:Down",  "handle:BeginDrag", "handle:Drag",
                                         "handle:Up",    "handle:Click", "handle:EndDrag",   "handle:Exit"};
  EXPECT_EQ(log_, want);
  // Only UI counts as being under the pointer here. A collider does not, although it has just
  // taken the events.
  EXPECT_FALSE(services_->events().IsPointerOverGameObject(0));
  log_.clear();
  box->SetEnabled(false);
  Tap(100, 480);
  EXPECT_TRUE(log_.empty());
  // Switched on again so that the empty log below is due to the panel and not to a disabled
  // collider.
  box->SetEnabled(true);
  Element(canvasObj_, "panel", {0.5f, 0.5f}, {-340, 0}, {100, 100});  // covers x 75..125
  // The touch is held while the question is asked, as a lifted one is over nothing. TearDown
  // clears it.
  in.TouchDown(0, 100, 480);
  host_.RunFrames(1);
  EXPECT_TRUE(services_->events().IsPointerOverGameObject(0));
  EXPECT_TRUE(log_.empty());
}

TEST_F(UiTest, LayoutsPlaceChildrenAndTheFitterSizesTheContent) {
  SceneObject* column = Element(canvasObj_, "column", {0.5f, 0.5f}, {0, 0}, {400, 1000});
  auto* v = column->AddComponent<VerticalLayoutGroup>();
  // The order is left, right, top, bottom, as the checks for the top and left edges bear out.
  v->padding = {10, 10, 20, 0};
  v->spacing = 5;
  // Keeps the spare height of the column from being shared out among the children, so b follows
  // directly after a and the spacing.
  v->childForceExpandHeight = false;
  SceneObject* a = Element(column, "a", {0.5f, 0.5f}, {0, 0}, {100, 50});
  SceneObject* b = Element(column, "b", {0.5f, 0.5f}, {0, 0}, {100, 70});
  host_.RunFrames(1);
  // Column top edge is at canvas y +500 from the centre: a's centre is 20 + 25 below it.
  Vec3 ca[4], cb[4];
  RectOf(a)->GetWorldCorners(ca);
  RectOf(b)->GetWorldCorners(cb);
  // Corner 1 is the upper left and corner 0 the lower left. The top of a is at 720, its bottom 25
  // pixels lower at 695, and b starts at 692.5.
  EXPECT_FLOAT_EQ(ca[1].y, 480 + (500 - 20) * 0.5f);  // screen pixels at scale 0.5
  EXPECT_FLOAT_EQ(cb[1].y, ca[0].y - 5 * 0.5f);
  EXPECT_FLOAT_EQ(ca[0].x, 270 + (-200 + 10) * 0.5f);

  SceneObject* grid = host_.runtime().CreateObject("grid", canvasObj_);
  auto* grt = grid->AddComponent<RectTransform>();
  // Hangs from the top centre of the canvas and grows downwards. The height of 1 is only a start,
  // which the fitter replaces.
  grt->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {500, 1});
  auto* gl = grid->AddComponent<GridLayoutGroup>();
  gl->cellSize = {100, 100};
  gl->spacing = {50, 20};
  gl->padding = {0, 0, 10, 30};
  grid->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  // The cells' own size of 10 x 10 does not matter, as the grid gives them its cellSize.
  for (int i = 0; i < 7; ++i) Element(grid, "cell", {0.5f, 0.5f}, {0, 0}, {10, 10});
  host_.RunFrames(1);
  // 500 wide fits 3 columns of 100 + 50; 7 cells make 3 rows.
  EXPECT_FLOAT_EQ(grt->size().y, 10 + 3 * 100 + 2 * 20 + 30);
  Vec3 c4[4];
  // Index 4 with 3 columns is row 1, column 1. It starts 150 units from the left edge and 10 + 100
  // + 20 = 130 below the top.
  RectOf(grid->child(4))->GetWorldCorners(c4);  // second row, middle column
  EXPECT_FLOAT_EQ(c4[0].x, 270 + (-250 + 150) * 0.5f);
  EXPECT_FLOAT_EQ(c4[1].y, 960 - (10 + 120) * 0.5f);
}

TEST_F(UiTest, ScrollViewDragMovesTheContentWithinTheViewport) {
  SceneObject* view = Element(canvasObj_, "view", {0.5f, 0.5f}, {0, 0}, {400, 400});
  view->AddComponent<RectMask2D>();
  auto* scroll = view->AddComponent<ScrollRect>();
  SceneObject* content = host_.runtime().CreateObject("content", view);
  auto* crt = content->AddComponent<RectTransform>();
  crt->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000});  // full width, 1000 tall, top
  Element(content, "item", {0.5f, 1}, {0, -50}, {100, 100}, Color::Red());
  scroll->content = crt;
  scroll->horizontal = false;
  host_.RunFrames(1);
  // Vertical position 1 is the top of the content and 0 the bottom.
  EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 1.0f);
  InputSystem& in = InputSystem::Get();
  in.TouchDown(0, 270, 400);
  host_.RunFrames(1);
  in.TouchMove(0, 270, 450);  // 50 px = 100 units up, the drag begins with this move
  host_.RunFrames(1);
  in.TouchMove(0, 270, 500);
  host_.RunFrames(1);
  // Two moves of 50 pixels give 200 units at scale 0.5, so the move that begins the drag counts in
  // full.
  EXPECT_FLOAT_EQ(crt->anchoredPosition().y, 200);
  in.TouchMove(0, 270, 900);  // far past the end: clamped at 600 units
  host_.RunFrames(1);
  in.TouchUp(0, 270, 900);
  host_.RunFrames(1);
  // The pointer has moved 500 pixels, or 1000 units, but the content can travel only 1000 - 400 =
  // 600. It also stays there after the release.
  EXPECT_FLOAT_EQ(crt->anchoredPosition().y, 600);
  EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 0.0f);
  EXPECT_EQ(Px(270, 680), Color32(0, 0, 0, 255));  // the item scrolled out of the mask
}

TEST_F(UiTest, CopiesOfATemplateUseTheirOwnPartsAndListeners) {
  SceneObject* tmpl = Element(canvasObj_, "swatch", {0.5f, 0.5f}, {0, 0}, {200, 100});
  SceneObject* check = Element(tmpl, "check", {0.5f, 0.5f}, {0, 0}, {40, 40});
  auto* toggle = tmpl->AddComponent<Toggle>();
  toggle->graphic = check->GetComponent<Image>();
  // The copy lies in the same place as the template. With the template inactive, the tap can reach
  // only the copy.
  tmpl->SetActive(false);
  SceneObject* copy = host_.runtime().Instantiate(*tmpl, canvasObj_);
  // The copy of an inactive object has to be switched on before it takes part in drawing and hit
  // tests.
  copy->SetActive(true);
  auto* copyToggle = copy->GetComponent<Toggle>();
  ASSERT_NE(copyToggle, nullptr);
  // A reference to a part inside the copied tree has to point to the copy's part. Otherwise the
  // copy would switch the template's check mark.
  EXPECT_EQ(copyToggle->graphic.get(), copy->FindChild("check")->GetComponent<Image>());
  int changes = 0;
  copyToggle->onValueChanged.AddListener([&](bool) { ++changes; });
  Tap(270, 480);
  EXPECT_TRUE(copyToggle->isOn());
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(copy->FindChild("check")->GetComponent<Image>()->enabled());
}

// A developer screen: one button in the top-left corner that counts its clicks.
class CounterGui : public ImmediateGui {
 public:
  void OnGUI(Gui& gui) override {
    // The button call draws the button and reports its click at once, so the label after it
    // already shows the new count.
    if (gui.LayoutButton("Count", 200, 50)) ++clicks;
    gui.LayoutLabel("Clicks: " + std::to_string(clicks));
  }
  int clicks = 0;
};

TEST_F(UiTest, ImmediateGuiDrawsOnTopAndReportsClicks) {
  auto* gui = host_.runtime().CreateObject("debug")->AddComponent<CounterGui>();
  host_.RunFrames(1);
  // GUI coordinates run downwards from the top: 960 - 955 = 5. The background is black, so any
  // brightness comes from the button.
  EXPECT_GT(Px(5, 955).r, 20);  // the button box (GUI y 5 from the top)
  Tap(100, 935);                // GUI (100, 25)
  EXPECT_EQ(gui->clicks, 1);
  Tap(100, 500);  // elsewhere
  EXPECT_EQ(gui->clicks, 1);
}

TEST_F(UiTest, CameraCanvasDrawsThroughItsCameraIntoItsTarget) {
  SceneObject* camObj = host_.runtime().CreateObject("Snapshot Camera");
  // Far from the world origin, so the canvas has to follow its camera and cannot rely on a fixed
  // place.
  camObj->SetLocalPosition({1000, 0, -10});
  auto* cam = camObj->AddComponent<Camera>();
  cam->orthographicSize = 100;
  cam->backgroundColor = Color::Black();
  auto target = RenderTexture::Create(54, 96);
  cam->SetTargetTexture(target);
  SceneObject* c = host_.runtime().CreateObject("Camera Canvas");
  c->AddComponent<RectTransform>();
  // Scales to the camera's target and not to the screen: 54 / 1080 = 0.05, so the box of 540 x 960
  // units covers 27 x 48 pixels.
  c->AddComponent<CanvasScaler>();
  auto* canvas = c->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = cam;
  Element(c, "box", {0, 0}, {270, 480}, {540, 960}, Color::Green());  // lower-left quarter
  host_.RunFrames(1);
  EXPECT_EQ(target->GetPixel32(10, 10), Color32(0, 255, 0, 255));
  // Outside the box only the camera's black background is left.
  EXPECT_EQ(target->GetPixel32(40, 80), Color32(0, 0, 0, 255));
  EXPECT_EQ(Px(10, 10), Color32(0, 0, 0, 255));  // not on the screen
}

TEST_F(UiTest, BuiltWidgetsComeWithWorkingParts) {
  Scene& scene = host_.runtime().activeScene();
  Button* button =
      UiBuild::MakeButton(scene, canvasObj_, "Ok", "OK", {0.5f, 0.5f}, {0, 300}, {300, 120}, Color::Green());
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Toggle* toggle = UiBuild::MakeToggle(scene, canvasObj_, "Metal", "Metal", {0.5f, 0.5f}, {0, 0}, {400, 100});
  InputField* field =
      UiBuild::MakeInputField(scene, canvasObj_, "Name", "Customer name", {0.5f, 0.5f}, {0, -300}, {600, 100});
  SceneObject* inset = UiBuild::MakeStretched(scene, canvasObj_, "Inset", {5, 5}, {5, 5});
  host_.RunFrames(1);
  // MakeButton takes its place in canvas units, while Tap takes screen pixels.
  Tap(270, 480 + 150);  // the button: 300 units above the centre at scale 0.5
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->sceneObject().FindChild("Text")->GetComponent<Text>()->text, "OK");
  Tap(270, 480);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(toggle->graphic->enabled());
  // The placeholder is shown while the field is empty. Setting a text hides it at once, without a
  // frame in between.
  EXPECT_TRUE(field->placeholder->enabled());
  field->SetText("Ann");
  EXPECT_FALSE(field->placeholder->enabled());
  // The insets of 5 units on the left and right come off the canvas width of 1080 units, not off
  // the 540 pixels of the screen.
  EXPECT_FLOAT_EQ(RectOf(inset)->size().x, 1080 - 10);
}

TEST_F(UiTest, TextElementReportsItsPreferredSizeAndDraws) {
  SceneObject* t = host_.runtime().CreateObject("label", canvasObj_);
  t->AddComponent<RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 200});
  auto* text = t->AddComponent<Text>();
  text->text = "Hello\nWorld";
  text->fontSize = 60;
  text->color = Color::White();
  text->alignment = TextAnchor::MiddleCenter;
  TextSettings s;
  s.fontSize = 60;
  // The preferred width is that of the widest line alone, so it equals the width of "World"
  // measured by itself.
  EXPECT_FLOAT_EQ(text->preferredWidth(), TextLayoutEngine::PreferredWidth("World", s));
  EXPECT_FLOAT_EQ(text->preferredHeight(), 2 * Font::Default()->GetMetrics(60, FontStyle::Normal).lineHeight);
  host_.RunFrames(1);
  int lit = 0;
  // The rectangle of 600 x 200 units covers x 120 to 420 and y 430 to 530 on the screen.
  for (int y = 430; y < 530; ++y)
    for (int x = 120; x < 420; ++x) lit += Px(x, y).r > 128;
  EXPECT_GT(lit, 200);
  EXPECT_EQ(Px(20, 20), Color32(0, 0, 0, 255));
  // An empty text with a caret shows the bar where the first character would go.
  text->text = "";
  text->alignment = TextAnchor::MiddleLeft;
  text->caretIndex = 0;
  host_.RunFrames(1);
  int bar = 0, elsewhere = 0;
  for (int y = 430; y < 530; ++y) {
    for (int x = 115; x < 425; ++x) {
      // The conditional picks which counter to raise. The scan starts 5 pixels left of the
      // rectangle, so a bar that straddles its edge is counted whole.
      if (Px(x, y).r > 128) ++(x < 125 ? bar : elsewhere);
    }
  }
  EXPECT_GT(bar, 10);  // the rectangle's left edge is at x 120
  // Also shows that the letters of the earlier text are gone from the new frame.
  EXPECT_EQ(elsewhere, 0);
}

}  // namespace
}  // namespace platform
