/*
 * Looks up shaders by name in one process-wide registry and computes the colour of a pixel for a
 * material. The registry fills itself with the built-in shaders on first use, and Find and
 * Register then share it under its mutex. Shade either runs the shader's own function or
 * multiplies colours, with or without a texture.
 */
#include "platform/render/shader.h"

#include <map>
#include <mutex>

#include "platform/render/material.h"

namespace platform {

namespace {

// Mask weight of a mask texture sample: its red channel times its alpha.
float MaskWeight(const TexturePtr& mask, float u, float v) {
  // Without a mask nothing is held back. A sample with red 0.5 and alpha 0.5 weighs 0.25.
  if (!mask) return 1.0f;
  const Color m = mask->Sample(u, v);
  return m.r * m.a;
}

Color Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

struct Registry {
  std::mutex mutex;
  std::map<std::string, ShaderPtr> shaders;

  // Takes no lock: it runs while the static in GetRegistry is initialised, which C++ lets one
  // thread do while others wait.
  Registry() {
    using K = Shader::Kind;
    using B = Shader::Blend;
    Add(std::make_shared<Shader>("Unlit/Texture", K::TextureTint, B::Opaque));
    Add(std::make_shared<Shader>("Unlit/Transparent", K::TextureTint, B::Alpha));
    Add(std::make_shared<Shader>("Unlit/Color", K::ColorOnly, B::Alpha));
    Add(std::make_shared<Shader>("Sprites/Default", K::TextureTint, B::Alpha));
    Add(std::make_shared<Shader>("UI/Default", K::TextureTint, B::Alpha));
    // Contact lens: the lens picture tinted by "_Color", limited to the eye by "_EyeMask",
    // which is sampled at the screen position (the mask camera sees the same view).
    Add(std::make_shared<Shader>("Kestralon/ContactLens", K::Custom, B::Alpha,
                                 [](const Material& m, const Fragment& f) {
                                   const TexturePtr lens = m.GetTexture("_ContactLens");
                                   Color c = lens ? lens->Sample(f.u, f.v) : Color::White();
                                   c = c * m.GetColor("_Color") * f.vertexColor;
                                   // Only alpha is scaled, so the lens fades out through alpha
                                   // blending: alpha 0.8 under weight 0.25 becomes 0.2.
                                   c.a *= MaskWeight(m.GetTexture("_EyeMask"), f.screenU, f.screenV);
                                   return c;
                                 }));
    // Mask blend: the frame ("_MainTex") with the kept copy ("_Original") inside "_Mask".
    Add(std::make_shared<Shader>("Kestralon/MaskBlend", K::Custom, B::Opaque, [](const Material& m, const Fragment& f) {
      const TexturePtr frame = m.GetTexture("_MainTex");
      const TexturePtr original = m.GetTexture("_Original");
      const Color a = frame ? frame->Sample(f.u, f.v) : Color::Black();
      if (!original) return a;
      // Weight 0 keeps the frame and weight 1 shows the original; with no "_Mask" the weight is 1
      // everywhere.
      return Lerp(a, original->Sample(f.u, f.v), MaskWeight(m.GetTexture("_Mask"), f.u, f.v));
    }));
  }
  // std::move is only a cast, so the name is read before the assignment empties s.
  void Add(ShaderPtr s) { shaders[s->name()] = std::move(s); }
};

Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

Shader::Shader(std::string name, Kind kind, Blend blend, FragmentFn fragment)
    : name_(std::move(name)), kind_(kind), blend_(blend), fragment_(std::move(fragment)) {
  // Calling an empty std::function throws, so a Custom shader without one falls back to texture
  // tinting.
  if (kind_ == Kind::Custom && !fragment_) kind_ = Kind::TextureTint;
}

Color Shader::Shade(const Material& material, const Fragment& f) const {
  switch (kind_) {
    case Kind::Custom:
      return fragment_(material, f);
    case Kind::ColorOnly:
      return material.GetColor("_Color") * f.vertexColor;
    case Kind::TextureTint: {
      const TexturePtr tex = material.GetTexture("_MainTex");
      const Color t = tex ? tex->Sample(f.u, f.v) : Color::White();
      return t * material.GetColor("_Color") * f.vertexColor;
    }
  }
  return Color::White();
}

ShaderPtr Shader::Find(const std::string& name) {
  Registry& r = GetRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.shaders.find(name);
  // The caller gets its own reference, so a shader it holds survives a later Register under the
  // same name.
  return it == r.shaders.end() ? nullptr : it->second;
}

void Shader::Register(ShaderPtr shader) {
  if (!shader) return;
  Registry& r = GetRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.Add(std::move(shader));
}

}  // namespace platform
