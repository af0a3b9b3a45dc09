// Drawing primitives of the software compositor: triangles through a material, thick polylines,
// glyph coverage and plain fills, into a texture (bottom-up rows). Coordinates are continuous
// target pixels with y up: pixel (i, j) covers [i, i+1) x [j, j+1). Triangles are filled without
// antialiasing, so edges and colours are exact and repeatable. Camera, canvas and line
// components call these; scenes normally do not.
#pragma once

#include <cstddef>
#include <opencv2/core.hpp>
#include <vector>

#include "platform/render/color.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace platform {

struct RasterVertex {
  float x = 0, y = 0;  // target pixels, y up
  float u = 0, v = 0;  // texture coordinates, 0..1, v up
};

// Clip rectangle in target pixels; an empty optional clip is the whole target.
struct ClipRect {
  bool enabled = false;
  RectInt rect;
};

namespace Raster {

// How drawn pixels meet the target: by the shader's blend, or replacing what is there (copies).
enum class Write { ShaderBlend, Replace };

// Draws the triangles `indices` (three per triangle) of `vertices` through the material, tinted
// by `tint` (multiplied with the material's "_Color"). `textureOverride`, when set, stands in
// for "_MainTex" (sprites and UI images). Returns the number of triangles drawn.
int DrawTriangles(Texture& target, const std::vector<RasterVertex>& vertices, const std::vector<int>& indices,
                  const Material& material, const Color& tint, const Texture* textureOverride = nullptr,
                  const ClipRect& clip = {}, Write write = Write::ShaderBlend);

// A quad (corners in order lower-left, upper-left, upper-right, lower-right) showing the uv
// rectangle (u0, v0)-(u1, v1) of the texture; returns false when nothing was drawn.
bool DrawQuad(Texture& target, const cv::Point2f corners[4], const Material& material, const Color& tint,
              const Texture* textureOverride, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1,
              const ClipRect& clip = {}, Write write = Write::ShaderBlend);

// A polyline with a width (pixels) and colour per point, interpolated along each segment;
// `loop` closes it. Drawn through the material like triangles. Returns segments drawn.
int DrawPolyline(Texture& target, const std::vector<cv::Point2f>& points, const std::vector<float>& widths,
                 const std::vector<Color>& colors, bool loop, const Material& material, const ClipRect& clip = {});

// Blends a coverage bitmap (CV_8U, rows TOP-DOWN as font rasterisers give them) whose top-left
// corner lies at target pixel column `left` and whose top edge is at y = `top` (y up).
void BlendCoverage(Texture& target, const cv::Mat& coverage, int left, int top, const Color& color,
                   const ClipRect& clip = {});

// Fills the whole target (or the clip) with a colour, replacing what is there.
void Clear(Texture& target, const Color& color, const ClipRect& clip = {});

}  // namespace Raster
}  // namespace platform
