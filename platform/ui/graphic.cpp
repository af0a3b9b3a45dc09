/*
 * Draws images, raw textures and text into the context's target. Each DrawGraphic gets its
 * rectangle's corners in pixels from PixelCorners and passes textured or plain quads to Raster, or
 * a layout to TextLayoutEngine, with the element's colour, state tint and clip. Corners run
 * bottom-left, top-left, top-right, bottom-right, so c[3] - c[0] is the right axis and c[1] - c[0]
 * the up axis, and the drawing code depends on that order. Text also caches its best-fit size and
 * its count of missing glyphs between frames.
 */
#include "platform/ui/graphic.h"

#include <cmath>
#include <mutex>
#include <set>

#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace platform {

cv::Point2f UiDrawContext::ToPixels(Vec3 world) const {
  if (camera) {
    const Vec3 p = camera->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  // Without a camera, as on overlay canvases, world x and y already are pixels.
  return {world.x, world.y};
}

RectTransform* Graphic::rectTransform() const {
  return GetComponent<RectTransform>();
}

void Graphic::PixelCorners(const UiDrawContext& context, cv::Point2f corners[4]) const {
  Vec3 world[4];
  if (RectTransform* rt = rectTransform()) {
    rt->GetWorldCorners(world);
  } else {
    const Vec3 p = sceneObject().worldPosition();
    // Without a RectTransform all four corners fall on the object's position, a quad with no area.
    for (Vec3& w : world) w = p;
  }
  for (int k = 0; k < 4; ++k) corners[k] = context.ToPixels(world[k]);
}

const Material& Graphic::DrawMaterial() const {
  static const Material kDefault("UI/Default");
  return material ? *material : kDefault;
}

void Image::SetNativeSize() {
  if (!sprite) return;
  RectTransform* rt = rectTransform();
  if (!rt) return;
  // Canvas units per sprite pixel: at 200 pixels per unit k is 0.5, so a sprite 64 pixels wide
  // becomes 32 units wide.
  const float k = 100.0f / sprite->pixelsPerUnit();
  // The anchors are brought to one point first, so that the size delta alone gives the size.
  rt->anchorMax = rt->anchorMin;
  rt->SetSizeDelta({sprite->rect().width * k, sprite->rect().height * k});
}

float Image::preferredWidth() const {
  return sprite ? sprite->rect().width * 100.0f / sprite->pixelsPerUnit() : 0.0f;
}
float Image::preferredHeight() const {
  return sprite ? sprite->rect().height * 100.0f / sprite->pixelsPerUnit() : 0.0f;
}

void Image::DrawGraphic(const UiDrawContext& context) {
  cv::Point2f c[4];
  PixelCorners(context, c);
  if (!sprite || !sprite->texture()) {
    // With no sprite the whole rectangle is filled with the tinted colour.
    Raster::DrawQuad(*context.target, c, DrawMaterial(), color * stateTint, nullptr, 0, 0, 1, 1, context.clip);
    return;
  }
  const Texture& tex = *sprite->texture();
  const RectF& r = sprite->rect();
  // Sliced images return before the aspect step, so preserveAspect has no effect on them.
  if (type == Type::Sliced) {
    DrawSliced(context, c);
    return;
  }
  if (preserveAspect && r.width > 0 && r.height > 0) {
    // Shrink the quad about its centre to the sprite's aspect.
    const cv::Point2f right = (c[3] - c[0]), up = (c[1] - c[0]);
    const float w = std::hypot(right.x, right.y), h = std::hypot(up.x, up.y);
    const float aspect = r.width / r.height;
    float sx = 1, sy = 1;
    // Only the side that is too long shrinks. A square sprite in a 200 by 100 quad has w / h = 2
    // against an aspect of 1, so sx = 100 / 200 = 0.5 and the drawn quad is 100 by 100.
    if (h > 0 && w / h > aspect)
      sx = (h * aspect) / w;
    else if (w > 0)
      sy = (w / aspect) / h;
    const cv::Point2f centre = (c[0] + c[2]) * 0.5f;
    // Each corner's offset from the centre is split into fractions of the right and up axes, -0.5
    // or 0.5 for a rectangle, then scaled and put together again. Working along those axes keeps a
    // rotated image rotated.
    for (cv::Point2f& p : c) {
      const cv::Point2f d = p - centre;
      // Decompose along the rectangle's axes.
      const float along = (w > 0) ? (d.x * right.x + d.y * right.y) / (w * w) : 0;
      const float across = (h > 0) ? (d.x * up.x + d.y * up.y) / (h * h) : 0;
      p = centre + right * (along * sx) + up * (across * sy);
    }
  }
  // The sprite's rectangle is in texture pixels, and dividing by the texture size gives the 0 to 1
  // coordinates.
  Raster::DrawQuad(*context.target, c, DrawMaterial(), color * stateTint, &tex, r.x / tex.width(), r.y / tex.height(),
                   (r.x + r.width) / tex.width(), (r.y + r.height) / tex.height(), context.clip);
}

void Image::DrawSliced(const UiDrawContext& context, const cv::Point2f c[4]) const {
  const Texture& tex = *sprite->texture();
  const RectF& r = sprite->rect();
  RectTransform* rt = rectTransform();
  const Vec2 size = rt ? rt->size() : Vec2{r.width, r.height};
  if (size.x <= 0 || size.y <= 0) return;
  // Border sizes in canvas units (one unit per sprite pixel at 100 pixels per unit), shrunk
  // together when the rectangle is smaller than the two borders.
  const float k = 100.0f / sprite->pixelsPerUnit();
  float l = sprite->borderLeft * k, rgt = sprite->borderRight * k;
  float b = sprite->borderBottom * k, t = sprite->borderTop * k;
  // Borders that do not fit shrink in proportion: 20 and 40 units in a width of 30 give f = 0.5,
  // so they become 10 and 20 and leave nothing for the middle.
  if (l + rgt > size.x) {
    const float f = size.x / (l + rgt);
    l *= f;
    rgt *= f;
  }
  if (b + t > size.y) {
    const float f = size.y / (b + t);
    b *= f;
    t *= f;
  }
  const float xs[4] = {0, l / size.x, 1 - rgt / size.x, 1};
  const float ys[4] = {0, b / size.y, 1 - t / size.y, 1};
  const float W = static_cast<float>(tex.width()), H = static_cast<float>(tex.height());
  // Texture coordinates use the full borders, not the shrunk ones, so a small rectangle shows
  // whole corners drawn smaller.
  const float us[4] = {r.x / W, (r.x + sprite->borderLeft) / W, (r.x + r.width - sprite->borderRight) / W,
                       (r.x + r.width) / W};
  const float vs[4] = {r.y / H, (r.y + sprite->borderBottom) / H, (r.y + r.height - sprite->borderTop) / H,
                       (r.y + r.height) / H};
  // Maps fractions of the rectangle to pixels along its own axes, so the nine cells follow a
  // rotated rectangle.
  auto at = [&](float u, float v) { return c[0] + (c[3] - c[0]) * u + (c[1] - c[0]) * v; };
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      // A cell with no width or height is skipped, such as the left column of a sprite with no
      // left border.
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      const cv::Point2f q[4] = {at(xs[i], ys[j]), at(xs[i], ys[j + 1]), at(xs[i + 1], ys[j + 1]), at(xs[i + 1], ys[j])};
      Raster::DrawQuad(*context.target, q, DrawMaterial(), color * stateTint, &tex, us[i], vs[j], us[i + 1], vs[j + 1],
                       context.clip);
    }
  }
}

void RawImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!texture || !rt) return;
  rt->anchorMax = rt->anchorMin;
  // Sized by the part of the texture shown: 256 pixels at a uvRect width of 0.5 give 128 units.
  // Pixels per unit play no part here.
  rt->SetSizeDelta(
      {static_cast<float>(texture->width()) * uvRect.width, static_cast<float>(texture->height()) * uvRect.height});
}

float RawImage::preferredWidth() const {
  return texture ? static_cast<float>(texture->width()) * uvRect.width : 0.0f;
}
float RawImage::preferredHeight() const {
  return texture ? static_cast<float>(texture->height()) * uvRect.height : 0.0f;
}

void RawImage::DrawGraphic(const UiDrawContext& context) {
  cv::Point2f c[4];
  PixelCorners(context, c);
  Raster::DrawQuad(*context.target, c, DrawMaterial(), color * stateTint, texture.get(), uvRect.x, uvRect.y,
                   uvRect.x + uvRect.width, uvRect.y + uvRect.height, context.clip);
}

// ---- Text ----

TextSettings Text::Settings() const {
  TextSettings s;
  s.font = font;
  s.fontSize = fontSize;
  s.fontStyle = fontStyle;
  s.lineSpacing = lineSpacing;
  s.alignment = alignment;
  s.horizontalOverflow = horizontalOverflow;
  s.verticalOverflow = verticalOverflow;
  s.resizeTextForBestFit = resizeTextForBestFit;
  s.resizeTextMinSize = resizeTextMinSize;
  s.resizeTextMaxSize = resizeTextMaxSize;
  s.rightToLeft = rightToLeft;
  // shrinkToFit becomes a best fit between half the font size and the full size, so 15 may go down
  // to 7, and never below 1. An explicit best fit keeps its own limits.
  if (shrinkToFit && !resizeTextForBestFit) {
    s.resizeTextForBestFit = true;
    s.resizeTextMaxSize = fontSize;
    s.resizeTextMinSize = std::max(1, fontSize / 2);
  }
  if (RectTransform* rt = rectTransform()) {
    const Vec2 size = rt->size();
    s.width = size.x;
    s.height = size.y;
  }
  return s;
}

