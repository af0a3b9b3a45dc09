#pragma once
// Stand-in for the app's own camera-information plug-in: per camera (index 0 back, 1 front) the
// sensor sizes, focal length and fields of view, read from a camera settings file (JSON) instead
// of the device. The camera-information bridge of the jig preview calls it with the plug-in's
// method names. A camera the file does not describe reports not ready, "" and 0, as the plug-in
// does when it has no data.
//
// File: {"cameras": [{"index": 0, "pixel_array_size": [4032, 3024],
//   "active_array_size": [...], "pre_correction_active_array_size": [...],
//   "sensor_physical_size_mm": [6.4, 4.8], "focal_lengths_mm": [5.54],
//   "horizontal_fov_deg": 60.0, "vertical_fov_deg": 46.8}]}
// Every member but "index" is optional; fields of view left out are derived from the sensor size
// and the first focal length (horizontal along the sensor's long side, vertical along the short).

#include <string>
#include <vector>

namespace platform {

class CameraInfoBinding {
 public:
  // Reads nothing yet; getCameraInfos() reads the file.
  explicit CameraInfoBinding(std::string settings_path);

  // The process instance, reading the file set by SetSettingsFile (default
  // "assets/camera/camera_info.json"). The two arguments of the plug-in's call (activity and
  // null) have no meaning here and are not taken. Never null.
  static CameraInfoBinding* getInstance();
  // Camera settings file of the process instance; takes effect at its next getCameraInfos().
  static void SetSettingsFile(const std::string& path);

  // Reads the settings file; true when it describes at least one camera. On any failure
  // (missing file, bad JSON) every camera reports no data and the reason is logged.
  bool getCameraInfos();
  // True when the camera is described with a field of view.
  bool getDataInfoReady(int index) const;
  // Sizes as "WxH" ("4032x3024"; physical size in mm, "6.4x4.8"); "" when not described.
  std::string getPixelArraySizeToString(int index) const;
  std::string getActiveArraySizeToString(int index) const;
  std::string getPreCorrectionActiveArraySizeToString(int index) const;
  std::string getSensorPhysicalSizeToString(int index) const;
  // First available focal length, mm; 0 when not described.
  float getAvailableFocalLength(int index) const;
  // Field of view along the sensor's long side, degrees; 0 when not described.
  float getHorizontalFOV(int index) const;
  // Field of view along the sensor's short side, degrees; 0 when not described.
  float getVerticalFOV(int index) const;

 private:
  struct Camera {
    int index = -1;
    int pixel_array[2] = {0, 0};
    int active_array[2] = {0, 0};
    int pre_correction_array[2] = {0, 0};
    double sensor_mm[2] = {0.0, 0.0};
    std::vector<double> focal_lengths_mm;
    double horizontal_fov_deg = 0.0;
    double vertical_fov_deg = 0.0;
  };
  const Camera* Find(int index) const;

  std::string settings_path_;
  std::vector<Camera> cameras_;
};

}  // namespace platform
