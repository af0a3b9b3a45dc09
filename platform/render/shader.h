// A shader of the software compositor: how a material turns into pixels. Built-in shaders are
// found by name ("Unlit/Texture", "Unlit/Color", "Unlit/Transparent", "Sprites/Default",
// "UI/Default", "Kestralon/ContactLens", "Kestralon/MaskBlend"); scenes may register their own
// with a per-pixel fragment function.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/render/color.h"

namespace platform {

class Material;

// What a fragment function sees for one pixel.
struct Fragment {
  float u = 0, v = 0;              // interpolated mesh texture coordinates
  float screenU = 0, screenV = 0;  // position on the render target, 0..1, v up
  Color vertexColor;               // tint of the drawable (sprite, image, line colour)
};

class Shader {
 public:
  // How the result meets what is already drawn.
  enum class Blend { Opaque, Alpha };
  // Fast paths of the compositor; Custom calls `fragment` for every pixel.
  enum class Kind {
    TextureTint,  // _MainTex (white when absent) x _Color x vertex colour
    ColorOnly,    // _Color x vertex colour
    Custom,
  };
  using FragmentFn = std::function<Color(const Material&, const Fragment&)>;

  Shader(std::string name, Kind kind, Blend blend, FragmentFn fragment = {});

  const std::string& name() const { return name_; }
  Kind kind() const { return kind_; }
  Blend blend() const { return blend_; }
  // The colour of one pixel (every kind has one; the fast paths give the same result).
  Color Shade(const Material& material, const Fragment& f) const;

  // The shader of that name, built-in or registered; nullptr when there is none.
  static std::shared_ptr<Shader> Find(const std::string& name);
  // Adds (or replaces) a shader under its name.
  static void Register(std::shared_ptr<Shader> shader);

 private:
  std::string name_;
  Kind kind_;
  Blend blend_;
  FragmentFn fragment_;
};

using ShaderPtr = std::shared_ptr<Shader>;

}  // namespace platform
