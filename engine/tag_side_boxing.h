// tagSideBoxing: one candidate span of a lens box, between two edge lines (top to bottom, or
// inner to outer), graded by the boxing selector.
#pragma once

struct tagSideBoxing {
  int nSpace = 0;      // offset of the start line from the lens's default point, px
  int nStart = 0;      // start line (top, or inner), px
  int nEnd = 0;        // end line (bottom, or outer), px
  int nLength = 0;     // span length, px
  double dbGrade = 0;  // rank, fit and pair grade

  // Copies all five fields.
  void Set(const tagSideBoxing& other) { *this = other; }
};
