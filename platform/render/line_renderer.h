// A line renderer: a polyline through its positions, in world space or in its object's local
// space, with a width and colour that run from start to end. Widths are world units.
#pragma once

#include <memory>
#include <vector>

#include "platform/render/renderer.h"

namespace platform {

class LineRenderer : public Renderer {
 public:
  bool useWorldSpace = true;
  bool loop = false;
  float startWidth = 1.0f, endWidth = 1.0f;  // world units
  Color startColor = Color::White(), endColor = Color::White();

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Resizes the list; new points are (0, 0, 0). Negative counts become 0.
  void SetPositionCount(int count);
  // One point; an index outside the list is ignored / reads (0, 0, 0).
  void SetPosition(int index, Vec3 position);
  Vec3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vec3>& positions) { positions_ = positions; }
  const std::vector<Vec3>& positions() const { return positions_; }

  void Draw(const RenderContext& context) override;
  std::unique_ptr<Component> Clone() const override { return CloneAs<LineRenderer>(*this); }

 private:
  std::vector<Vec3> positions_;
};

}  // namespace platform
