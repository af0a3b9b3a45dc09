#pragma once
// Pictures of the app drawn in code: rounded plates with a line of text, and the eight company
// logos built from them. The splash, the terms panel and the measuring screens show the same
// logos by company-logo index.

#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "platform/render/sprite.h"

// A rounded plate of width x height pixels in `plate` colour with `label` centred in `ink`
// (RGBA, upright). Null when the texture cannot be made.
platform::SpritePtr MakePlate(const std::string& name, const std::string& label, int width, int height,
                              const cv::Scalar& plate, const cv::Scalar& ink);
// The company logos by index 0 to kCompanyLogoCount - 1 (0 the default), named "company_logo_<i>".
std::vector<platform::SpritePtr> CompanyLogos();
