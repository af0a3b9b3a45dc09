// Renderers: components that draw their object through a material when a camera renders the
// object's layer. `Renderer` is the base (material, sorting); `MeshRenderer` draws the
// MeshFilter's mesh, `SpriteRenderer` a sprite. Draw order within one camera: sortingOrder,
// then farther objects (larger camera depth) first, then scene order.
#pragma once

#include <memory>

#include "platform/render/camera.h"
#include "platform/render/color.h"
#include "platform/render/material.h"
#include "platform/render/raster.h"
#include "platform/render/sprite.h"
#include "platform/runtime/component.h"

namespace platform {

// Where a renderer draws during one camera render.
struct RenderContext {
  Texture* target = nullptr;
  const Camera* camera = nullptr;
  ClipRect clip;  // the camera's viewport
};

class Renderer : public Component {
 public:
  int sortingOrder = 0;

  // The renderer's own material: a copy of the shared one made on first use, so that a colour
  // or texture set on it changes this renderer only. Never null (an "Unlit/Texture" material
  // when none was set).
  Material* material();
  const MaterialPtr& sharedMaterial() const { return material_; }
  // Sets the material shared with others (the renderer's own copy is dropped).
  void SetSharedMaterial(MaterialPtr material);
  void SetMaterial(MaterialPtr material) { SetSharedMaterial(std::move(material)); }

  // Draws the object into the context's target; called by the compositor.
  virtual void Draw(const RenderContext& context) = 0;

 protected:
  Renderer() = default;
  Renderer(const Renderer& other);

 private:
  MaterialPtr material_;
  bool own_ = false;
};

class MeshRenderer : public Renderer {
 public:
  void Draw(const RenderContext& context) override;
  std::unique_ptr<Component> Clone() const override { return CloneAs<MeshRenderer>(*this); }
};

class SpriteRenderer : public Renderer {
 public:
  SpritePtr sprite;
  Color color = Color::White();
  bool flipX = false, flipY = false;
  void Draw(const RenderContext& context) override;
  std::unique_ptr<Component> Clone() const override { return CloneAs<SpriteRenderer>(*this); }
};

}  // namespace platform
