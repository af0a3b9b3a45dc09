/*
 * Draws the company logos at run time instead of loading pictures. CompanyLogos calls MakePlate
 * once per index, and MakePlate paints a rounded plate with a centred label and wraps it in a
 * texture and a sprite.
 */
#include "app/startup/company_logos.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "app/startup/company_logo_index.h"
#include "platform/render/texture.h"

platform::SpritePtr MakePlate(const std::string& name, const std::string& label, int width, int height,
                              const cv::Scalar& plate, const cv::Scalar& ink) {
  cv::Mat rgba(height, width, CV_8UC4, cv::Scalar(0, 0, 0, 0));
  const int r = height / 4;
  // Two overlapping bars leave the four r by r corners open for the circles to round off; a height
  // of 140 gives r = 35.
  cv::rectangle(rgba, cv::Rect(r, 0, width - 2 * r, height), plate, cv::FILLED);
  cv::rectangle(rgba, cv::Rect(0, r, width, height - 2 * r), plate, cv::FILLED);
  for (const cv::Point c : {cv::Point(r, r), cv::Point(width - r - 1, r), cv::Point(r, height - r - 1),
                            cv::Point(width - r - 1, height - r - 1)})
    cv::circle(rgba, c, r, plate, cv::FILLED, cv::LINE_AA);
  int baseline = 0;
  const cv::Size unit = cv::getTextSize(label, cv::FONT_HERSHEY_DUPLEX, 1.0, 2, &baseline);
  // The smaller limit wins: a plate of 480 by 140 allows at most 2.33 by height and 410 /
  // unit.width by width. max keeps an empty label from dividing by zero.
  const double scale = std::min(height / 60.0, (width - 2.0 * r) / std::max(1, unit.width));
  const cv::Size size = cv::getTextSize(label, cv::FONT_HERSHEY_DUPLEX, scale, 2, &baseline);
  // putText takes the bottom-left corner of the text, hence the plus for y.
  cv::putText(rgba, label, {(width - size.width) / 2, (height + size.height) / 2}, cv::FONT_HERSHEY_DUPLEX, scale, ink,
              2, cv::LINE_AA);
  platform::TexturePtr texture = platform::Texture::FromMat(rgba, true);
  if (!texture) return nullptr;
  texture->name = name;
  platform::SpritePtr sprite = platform::Sprite::Create(texture);
  if (sprite) sprite->name = name;
  return sprite;
}

std::vector<platform::SpritePtr> CompanyLogos() {
  static const cv::Scalar kPlates[kCompanyLogoCount] = {{26, 115, 204, 255}, {204, 60, 40, 255},  {40, 150, 80, 255},
                                                        {120, 60, 170, 255}, {220, 140, 20, 255}, {30, 30, 30, 255},
                                                        {0, 128, 128, 255},  {150, 40, 90, 255}};
  std::vector<platform::SpritePtr> logos;
  for (int i = 0; i < kCompanyLogoCount; ++i) {
    const std::string label = i == 0 ? "KESTRALON OPTICS" : "PARTNER " + std::to_string(i);
    // A plate that fails is kept as null, so positions still match the logo index. Widths cycle
    // through 480, 520 and 560: i = 5 gives 560.
    logos.push_back(MakePlate("company_logo_" + std::to_string(i), label, 480 + 40 * (i % 3), 140, kPlates[i],
                              {255, 255, 255, 255}));
  }
  return logos;
}
