// Test harness of the measuring chain: applies a stored CorrectorPositionSet to the four chain
// components it is linked to (pose solver, box, PD and fitting-height correctors), runs them in
// order and publishes their results rounded to two decimals. A test control or test program
// calls PositionSet; no screen uses it.
#pragma once

#include <string>
#include <vector>

#include "engine/box_value_corrector2.h"
#include "engine/corrector_position_set.h"
#include "engine/oh_value_corrector2.h"
#include "engine/pd_value_corrector2.h"
#include "engine/simple_angle_check2.h"

class CorrectorV2Supporter {
 public:
  // Applies set nIndex, or the next present set in turn when nIndex < 0, and publishes the
  // results. False, with nothing applied, when a link is missing, nIndex is not below the
  // number of sets, or the set is missing (a cycling call then moves on past it).
  bool PositionSet(int nIndex);
  // Copies the chain's results into the public fields, rounded to two decimals (ties to even).
  void UpdateValues();

  SimpleAngleCheck2* m_ctrAngleCheck = nullptr;                // pose solver; not owned
  BoxValueCorrector2* m_ctrBoxValue = nullptr;                 // box corrector; not owned
  PdValueCorrector2* m_ctrPdValue = nullptr;                   // PD corrector; not owned
  OhValueCorrector2* m_ctrOhValue = nullptr;                   // fitting-height corrector; not owned
  std::vector<const CorrectorPositionSet*> m_corrPositionSet;  // the stored sets; not owned, may hold null
  int m_nDefaultIndex = -1;                                    // the set the last cycling call took; -1 at the start
  std::string m_strSetName;                                    // name of the set last applied
  float m_fDistance = 0;                                       // pose distance, cm, two decimals
  float m_fRightPD = 0;                                        // right far PD, mm
  float m_fLeftPD = 0;                                         // left far PD, mm
  float m_fPD = 0;                                             // total far PD, mm
  float m_fBoxA = 0;                                           // box A, mm
  float m_fBoxB = 0;                                           // box B, mm
  float m_fROH = 0;                                            // right fitting height, mm
  float m_fLOH = 0;                                            // left fitting height, mm
  float m_fDBL = 0;                                            // DBL, mm
  float m_fFFA = 0;                                            // face-form angle the box corrector used, degrees
  float m_fPT = 0;                                             // the pose's inclination IA, degrees
  float m_fFRA = 0;                                            // the pose's turn RA, degrees

  // x rounded to two decimals in single precision, halves to the even neighbour.
  static float Round2(float x);
};
