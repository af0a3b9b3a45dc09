#pragma once
// Bridge to the camera-information plug-in: the sensor data and fields of view of the back
// (index 0) and front (index 1) camera. A plain object, made by the jig preview when it starts;
// the back camera's horizontal field of view (degrees along the sensor's long side) feeds the
// camera model.

#include <string>

#include "platform/camera/camera_info_binding.h"

class CameraInfoControl {
 public:
  // Runs Init.
  CameraInfoControl();

  // Takes the plug-in instance.
  void Init();
  // True when the plug-in could read the cameras' data.
  bool GetCameraInfos();
  // Reads camera 0's fields of view when its data is ready; otherwise the fields keep their values.
  void GetBackCameraInfo();
  // The same for camera 1.
  void GetFrontCameraInfo();
  // Queries both cameras for their message lines; stores nothing.
  void ShowCameraInfos();
  // The query operations hand their message lines here; they appear nowhere.
  void AppendShowMessage(const std::string& strMsg, const std::string& strColor);

  platform::CameraInfoBinding* m_pluginInstance = nullptr;  // the plug-in; never owned
  float fBackCamHFOV = 0, fBackCamVFOV = 0;                 // camera 0, degrees; 0 until read
  float fFrontCamHFOV = 0, fFrontCamVFOV = 0;               // camera 1, degrees; 0 until read

 private:
  // Reads one camera's message lines and fields of view; false when its data is not ready.
  bool ReadCamera(int index, float& fHFOV, float& fVFOV);
};
