/*
 * Turns scene components into raster calls: each Draw brings its points to world space where
 * needed, projects them through the context's camera and passes them with a material to Raster.
 * Materials are shared until material() swaps in a private copy; SetSharedMaterial ends that
 * private state. Without a material a mesh draws nothing, while sprites and lines install a
 * default one.
 */
#include "platform/render/renderer.h"

#include <cmath>
#include <vector>

#include "platform/render/line_renderer.h"
#include "platform/render/mesh.h"
#include "platform/runtime/scene_object.h"

namespace platform {

Renderer::Renderer(const Renderer& other)
    : Component(other), sortingOrder(other.sortingOrder), material_(other.material_) {
  // A copy shares the material until it asks for its own; an own copy of the original is
  // copied again so the two do not share one.
  if (other.own_ && other.material_) {
    // Outside this branch own_ keeps its default false, so material() on the new renderer will
    // make the copy later.
    material_ = std::make_shared<Material>(*other.material_);
    own_ = true;
  }
}

Material* Renderer::material() {
  // Only the first call copies; later calls return the same object until SetSharedMaterial resets
  // own_, after which an earlier pointer may no longer be valid.
  if (!own_) {
    material_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>("Unlit/Texture");
    own_ = true;
  }
  return material_.get();
}

void Renderer::SetSharedMaterial(MaterialPtr material) {
  material_ = std::move(material);
  own_ = false;
}

namespace {

cv::Point2f ToTarget(const RenderContext& c, Vec3 world) {
  const Vec3 s = c.camera->WorldToScreenPoint(world);
  return {s.x, s.y};
}

}  // namespace

void MeshRenderer::Draw(const RenderContext& context) {
  auto* filter = GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh || !sharedMaterial()) return;
  const Mesh& mesh = *filter->sharedMesh;
  std::vector<RasterVertex> verts;
  verts.reserve(mesh.vertices.size());
  const SceneObject& obj = sceneObject();
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const cv::Point2f p = ToTarget(context, obj.TransformPoint(mesh.vertices[i]));
    // A mesh may have fewer uvs than vertices; the rest get a default Vec2, so verts stays aligned
    // with the indices in mesh.triangles.
    const Vec2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vec2{};
    verts.push_back({p.x, p.y, uv.x, uv.y});
  }
  // Only the first mesh colour counts, as one tint for the whole mesh.
  const Color tint = mesh.colors.empty() ? Color::White() : mesh.colors.front();
  Raster::DrawTriangles(*context.target, verts, mesh.triangles, *sharedMaterial(), tint, nullptr, context.clip);
}

void SpriteRenderer::Draw(const RenderContext& context) {
  if (!sprite || !sprite->texture()) return;
  if (!sharedMaterial()) SetSharedMaterial(std::make_shared<Material>("Sprites/Default"));
  const RectF& r = sprite->rect();
  const float ppu = sprite->pixelsPerUnit();
  const float w = r.width / ppu, h = r.height / ppu;
  // A 200x100 pixel rect at 100 pixels per unit is 2x1 units; with pivot 0.5, 0.5 it spans -1..1
  // by -0.5..0.5, so the pivot lands on the object's origin.
  const float x0 = -sprite->pivotX() * w, y0 = -sprite->pivotY() * h;
  const SceneObject& obj = sceneObject();
  const Vec3 local[4] = {{x0, y0, 0}, {x0, y0 + h, 0}, {x0 + w, y0 + h, 0}, {x0 + w, y0, 0}};
  cv::Point2f corners[4];
  for (int k = 0; k < 4; ++k) corners[k] = ToTarget(context, obj.TransformPoint(local[k]));
  const Texture& tex = *sprite->texture();
  float u0 = r.x / tex.width(), u1 = (r.x + r.width) / tex.width();
  float v0 = r.y / tex.height(), v1 = (r.y + r.height) / tex.height();
  // Swapping uvs mirrors the picture inside unchanged corners, so an off-centre pivot is not
  // mirrored.
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(v0, v1);
  Raster::DrawQuad(*context.target, corners, *sharedMaterial(), color, &tex, u0, v0, u1, v1, context.clip);
}

void LineRenderer::SetPositionCount(int count) {
  // A negative count empties the line; growing keeps the existing points.
  positions_.resize(static_cast<size_t>(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, Vec3 position) {
  if (index < 0 || index >= positionCount()) return;
  positions_[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return {};
  return positions_[static_cast<size_t>(index)];
}

void LineRenderer::Draw(const RenderContext& context) {
  const size_t n = positions_.size();
  if (n < 2) return;
  if (!sharedMaterial()) SetSharedMaterial(std::make_shared<Material>("Unlit/Color"));
  std::vector<cv::Point2f> pts;
  std::vector<float> widths;
  std::vector<Color> colors;
  pts.reserve(n);
  const float ppu = context.camera->pixelsPerUnit();
  const SceneObject& obj = sceneObject();
  for (size_t i = 0; i < n; ++i) {
    const Vec3 world = useWorldSpace ? positions_[i] : obj.TransformPoint(positions_[i]);
    pts.push_back(ToTarget(context, world));
    // The n < 2 check keeps the divisor above zero. t follows the point index, not the distance:
    // five points get 0, 0.25, 0.5, 0.75 and 1.
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    // Widths are in world units: 0.1 to 0.3 at 100 pixels per unit gives 20 pixels halfway.
    widths.push_back((startWidth + (endWidth - startWidth) * t) * ppu);
    colors.push_back({startColor.r + (endColor.r - startColor.r) * t, startColor.g + (endColor.g - startColor.g) * t,
                      startColor.b + (endColor.b - startColor.b) * t, startColor.a + (endColor.a - startColor.a) * t});
  }
  Raster::DrawPolyline(*context.target, pts, widths, colors, loop, *sharedMaterial(), context.clip);
}

}  // namespace platform
