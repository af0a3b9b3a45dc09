/*
 * Fills triangles into a texture in software, and builds quads, polylines, glyph coverage and
 * clears around that. DrawQuad and DrawPolyline end in DrawTriangles, which turns triangles into
 * edge functions and gathers neighbours that share a texture mapping. DrawGroup draws such a
 * group, either shading pixel by pixel or warping the texture once for the whole group. RowSpan
 * finds the pixels of a row, and Put blends them. Pixels are sampled at their centres, at half
 * coordinates. The triangle list and the warp buffer are kept per thread and reused between calls.
 */
#include "platform/render/raster.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace platform {
namespace Raster {

namespace {

// Edge k runs from p[k] to p[k + 1], wrapping to p[0] after the last point.
struct Tri {
  cv::Point2d p[3];
  double e[3][3];  // edge functions: A x + B y + C, positive inside
  bool bias[3];    // top-left rule: pixels exactly on this edge count
};

// Orients the triangle counter-clockwise (y up) and prepares its edge functions. False when it
// has no area.
bool MakeTri(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, Tri& t) {
  t.p[0] = {a.x, a.y};
  t.p[1] = {b.x, b.y};
  t.p[2] = {c.x, c.y};
  // Twice the signed area, positive when the points run counter-clockwise with y up.
  const double area = (t.p[1].x - t.p[0].x) * (t.p[2].y - t.p[0].y) - (t.p[2].x - t.p[0].x) * (t.p[1].y - t.p[0].y);
  if (std::abs(area) < 1e-12) return false;
  // Swapping two corners reverses the winding, so the inside is on the positive side of the edges
  // whichever way the caller listed them.
  if (area < 0) std::swap(t.p[1], t.p[2]);
  for (int k = 0; k < 3; ++k) {
    const cv::Point2d& p = t.p[k];
    const cv::Point2d& q = t.p[(k + 1) % 3];
    // E(x, y) = (q.x - p.x)(y - p.y) - (q.y - p.y)(x - p.x)
    t.e[k][0] = -(q.y - p.y);
    t.e[k][1] = (q.x - p.x);
    t.e[k][2] = (q.y - p.y) * p.x - (q.x - p.x) * p.y;
    const double dy = q.y - p.y, dx = q.x - p.x;
    // With this winding an edge going down has the inside on its right, so it is a left edge, and
    // a level edge going left is a top edge. Two triangles sharing an edge run along it in
    // opposite directions, so exactly one of them owns a pixel centre lying on it. Without this a
    // translucent quad would show its diagonal blended twice or left open.
    t.bias[k] = dy < 0 || (dy == 0 && dx < 0);
  }
  return true;
}

bool Inside(const Tri& t, double x, double y) {
  for (int k = 0; k < 3; ++k) {
    const double v = t.e[k][0] * x + t.e[k][1] * y + t.e[k][2];
    if (v < 0 || (v == 0 && !t.bias[k])) return false;
  }
  return true;
}

// The pixels of row `j` (centres at y = j + 0.5) inside the triangle, clipped to lo..hi:
// solved from the edge functions, then settled exactly with Inside at both ends (a triangle's
// row is one run, so no pixel inside is lost). False when the run is empty.
bool RowSpan(const Tri& t, double y, int lo, int hi, int& i0, int& i1) {
  // The run starts a little wider than the clip range, and each edge then narrows it from one
  // side.
  double xmin = lo - 2.0, xmax = hi + 2.0;
  for (int k = 0; k < 3; ++k) {
    const double a = t.e[k][0];
    const double rest = t.e[k][1] * y + t.e[k][2];
    // A level edge has the same value along the whole row, so it either rejects the row or puts no
    // limit on x.
    if (a == 0) {
      if (rest < 0 || (rest == 0 && !t.bias[k])) return false;
      continue;
    }
    const double x = -rest / a;
    // The edge function grows with x when a is positive, so its zero is a left limit; otherwise it
    // is a right limit.
    if (a > 0) {
      xmin = std::max(xmin, x);
    } else {
      xmax = std::min(xmax, x);
    }
  }
  if (xmin > xmax + 1) return false;
  // The estimate is taken one pixel too wide at both ends, because the division may round either
  // way. With xmin 3.2 it starts at pixel 2; the centre 2.5 fails Inside and 3.5 passes, so the
  // run begins at 3.
  i0 = std::max(lo, static_cast<int>(std::ceil(xmin - 0.5)) - 1);
  i1 = std::min(hi, static_cast<int>(std::floor(xmax - 0.5)) + 1);
  while (i0 <= i1 && !Inside(t, i0 + 0.5, y)) ++i0;
  while (i1 >= i0 && !Inside(t, i1 + 0.5, y)) --i1;
  return i0 <= i1;
}

// Affine map from target position to texture coordinates: u = a x + b y + c, v = d x + e y + f.
struct UvMap {
  double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
};

// Solves the two edge vectors from p0 for the slopes by Cramer's rule, then picks the offsets so
// that p0 maps to its own coordinates. A triangle without area leaves the map untouched.
bool SolveUv(const RasterVertex& p0, const RasterVertex& p1, const RasterVertex& p2, UvMap& m) {
  const double x1 = p1.x - p0.x, y1 = p1.y - p0.y, x2 = p2.x - p0.x, y2 = p2.y - p0.y;
  const double det = x1 * y2 - x2 * y1;
  if (std::abs(det) < 1e-12) return false;
  const double du1 = p1.u - p0.u, du2 = p2.u - p0.u, dv1 = p1.v - p0.v, dv2 = p2.v - p0.v;
  m.a = (du1 * y2 - du2 * y1) / det;
  m.b = (du2 * x1 - du1 * x2) / det;
  m.c = p0.u - m.a * p0.x - m.b * p0.y;
  m.d = (dv1 * y2 - dv2 * y1) / det;
  m.e = (dv2 * x1 - dv1 * x2) / det;
  m.f = p0.v - m.d * p0.x - m.e * p0.y;
  return true;
}

// Slopes need the tighter tolerance because they are multiplied by pixel positions: an error of
// 1e-9 across 1000 pixels already shifts a coordinate by 1e-6, the tolerance of the offsets.
bool SameMap(const UvMap& m, const UvMap& n) {
  const double eps = 1e-9;
  return std::abs(m.a - n.a) < eps && std::abs(m.b - n.b) < eps && std::abs(m.c - n.c) < 1e-6 &&
         std::abs(m.d - n.d) < eps && std::abs(m.e - n.e) < eps && std::abs(m.f - n.f) < 1e-6;
}

// The list must not be empty, since the starting extremes do not fit an int. A group wholly
// outside the target or the clip gives an empty rectangle, which DrawGroup tests for.
cv::Rect Bounds(const std::vector<Tri>& tris, const Texture& target, const ClipRect& clip) {
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  for (const Tri& t : tris) {
    for (const cv::Point2d& p : t.p) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
  }
  cv::Rect r(static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), 0, 0);
  r.width = static_cast<int>(std::ceil(x1)) - r.x + 1;
  r.height = static_cast<int>(std::ceil(y1)) - r.y + 1;
  r &= cv::Rect(0, 0, target.width(), target.height());
  if (clip.enabled) r &= cv::Rect(clip.rect.x, clip.rect.y, clip.rect.width, clip.rect.height);
  return r;
}

// Multiplies two values on the 0..255 scale with rounding: 255 leaves the other factor unchanged,
// and 128 by 128 gives 64.
inline uint8_t Mul8(int a, int b) {
  return static_cast<uint8_t>((a * b + 127) / 255);
}

inline void Put(cv::Vec4b& d, uint8_t r, uint8_t g, uint8_t b, uint8_t a, Shader::Blend blend, Write write) {
  if (write == Write::Replace || blend == Shader::Blend::Opaque) {
    d = cv::Vec4b(r, g, b, a);
    return;
  }
  if (a == 0) return;
  if (a == 255) {
    d = cv::Vec4b(r, g, b, 255);
    return;
  }
  // Colours are weighted by the source alpha and its complement: 200 at alpha 128 over 100 gives
  // (25600 + 12700 + 127) / 255 = 150. The alpha line below adds coverage instead, so an opaque
  // destination stays at 255.
  const int ia = 255 - a;
  d[0] = static_cast<uint8_t>((r * a + d[0] * ia + 127) / 255);
  d[1] = static_cast<uint8_t>((g * a + d[1] * ia + 127) / 255);
  d[2] = static_cast<uint8_t>((b * a + d[2] * ia + 127) / 255);
  d[3] = static_cast<uint8_t>(a + (d[3] * ia + 127) / 255);
}

// Draws one group of triangles that share one texture mapping.
void DrawGroup(Texture& target, const std::vector<Tri>& tris, const UvMap& uv, const Material& material,
               const Color& tint, const Texture* texture, const ClipRect& clip, Write write, cv::Mat& scratch) {
  const cv::Rect roi = Bounds(tris, target, clip);
  if (roi.width <= 0 || roi.height <= 0) return;
  const Shader& shader = material.shader();
  const Color t = material.GetColor("_Color") * tint;
  const Shader::Blend blend = shader.blend();
  cv::Mat& px = target.pixels();
  const double tw = target.width(), th = target.height();

  if (shader.kind() == Shader::Kind::Custom) {
    Fragment f;
    // Shade receives the material as well, so the tint is passed on its own here and not
    // premultiplied with "_Color".
    f.vertexColor = tint;
    for (int j = roi.y; j < roi.y + roi.height; ++j) {
      const double y = j + 0.5;
      cv::Vec4b* row = px.ptr<cv::Vec4b>(j);
      for (const Tri& tr : tris) {
        int i0 = 0, i1 = -1;
        if (!RowSpan(tr, y, roi.x, roi.x + roi.width - 1, i0, i1)) continue;
        for (int i = i0; i <= i1; ++i) {
          const double x = i + 0.5;
          f.u = static_cast<float>(uv.a * x + uv.b * y + uv.c);
          f.v = static_cast<float>(uv.d * x + uv.e * y + uv.f);
          f.screenU = static_cast<float>(x / tw);
          f.screenV = static_cast<float>(y / th);
          const Color32 c = ToColor32(shader.Shade(material, f));
          Put(row[i], c.r, c.g, c.b, c.a, blend, write);
        }
      }
    }
    return;
  }

  const Color32 tc = ToColor32(t);
  // A texture shader without a texture falls through to a flat fill with the tint.
  const bool textured = shader.kind() == Shader::Kind::TextureTint && texture != nullptr;
  if (textured) {
    const double W = texture->width(), H = texture->height();
    const double ox = roi.x + 0.5, oy = roi.y + 0.5;
    // Maps a pixel of the region to a texel. OpenCV puts pixel centres at whole numbers, hence the
    // half added to the region's origin and the half taken off at the end. For a 100-texel texture
    // drawn 100 pixels wide from x = 20, uv.a is 0.01 and uv.c is -0.2, so column 0 gives 100 *
    // 0.005 - 0.5 = 0, the first texel.
    cv::Mat inv = (cv::Mat_<double>(2, 3) << W * uv.a, W * uv.b, W * (uv.a * ox + uv.b * oy + uv.c) - 0.5, H * uv.d,
                   H * uv.e, H * (uv.d * ox + uv.e * oy + uv.f) - 0.5);
    const int interp = texture->filterMode == FilterMode::Point ? cv::INTER_NEAREST : cv::INTER_LINEAR;
    const int border = texture->wrapMode == WrapMode::Repeat ? cv::BORDER_WRAP : cv::BORDER_REPLICATE;
    // The warp goes into a view of a buffer that only grows, so frames allocate nothing.
    if (scratch.rows < roi.height || scratch.cols < roi.width) {
      scratch.create(std::max(scratch.rows, roi.height), std::max(scratch.cols, roi.width), CV_8UC4);
    }
    cv::Mat view = scratch(cv::Rect(0, 0, roi.width, roi.height));
    // The matrix already goes from target to texture, which is what the inverse flag states. The
    // result lands in scratch only while the view matches in size and type, so the texture must
    // have four 8-bit channels; otherwise OpenCV would allocate a new image and the loop below
    // would read old pixels.
    cv::warpAffine(texture->pixels(), view, inv, roi.size(), interp | cv::WARP_INVERSE_MAP, border);
  }
  for (int j = roi.y; j < roi.y + roi.height; ++j) {
    const double y = j + 0.5;
    cv::Vec4b* row = px.ptr<cv::Vec4b>(j);
    const cv::Vec4b* src = textured ? scratch.ptr<cv::Vec4b>(j - roi.y) : nullptr;  // view rows
    // The triangles of a group share edges but, by the top-left rule, no pixel.
    for (const Tri& tr : tris) {
      int i0 = 0, i1 = -1;
      if (!RowSpan(tr, y, roi.x, roi.x + roi.width - 1, i0, i1)) continue;
      for (int i = i0; i <= i1; ++i) {
        if (textured) {
          // The warp covers the region only, so its columns count from roi.x.
          const cv::Vec4b& s = src[i - roi.x];
          Put(row[i], Mul8(s[0], tc.r), Mul8(s[1], tc.g), Mul8(s[2], tc.b), Mul8(s[3], tc.a), blend, write);
        } else {
          Put(row[i], tc.r, tc.g, tc.b, tc.a, blend, write);
        }
      }
    }
  }
}

}  // namespace

