/*
 * Turns one portrait into many customers by tinting it, painting new eyes on it and storing it
 * with a pose and light in a JigScene. The portrait is enlarged and tinted first, then each eye is
 * painted around the known pupil position at a scale derived from the customer's pupil distances.
 * The renderer later fits those same pupil positions onto the rendered pupils, which is why the
 * painted pupil centres agree with the scene's truth. Shapes are drawn with fixed-point
 * coordinates so that centres keep fractions of a pixel.
 */
#include "tools/lib/face_customer.h"

#include <cmath>

#include <opencv2/imgproc.hpp>

#include "tools/lib/face_backdrop.h"
#include "tools/lib/jig_truth_file.h"

namespace fixtures {
namespace {

constexpr int kUpscale = 4;  // the portrait is repainted at four times its size
constexpr int kShift = 4;    // fixed-point bits of painted centres
constexpr double kOne = 1 << kShift;

// Coordinates are stored in sixteenths of a pixel, so 10.25 becomes 164; the drawing call must be
// given kShift to read them back.
cv::Point Fixed(cv::Point2d p) {
  return {static_cast<int>(std::lround(p.x * kOne)), static_cast<int>(std::lround(p.y * kOne))};
}

int FixedLength(double v) {
  return std::max(1, static_cast<int>(std::lround(v * kOne)));
}

cv::Scalar Rgba(const cv::Scalar& rgb, double factor = 1.0) {
  return {rgb[0] * factor, rgb[1] * factor, rgb[2] * factor, 255};
}

// The outline of the eye opening around `centre`, px: corner to corner along x, the upper lid
// above and the lower lid below.
std::vector<cv::Point> Opening(cv::Point2d centre, double half_width, double upper, double lower) {
  // The upper lid gives 49 points, both corners included, and the lower lid 47 without them, so no
  // corner is doubled. PaintEye takes the first 49 points as the upper lid; a change of kSteps or
  // of the order must be carried over there.
  std::vector<cv::Point> outline;
  constexpr int kSteps = 48;
  for (int i = 0; i <= kSteps; ++i) {  // upper lid, outer to inner
    const double u = -1.0 + 2.0 * i / kSteps;
    outline.push_back(Fixed(centre + cv::Point2d(u * half_width, -upper * std::pow(1.0 - u * u, 0.7))));
  }
  for (int i = kSteps - 1; i > 0; --i) {  // lower lid back
    const double u = -1.0 + 2.0 * i / kSteps;
    outline.push_back(Fixed(centre + cv::Point2d(u * half_width, lower * std::pow(1.0 - u * u, 0.8))));
  }
  return outline;
}

// Paints one eye centred on `pupil` (px of the upscaled portrait); k: px per mm.
void PaintEye(cv::Mat& rgba, cv::Point2d pupil, double k, const FaceCustomer& c, bool picture_left) {
  const double r_iris = c.iris_radius_mm * k;
  const double half_width = 0.5 * c.opening_width_mm * k;
  // The opening moves up and the pupil stays on its true position, so a gaze lowered in the
  // opening never shifts the truth.
  const cv::Point2d centre = pupil - cv::Point2d(0, c.pupil_below_centre_mm * k);
  // Droop lowers only the upper lid: a 9 mm opening with droop 0.8 reaches 4.5 * 0.64 = 2.88 mm
  // above the centre and still 4.5 mm below it.
  const double upper = 0.5 * c.opening_mm * k * (1.0 - 0.45 * c.lid_droop);
  const double lower = 0.5 * c.opening_mm * k;

  // Skin over the portrait's own eye, its tone taken from the cheek below it.
  const cv::Rect cheek(static_cast<int>(pupil.x - 0.3 * half_width), static_cast<int>(pupil.y + 2.2 * lower),
                       std::max(1, static_cast<int>(0.6 * half_width)), std::max(1, static_cast<int>(0.5 * lower)));
  // The tone is read before anything is painted for this eye, and after the skin factors were
  // applied, so the patch matches the tinted face.
  const cv::Scalar skin = cv::mean(rgba(cheek & cv::Rect(0, 0, rgba.cols, rgba.rows)));
  cv::ellipse(rgba, Fixed(centre), cv::Size(FixedLength(1.25 * half_width), FixedLength(1.9 * upper + 0.3 * k)), 0, 0,
              360, skin, cv::FILLED, cv::LINE_AA, kShift);
  cv::ellipse(rgba, Fixed(centre - cv::Point2d(0, 0.4 * upper)),
              cv::Size(FixedLength(1.05 * half_width), FixedLength(1.2 * upper)), 0, 180, 360, skin * 0.85, cv::FILLED,
              cv::LINE_AA, kShift);

  // The eye itself on a layer, kept only inside the opening.
  cv::Mat layer = rgba.clone();
  cv::Mat mask(rgba.size(), CV_8UC1, cv::Scalar(0));
  const std::vector<cv::Point> opening = Opening(centre, half_width, upper, lower);
  cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{opening}, cv::Scalar(255), cv::LINE_AA, kShift);
  // Later shapes cover earlier ones: white, iris, its lighter and darker rings, pupil,
  // catch-light, lid shadow. The lids cut the iris because only the opening is copied back; a 5.9
  // mm iris radius exceeds the 5 mm half height of the default opening.
  cv::fillPoly(layer, std::vector<std::vector<cv::Point>>{opening}, cv::Scalar(226, 222, 216, 255), cv::LINE_AA,
               kShift);
  cv::circle(layer, Fixed(pupil), FixedLength(r_iris), Rgba(c.iris), cv::FILLED, cv::LINE_AA, kShift);
  cv::circle(layer, Fixed(pupil), FixedLength(0.7 * r_iris), Rgba(c.iris, 1.12),
             std::max(1, static_cast<int>(0.15 * r_iris)), cv::LINE_AA, kShift);
  cv::circle(layer, Fixed(pupil), FixedLength(0.94 * r_iris), Rgba(c.iris, 0.62),
             std::max(1, static_cast<int>(0.12 * r_iris)), cv::LINE_AA, kShift);
  cv::circle(layer, Fixed(pupil), FixedLength(c.pupil_radius_mm * k), cv::Scalar(14, 12, 12, 255), cv::FILLED,
             cv::LINE_AA, kShift);
  if (c.catch_light) {
    // Up and toward the light, mirrored on the two eyes as a window reflects in both.
    const double side = picture_left ? 1.0 : 0.7;
    // The direction (-0.6, -0.8) has length 1, so the offset is a true distance for the eye at
    // picture left: 0.45 * 5.9 = 2.66 mm by default, just outside the 1.8 mm pupil.
    const cv::Point2d at = pupil + cv::Point2d(-0.6 * side, -0.8) * (c.catch_light_offset * r_iris);
    cv::circle(layer, Fixed(at), FixedLength(0.45 * k), cv::Scalar(250, 250, 250, 255), cv::FILLED, cv::LINE_AA,
               kShift);
  }
  // The upper lid's shadow on the eye.
  cv::polylines(layer,
                std::vector<std::vector<cv::Point>>{std::vector<cv::Point>(opening.begin(), opening.begin() + 49)},
                false, Rgba(c.iris, 0.5), std::max(1, static_cast<int>(0.5 * k)), cv::LINE_AA, kShift);
  for (int y = 0; y < rgba.rows; ++y) {
    const uchar* m = mask.ptr<uchar>(y);
    cv::Vec4b* out = rgba.ptr<cv::Vec4b>(y);
    const cv::Vec4b* in = layer.ptr<cv::Vec4b>(y);
    for (int x = 0; x < rgba.cols; ++x) {
      if (m[x] == 0) continue;
      // The mask's soft edge serves as blend weight: a mask value of 51 takes a fifth of the layer
      // and four fifths of the skin. Alpha is left alone.
      const double a = m[x] / 255.0;
      for (int ch = 0; ch < 3; ++ch) out[x][ch] = cv::saturate_cast<uchar>(out[x][ch] * (1 - a) + in[x][ch] * a);
    }
  }
  // Lashes along the upper lid.
  cv::polylines(rgba,
                std::vector<std::vector<cv::Point>>{std::vector<cv::Point>(opening.begin(), opening.begin() + 49)},
                false, cv::Scalar(38, 28, 26, 255), std::max(1, static_cast<int>(0.7 * k)), cv::LINE_AA, kShift);
}

}  // namespace

