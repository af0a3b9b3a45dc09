/*
 * Holds the one screen image, built on first use, and answers size, resize and read-back requests
 * from it.
 */
#include "platform/render/screen.h"

namespace platform {

namespace {
struct ScreenState {
  RenderTexture image{1080, 1920, 0, TextureFormat::RGBA32};
};
ScreenState& State() {
  static ScreenState state;
  return state;
}
}  // namespace

int Screen::width() {
  return State().image.width();
}
int Screen::height() {
  return State().image.height();
}

bool Screen::SetResolution(int width, int height) {
  if (width < 1 || height < 1) return false;
  // The pixels are replaced inside the same object, so references returned by image() stay valid.
  return State().image.Reinitialize(width, height, TextureFormat::RGBA32);
}

RenderTexture& Screen::image() {
  return State().image;
}

const char* Screen::orientation() {
  return height() >= width() ? "Portrait" : "LandscapeLeft";
}

std::shared_ptr<Texture> Screen::ReadScreenRGB24() {
  auto tex = Texture::Create(width(), height(), TextureFormat::RGB24);
  // Names the source explicitly, so the active render target has no effect here.
  tex->ReadPixels(image(), RectInt{0, 0, width(), height()}, 0, 0);
  return tex;
}

}  // namespace platform
