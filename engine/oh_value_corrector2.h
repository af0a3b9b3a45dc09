// Fitting height of each eye: how high above the bottom of the lens box the pupil's line of sight
// passes through the lens, measured along the lens plane, mm. Last link of the measuring chain;
// reads the box corrector and the PD corrector. Index 0 is the right eye (picture left).
#pragma once

#include "engine/box_value_corrector2.h"
#include "engine/pd_value_corrector2.h"

class OhValueCorrector2 {
 public:
  // Clears the computed flag and sets both heights to 0.
  void Init();
  // Measures both heights. False (heights 0) unless the box and PD correctors computed; a line
  // of sight that misses the lens gives NaN for that side while the result is still true.
  bool Compute();

  bool isComputed() const { return m_bComputed; }

  const BoxValueCorrector2* m_boxCorrected = nullptr;  // box corrector; not owned
  const PdValueCorrector2* m_pdCorrected = nullptr;    // PD corrector; not owned
  float m_fRightOH = 0;                                // right eye fitting height, mm, or NaN
  float m_fLeftOH = 0;                                 // left eye fitting height, mm, or NaN
  bool m_bComputed = false;                            // true after a computation ran

 private:
  float ComputeOh(int nIndex) const;
};
