// A mesh: vertices in the object's local space, texture coordinates and triangles (three
// indices each; a triangle fan is (0, i, i+1)). Shown by a MeshRenderer through the MeshFilter
// on the same object. Scenes rebuild meshes freely; nothing is cached on the mesh.
#pragma once

#include <memory>
#include <vector>

#include "platform/render/color.h"
#include "platform/runtime/component.h"
#include "platform/runtime/transform.h"

namespace platform {

class Mesh {
 public:
  std::vector<Vec3> vertices;
  std::vector<Vec2> uv;        // per vertex; missing entries read (0, 0)
  std::vector<Color> colors;   // per vertex tint; empty = white (the first entry tints all)
  std::vector<int> triangles;  // three vertex indices per triangle

  // The unit quad centred on the origin (-0.5..0.5 in x and y), uv 0..1: scale equals size.
  static std::shared_ptr<Mesh> Quad();
  // Kept for callers; the compositor needs no bounds or normals.
  void RecalculateBounds() {}
  void RecalculateNormals() {}
  void Clear() {
    vertices.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
  }
};

using MeshPtr = std::shared_ptr<Mesh>;

// Holds the mesh of its object (shared between copies of a template until replaced).
class MeshFilter : public Component {
 public:
  MeshPtr sharedMesh;
  // The object's own mesh: made from the shared one (or empty) on first use.
  MeshPtr mesh();
  std::unique_ptr<Component> Clone() const override {
    auto copy = CloneAs<MeshFilter>(*this);
    static_cast<MeshFilter&>(*copy).own_ = false;  // a copy shares the mesh until it edits it
    return copy;
  }

 private:
  bool own_ = false;
};

}  // namespace platform