int DrawTriangles(Texture& target, const std::vector<RasterVertex>& vertices, const std::vector<int>& indices,
                  const Material& material, const Color& tint, const Texture* textureOverride, const ClipRect& clip,
                  Write write) {
  const Texture* texture = textureOverride;
  // Holds a reference to the material's texture for the length of the call, as the raw pointer
  // does not.
  TexturePtr main;
  if (!texture) {
    main = material.GetTexture("_MainTex");
    texture = main.get();
  }
  const int n = static_cast<int>(vertices.size());
  thread_local std::vector<Tri> group;
  group.clear();
  UvMap groupMap;
  thread_local cv::Mat scratch;  // warp buffer, reused by every call on this thread
  int drawn = 0;
  // One or two indices left over at the end are ignored: seven indices give two triangles.
  for (size_t k = 0; k + 2 < indices.size(); k += 3) {
    const int i0 = indices[k], i1 = indices[k + 1], i2 = indices[k + 2];
    if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) continue;
    Tri t;
    if (!MakeTri(vertices[i0], vertices[i1], vertices[i2], t)) continue;
    UvMap m;
    SolveUv(vertices[i0], vertices[i1], vertices[i2], m);
    // A change of mapping draws the pending group first, which keeps the triangles in list order.
    // The two halves of a parallelogram quad have the same mapping and so cost a single warp.
    if (!group.empty() && !SameMap(m, groupMap)) {
      DrawGroup(target, group, groupMap, material, tint, texture, clip, write, scratch);
      group.clear();
    }
    if (group.empty()) groupMap = m;
    group.push_back(t);
    // Counts triangles that have area, even those the clip then hides completely.
    ++drawn;
  }
  if (!group.empty()) DrawGroup(target, group, groupMap, material, tint, texture, clip, write, scratch);
  return drawn;
}

