/*
 * Polls the analysis each frame and switches the indicator only on a change.
 */
#include "scenes/widgets/analysis_progress.h"

void AnalysisProgress::LateUpdate() {
  if (!indicator) return;
  const bool busy = analysis && analysis->analysing();
  if (indicator->activeSelf() != busy) indicator->SetActive(busy);
}
