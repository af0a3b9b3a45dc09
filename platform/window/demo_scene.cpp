/*
 * Builds the demo scene in one pass: world objects under an orthographic camera first, then an
 * overlay canvas whose elements are placed by UiElement. RegisterWindowDemoScene hands Build to
 * the registry under the scene's name. After building, behaviour comes from the button's listener,
 * the toggle group, the input field and DemoKeys, which polls the back key in Update and gets
 * volume messages through its handler. The listener and DemoKeys hold their texts as Ref and check
 * them before writing.
 */
#include "platform/window/demo_scene.h"

#include <string>

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace platform {

namespace {

// Quits on the back key and shows volume notices on a text.
class DemoKeys : public Component {
 public:
  // The handler is bound to the message name "VolumeEvent", so a sender must use exactly that
  // string.
  DemoKeys() { AddMessageHandler("VolumeEvent", &DemoKeys::VolumeEvent); }
  Ref<Text> status;
  void VolumeEvent(std::string arg) {
    if (Text* t = status.get()) t->text = "Volume: " + arg;
  }

 protected:
  void Update() override {
    if (Input::GetKeyDown(KeyCode::Escape)) runtime().RequestQuit();
  }
};

// Both anchors are the same point and the pivot is the centre, so pos is the offset from that
// anchor to the element's middle.
SceneObject* UiElement(Scene& scene, SceneObject* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size) {
  SceneObject* o = scene.CreateObject(name, parent);
  o->AddComponent<RectTransform>()->Set(anchor, anchor, {0.5f, 0.5f}, pos, size);
  return o;
}

Text* Label(Scene& scene, SceneObject* parent, const char* name, const std::string& text, int size, Color color,
            Vec2 pos, Vec2 box) {
  SceneObject* o = UiElement(scene, parent, name, {0.5f, 0.5f}, pos, box);
  auto* t = o->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->alignment = TextAnchor::MiddleCenter;
  t->raycastTarget = false;
  return t;
}

void Build(Scene& scene) {
  // Camera: one world unit per pixel of the 1920-pixel-high portrait screen.
  SceneObject* camObj = scene.CreateObject("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->SetLocalPosition({0, 0, -10});
  auto* cam = camObj->AddComponent<Camera>();
  // Half the view height: 2 x 960 gives the 1920 units.
  cam->orthographicSize = 960;
  cam->backgroundColor = Color(0.12f, 0.14f, 0.18f, 1);

  // A checker picture on a quad.
  auto checker = Texture::Create(8, 8);
  // The 8 x 8 texels are drawn far larger than one pixel; point filtering keeps their edges sharp.
  checker->filterMode = FilterMode::Point;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      checker->SetPixel32(x, y, ((x + y) % 2) ? Color32(230, 230, 230) : Color32(40, 90, 200));
  SceneObject* quad = scene.CreateObject("Checker");
  quad->SetLocalPosition({0, 360, 0});
  quad->transform().localScale = {640, 480, 1};
  quad->AddComponent<MeshFilter>()->sharedMesh = Mesh::Quad();
  quad->AddComponent<MeshRenderer>()->material()->SetMainTexture(checker);

  // A hexagon as a triangle fan.
  SceneObject* fan = scene.CreateObject("Fan");
  fan->SetLocalPosition({-260, -260, 0});
  auto hex = std::make_shared<Mesh>();
  // Vertex 0 is the centre; 1 to 6 are the corners, 150 units out, going clockwise from the left.
  // The 130 is 150 x sin 60 degrees, rounded.
  hex->vertices = {{0, 0, 0}, {-150, 0, 0}, {-75, 130, 0}, {75, 130, 0}, {150, 0, 0}, {75, -130, 0}, {-75, -130, 0}};
  hex->uv.assign(7, {0, 0});
  // Each triple joins the centre to two neighbouring corners; the last, 0, 6, 1, closes the ring.
  hex->triangles = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 1};
  fan->AddComponent<MeshFilter>()->sharedMesh = hex;
  auto* fanRenderer = fan->AddComponent<MeshRenderer>();
  fanRenderer->material()->SetShader(Shader::Find("Unlit/Color"));
  fanRenderer->material()->SetColor("_Color", Color(115 / 255.0f, 209 / 255.0f, 61 / 255.0f, 1));

  // A zigzag line in world space.
  SceneObject* lineObj = scene.CreateObject("Line");
  auto* line = lineObj->AddComponent<LineRenderer>();
  line->SetPositions({{60, -400, 0}, {180, -120, 0}, {300, -400, 0}, {420, -120, 0}});
  line->startWidth = line->endWidth = 16;
  line->startColor = Color(1, 214 / 255.0f, 24 / 255.0f, 1);
  line->endColor = Color(1, 0.4f, 0, 1);

  // Overlay canvas at the reference portrait resolution.
  SceneObject* canvasObj = scene.CreateObject("Canvas");
  canvasObj->AddComponent<RectTransform>();
  canvasObj->AddComponent<CanvasScaler>();
  canvasObj->AddComponent<Canvas>();

  // The centre lies 90 below the top edge and the bar is 180 high, so it touches the top of the
  // canvas.
  SceneObject* bar = UiElement(scene, canvasObj, "TopBar", {0.5f, 1}, {0, -90}, {1080, 180});
  bar->AddComponent<Image>()->color = Color(0.05f, 0.05f, 0.08f, 0.9f);
  Text* title = Label(scene, bar, "Title", "Kestralon", 72, Color::White(), {0, 0}, {1000, 160});
  title->fontStyle = FontStyle::Bold;

  // The lower elements are anchored to the bottom edge and stacked without overlap: this one spans
  // 350 to 490, the toggle group 180 to 300 and the input field 40 to 140.
  SceneObject* buttonObj = UiElement(scene, canvasObj, "Button", {0.5f, 0}, {0, 420}, {600, 140});
  buttonObj->AddComponent<Image>()->color = Color(0.23f, 0.65f, 0.99f, 1);
  auto* button = buttonObj->AddComponent<Button>();
  Text* taps = Label(scene, buttonObj, "Label", "Taps: 0", 56, Color::White(), {0, 0}, {580, 130});
  // The counter is shared so that it outlives Build and stays one count even if the listener is
  // copied.
  auto count = std::make_shared<int>(0);
  Ref<Text> tapsRef(taps);
  button->onClick.AddListener([count, tapsRef] {
    if (Text* t = tapsRef.get()) t->text = "Taps: " + std::to_string(++*count);
  });

  SceneObject* groupObj = UiElement(scene, canvasObj, "Modes", {0.5f, 0}, {0, 240}, {700, 120});
  auto* group = groupObj->AddComponent<ToggleGroup>();
  const char* names[2] = {"Day", "Night"};
  for (int i = 0; i < 2; ++i) {
    // The middles land at -180 and 180; at 320 wide the pair spans -340 to -20 and 20 to 340,
    // inside the group's 700.
    SceneObject* t = UiElement(scene, groupObj, names[i], {0.5f, 0.5f}, {-180.0f + 360 * i, 0}, {320, 110});
    t->AddComponent<Image>()->color = Color(0.2f, 0.2f, 0.25f, 1);
    SceneObject* mark = UiElement(scene, t, "Check", {0, 0.5f}, {50, 0}, {60, 60});
    auto* markImage = mark->AddComponent<Image>();
    markImage->color = Color(1, 214 / 255.0f, 24 / 255.0f, 1);
    markImage->raycastTarget = false;
    Label(scene, t, "Label", names[i], 48, Color::White(), {40, 0}, {220, 100});
    auto* toggle = t->AddComponent<Toggle>();
    toggle->graphic = markImage;
    // Only Day starts on, and it does so before joining the group, without an event.
    toggle->SetIsOnWithoutNotify(i == 0);
    toggle->SetGroup(group);
  }

  SceneObject* fieldObj = UiElement(scene, canvasObj, "Name", {0.5f, 0}, {0, 90}, {700, 100});
  fieldObj->AddComponent<Image>()->color = Color::White();
  SceneObject* fieldText = UiElement(scene, fieldObj, "Text", {0.5f, 0.5f}, {0, 0}, {660, 90});
  auto* ft = fieldText->AddComponent<Text>();
  ft->fontSize = 44;
  ft->alignment = TextAnchor::MiddleLeft;
  ft->raycastTarget = false;
  auto* field = fieldObj->AddComponent<InputField>();
  field->textComponent = ft;
  field->SetTextWithoutNotify("Customer");

  Text* status = Label(scene, canvasObj, "Status", "Esc quits", 40, Color(0.8f, 0.8f, 0.8f, 1), {0, 650}, {1000, 80});
  auto* keys = canvasObj->AddComponent<DemoKeys>();
  keys->status = status;
}

}  // namespace

void RegisterWindowDemoScene(SceneRegistry& registry) {
  registry.Register(kWindowDemoScene, Build);
}

}  // namespace platform
