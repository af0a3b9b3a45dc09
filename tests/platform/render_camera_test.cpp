// Cameras and renderers in a running scene: conversions, culling layers, depth order, render
// targets, render on demand and the after-render hook, with pixels checked at known places.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/compositor.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "platform/runtime/headless_host.h"
#include "platform/ui/frame_services.h"

namespace platform {
namespace {

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetResolution(200, 400);
    InputSystem::Get().Reset();
    services_ = std::make_unique<FrameServices>(host_.runtime());
    camObj_ = host_.runtime().CreateObject("Main Camera");
    camObj_->SetTag("MainCamera");
    camObj_->SetLocalPosition({0, 0, -10});
    cam_ = camObj_->AddComponent<Camera>();
    cam_->orthographicSize = 200;  // 1 world unit = 1 screen pixel on a 400 px high screen
    cam_->backgroundColor = Color::Black();
  }
  void TearDown() override { Screen::SetResolution(1080, 1920); }

  // A quad of `size` world units at (x, y, z) in a solid colour.
  SceneObject* Quad(const char* name, float x, float y, float z, float size, Color c) {
    SceneObject* o = host_.runtime().CreateObject(name);
    o->SetLocalPosition({x, y, z});
    o->transform().localScale = {size, size, 1};
    o->AddComponent<MeshFilter>()->sharedMesh = Mesh::Quad();
    auto* r = o->AddComponent<MeshRenderer>();
    auto m = std::make_shared<Material>("Unlit/Color");
    m->SetColor("_Color", c);
    r->SetSharedMaterial(m);
    return o;
  }
  Color32 Px(int x, int y) { return Screen::image().GetPixel32(x, y); }

  HeadlessHost host_;
  std::unique_ptr<FrameServices> services_;
  SceneObject* camObj_ = nullptr;
  Camera* cam_ = nullptr;
};

TEST_F(CameraTest, ConvertsBetweenWorldScreenAndViewport) {
  camObj_->SetLocalPosition({50, -20, -10});
  const Vec3 s = cam_->WorldToScreenPoint({50, -20, 0});
  EXPECT_FLOAT_EQ(s.x, 100);
  EXPECT_FLOAT_EQ(s.y, 200);
  EXPECT_FLOAT_EQ(s.z, 10);
  const Vec3 w = cam_->ScreenToWorldPoint({0, 0, 10});
  EXPECT_FLOAT_EQ(w.x, -50);
  EXPECT_FLOAT_EQ(w.y, -220);
  EXPECT_FLOAT_EQ(w.z, 0);
  const Vec3 v = cam_->ScreenToViewportPoint({50, 100, 0});
  EXPECT_FLOAT_EQ(v.x, 0.25f);
  EXPECT_FLOAT_EQ(v.y, 0.25f);
  cam_->orthographicSize = 100;  // zoomed in twice
  EXPECT_FLOAT_EQ(cam_->WorldToScreenPoint({60, -20, 0}).x, 120);
  EXPECT_EQ(Camera::main(), cam_);
}

TEST_F(CameraTest, DrawsFarObjectsFirstAndSkipsCulledLayers) {
  Quad("far", 0, 0, 5, 40, Color::Red());
  Quad("near", 10, 0, 0, 40, Color::Green());
  SceneObject* hidden = Quad("hidden", -60, 0, 0, 20, Color::Blue());
  hidden->SetLayer(8);
  cam_->cullingMask = ~(1u << 8);
  host_.RunFrames(1);
  EXPECT_EQ(Px(100, 200), Color32(0, 255, 0, 255));  // the near quad covers the far one
  EXPECT_EQ(Px(85, 200), Color32(255, 0, 0, 255));   // far quad shows beside it
  EXPECT_EQ(Px(40, 200), Color32(0, 0, 0, 255));     // layer 8 not drawn
  cam_->cullingMask = 0xFFFFFFFFu;
  host_.RunFrames(1);
  EXPECT_EQ(Px(40, 200), Color32(0, 0, 255, 255));
}

TEST_F(CameraTest, CamerasRenderInDepthOrderAndIntoTargets) {
  Quad("red", 0, 0, 0, 40, Color::Red());
  SceneObject* o = host_.runtime().CreateObject("Overlay Camera");
  o->SetLocalPosition({0, 0, -10});
  auto* top = o->AddComponent<Camera>();
  top->orthographicSize = 200;
  top->depth = 1;
  top->clearFlags = CameraClearFlags::Depth;  // keeps what the main camera drew
  top->cullingMask = 1u << 3;
  SceneObject* green = Quad("green", 30, 0, 0, 20, Color::Green());
  green->SetLayer(3);
  cam_->cullingMask = 1u;
  host_.RunFrames(1);
  EXPECT_EQ(Px(100, 200), Color32(255, 0, 0, 255));
  EXPECT_EQ(Px(130, 200), Color32(0, 255, 0, 255));

  // An off-screen target, half the screen size: the same view at half the pixels.
  auto rt = RenderTexture::Create(100, 200);
  top->SetTargetTexture(rt);
  host_.RunFrames(1);
  EXPECT_EQ(Px(130, 200), Color32(0, 0, 0, 255));  // no longer on the screen
  EXPECT_EQ(rt->GetPixel32(65, 100), Color32(0, 255, 0, 255));
  // On demand, for a disabled camera too.
  top->SetEnabled(false);
  rt->Release();
  EXPECT_TRUE(top->Render());
  EXPECT_EQ(rt->GetPixel32(65, 100), Color32(0, 255, 0, 255));
}

