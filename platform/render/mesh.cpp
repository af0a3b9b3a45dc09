/*
 * Builds the unit quad and gives a MeshFilter a private copy of its mesh on first request.
 */
#include "platform/render/mesh.h"

namespace platform {

std::shared_ptr<Mesh> Mesh::Quad() {
  auto m = std::make_shared<Mesh>();
  m->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
  m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  m->triangles = {0, 1, 2, 0, 2, 3};
  return m;
}

MeshPtr MeshFilter::mesh() {
  // Later calls return that same copy, so earlier edits survive.
  if (!own_ || !sharedMesh) {
    sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
    own_ = true;
  }
  return sharedMesh;
}

}  // namespace platform
