// MEPoint: an integer point of the engine's image and boxing code.
#pragma once

class MEPoint {
 public:
  int x = 0;  // column, pixels; 0 by default
  int y = 0;  // row, pixels; 0 by default

  MEPoint() = default;
  // Sets both coordinates.
  void SetPoint(int nx, int ny) {
    x = nx;
    y = ny;
  }
  // Sets both coordinates to 0.
  void Reset() {
    x = 0;
    y = 0;
  }
};
