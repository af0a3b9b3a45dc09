/*
 * Toggles a panel between two rest heights, judging by its current position rather than a stored
 * flag.
 */
#include "scenes/lens/lens_panel_active.h"

#include "platform/log/log.h"

void LensPanelActive::PanelActive() {
  platform::RectTransform* rect = panel.get();
  if (!rect) return;
  const float y = rect->anchoredPosition().y;
  platform::LogInfo(std::to_string(y));
  rect->SetAnchoredPosition(y > -325.0f ? platform::Vec2{0, -650} : platform::Vec2{0, 0});
}
