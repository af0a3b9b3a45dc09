#pragma once
// Layout helpers shared by the panel builders of the measuring scenes: the canvas is the
// 1080 x 1920 portrait screen (canvas units are screen pixels), the picture overlays are world
// units, one per picture pixel. Each builder places its panel's objects with these.

#include <string>

#include "platform/render/color.h"
#include "platform/render/sprite.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/transform.h"

namespace platform {
class Image;
class SceneObject;
}  // namespace platform

namespace JigLayout {

inline const platform::Vec2 kCentre{0.5f, 0.5f};
inline const platform::Vec2 kTop{0.5f, 1.0f};
inline const platform::Vec2 kBottom{0.5f, 0.0f};
// The live marks carry +100 in y; the picture is placed to match, so marks sit on the jig.
inline constexpr float kPictureOffsetY = 100.0f;
// Shade behind texts and buttons over the picture.
inline const platform::Color kShade{0, 0, 0, 0.45f};
// Background of popups and panels that cover the picture.
inline const platform::Color kPanel{0, 0, 0, 0.75f};
inline const platform::Color kGreen{0.2f, 0.75f, 0.3f, 1};
inline const platform::Color kGrey{0.45f, 0.45f, 0.45f, 1};
// Normal colour of the result markers and lines.
inline const platform::Color kMarker{115 / 255.f, 209 / 255.f, 61 / 255.f, 1};

// A rectangle with a plain background image (which takes pointer hits, so it blocks taps).
platform::SceneObject* MakePanel(platform::Scene& scene, platform::SceneObject* parent, const std::string& name,
                                 platform::Vec2 anchor, platform::Vec2 position, platform::Vec2 size,
                                 platform::Color color = kPanel);
// An image that takes no pointer hits (a line, a frame, a decoration).
platform::Image* MakeDecoration(platform::Scene& scene, platform::SceneObject* parent, const std::string& name,
                                platform::Vec2 anchor, platform::Vec2 position, platform::Vec2 size,
                                platform::Color color = platform::Color::White());
// A flat coloured bar of width x height world units (a mesh with its own material).
platform::SceneObject* ColouredBar(platform::Scene& scene, platform::SceneObject* parent, const std::string& name,
                                   float width, float height, platform::Color color = platform::Color::White());
// A canvas in world units (one unit per picture pixel) under `parent`, for UI rectangles that sit
// on the picture: the main camera draws it with the picture and the live marks.
platform::SceneObject* WorldCanvas(platform::Scene& scene, platform::SceneObject* parent, const std::string& name);
// A square outline sprite (white, transparent inside) for frames drawn as images.
platform::SpritePtr FrameSprite(const std::string& name, int thickness);
// A line cross of half-size `size` world units in kMarker colour, drawn in front of the picture.
platform::SceneObject* Marker(platform::Scene& scene, platform::SceneObject* parent, const std::string& name,
                              float size);

}  // namespace JigLayout
