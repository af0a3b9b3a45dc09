/*
 * Computes a centred 4:3 crop whose width covers the preset's reference angle within a camera
 * image. The preset and the camera values are only stored when set; the crop stays as it was until
 * compute runs again.
 */
#include "scenes/camtest/camera_area_control.h"

#include <cmath>
#include <string>

#include "platform/log/log.h"

CameraAreaControl::CameraAreaControl(int presetType) {
  Init(presetType);
}

void CameraAreaControl::Init(int presetType) {
  m_fCameraFOV = 0;
  m_nCameraWidth = m_nCameraHeight = 0;
  setCameraPreset(presetType);
  m_nCorrStartX = m_nCorrStartY = m_nCorrWidth = m_nCorrHeight = 0;
}

void CameraAreaControl::setCameraPreset(int presetType) {
  if (presetType == Preset_Front)
    m_fCorrFOV = 25.45f;
  else if (presetType == Preset_Back)
    m_fCorrFOV = 22.01f;
}

void CameraAreaControl::setCameraFOV(float fCameraFOV, int nCameraWidth, int nCameraHeight) {
  platform::LogDebug("CameraAreaControl: camera FOV " + std::to_string(fCameraFOV) + ", " +
                     std::to_string(nCameraWidth) + " x " + std::to_string(nCameraHeight));
  m_fCameraFOV = fCameraFOV;
  m_nCameraWidth = nCameraWidth;
  m_nCameraHeight = nCameraHeight;
}

void CameraAreaControl::compute() {
  if (m_nCameraWidth < m_nCameraHeight)
    computePortrait();
  else
    computeLandScape();
}

void CameraAreaControl::computePortrait() {
  ComputeFromSide(m_nCameraHeight);
}
void CameraAreaControl::computeLandScape() {
  ComputeFromSide(m_nCameraWidth);
}

void CameraAreaControl::ComputeFromSide(int side) {
  // An angle spans 2 tan(angle / 2) at unit distance, so the crop takes the ratio of the two spans
  // from the image side. Front preset, 60 degree camera, 1280 x 720: 0.4516 / 1.1547 x 1280 is cut
  // to 500, giving 500 x 375 at (390, 172).
  const float tc = static_cast<float>(2.0 * std::tan(static_cast<double>(m_fCorrFOV * 0.5f * MATH_DEG2RAD)));
  const float tk = static_cast<float>(2.0 * std::tan(static_cast<double>(m_fCameraFOV * 0.5f * MATH_DEG2RAD)));
  // A zero camera angle gives an infinite or undefined width; such a crop is left empty.
  const float width = tc * static_cast<float>(side) / tk;
  const int d = std::isfinite(width) ? static_cast<int>(width) : 0;
  m_nCorrWidth = d;
  m_nCorrHeight = d * 3 / 4;
  // For an empty crop (d is 0) the start is the image centre, not 0.
  m_nCorrStartX = (m_nCameraWidth - d) / 2;
  m_nCorrStartY = (m_nCameraHeight - d * 3 / 4) / 2;
  platform::LogDebug("CameraAreaControl: Tc " + std::to_string(tc) + ", Tk " + std::to_string(tk));
  platform::LogDebug("CameraAreaControl: crop " + std::to_string(m_nCorrWidth) + " x " + std::to_string(m_nCorrHeight) +
                     " at (" + std::to_string(m_nCorrStartX) + ", " + std::to_string(m_nCorrStartY) + ")");
}