// Replaces best fit by the size it arrives at, so that the layout need not search again. The
// search is repeated only when the text or something in FitKey changes; a setting that newly
// affects the fit must join that key. One result is kept, so calls that alternate between two
// scales search each time.
TextSettings Text::DrawSettings(float scale) const {
  TextSettings s = Settings();
  if (!s.resizeTextForBestFit) return s;
  const FitKey key{s.font,
                   s.fontStyle,
                   s.lineSpacing,
                   s.width,
                   s.height,
                   scale,
                   s.resizeTextMinSize,
                   s.resizeTextMaxSize,
                   s.horizontalOverflow,
                   s.rightToLeft};
  // A negative fitSize_ means no search has been done yet.
  if (fitSize_ < 0 || !(key == fitKey_) || fitText_ != text) {
    fitKey_ = key;
    fitText_ = text;
    fitSize_ = TextLayoutEngine::BestFitSize(text, s, scale);
  }
  s.fontSize = fitSize_;
  s.resizeTextForBestFit = false;
  return s;
}

float Text::preferredWidth() const {
  return TextLayoutEngine::PreferredWidth(text, Settings());
}
float Text::preferredHeight() const {
  return TextLayoutEngine::PreferredHeight(text, Settings());
}
TextLayout Text::CurrentLayout() const {
  return TextLayoutEngine::Layout(text, DrawSettings(1.0f));
}

