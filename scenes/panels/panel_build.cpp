/*
 * Makes the rectangles and drawn pictures that the panel builders share. The pictures are painted
 * with OpenCV into small transparent RGBA matrices and pass through SpriteOf, which turns them
 * into named sprites. No image is cached, so each call draws a new one.
 */
#include "scenes/panels/panel_build.h"

#include <opencv2/imgproc.hpp>
#include <vector>

#include "platform/render/texture.h"

#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_build.h"

namespace PanelBuild {

using platform::SceneObject;
using platform::Vec2;

SceneObject* MakeTopRect(platform::Scene& scene, SceneObject* parent, const std::string& name, Vec2 anchor,
                         Vec2 position, Vec2 size) {
  SceneObject* rect = platform::UiBuild::MakeRect(scene, parent, name, anchor, position, size);
  // Setting the rectangle again moves the pivot to the top edge: at position y -100, a height of
  // 300 ends at -400 and one of 500 at -600, with the top unmoved.
  platform::RectOf(rect)->Set(anchor, anchor, {0.5f, 1.0f}, position, size);
  return rect;
}

SceneObject* MakeBlocker(platform::Scene& scene, SceneObject* parent, const std::string& name) {
  SceneObject* block = platform::UiBuild::MakeStretched(scene, parent, name);
  block->AddComponent<platform::Image>()->color = kBlock;
  return block;
}

namespace {
platform::SpritePtr SpriteOf(const cv::Mat& rgba, const std::string& name) {
  platform::SpritePtr sprite = platform::Sprite::Create(platform::Texture::FromMat(rgba, true));
  if (sprite) sprite->name = name;
  return sprite;
}
}  // namespace

platform::SpritePtr FaceSprite(const std::string& name, platform::Color fill) {
  cv::Mat rgba(64, 64, CV_8UC4, cv::Scalar(0, 0, 0, 0));
  const cv::Scalar c(fill.r * 255, fill.g * 255, fill.b * 255, fill.a * 255);
  // The two rectangles form a cross that leaves an 8 x 8 square open at each corner; the circles
  // of radius 8 round these off. Drawing overwrites instead of blending, so a translucent fill
  // gets no denser where the shapes overlap.
  cv::rectangle(rgba, {8, 0}, {55, 63}, c, cv::FILLED);
  cv::rectangle(rgba, {0, 8}, {63, 55}, c, cv::FILLED);
  for (const cv::Point corner : {cv::Point{8, 8}, cv::Point{55, 8}, cv::Point{8, 55}, cv::Point{55, 55}})
    cv::circle(rgba, corner, 8, c, cv::FILLED, cv::LINE_AA);
  return SpriteOf(rgba, name);
}

platform::SpritePtr CheckSprite() {
  cv::Mat rgba(48, 48, CV_8UC4, cv::Scalar(0, 0, 0, 0));
  cv::line(rgba, {8, 26}, {20, 38}, cv::Scalar::all(255), 6, cv::LINE_AA);
  cv::line(rgba, {20, 38}, {40, 10}, cv::Scalar::all(255), 6, cv::LINE_AA);
  return SpriteOf(rgba, "check");
}

// The upward arrow has its tip at row 12 over a base at row 34, the downward one its tip at row 36
// under a base at row 14.
platform::SpritePtr ArrowSprite(bool up) {
  cv::Mat rgba(48, 48, CV_8UC4, cv::Scalar(0, 0, 0, 0));
  // Rows run top-down in the picture.
  const std::vector<cv::Point> tip =
      up ? std::vector<cv::Point>{{6, 34}, {42, 34}, {24, 12}} : std::vector<cv::Point>{{6, 14}, {42, 14}, {24, 36}};
  cv::fillConvexPoly(rgba, tip, cv::Scalar::all(255), cv::LINE_AA);
  return SpriteOf(rgba, up ? "arrow_up" : "arrow_down");
}

}  // namespace PanelBuild
