// Pictures from the package resources by path, as the scenes name them
// ("Textures/ContactLens/Korva/lens_01", extension optional): textures and sprites named after
// the file's stem. A picture already loaded and still in use is handed out again.
#pragma once

#include <string_view>
#include <vector>

#include "platform/fs/resources.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

namespace platform {

// The texture at `path`; nullptr when the path is refused, missing or not a picture (logged).
TexturePtr LoadTexture(const Resources& resources, std::string_view path);
// A sprite of the whole texture at `path`, pivot at its centre; nullptr as above.
SpritePtr LoadSprite(const Resources& resources, std::string_view path);
// Sprites of every picture directly in `folder`, in file-name order (other files skipped).
std::vector<SpritePtr> LoadAllSprites(const Resources& resources, std::string_view folder);

}  // namespace platform
