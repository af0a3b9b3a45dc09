// MERect: an integer rectangle whose four edges are all part of it (Width = right - left + 1).
// The jig preview screen builds the detectors' search rectangles with it; the detectors shrink
// their scan areas with InflateRect. Arithmetic saturates at the int range instead of overflowing.
#pragma once

class MERect {
 public:
  int left = 0;    // leftmost column inside, pixels; 0 by default
  int right = 0;   // rightmost column inside, pixels; 0 by default
  int top = 0;     // top row inside, pixels; 0 by default
  int bottom = 0;  // bottom row inside, pixels; 0 by default

  MERect() = default;

  // Sets the edges; note the argument order (left, top, right, bottom) differs from the fields'.
  void SetRect(int l, int t, int r, int b);
  // Copies the four edges of other.
  void CopyRect(const MERect& other);
  // right - left + 1, pixels (0 or negative for an empty or inverted rectangle).
  int Width() const;
  // bottom - top + 1, pixels.
  int Height() const;
  // Grows by x on the left and right and by y on top and bottom; negative values shrink.
  void InflateRect(int x, int y);
  // True when Width() or Height() is exactly 0; an inverted (negative) size is not "empty".
  bool IsRectEmpty() const;
  // True when all four edges are 0 (a 1 x 1 rectangle at the origin).
  bool IsRectNull() const;
  // Sets all four edges to 0.
  void SetRectEmpty();
};
