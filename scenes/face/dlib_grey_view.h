// An 8-bit grey cv::Mat seen through dlib's generic image interface, so that dlib's face search,
// its HOG features and the shape predictor read a picture (or a region of one) where it lies
// instead of a copy. The accessors are found by argument-dependent lookup.
#pragma once

#include <dlib/image_processing/generic_image.h>
#include <opencv2/core.hpp>

namespace grey_view {

struct GreyView {
  const cv::Mat* mat = nullptr;  // CV_8UC1; not owned
};
inline long num_rows(const GreyView& v) {
  return v.mat->rows;
}
inline long num_columns(const GreyView& v) {
  return v.mat->cols;
}
inline const void* image_data(const GreyView& v) {
  return v.mat->data;
}
inline long width_step(const GreyView& v) {
  return static_cast<long>(v.mat->step[0]);
}

}  // namespace grey_view

namespace dlib {
template <>
struct image_traits<grey_view::GreyView> {
  typedef unsigned char pixel_type;
};
}  // namespace dlib