// Keeps a copy of what its camera rendered and passes a tinted image on.
class KeepAndTint : public Component, public ImageEffect {
 public:
  void OnRenderImage(RenderTexture& source, RenderTexture& destination) override {
    kept = source.GetPixel32(100, 200);
    Graphics::Blit(&source, &destination);
    destination.SetPixel32(0, 0, {1, 2, 3, 255});
    ++calls;
  }
  Color32 kept;
  int calls = 0;
};

TEST_F(CameraTest, AfterRenderHookReceivesTheImageAndFeedsTheOutput) {
  Quad("red", 0, 0, 0, 40, Color::Red());
  auto* hook = camObj_->AddComponent<KeepAndTint>();
  host_.RunFrames(2);
  EXPECT_EQ(hook->calls, 2);
  EXPECT_EQ(hook->kept, Color32(255, 0, 0, 255));
  EXPECT_EQ(Px(0, 0), Color32(1, 2, 3, 255));
  EXPECT_EQ(Px(100, 200), Color32(255, 0, 0, 255));
}

TEST_F(CameraTest, MeshFanSpriteAndLinesInLocalAndWorldSpace) {
  // A triangle fan: diamond of radius 20 around (-50, 100).
  SceneObject* fan = host_.runtime().CreateObject("fan");
  fan->SetLocalPosition({-50, 100, 0});
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{0, 0, 0}, {-20, 0, 0}, {0, 20, 0}, {20, 0, 0}, {0, -20, 0}};
  mesh->uv.assign(5, {0, 0});
  mesh->triangles = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1};
  fan->AddComponent<MeshFilter>()->sharedMesh = mesh;
  auto* fr = fan->AddComponent<MeshRenderer>();
  fr->material()->SetShader(Shader::Find("Unlit/Color"));
  fr->material()->SetColor("_Color", Color(1, 1, 0, 1));

  auto tex = Texture::Create(4, 4);
  tex->Fill({0, 0, 255, 255});
  SceneObject* spriteObj = host_.runtime().CreateObject("sprite");
  spriteObj->SetLocalPosition({50, -100, 0});
  auto* sr = spriteObj->AddComponent<SpriteRenderer>();
  sr->sprite = Sprite::Create(tex, RectF{0, 0, 4, 4}, 0.5f, 0.5f, 0.2f);  // 20 x 20 units

  SceneObject* lineObj = host_.runtime().CreateObject("lines");
  lineObj->SetLocalPosition({0, 150, 0});
  auto* local = lineObj->AddComponent<LineRenderer>();
  local->useWorldSpace = false;
  local->SetPositions({{-40, 0, 0}, {40, 0, 0}});
  local->startWidth = local->endWidth = 4;
  local->startColor = local->endColor = Color::Red();
  SceneObject* worldObj = host_.runtime().CreateObject("world line");
  worldObj->SetLocalPosition({0, 150, 0});  // ignored in world space
  auto* world = worldObj->AddComponent<LineRenderer>();
  world->SetPositions({{-40, 0, 0}, {40, 0, 0}});
  world->startWidth = world->endWidth = 2;

  host_.RunFrames(1);
  EXPECT_EQ(Px(50, 300), Color32(255, 255, 0, 255));  // fan centre
  EXPECT_EQ(Px(35, 300), Color32(255, 255, 0, 255));  // inside the left wing
  EXPECT_EQ(Px(35, 315), Color32(0, 0, 0, 255));      // outside the diamond's corner
  EXPECT_EQ(Px(150, 100), Color32(0, 0, 255, 255));   // sprite
  EXPECT_EQ(Px(162, 100), Color32(0, 0, 0, 255));
  EXPECT_EQ(Px(100, 351), Color32(255, 0, 0, 255));      // local line at y = 150 + 200
  EXPECT_EQ(Px(100, 200), Color32(255, 255, 255, 255));  // world line at y = 0
  EXPECT_EQ(Px(100, 203), Color32(0, 0, 0, 255));
}

TEST_F(CameraTest, RendererMaterialTintsOnlyItsOwnRenderer) {
  auto shared = std::make_shared<Material>("Unlit/Color");
  SceneObject* a = Quad("a", -40, 0, 0, 20, Color::White());
  SceneObject* b = Quad("b", 40, 0, 0, 20, Color::White());
  a->GetComponent<MeshRenderer>()->SetSharedMaterial(shared);
  b->GetComponent<MeshRenderer>()->SetSharedMaterial(shared);
  a->GetComponent<MeshRenderer>()->material()->SetColor("_Color", Color(0, 0, 1, 1));
  host_.RunFrames(1);
  EXPECT_EQ(Px(60, 200), Color32(0, 0, 255, 255));
  EXPECT_EQ(Px(140, 200), Color32(255, 255, 255, 255));
}

TEST_F(CameraTest, ToastsAreDrawnOverEverythingWhileTheSourceHasThem) {
  Quad("white", 0, -150, 0, 400, Color::White());  // under the toast area
  std::vector<std::string> toasts = {"Saved"};
  Compositor::SetToastSource([&] { return toasts; });
  host_.RunFrames(1);
  const Color32 box = Px(100, 42);
  EXPECT_LT(box.r, 128);  // dark box over the white quad
  toasts.clear();
  host_.RunFrames(1);
  EXPECT_EQ(Px(100, 42), Color32(255, 255, 255, 255));
  Compositor::SetToastSource({});
}

}  // namespace
}  // namespace platform
