// A texture: an 8-bit image of the runtime, shown by materials, sprites and UI images, written by
// cameras (render textures) and read back for PNG files and detection.
//
// Row order, for the whole runtime: every texture, render texture and the screen image keep
// their rows BOTTOM-UP. Pixel (x, y) is column x, row y with y counted upward from the bottom
// row, exactly as screen coordinates (origin at the bottom-left corner, y up) and texture
// coordinates (uv (0, 0) at the bottom-left). `pixels()` row 0 is therefore the picture's lowest
// row. Pictures from outside (camera frames, decoded files) run top-down and must be flipped on
// the way in (`CopyFromMat(mat, true)`); PNG encoding and decoding flip on their own, so files
// are upright.
#pragma once

#include <cstdint>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "platform/render/color.h"

namespace platform {

enum class TextureFormat { RGBA32, ARGB32, RGB24, Alpha8 };
enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

// An integer pixel rectangle: x, y of the lower-left corner (y up), width and height.
struct RectInt {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class Texture {
 public:
  // A texture of width x height pixels, all transparent black. Sizes below 1 become 1.
  static std::shared_ptr<Texture> Create(int width, int height, TextureFormat format = TextureFormat::RGBA32,
                                         bool mipmaps = false);
  // A texture holding a copy of an RGBA (or RGB, or grey) cv::Mat; `flip` turns a top-down
  // picture into the runtime's bottom-up rows. Returns nullptr for an empty or unsupported mat.
  static std::shared_ptr<Texture> FromMat(const cv::Mat& mat, bool flip, TextureFormat format = TextureFormat::RGBA32);

  Texture(int width, int height, TextureFormat format, bool mipmaps);
  virtual ~Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return pixels_.cols; }
  int height() const { return pixels_.rows; }
  TextureFormat format() const { return format_; }
  bool mipmaps() const { return mipmaps_; }

  std::string name;  // "" until set
  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Clamp;

  // The pixels: CV_8UC4, RGBA, rows bottom-up. Every format is held as RGBA; RGB24 keeps
  // alpha 255 and Alpha8 keeps white with the alpha channel.
  cv::Mat& pixels() { return pixels_; }
  const cv::Mat& pixels() const { return pixels_; }

  // Changes size and format; the content becomes transparent black. Returns false on size < 1.
  bool Reinitialize(int width, int height, TextureFormat format, bool mipmaps = false);

  // One pixel; outside the texture returns transparent black / does nothing.
  Color32 GetPixel32(int x, int y) const;
  Color GetPixel(int x, int y) const { return ToColor(GetPixel32(x, y)); }
  void SetPixel32(int x, int y, Color32 c);
  void SetPixel(int x, int y, const Color& c) { SetPixel32(x, y, ToColor32(c)); }
  // The whole texture filled with one colour.
  void Fill(Color32 c);

  // A block of width x height pixels starting at (x, y), row by row from the bottom. Returns an
  // empty list when the block does not lie inside the texture.
  std::vector<Color32> GetPixels32(int x, int y, int width, int height) const;
  std::vector<Color32> GetPixels32() const { return GetPixels32(0, 0, width(), height()); }
  // Writes such a block; returns false when it does not fit or the count is wrong.
  bool SetPixels32(int x, int y, int width, int height, const std::vector<Color32>& block);
  bool SetPixels32(const std::vector<Color32>& block) { return SetPixels32(0, 0, width(), height(), block); }

  // Copies the rectangle `rect` of `source` (bottom-up coordinates) to (destX, destY) here;
  // parts outside either texture are skipped. Returns false when nothing overlaps.
  bool ReadPixels(const Texture& source, RectInt rect, int destX, int destY);
  // The same from the active render target (the screen when none is active).
  bool ReadPixels(RectInt rect, int destX, int destY);

  // Uploads pending pixel changes. Pixels are always live here; kept for callers' symmetry.
  void Apply() {}

  // Copies an RGBA, RGB or grey cv::Mat of the texture's size in (flip: top-down source).
  // Returns false on a size or type mismatch.
  bool CopyFromMat(const cv::Mat& mat, bool flip);
  // A new RGBA cv::Mat copy of the pixels; `flip` gives top-down rows.
  cv::Mat ToMat(bool flip) const;

  // The raw bytes in the texture's format, rows bottom-up: RGB24 3 bytes a pixel, Alpha8 one,
  // RGBA32 R,G,B,A and ARGB32 A,R,G,B.
  std::vector<uint8_t> GetRawTextureData() const;

  // PNG file bytes of the picture, upright (top row first); RGB24 writes no alpha channel.
  // Empty on an encoder failure (logged).
  std::vector<uint8_t> EncodeToPNG() const;
  // Replaces size and content with a decoded PNG or JPEG; false (content unchanged) when the
  // bytes are not a PNG or JPEG picture or declare one over kMaxPicturePixels.
  bool LoadImage(const std::vector<uint8_t>& bytes);

  // Bilinear (or point, by filterMode) sample at texture coordinates u, v in 0..1 (v up), with
  // the wrap mode applied. For per-pixel shaders.
  Color Sample(float u, float v) const;

 private:
  cv::Mat pixels_;
  TextureFormat format_;
  bool mipmaps_;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace platform