// Corners go round the quad from (u0, v0) through (u0, v1) and (u1, v1) to (u1, v0). The result is
// true when at least one half has area, whether or not a pixel was visible.
bool DrawQuad(Texture& target, const cv::Point2f corners[4], const Material& material, const Color& tint,
              const Texture* textureOverride, float u0, float v0, float u1, float v1, const ClipRect& clip,
              Write write) {
  const std::vector<RasterVertex> v = {{corners[0].x, corners[0].y, u0, v0},
                                       {corners[1].x, corners[1].y, u0, v1},
                                       {corners[2].x, corners[2].y, u1, v1},
                                       {corners[3].x, corners[3].y, u1, v0}};
  static const std::vector<int> kIndices = {0, 1, 2, 0, 2, 3};
  return DrawTriangles(target, v, kIndices, material, tint, textureOverride, clip, write) > 0;
}

int DrawPolyline(Texture& target, const std::vector<cv::Point2f>& points, const std::vector<float>& widths,
                 const std::vector<Color>& colors, bool loop, const Material& material, const ClipRect& clip) {
  const size_t n = points.size();
  if (n < 2) return 0;
  // A short list repeats its last entry for the remaining points, so one width or one colour
  // serves the whole line.
  auto widthAt = [&](size_t i) { return widths.empty() ? 1.0f : widths[std::min(i, widths.size() - 1)]; };
  auto colorAt = [&](size_t i) { return colors.empty() ? Color::White() : colors[std::min(i, colors.size() - 1)]; };
  // A loop has one more segment, from the last point back to the first.
  const size_t segments = loop ? n : n - 1;
  int drawn = 0;
  for (size_t s = 0; s < segments; ++s) {
    const size_t a = s, b = (s + 1) % n;
    const cv::Point2f p = points[a], q = points[b];
    const cv::Point2f d = q - p;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // Repeated points have no direction, and dividing by the length would fail.
    if (len <= 0) continue;
    // The unit normal, used to push the corners out by half the width. From (0, 0) to (10, 0) at
    // width 4 it is (0, 1), giving corners at y = -2 and y = 2.
    const cv::Point2f nrm(-d.y / len, d.x / len);
    const float wa = widthAt(a) * 0.5f, wb = widthAt(b) * 0.5f;
    const cv::Point2f corners[4] = {p - nrm * wa, p + nrm * wa, q + nrm * wb, q - nrm * wb};
    const Color ca = colorAt(a), cb = colorAt(b);
    // Each segment has one flat colour, the mean of its two ends, so a gradient advances in steps
    // from point to point.
    const Color c{(ca.r + cb.r) * 0.5f, (ca.g + cb.g) * 0.5f, (ca.b + cb.b) * 0.5f, (ca.a + cb.a) * 0.5f};
    if (DrawQuad(target, corners, material, c, nullptr, 0, 0, 1, 1, clip)) ++drawn;
    // An opaque line gets a round join at the segment's end, so corners show no notch
    // (a translucent one would be blended twice there, so it keeps the plain join).
    const bool joint = loop || s + 1 < segments;
    const float opaque = c.a * material.GetColor("_Color").a;
    if (joint && wb > 1.0f && opaque >= 0.999f) {
      constexpr int kSides = 12;
      std::vector<RasterVertex> disc(kSides + 1);
      std::vector<int> fan;
      disc[0] = {q.x, q.y, 0.5f, 0.5f};
      for (int k = 0; k < kSides; ++k) {
        const float t = static_cast<float>(k) * 6.2831853f / kSides;
        disc[static_cast<size_t>(k) + 1] = {q.x + wb * std::cos(t), q.y + wb * std::sin(t), 0.5f, 0.5f};
        // The remainder closes the fan: the last triangle is (0, 12, 1).
        fan.insert(fan.end(), {0, k + 1, (k + 1) % kSides + 1});
      }
      DrawTriangles(target, disc, fan, material, c, nullptr, clip);
    }
  }
  return drawn;
}