std::vector<FaceCustomer> NominalCustomers() {
  std::vector<FaceCustomer> list;
  // Each customer starts from the defaults of FaceCustomer and its setup changes only what
  // differs, so a changed default reaches the customers that do not set that field.
  auto add = [&list](const char* name, auto&& setup) {
    FaceCustomer c;
    c.name = name;
    setup(c);
    list.push_back(c);
  };
  add("brown eyes, light skin", [](FaceCustomer&) {});
  add("blue eyes, fair skin, turned 3 degrees", [](FaceCustomer& c) {
    c.iris = {70, 110, 150};
    c.skin = {1.08, 1.04, 1.04};
    c.turn_deg = 3.0;
  });
  add("green eyes, droopy lids", [](FaceCustomer& c) {
    c.iris = {84, 112, 70};
    c.lid_droop = 0.8;
    c.opening_mm = 9.0;
  });
  add("dark eyes, dark skin, light from the left", [](FaceCustomer& c) {
    c.iris = {48, 32, 24};
    c.skin = {0.55, 0.48, 0.45};
    c.light_gradient = 0.4;
    c.light_angle_deg = 180.0;
  });
  add("grey eyes, narrow opening, 40 cm", [](FaceCustomer& c) {
    c.iris = {120, 124, 128};
    c.opening_mm = 8.5;
    c.distance_mm = 400.0;
    c.pd_right_mm = 30.0;
    c.pd_left_mm = 31.0;
  });
  add("hazel eyes, pupil low in the opening", [](FaceCustomer& c) {
    c.iris = {120, 90, 50};
    // The lower lid then lies 5 - 1.2 = 3.8 mm below the pupil and hides the bottom of the iris.
    c.pupil_below_centre_mm = 1.2;
    c.pupil_drop_mm = 25.0;
  });
  add("brown eyes, medium skin, turned -3 degrees, 45 cm", [](FaceCustomer& c) {
    c.skin = {0.8, 0.7, 0.62};
    c.turn_deg = -3.0;
    c.distance_mm = 450.0;
    c.pd_right_mm = 33.0;
    c.pd_left_mm = 32.0;
  });
  add("blue eyes, large pupils, no catch-light", [](FaceCustomer& c) {
    c.iris = {80, 120, 170};
    c.pupil_radius_mm = 2.8;
    c.catch_light = false;
  });
  add("dark brown eyes, strong light from above, rolled", [](FaceCustomer& c) {
    c.iris = {60, 40, 30};
    c.light_gradient = 0.5;
    // The picture's y runs down, so -90 degrees puts the bright end at the top.
    c.light_angle_deg = -90.0;
    c.roll_deg = 3.0;
  });
  add("light brown eyes, wide opening, catch-light on the iris", [](FaceCustomer& c) {
    c.iris = {140, 100, 60};
    c.opening_mm = 11.5;
    c.catch_light_offset = 0.75;
    c.pupil_drop_mm = 20.0;
  });
  return list;
}

