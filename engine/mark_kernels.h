// The X-corner kernels both mark detectors score: five 11 x 11 signed tables indexed
// [kernel][row][column], row 0 at the top. Positive weights sit where a mark is light (upper right
// and lower left), negative where it is dark; the centre row and column weigh nothing.
// Kernel 0 is the upright front mark, kernel 1 the side mark, kernels 2 to 4 slightly rotated
// variants of kernel 0 that no detection mode selects.
#pragma once

inline constexpr int kMarkKernelCount = 5;
inline constexpr int kMarkKernelSide = 11;

extern const int kMarkKernels[kMarkKernelCount][kMarkKernelSide][kMarkKernelSide];
