// tagSearchBoxingInfo: the boxing line search's result for one lens: per edge (top, bottom,
// inner, outer) up to three candidate lines, best first. BoxingManager fills it; the boxing
// selector reads it.
#pragma once

#include "engine/me_point.h"

struct tagSearchBoxingInfo {
  static constexpr int EDGES = 4;  // top, bottom, inner, outer
  static constexpr int RANKS = 3;  // lines kept per edge

  bool bReady = false;                 // at least one line was found for this lens
  int nSearch[EDGES] = {};             // lines found per edge, 0..3
  MEPoint ptLines[EDGES][RANKS] = {};  // line per edge and rank, px: y for top/bottom, x for inner/outer

  // Copies the flag, the counts and the twelve points.
  void Set(const tagSearchBoxingInfo& other) { *this = other; }
  // Clears the flag and the counts; every point (0, 0).
  void Reset() { *this = tagSearchBoxingInfo{}; }
};
