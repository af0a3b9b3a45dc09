/*
 * Stores a picture as 8-bit RGBA with row 0 at the bottom, whatever its format, and moves pixels
 * in and out of it. The format matters at the edges: GetRawTextureData picks the byte layout from
 * it, and the pixel setters, Fill, ReadPixels and CopyFromMat force alpha to 255 for RGB24.
 * Matrices and encoded pictures are flipped on the way in or out where their rows run top-down.
 * Sample is the read path for shaders and applies the texture's filter and wrap modes.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "platform/image/picture_reader.h"
#include "platform/log/log.h"
#include "platform/render/picture_header.h"
#include "platform/render/render_texture.h"
#include "platform/render/screen.h"

namespace platform {

std::shared_ptr<Texture> Texture::Create(int width, int height, TextureFormat format, bool mipmaps) {
  return std::make_shared<Texture>(width, height, format, mipmaps);
}

std::shared_ptr<Texture> Texture::FromMat(const cv::Mat& mat, bool flip, TextureFormat format) {
  if (mat.empty() || mat.depth() != CV_8U) return nullptr;
  const int ch = mat.channels();
  if (ch != 1 && ch != 3 && ch != 4) return nullptr;
  auto tex = Create(mat.cols, mat.rows, format);
  if (!tex->CopyFromMat(mat, flip)) return nullptr;
  return tex;
}

// Keeps at least one pixel in each direction, so WrapIndex has a non-zero size to work with.
Texture::Texture(int width, int height, TextureFormat format, bool mipmaps)
    : pixels_(std::max(height, 1), std::max(width, 1), CV_8UC4, cv::Scalar(0, 0, 0, 0)),
      format_(format),
      mipmaps_(mipmaps) {}

bool Texture::Reinitialize(int width, int height, TextureFormat format, bool mipmaps) {
  if (width < 1 || height < 1) return false;
  pixels_ = cv::Mat(height, width, CV_8UC4, cv::Scalar(0, 0, 0, 0));
  format_ = format;
  mipmaps_ = mipmaps;
  return true;
}

Color32 Texture::GetPixel32(int x, int y) const {
  // y indexes the matrix row directly, with no flip. Reads outside give transparent black.
  if (x < 0 || y < 0 || x >= width() || y >= height()) return {0, 0, 0, 0};
  const cv::Vec4b& p = pixels_.at<cv::Vec4b>(y, x);
  return {p[0], p[1], p[2], p[3]};
}

void Texture::SetPixel32(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width() || y >= height()) return;
  // RGB24 carries no alpha of its own, so the stored byte is kept opaque.
  if (format_ == TextureFormat::RGB24) c.a = 255;
  pixels_.at<cv::Vec4b>(y, x) = cv::Vec4b(c.r, c.g, c.b, c.a);
}

void Texture::Fill(Color32 c) {
  if (format_ == TextureFormat::RGB24) c.a = 255;
  pixels_.setTo(cv::Scalar(c.r, c.g, c.b, c.a));
}

std::vector<Color32> Texture::GetPixels32(int x, int y, int w, int h) const {
  std::vector<Color32> out;
  // All or nothing: a block reaching outside yields an empty vector, whereas ReadPixels clips.
  if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width() || y + h > height()) return out;
  out.reserve(static_cast<size_t>(w) * h);
  for (int r = y; r < y + h; ++r) {
    const cv::Vec4b* row = pixels_.ptr<cv::Vec4b>(r);
    for (int c = x; c < x + w; ++c) out.emplace_back(row[c][0], row[c][1], row[c][2], row[c][3]);
  }
  return out;
}

bool Texture::SetPixels32(int x, int y, int w, int h, const std::vector<Color32>& block) {
  if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width() || y + h > height()) return false;
  if (block.size() != static_cast<size_t>(w) * h) return false;
  size_t i = 0;
  for (int r = y; r < y + h; ++r) {
    cv::Vec4b* row = pixels_.ptr<cv::Vec4b>(r);
    for (int c = x; c < x + w; ++c, ++i) {
      const Color32& p = block[i];
      row[c] = cv::Vec4b(p.r, p.g, p.b, format_ == TextureFormat::RGB24 ? 255 : p.a);
    }
  }
  return true;
}

bool Texture::ReadPixels(const Texture& source, RectInt rect, int destX, int destY) {
  // Clip the source rectangle to the source, then the destination to this texture.
  int sx = rect.x, sy = rect.y, w = rect.width, h = rect.height;
  // Cutting columns off the left must move the destination by as many: x -10 with width 100 and
  // destX 0 becomes x 0, width 90, destX 10.
  if (sx < 0) {
    destX -= sx;
    w += sx;
    sx = 0;
  }
  if (sy < 0) {
    destY -= sy;
    h += sy;
    sy = 0;
  }
  w = std::min(w, source.width() - sx);
  h = std::min(h, source.height() - sy);
  // The mirror case: destX -4 with sx 0 and width 20 becomes sx 4, width 16, destX 0. sx + w does
  // not change, so the source limit applied above still holds.
  if (destX < 0) {
    sx -= destX;
    w += destX;
    destX = 0;
  }
  if (destY < 0) {
    sy -= destY;
    h += destY;
    destY = 0;
  }
  w = std::min(w, width() - destX);
  h = std::min(h, height() - destY);
  // Clipping drives a size to zero or below when nothing overlaps, and such a size must not reach
  // cv::Rect.
  if (w <= 0 || h <= 0) return false;
  source.pixels_(cv::Rect(sx, sy, w, h)).copyTo(pixels_(cv::Rect(destX, destY, w, h)));
  if (format_ == TextureFormat::RGB24) {
    // roi is a view on pixels_; merging back at the same size and type writes through it.
    cv::Mat roi = pixels_(cv::Rect(destX, destY, w, h));
    cv::Mat channels[4];
    cv::split(roi, channels);
    channels[3].setTo(255);
    cv::merge(channels, 4, roi);
  }
  return true;
}

bool Texture::ReadPixels(RectInt rect, int destX, int destY) {
  const RenderTexture* active = RenderTexture::Active();
  if (active) return ReadPixels(*active, rect, destX, destY);
  return ReadPixels(Screen::image(), rect, destX, destY);
}

bool Texture::CopyFromMat(const cv::Mat& mat, bool flip) {
  if (mat.empty() || mat.depth() != CV_8U || mat.cols != width() || mat.rows != height()) {
    return false;
  }
  try {
    cv::Mat rgba;
    switch (mat.channels()) {
      case 4:
        rgba = mat;
        break;
      case 3:
        // Three channels are read as RGB, not OpenCV's usual BGR; the added alpha is 255.
        cv::cvtColor(mat, rgba, cv::COLOR_RGB2RGBA);
        break;
      case 1:
        cv::cvtColor(mat, rgba, cv::COLOR_GRAY2RGBA);
        break;
      default:
        return false;
    }
    if (flip) {
      // Flip code 0 reverses the row order, turning a top-down matrix into the bottom-up order
      // kept here.
      cv::flip(rgba, pixels_, 0);
    } else {
      rgba.copyTo(pixels_);
    }
  } catch (const std::exception& e) {
    LogError(std::string("Texture::CopyFromMat: ") + e.what());
    return false;
  }
  if (format_ == TextureFormat::RGB24) {
    cv::Mat channels[4];
    cv::split(pixels_, channels);
    channels[3].setTo(255);
    cv::merge(channels, 4, pixels_);
  }
  return true;
}

cv::Mat Texture::ToMat(bool flip) const {
  cv::Mat out;
  if (flip) {
    cv::flip(pixels_, out, 0);
  } else {
    // A deep copy, so the caller may change it without touching the texture.
    out = pixels_.clone();
  }
  return out;
}

std::vector<uint8_t> Texture::GetRawTextureData() const {
  std::vector<uint8_t> out;
  const int n = width() * height();
  switch (format_) {
    case TextureFormat::RGB24:
      out.reserve(static_cast<size_t>(n) * 3);
      break;
    case TextureFormat::Alpha8:
      out.reserve(static_cast<size_t>(n));
      break;
    default:
      out.reserve(static_cast<size_t>(n) * 4);
      break;
  }
  for (int r = 0; r < height(); ++r) {
    const cv::Vec4b* row = pixels_.ptr<cv::Vec4b>(r);
    for (int c = 0; c < width(); ++c) {
      const cv::Vec4b& p = row[c];
      // Rows go out bottom first with no padding. A pixel with r 1, g 2, b 3, a 4 becomes 1 2 3
      // for RGB24, 4 for Alpha8, 4 1 2 3 for ARGB32 and 1 2 3 4 for RGBA32.
      switch (format_) {
        case TextureFormat::RGB24:
          out.insert(out.end(), {p[0], p[1], p[2]});
          break;
        case TextureFormat::Alpha8:
          out.push_back(p[3]);
          break;
        case TextureFormat::ARGB32:
          out.insert(out.end(), {p[3], p[0], p[1], p[2]});
          break;
        case TextureFormat::RGBA32:
          out.insert(out.end(), {p[0], p[1], p[2], p[3]});
          break;
      }
    }
  }
  return out;
}

std::vector<uint8_t> Texture::EncodeToPNG() const {
  std::vector<uint8_t> bytes;
  try {
    cv::Mat upright;
    // PNG stores the top row first and imencode expects blue before red, hence the flip and the
    // channel swap below.
    cv::flip(pixels_, upright, 0);
    cv::Mat bgr;
    if (format_ == TextureFormat::RGB24) {
      cv::cvtColor(upright, bgr, cv::COLOR_RGBA2BGR);
    } else {
      cv::cvtColor(upright, bgr, cv::COLOR_RGBA2BGRA);
    }
    if (!cv::imencode(".png", bgr, bytes)) {
      LogError("Texture::EncodeToPNG: the encoder refused the picture");
      bytes.clear();
    }
  } catch (const std::exception& e) {
    LogError(std::string("Texture::EncodeToPNG: ") + e.what());
    bytes.clear();
  }
  return bytes;
}

bool Texture::LoadImage(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return false;
  // The app's own limit on the picture's pixels first, then the reader's on its sides.
  if (std::string why; !IsDecodablePicture(bytes.data(), bytes.size(), false, &why)) {
    LogWarning("Texture::LoadImage: " + why);
    return false;
  }
  // Decoding goes into a local matrix, so a failed decode leaves the texture's pixels as they
  // were.
  cv::Mat rgba;
  std::string error;
  if (!DecodePicture(bytes.data(), bytes.size(), rgba, error)) {
    LogWarning("Texture::LoadImage: " + error);
    return false;
  }
  // The texture takes the picture's size here; format_ and mipmaps_ do not change.
  cv::flip(rgba, pixels_, 0);
  return true;
}

namespace {

int WrapIndex(int i, int n, WrapMode mode) {
  if (mode == WrapMode::Repeat) {
    // C++ remainders keep the sign of i: with n 4, -1 stays -1 and then becomes 3, while 5 gives
    // 1.
    i %= n;
    return i < 0 ? i + n : i;
  }
  return std::clamp(i, 0, n - 1);
}

}  // namespace

Color Texture::Sample(float u, float v) const {
  const int w = width(), h = height();
  // Pixel centres lie at half positions. With w 4, u 0.5 gives fx 1.5: columns 1 and 2 mixed
  // equally. u 0 gives fx -0.5: column 0 alone when clamped, columns 3 and 0 equally when
  // repeated.
  const float fx = u * w - 0.5f, fy = v * h - 0.5f;
  if (filterMode == FilterMode::Point) {
    // u 1 gives index w, one past the end; it wraps to 0 or clamps to w - 1.
    const int x = WrapIndex(static_cast<int>(std::floor(u * w)), w, wrapMode);
    const int y = WrapIndex(static_cast<int>(std::floor(v * h)), h, wrapMode);
    return ToColor(GetPixel32(x, y));
  }
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - x0, ty = fy - y0;
  const int xa = WrapIndex(x0, w, wrapMode), xb = WrapIndex(x0 + 1, w, wrapMode);
  const int ya = WrapIndex(y0, h, wrapMode), yb = WrapIndex(y0 + 1, h, wrapMode);
  const cv::Vec4b& p00 = pixels_.at<cv::Vec4b>(ya, xa);
  const cv::Vec4b& p10 = pixels_.at<cv::Vec4b>(ya, xb);
  const cv::Vec4b& p01 = pixels_.at<cv::Vec4b>(yb, xa);
  const cv::Vec4b& p11 = pixels_.at<cv::Vec4b>(yb, xb);
  float c[4];
  for (int k = 0; k < 4; ++k) {
    // Bytes promote to int, so the differences may be negative. `top` blends row ya and `bottom`
    // row yb; with bottom-up rows ya is normally the lower one in the picture.
    const float top = p00[k] + (p10[k] - p00[k]) * tx;
    const float bottom = p01[k] + (p11[k] - p01[k]) * tx;
    c[k] = (top + (bottom - top) * ty) / 255.0f;
  }
  return {c[0], c[1], c[2], c[3]};
}

}  // namespace platform
