// The screen: the portrait image that the compositor draws each frame and the window shows.
// Its size is the device screen in pixels (1080 x 1920 unless a host sets another); its image is
// a render texture with the runtime's bottom-up rows. Read it only at the end of a frame.
#pragma once

#include <memory>

#include "platform/render/render_texture.h"

namespace platform {

class Screen {
 public:
  static int width();
  static int height();
  // Resizes the screen (the image is remade, transparent black). Sizes below 1 are refused.
  static bool SetResolution(int width, int height);
  // The screen image that the compositor draws into.
  static RenderTexture& image();

  // Screen orientation text for logs ("Portrait" when height >= width, else "LandscapeLeft").
  static const char* orientation();

  // The whole screen read back as a new RGB24 texture (rows bottom-up, as every texture).
  static std::shared_ptr<Texture> ReadScreenRGB24();
};

}  // namespace platform