bool SetFaceCustomer(const std::string& portrait_png, const FaceCustomer& c, JigScene& scene) {
  cv::Mat portrait;
  if (!ReadRgbaPng(portrait_png, portrait) || portrait.cols != 512 || portrait.rows != 512) return false;
  cv::Mat big;
  cv::resize(portrait, big, cv::Size(), kUpscale, kUpscale, cv::INTER_CUBIC);
  // Tinting comes before PaintEye, so the skin factors leave the painted iris and white untouched.
  // Products above 255 are clamped.
  big.forEach<cv::Vec4b>([&c](cv::Vec4b& p, const int*) {
    for (int ch = 0; ch < 3; ++ch) p[ch] = cv::saturate_cast<uchar>(p[ch] * c.skin[ch]);
  });
  cv::Point2d eyes[2];
  for (int n = 0; n < 2; ++n) {
    // Pixel centres: portrait point p lands on kUpscale * (p + 0.5) - 0.5.
    eyes[n] = {kUpscale * (kAstronautPupils[n][0] + 0.5) - 0.5, kUpscale * (kAstronautPupils[n][1] + 0.5) - 0.5};
  }
  // The pupils are 175.0 px apart on the enlarged portrait; with 31.5 + 32 mm this gives k = 2.76
  // px per mm, so an iris of 5.9 mm gets a radius of 16.3 px.
  const double k = std::hypot(eyes[1].x - eyes[0].x, eyes[1].y - eyes[0].y) / (c.pd_right_mm + c.pd_left_mm);
  for (int n = 0; n < 2; ++n) PaintEye(big, eyes[n], k, c, n == 0);

  // The scene is written only from here on, so a failed read leaves it as it was.
  scene.backdrop = big;
  scene.backdrop_eyes[0] = eyes[0];
  scene.backdrop_eyes[1] = eyes[1];
  scene.draw_face = false;
  scene.distance_mm = c.distance_mm;
  scene.turn_deg = c.turn_deg;
  scene.roll_deg = c.roll_deg;
  scene.pd_right_mm = c.pd_right_mm;
  scene.pd_left_mm = c.pd_left_mm;
  scene.pupil_drop_mm = c.pupil_drop_mm;
  scene.light_gradient = c.light_gradient;
  scene.light_angle_deg = c.light_angle_deg;
  return true;
}

}  // namespace fixtures