int Text::missingGlyphs() const {
  const FontPtr f = font ? font : Font::Default();
  // The count is reused while text, font and style stay the same, which matters because drawing
  // asks for it every frame.
  if (counted_ && countedText_ == text && countedFont_ == f && countedStyle_ == fontStyle) return missing_;
  counted_ = true;
  countedText_ = text;
  countedFont_ = f;
  countedStyle_ = fontStyle;
  missing_ = f ? f->CountMissing(DecodeUtf8(text), fontStyle) : 0;
  if (missing_ > 0) {
    // Once per distinct text for the process, however many elements or frames show it.
    static std::mutex mutex;
    static std::set<std::string> logged;
    std::lock_guard<std::mutex> lock(mutex);
    // The set stops growing at 4096 texts, after which no further text is logged. The insert
    // reports true only the first time a text is seen.
    if (logged.size() < 4096 && logged.insert(text).second) {
      LogWarning("Text " + sceneObject().name() + ": " + std::to_string(missing_) +
                 " character(s) no installed font can draw in \"" + text + "\"");
    }
  }
  return missing_;
}

void Text::DrawGraphic(const UiDrawContext& context) {
  // An empty text with a caret still goes on, so that an empty input field shows where typing
  // starts.
  if (text.empty() && caretIndex < 0) return;
  // Called for its warning; the count itself is not used here.
  missingGlyphs();
  cv::Point2f c[4];
  PixelCorners(context, c);
  const TextSettings unscaled = Settings();
  if (unscaled.width <= 0 || unscaled.height <= 0) return;
  const cv::Point2f right = c[3] - c[0];
  // Pixels per canvas unit: a rectangle 200 units wide that covers 400 pixels gives 2. Layout
  // positions stay in canvas units and are multiplied by this when drawn.
  const float scale = std::hypot(right.x, right.y) / unscaled.width;
  if (scale <= 0) return;
  const TextSettings s = DrawSettings(scale);
  const TextLayout layout = TextLayoutEngine::Layout(text, s, scale);
  TextLayoutEngine::Draw(*context.target, layout, s, c[0].x, c[0].y, scale, color * stateTint, context.clip);
  if (caretIndex < 0) return;
  // The caret: a bar one line high after the caretIndex-th glyph (an empty text places it
  // where a first character would go).
  const FontPtr f = font ? font : Font::Default();
  if (!f) return;
  // Glyph advances and metrics below are asked for at this pixel size, so an advance is divided by
  // scale before it joins a layout position.
  const int px = std::max(1, static_cast<int>(std::lround(layout.fontSize * scale)));
  float x = 0, baseline = 0;
  const size_t k = static_cast<size_t>(caretIndex);
  if (k > 0 && k <= layout.glyphs.size()) {
    const PlacedGlyph& g = layout.glyphs[k - 1];
    x = g.x + f->GetGlyph(g.codePoint, px, fontStyle).advance / scale;
    baseline = g.y;
  } else {
    // Laying out a single space with the same settings tells where the alignment puts a first
    // character.
    const TextLayout probe = TextLayoutEngine::Layout(" ", s, scale);
    if (probe.glyphs.empty()) return;
    x = probe.glyphs[0].x;
    baseline = probe.glyphs[0].y;
    if (k > 0 && !layout.glyphs.empty()) {  // past the end: after the last glyph
      const PlacedGlyph& g = layout.glyphs.back();
      x = g.x + f->GetGlyph(g.codePoint, px, fontStyle).advance / scale;
      baseline = g.y;
    }
  }
  const Font::Metrics m = f->GetMetrics(px, fontStyle);
  // The descender is negative and already in pixels, so it is added unscaled and puts the foot of
  // the bar below the baseline. With a corner at 100, a baseline of 10, scale 2 and descender -5,
  // y0 is 115.
  const float x0 = c[0].x + x * scale, y0 = c[0].y + baseline * scale + m.descender;
  // Two canvas units wide, but at least one pixel, so the caret does not vanish at small scales.
  const float w = std::max(1.0f, 2.0f * scale);
  const cv::Point2f bar[4] = {{x0, y0}, {x0, y0 + m.lineHeight}, {x0 + w, y0 + m.lineHeight}, {x0 + w, y0}};
  Raster::DrawQuad(*context.target, bar, DrawMaterial(), color * stateTint, nullptr, 0, 0, 1, 1, context.clip);
}

}  // namespace platform
