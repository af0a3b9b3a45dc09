/*
 * Reads camera data through the plug-in instance fetched at construction. ReadCamera does the work
 * for one camera index; the back and front queries let it write into their fields, while
 * ShowCameraInfos uses throwaway variables. A null instance or data that is not ready ends a query
 * quietly.
 */
#include "scenes/preview/camera_info_control.h"

#include "platform/log/log.h"

CameraInfoControl::CameraInfoControl() {
  Init();
}

void CameraInfoControl::Init() {
  // The instance may be null, so GetCameraInfos and ReadCamera test it before use.
  m_pluginInstance = platform::CameraInfoBinding::getInstance();
}

bool CameraInfoControl::GetCameraInfos() {
  return m_pluginInstance && m_pluginInstance->getCameraInfos();
}

bool CameraInfoControl::ReadCamera(int index, float& fHFOV, float& fVFOV) {
  // Leaving before the first assignment is what lets the callers' fields keep their earlier
  // values.
  if (!m_pluginInstance || !m_pluginInstance->getDataInfoReady(index)) return false;
  const std::string color = "white";
  AppendShowMessage("PixelArraySize : " + m_pluginInstance->getPixelArraySizeToString(index), color);
  AppendShowMessage("ActiveArraySize : " + m_pluginInstance->getActiveArraySizeToString(index), color);
  AppendShowMessage(
      "PreCorrectionActiveArraySize : " + m_pluginInstance->getPreCorrectionActiveArraySizeToString(index), color);
  AppendShowMessage("SensorPhysicalSize : " + m_pluginInstance->getSensorPhysicalSizeToString(index), color);
  AppendShowMessage("FocalLength : " + std::to_string(m_pluginInstance->getAvailableFocalLength(index)), color);
  fHFOV = m_pluginInstance->getHorizontalFOV(index);
  fVFOV = m_pluginInstance->getVerticalFOV(index);
  return true;
}

void CameraInfoControl::GetBackCameraInfo() {
  // The fields go in by reference, so a successful read has already stored the angles when the log
  // line is built.
  if (ReadCamera(0, fBackCamHFOV, fBackCamVFOV))
    platform::LogDebug("CameraInfo back: hfov = " + std::to_string(fBackCamHFOV) +
                       ", vfov = " + std::to_string(fBackCamVFOV));
}

void CameraInfoControl::GetFrontCameraInfo() {
  if (ReadCamera(1, fFrontCamHFOV, fFrontCamVFOV))
    platform::LogDebug("CameraInfo front: hfov = " + std::to_string(fFrontCamHFOV) +
                       ", vfov = " + std::to_string(fFrontCamVFOV));
}

void CameraInfoControl::ShowCameraInfos() {
  for (int index = 0; index < 2; ++index) {
    // Locals keep this query from changing the stored fields of view.
    float h = 0, v = 0;
    if (ReadCamera(index, h, v))
      AppendShowMessage("HFOV : " + std::to_string(h) + ", VFOV : " + std::to_string(v), "white");
  }
}

void CameraInfoControl::AppendShowMessage(const std::string& strMsg, const std::string& strColor) {
  (void)strMsg;
  (void)strColor;
}
