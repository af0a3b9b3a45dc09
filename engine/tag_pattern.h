// tagPattern: one candidate point of a mark search, with its strength and the number of raw
// candidates merged into it. The candidate lists (CSearchPoint) hold these; a grade below 1
// marks an empty slot.
#pragma once

#include <cstdint>

struct tagPattern {
  double dbX = 0;      // column, pixels of the list's image (grey crop, frame or normalised frame)
  double dbY = 0;      // row, pixels
  double dbGrade = 0;  // strength; below 1 means an empty slot; 0 by default
  int nCount = 1;      // raw candidates merged into this one; 1 by default

  // Position, grade and count all 0 (count 0, not 1).
  void Reset();
  // Sets all four fields.
  void SetPoint(int X, int Y, std::uint8_t Grade, int Count);
  void SetPoint(double X, double Y, double Grade, int Count);
  // Adds the offsets to the position, pixels.
  void MovePoint(double DX, double DY);
  // Coordinate + 0.5 truncated toward zero (-0.7 gives 0); NaN gives 0, saturates at the int range.
  int GetX() const;
  int GetY() const;
  // The grade as a byte: 0 below 0 (and for NaN), 255 above 255, else truncated.
  std::uint8_t GetGrade() const;
  // True when both rounded coordinates are equal.
  bool IsEqual(const tagPattern& other) const;
  // Copies all four fields.
  void Set(const tagPattern& other);
};
