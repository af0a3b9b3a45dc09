// A material: a shader and its named properties (textures such as "_MainTex", "_ContactLens",
// "_EyeMask", "_Mask", "_Original"; colours such as "_Color"; floats). Renderers and UI images
// draw through one. Textures are shared, not copied; copying a material copies the property
// table (the textures stay shared).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/render/color.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace platform {

class Material {
 public:
  // A material of the shader; a null shader falls back to "Unlit/Texture".
  explicit Material(ShaderPtr shader);
  // A material of the named shader ("Unlit/Texture" when the name is unknown, logged).
  explicit Material(const std::string& shaderName);
  Material(const Material& other) = default;
  Material& operator=(const Material& other) = default;

  std::string name;  // "" until set

  const Shader& shader() const { return *shader_; }
  void SetShader(ShaderPtr shader);

  // Named texture; GetTexture returns nullptr when the property was never set.
  void SetTexture(const std::string& property, TexturePtr texture);
  TexturePtr GetTexture(const std::string& property) const;
  // Named colour; GetColor returns white when never set ("_Color" starts white).
  void SetColor(const std::string& property, const Color& color);
  Color GetColor(const std::string& property) const;
  void SetFloat(const std::string& property, float value);
  float GetFloat(const std::string& property, float fallback = 0.0f) const;
  // True when a texture, colour or float of that name was set.
  bool HasProperty(const std::string& property) const;

  // "_MainTex" and "_Color".
  TexturePtr mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(TexturePtr texture) { SetTexture("_MainTex", std::move(texture)); }
  Color color() const { return GetColor("_Color"); }
  void SetMainColor(const Color& c) { SetColor("_Color", c); }

 private:
  ShaderPtr shader_;
  std::map<std::string, TexturePtr> textures_;
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace platform
