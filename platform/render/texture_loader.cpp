/*
 * Turns resource paths into textures and sprites, sharing decoded pictures through one
 * process-wide cache. The sprite functions go through LoadTexture, so they share its pixels. The
 * cache holds weak references: callers own the textures, and an entry expires with its last user.
 */
#include "platform/render/texture_loader.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/log/log.h"

namespace platform {

namespace {

struct Cache {
  std::mutex mutex;
  std::map<std::string, std::weak_ptr<Texture>> textures;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

}  // namespace

TexturePtr LoadTexture(const Resources& resources, std::string_view path) {
  // The resolved file is the key, so two spellings that resolve to one file share a texture.
  const std::filesystem::path file = resources.Find(path);
  if (file.empty()) {
    LogWarning("LoadTexture: no picture at \"" + std::string(path) + "\"");
    return nullptr;
  }
  const std::string key = file.string();
  Cache& cache = TheCache();
  {
    std::lock_guard<std::mutex> lock(cache.mutex);
    // On a miss, operator[] inserts an empty weak_ptr, whose lock() gives null.
    if (TexturePtr t = cache.textures[key].lock()) return t;
  }
  std::string bytes;
  if (!resources.ReadBytes(path, bytes)) return nullptr;
  // The 1x1 size is a placeholder that LoadImage replaces.
  auto tex = Texture::Create(1, 1);
  if (!tex->LoadImage(std::vector<uint8_t>(bytes.begin(), bytes.end()))) {
    LogWarning("LoadTexture: \"" + std::string(path) + "\" is not a picture");
    return nullptr;
  }
  tex->name = file.stem().string();
  std::lock_guard<std::mutex> lock(cache.mutex);
  cache.textures[key] = tex;
  return tex;
}

SpritePtr LoadSprite(const Resources& resources, std::string_view path) {
  TexturePtr tex = LoadTexture(resources, path);
  return tex ? Sprite::Create(tex) : nullptr;
}

std::vector<SpritePtr> LoadAllSprites(const Resources& resources, std::string_view folder) {
  std::vector<SpritePtr> out;
  for (const std::string& file : resources.List(folder)) {
    const std::string ext = std::filesystem::path(file).extension().string();
    // The comparison is case-sensitive: "a.png" passes, "a.PNG" is skipped.
    if (ext != ".png" && ext != ".jpg" && ext != ".jpeg") continue;
    if (SpritePtr s = LoadSprite(resources, file)) out.push_back(std::move(s));
  }
  return out;
}

}  // namespace platform
