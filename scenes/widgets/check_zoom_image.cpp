/*
 * Derives one filled flag from the slot's sprite on enabling; a missing image counts as empty.
 */
#include "scenes/widgets/check_zoom_image.h"

#include "scenes/flow/ui_control.h"

void CheckZoomImage::OnEnable() {
  const bool filled = SlotImage && SlotImage->sprite != nullptr;
  if (SlotImageButton) SlotImageButton->SetEnabled(filled);
  if (CS_UIControl) CS_UIControl->SlotNumCheck(SlotNum, filled);
}
