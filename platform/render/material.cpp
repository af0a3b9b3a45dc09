/*
 * Keeps a material's shader and three separate property tables, for textures, colours and floats.
 * Both constructors go through SetShader, which supplies the fallback shader. A setter overwrites
 * the earlier value of the same name.
 */
#include "platform/render/material.h"

#include "platform/log/log.h"

namespace platform {

Material::Material(ShaderPtr shader) {
  SetShader(std::move(shader));
}

Material::Material(const std::string& shaderName) {
  ShaderPtr s = Shader::Find(shaderName);
  if (!s) LogWarning("Material: no shader named \"" + shaderName + "\"; using Unlit/Texture");
  SetShader(std::move(s));
}

void Material::SetShader(ShaderPtr shader) {
  // shader() dereferences this pointer, so a null argument must be replaced here.
  shader_ = shader ? std::move(shader) : Shader::Find("Unlit/Texture");
}

void Material::SetTexture(const std::string& property, TexturePtr texture) {
  textures_[property] = std::move(texture);
}

TexturePtr Material::GetTexture(const std::string& property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? nullptr : it->second;
}

void Material::SetColor(const std::string& property, const Color& color) {
  colors_[property] = color;
}

Color Material::GetColor(const std::string& property) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? Color::White() : it->second;
}

void Material::SetFloat(const std::string& property, float value) {
  floats_[property] = value;
}

float Material::GetFloat(const std::string& property, float fallback) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? fallback : it->second;
}

bool Material::HasProperty(const std::string& property) const {
  // Presence is what counts, not the value: a texture set to null still makes this true, while
  // GetTexture returns null for it.
  return textures_.count(property) || colors_.count(property) || floats_.count(property);
}

}  // namespace platform
