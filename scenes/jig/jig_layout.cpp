/*
 * Stateless helpers that create scene objects already parented and configured, so a panel builder
 * only chooses names, places, sizes and colours. UI rectangles are placed by anchor, position and
 * size, while bars, crosses and world canvases start at their parent's origin and are moved by the
 * caller. FrameSprite stands apart: it makes no scene object, only a generated image for the
 * caller to assign. The returned pointer lets the caller go on adding components or children.
 */
#include "scenes/jig/jig_layout.h"

#include <memory>
#include <opencv2/imgproc.hpp>

#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_build.h"

namespace JigLayout {

using platform::Color;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

SceneObject* MakePanel(platform::Scene& scene, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 position,
                       Vec2 size, Color color) {
  SceneObject* panel = platform::UiBuild::MakeRect(scene, parent, name, anchor, position, size);
  panel->AddComponent<platform::Image>()->color = color;
  return panel;
}

platform::Image* MakeDecoration(platform::Scene& scene, SceneObject* parent, const std::string& name, Vec2 anchor,
                                Vec2 position, Vec2 size, Color color) {
  platform::Image* image = platform::UiBuild::MakeImage(scene, parent, name, anchor, position, size, color);
  image->raycastTarget = false;
  return image;
}

SceneObject* ColouredBar(platform::Scene& scene, SceneObject* parent, const std::string& name, float width,
                         float height, Color color) {
  auto mesh = platform::Mesh::Quad();
  // The size goes into the vertices, not into the object's scale, so children put under the bar
  // later are not stretched with it.
  for (Vec3& v : mesh->vertices) {
    v.x *= width;
    v.y *= height;
  }
  SceneObject* bar = scene.CreateObject(name, parent);
  bar->AddComponent<platform::MeshFilter>()->sharedMesh = mesh;
  auto* renderer = bar->AddComponent<platform::MeshRenderer>();
  renderer->material()->SetShader(platform::Shader::Find("Unlit/Color"));
  renderer->material()->SetMainColor(color);
  return bar;
}

SceneObject* WorldCanvas(platform::Scene& scene, SceneObject* parent, const std::string& name) {
  SceneObject* o = scene.CreateObject(name, parent);
  // With zero size, every anchor of a child falls on the canvas origin, so child positions are
  // plain offsets in world units.
  o->AddComponent<platform::RectTransform>()->SetSizeDelta({0, 0});
  o->AddComponent<platform::Canvas>()->renderMode = platform::RenderMode::WorldSpace;
  return o;
}

platform::SpritePtr FrameSprite(const std::string& name, int thickness) {
  cv::Mat rgba(64, 64, CV_8UC4, cv::Scalar(0, 0, 0, 0));
  // OpenCV centres the stroke on the rectangle's edge and clips what falls outside the image, so
  // only about half of the thickness shows: 8 leaves a band of about 4 pixels. A negative
  // thickness would fill the square.
  cv::rectangle(rgba, cv::Rect(0, 0, 64, 64), cv::Scalar(255, 255, 255, 255), thickness);
  platform::SpritePtr sprite = platform::Sprite::Create(platform::Texture::FromMat(rgba, true));
  if (sprite) {
    sprite->name = name;
    // The borders keep the outline's width when the sprite is drawn sliced, as only the
    // transparent middle is stretched both ways. When no sprite could be created, the null is
    // passed on to the caller.
    sprite->borderLeft = sprite->borderBottom = sprite->borderRight = sprite->borderTop = static_cast<float>(thickness);
  }
  return sprite;
}

SceneObject* Marker(platform::Scene& scene, SceneObject* parent, const std::string& name, float size) {
  SceneObject* marker = scene.CreateObject(name, parent);
  auto* line = marker->AddComponent<platform::LineRenderer>();
  // The points are relative to the marker, so moving the object moves the whole cross.
  line->useWorldSpace = false;
  line->startWidth = line->endWidth = 3;
  // White vertices under a coloured material, so the drag and pad highlights can tint it.
  line->SetSharedMaterial(std::make_shared<platform::Material>("Unlit/Color"));
  line->material()->SetMainColor(kMarker);
  // One unbroken stroke draws both arms by going back through the centre. For size 10 it runs from
  // (-10, 0) to (10, 0), back to (0, 0), up to (0, 10) and down to (0, -10).
  line->SetPositions({{-size, 0, -1}, {size, 0, -1}, {0, 0, -1}, {0, size, -1}, {0, -size, -1}});
  return marker;
}

}  // namespace JigLayout
