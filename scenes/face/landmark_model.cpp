/*
 * Loads a serialised dlib shape predictor into flat arrays per cascade level and evaluates it on a
 * face rectangle. Read checks the sizes and indices that the evaluation later relies on without
 * checking, and fills the members only once the whole file has passed. Evaluation starts from the
 * initial shape; each level samples pixels around the current shape, lets every tree choose one
 * leaf from them and adds the chosen leaves, so the next level samples around a corrected shape.
 */
#include "scenes/face/landmark_model.h"

#include <dlib/image_processing/shape_predictor.h>
#include <fstream>

namespace {

// Leaves fetched this many trees ahead of the one added.
constexpr int kFetchAhead = 6;

}  // namespace

bool LandmarkModel::Read(const std::string& path) {
  // Cleared first, so a failing return leaves the model empty and num_parts() at 0.
  initialShape_.set_size(0);
  levels_.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // The layout of dlib::shape_predictor's serialisation (version 1).
  int version = 0;
  dlib::deserialize(version, in);
  if (version != 1) return false;
  dlib::matrix<float, 0, 1> initial;
  std::vector<std::vector<dlib::impl::regression_tree>> forests;
  std::vector<std::vector<unsigned long>> anchors;
  std::vector<std::vector<dlib::vector<float, 2>>> deltas;
  dlib::deserialize(initial, in);
  dlib::deserialize(forests, in);
  dlib::deserialize(anchors, in);
  dlib::deserialize(deltas, in);
  // The shape is a run of x, y pairs, hence an even length of at least 2. Each forest needs its
  // own list of anchors and of deltas.
  if (initial.size() < 2 || initial.size() % 2 != 0 || anchors.size() != forests.size() ||
      deltas.size() != forests.size()) {
    return false;
  }
  const long shapeSize = initial.size();
  std::vector<Level> levels(forests.size());
  for (size_t l = 0; l < forests.size(); ++l) {
    Level& level = levels[l];
    std::vector<dlib::impl::regression_tree>& trees = forests[l];
    if (anchors[l].size() != deltas[l].size()) return false;
    // An anchor is a landmark number, so it must stay below half the shape's length: 136 values
    // allow 0 to 67.
    for (const unsigned long anchor : anchors[l])
      if (anchor >= static_cast<unsigned long>(shapeSize / 2)) return false;
    level.anchors = std::move(anchors[l]);
    level.deltas = std::move(deltas[l]);
    level.trees = static_cast<int>(trees.size());
    // The first tree sets the split count of its level and the others are held to it below; only
    // then can tree t be found at t x splitsPerTree.
    level.splitsPerTree = trees.empty() ? 0 : static_cast<int>(trees.front().splits.size());
    const size_t leavesPerTree = static_cast<size_t>(level.splitsPerTree) + 1;
    level.splits.reserve(trees.size() * level.splitsPerTree);
    level.leaves.reserve(trees.size() * leavesPerTree * shapeSize);
    for (dlib::impl::regression_tree& tree : trees) {
      // Every tree full to the same depth, its split pixels among the level's feature pixels.
      if (tree.splits.size() != static_cast<size_t>(level.splitsPerTree) || tree.leaf_values.size() != leavesPerTree) {
        return false;
      }
      for (const dlib::impl::split_feature& split : tree.splits) {
        if (split.idx1 >= level.anchors.size() || split.idx2 >= level.anchors.size()) return false;
        level.splits.push_back({static_cast<uint32_t>(split.idx1), static_cast<uint32_t>(split.idx2), split.thresh});
      }
      for (const dlib::matrix<float, 0, 1>& leaf : tree.leaf_values) {
        if (leaf.size() != shapeSize) return false;
        level.leaves.insert(level.leaves.end(), &leaf(0), &leaf(0) + shapeSize);
      }
      tree = dlib::impl::regression_tree();  // freed as it is copied
    }
  }
  initialShape_ = initial;
  levels_ = std::move(levels);
  return true;
}

dlib::full_object_detection LandmarkModel::operator()(const grey_view::GreyView& image,
                                                      const dlib::rectangle& rect) const {
  // An empty model has no levels, so the loop is skipped and the detection comes back without
  // parts.
  const long size = initialShape_.size();
  dlib::matrix<float, 0, 1> shape = initialShape_;
  std::vector<float> pixels;
  std::vector<const float*> chosen;
  for (const Level& level : levels_) {
    dlib::impl::extract_feature_pixel_values(image, rect, shape, initialShape_, level.anchors, level.deltas, pixels);
    // Each tree's leaf depends on the feature pixels alone: all are chosen first.
    chosen.resize(static_cast<size_t>(level.trees));
    const size_t splits = static_cast<size_t>(level.splitsPerTree);
    for (int t = 0; t < level.trees; ++t) {
      const Split* tree = &level.splits[static_cast<size_t>(t) * splits];
      size_t i = 0;
      while (i < splits) {
        const Split& s = tree[i];
        // The splits lie in heap order: the children of i are 2i + 1 and 2i + 2, and an index from
        // `splits` up is a leaf. With 15 splits the path 0, 2, 5, 12, 26 ends at leaf 26 - 15 = 11
        // of that tree.
        i = pixels[s.first] - pixels[s.second] > s.threshold ? 2 * i + 1 : 2 * i + 2;
      }
      chosen[static_cast<size_t>(t)] = &level.leaves[(static_cast<size_t>(t) * (splits + 1) + (i - splits)) * size];
    }
    // Summed tree after tree, as dlib sums them.
    float* out = &shape(0);
    // The order matters because rounding makes a float sum depend on it.
    for (int t = 0; t < level.trees; ++t) {
      if (t + kFetchAhead < level.trees) {
        const char* ahead = reinterpret_cast<const char*>(chosen[static_cast<size_t>(t + kFetchAhead)]);
        // One fetch per 64 bytes: a leaf of 136 floats is 544 bytes and takes 9.
        for (long b = 0; b < size * static_cast<long>(sizeof(float)); b += 64) __builtin_prefetch(ahead + b);
      }
      const float* leaf = chosen[static_cast<size_t>(t)];
      for (long k = 0; k < size; ++k) out[k] += leaf[k];
    }
  }
  // Up to here the shape is relative to the rectangle. dlib::point holds whole numbers, so the
  // landmarks end on whole pixels.
  const dlib::point_transform_affine toPicture = dlib::impl::unnormalizing_tform(rect);
  std::vector<dlib::point> parts(static_cast<size_t>(size / 2));
  for (size_t i = 0; i < parts.size(); ++i) parts[i] = toPicture(dlib::impl::location(shape, i));
  return dlib::full_object_detection(rect, parts);
}
