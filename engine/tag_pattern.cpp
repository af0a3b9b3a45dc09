/*
 * Holds a point at sub-pixel precision and rounds or clamps it only when it is read. Moves
 * therefore add up without rounding loss, while comparisons work on whole pixels.
 */
#include "engine/tag_pattern.h"

#include <cmath>

#include "engine/numeric_cast.h"

void tagPattern::Reset() {
  dbX = 0;
  dbY = 0;
  dbGrade = 0;
  nCount = 0;
}

void tagPattern::SetPoint(int X, int Y, std::uint8_t Grade, int Count) {
  dbX = X;
  dbY = Y;
  dbGrade = Grade;
  nCount = Count;
}

void tagPattern::SetPoint(double X, double Y, double Grade, int Count) {
  dbX = X;
  dbY = Y;
  dbGrade = Grade;
  nCount = Count;
}

void tagPattern::MovePoint(double DX, double DY) {
  dbX += DX;
  dbY += DY;
}

int tagPattern::GetX() const {
  return TruncToInt(dbX + 0.5);
}

int tagPattern::GetY() const {
  return TruncToInt(dbY + 0.5);
}

std::uint8_t tagPattern::GetGrade() const {
  // NaN needs its own test: it fails both range comparisons and would reach the cast, which is
  // undefined for it.
  if (std::isnan(dbGrade) || dbGrade < 0) return 0;
  if (dbGrade > 255) return 255;
  return static_cast<std::uint8_t>(dbGrade);
}

// Positions 2.6 and 3.4 both round to 3 and match; grade and count play no part.
bool tagPattern::IsEqual(const tagPattern& other) const {
  return GetX() == other.GetX() && GetY() == other.GetY();
}

void tagPattern::Set(const tagPattern& other) {
  dbX = other.dbX;
  dbY = other.dbY;
  dbGrade = other.dbGrade;
  nCount = other.nCount;
}
