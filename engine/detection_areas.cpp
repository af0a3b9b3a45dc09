/*
 * Turns a frame size into two search rectangles that share a top edge and a vertical centre line;
 * their size comes from the height alone, and the width only shifts them sideways.
 */
#include "engine/detection_areas.h"

DetectionAreas DetectionAreas::ForFrame(int nWidth, int nHeight) {
  DetectionAreas a;
  if (nWidth <= 0 || nHeight <= 0) return a;
  const float s = static_cast<float>(nHeight) / 720.0f;
  const float w = static_cast<float>(nWidth);
  const float h = static_cast<float>(nHeight);
  const int i110 = static_cast<int>(s * 110.0f);
  const int i200 = static_cast<int>(s * 200.0f);
  const int i300 = static_cast<int>(s * 300.0f);
  const int top = static_cast<int>(h / 2.0f - static_cast<float>(i110));

  // For 1280 x 720, s is 1 and top 250: preview spans 490..790 by 250..400, capture 415..865 by
  // 250..450.
  a.scale = s;
  a.preview.left = static_cast<int>(w / 2.0f - static_cast<float>(i300) / 2.0f);
  a.preview.right = static_cast<int>(static_cast<float>(i300) / 2.0f + w / 2.0f);
  a.preview.top = top;
  a.preview.bottom = top + static_cast<int>(0.75f * static_cast<float>(i200));

  a.capture.left = static_cast<int>(w / 2.0f - 0.75f * static_cast<float>(i300));
  a.capture.right = static_cast<int>(w / 2.0f + 0.75f * static_cast<float>(i300));
  a.capture.top = top;
  a.capture.bottom = top + i200;
  return a;
}
