// Automatic layout of UI children: vertical, horizontal and grid layout groups, the content
// size fitter that sizes an element to its content, and layout elements that override an
// element's sizes. UiLayout::Run applies them top-down each frame before drawing and hit tests
// (a fitter first sizes its element, then its group places the children, then the children's
// own layouts run). Placed children get top-left anchors, as the layout sets them.
#pragma once

#include <memory>

#include "platform/runtime/component.h"
#include "platform/runtime/transform.h"
#include "platform/ui/text_layout.h"

namespace platform {

class RectTransform;

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  float preferredWidth = -1;  // < 0: not set
  float preferredHeight = -1;
  std::unique_ptr<Component> Clone() const override { return CloneAs<LayoutElement>(*this); }
};

class LayoutGroup : public Component {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  // Places the children in the element's rectangle.
  virtual void Arrange() = 0;
  // Size the children need along an axis (0 horizontal, 1 vertical), canvas units.
  virtual float PreferredSize(int axis) const = 0;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false, childControlHeight = false;
  bool childForceExpandWidth = true, childForceExpandHeight = true;
  void Arrange() override;
  float PreferredSize(int axis) const override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
  HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;

 private:
  bool vertical_;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
  std::unique_ptr<Component> Clone() const override { return CloneAs<VerticalLayoutGroup>(*this); }
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
  std::unique_ptr<Component> Clone() const override { return CloneAs<HorizontalLayoutGroup>(*this); }
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void Arrange() override;
  float PreferredSize(int axis) const override;
  std::unique_ptr<Component> Clone() const override { return CloneAs<GridLayoutGroup>(*this); }

 private:
  int Columns(int count, float width) const;
};

class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  std::unique_ptr<Component> Clone() const override { return CloneAs<ContentSizeFitter>(*this); }
};

namespace UiLayout {
// Syncs rectangles and applies fitters and groups below `root` (itself included).
void Run(SceneObject& root);
// The preferred size of an element along an axis (0 horizontal, 1 vertical), canvas units:
// a layout element's value, else its group's need, else its graphics' natural size.
float PreferredSize(const SceneObject& object, int axis);
}  // namespace UiLayout

}  // namespace platform
