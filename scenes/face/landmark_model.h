// dlib's 68-point shape predictor, read from its model file into flat arrays and evaluated as
// dlib evaluates it, point for point: the same feature pixels, the same trees, the same leaf
// vectors added in the same order. Only the memory differs: each cascade level's splits and
// leaves lie in one block, every tree's leaf is chosen before the leaves are summed, and the
// leaves a few trees ahead are fetched while one is added (the leaves, some 40 MB, are read
// from memory for each face). FaceLandmarkDetector holds one per model file.
#pragma once

#include <cstdint>
#include <dlib/image_processing/full_object_detection.h>
#include <dlib/matrix.h>
#include <string>
#include <vector>

#include "scenes/face/dlib_grey_view.h"

class LandmarkModel {
 public:
  // Reads a serialised dlib::shape_predictor; false (model empty) on a file of another kind.
  bool Read(const std::string& path);

  unsigned long num_parts() const { return static_cast<unsigned long>(initialShape_.size() / 2); }

  // The shape inside `rect` on an 8-bit grey picture, as dlib::shape_predictor gives it.
  dlib::full_object_detection operator()(const grey_view::GreyView& image, const dlib::rectangle& rect) const;

 private:
  struct Split {
    uint32_t first = 0, second = 0;  // feature pixels compared
    float threshold = 0;
  };
  // One level of the cascade: its trees' splits and leaves, tree after tree.
  struct Level {
    std::vector<unsigned long> anchors;          // landmark each feature pixel is placed from
    std::vector<dlib::vector<float, 2>> deltas;  // its offset from that landmark
    int trees = 0;
    int splitsPerTree = 0;
    std::vector<Split> splits;  // trees x splitsPerTree
    std::vector<float> leaves;  // trees x (splitsPerTree + 1) x shape size
  };

  dlib::matrix<float, 0, 1> initialShape_;
  std::vector<Level> levels_;
};