void BlendCoverage(Texture& target, const cv::Mat& coverage, int left, int top, const Color& color,
                   const ClipRect& clip) {
  // Only single-channel 8-bit coverage is drawn; anything else is ignored.
  if (coverage.empty() || coverage.type() != CV_8U) return;
  cv::Rect bounds(0, 0, target.width(), target.height());
  if (clip.enabled) bounds &= cv::Rect(clip.rect.x, clip.rect.y, clip.rect.width, clip.rect.height);
  const Color32 c = ToColor32(color);
  cv::Mat& px = target.pixels();
  for (int r = 0; r < coverage.rows; ++r) {
    // Coverage rows run downwards while y runs upwards, so row 0 lies just under `top`: with top =
    // 50, three rows fill y = 49, 48 and 47.
    const int y = top - 1 - r;
    if (y < bounds.y || y >= bounds.y + bounds.height) continue;
    const uint8_t* cov = coverage.ptr<uint8_t>(r);
    cv::Vec4b* row = px.ptr<cv::Vec4b>(y);
    for (int k = 0; k < coverage.cols; ++k) {
      const int x = left + k;
      if (x < bounds.x || x >= bounds.x + bounds.width || cov[k] == 0) continue;
      // Coverage scales the colour's alpha, so a half-covered edge pixel blends at half strength.
      Put(row[x], c.r, c.g, c.b, Mul8(cov[k], c.a), Shader::Blend::Alpha, Write::ShaderBlend);
    }
  }
}

// Overwrites the pixels, alpha included, without blending.
void Clear(Texture& target, const Color& color, const ClipRect& clip) {
  const Color32 c = ToColor32(color);
  cv::Rect r(0, 0, target.width(), target.height());
  if (clip.enabled) r &= cv::Rect(clip.rect.x, clip.rect.y, clip.rect.width, clip.rect.height);
  if (r.width <= 0 || r.height <= 0) return;
  target.pixels()(r).setTo(cv::Scalar(c.r, c.g, c.b, c.a));
}

}  // namespace Raster
}  // namespace platform
