/*
 * Replays stored picture points through four linked components and publishes what they compute.
 * PositionSet picks a set, copies its points into the components' public fields, runs them in a
 * fixed order and ends in UpdateValues, which can also be called alone to republish their current
 * results.
 */
#include "engine/corrector_v2_supporter.h"

#include <cmath>

float CorrectorV2Supporter::Round2(float x) {
  return std::nearbyint(100.f * x) / 100.f;
}

bool CorrectorV2Supporter::PositionSet(int nIndex) {
  // Checked before the cycle index moves, so a refused call changes nothing.
  if (m_ctrAngleCheck == nullptr || m_ctrBoxValue == nullptr || m_ctrPdValue == nullptr || m_ctrOhValue == nullptr)
    return false;
  const int count = static_cast<int>(m_corrPositionSet.size());
  if (nIndex < 0) {
    // Cycle to the next set, moving past missing ones; after the last one, one refusal, then
    // the next cycling call starts again at the first set.
    nIndex = m_nDefaultIndex + 1;
    while (nIndex < count && m_corrPositionSet[static_cast<size_t>(nIndex)] == nullptr) ++nIndex;
    m_nDefaultIndex = nIndex;
    if (nIndex >= count) m_nDefaultIndex = -1;
  }
  if (nIndex >= count) return false;
  const CorrectorPositionSet* set = m_corrPositionSet[static_cast<size_t>(nIndex)];
  // Only an explicit index can meet a null here; the cycling loop has already skipped them.
  if (set == nullptr) return false;

  m_strSetName = set->m_strName;
  m_ctrAngleCheck->m_vt2JigPoints = set->m_vt2JizPoints;
  m_ctrBoxValue->m_vt2BoxUnderInners = set->m_vt2BoxUnderInners;
  m_ctrBoxValue->m_vt2BoxUpperOutters = set->m_vt2BoxUpperOutters;
  m_ctrPdValue->m_vt2EyePoints = set->m_vt2EyePoints;
  m_ctrBoxValue->m_fFFA = set->m_fFFA;

  // Every link checks its own preconditions; the results are published either way.
  m_ctrAngleCheck->Compute();
  m_ctrBoxValue->Compute();
  m_ctrPdValue->Compute();
  m_ctrOhValue->Compute();
  UpdateValues();
  // True means the set was applied, not that the computations succeeded.
  return true;
}

void CorrectorV2Supporter::UpdateValues() {
  if (m_ctrAngleCheck == nullptr || m_ctrBoxValue == nullptr || m_ctrPdValue == nullptr || m_ctrOhValue == nullptr)
    return;
  m_fRightPD = Round2(m_ctrPdValue->m_fRPD);
  m_fLeftPD = Round2(m_ctrPdValue->m_fLPD);
  m_fPD = Round2(m_ctrPdValue->m_fPD);
  m_fBoxA = Round2(m_ctrBoxValue->m_fBoxA);
  m_fBoxB = Round2(m_ctrBoxValue->m_fBoxB);
  m_fDBL = Round2(m_ctrBoxValue->m_fDBL);
  m_fFFA = Round2(m_ctrBoxValue->m_fFFA);
  m_fROH = Round2(m_ctrOhValue->m_fRightOH);
  m_fLOH = Round2(m_ctrOhValue->m_fLeftOH);
  m_fPT = Round2(m_ctrAngleCheck->m_fIA);
  m_fFRA = Round2(m_ctrAngleCheck->m_fRA);
  // Millimetres times 10 are hundredths of a centimetre: 423.46 mm gives 4234.6, rounds to 4235
  // and is published as 42.35 cm.
  m_fDistance = std::nearbyint(10.f * m_ctrAngleCheck->m_fMmDistanceToTheSubject) / 100.f;
}
