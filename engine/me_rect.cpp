/*
 * Sizes and grown edges are worked out in long long and then clamped, so extreme coordinates give
 * a capped int instead of signed overflow.
 */
#include "engine/me_rect.h"

#include "engine/numeric_cast.h"

void MERect::SetRect(int l, int t, int r, int b) {
  left = l;
  top = t;
  right = r;
  bottom = b;
}

void MERect::CopyRect(const MERect& other) {
  left = other.left;
  right = other.right;
  top = other.top;
  bottom = other.bottom;
}

int MERect::Width() const {
  return SaturateToInt(static_cast<long long>(right) - left + 1);
}

int MERect::Height() const {
  return SaturateToInt(static_cast<long long>(bottom) - top + 1);
}

void MERect::InflateRect(int x, int y) {
  // Edges may cross: x = -3 on columns 0 to 4 leaves 3 to 1, whose Width is -1.
  left = SaturateToInt(static_cast<long long>(left) - x);
  right = SaturateToInt(static_cast<long long>(right) + x);
  top = SaturateToInt(static_cast<long long>(top) - y);
  bottom = SaturateToInt(static_cast<long long>(bottom) + y);
}

bool MERect::IsRectEmpty() const {
  // Compares edges, not clamped sizes: 5 to 4 is empty, 5 to 3 is not.
  return static_cast<long long>(right) + 1 == left || static_cast<long long>(bottom) + 1 == top;
}

bool MERect::IsRectNull() const {
  return left == 0 && right == 0 && top == 0 && bottom == 0;
}

void MERect::SetRectEmpty() {
  left = right = top = bottom = 0;
}
