/*
 * Writes small JSON settings files, loads them through the binding and checks the sizes, focal
 * lengths and view angles it reports for a camera index. Nothing is available until
 * getCameraInfos() has succeeded, so the tests check the empty state, load, and then query.
 * Cameras that are absent or rejected, and files that cannot be used, give zeros and empty strings
 * instead of failures. The last test goes through the shared process instance and the settings in
 * the source tree.
 */
#include "platform/camera/camera_info_binding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::CameraInfoBinding;

// Writes a settings file under a name of its own (test programs may run side by side).
fs::path WriteSettings(const std::string& name, const std::string& text) {
  const fs::path path = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()) + ".json");
  // The temporary stream is closed at the end of this statement, so the text is on disk before a
  // binding opens the path.
  std::ofstream(path) << text;
  return path;
}

TEST(CameraInfoBinding, ReportsDescribedCamerasAndZeroForOthers) {
  // Camera 0 is complete but listed twice, camera 1 has no view angles and must have them derived,
  // camera 3 has an angle out of range, and camera 2 is left out.
  const fs::path path = WriteSettings("kestralon-camera-info", R"({"cameras": [
      {"index": 0, "pixel_array_size": [4032, 3024], "active_array_size": [4000, 3000],
       "pre_correction_active_array_size": [4032, 3024], "sensor_physical_size_mm": [5.6, 4.2],
       "focal_lengths_mm": [4.25, 6.0], "horizontal_fov_deg": 66.5, "vertical_fov_deg": 52.0},
      {"index": 1, "sensor_physical_size_mm": [3.6, 6.4], "focal_lengths_mm": [5.5426]},
      {"index": 3, "horizontal_fov_deg": 400},
      {"index": 0, "horizontal_fov_deg": 10}
    ]})");
  CameraInfoBinding binding(path.string());
  EXPECT_FALSE(binding.getDataInfoReady(0)) << "nothing before the file is read";
  ASSERT_TRUE(binding.getCameraInfos());

  ASSERT_TRUE(binding.getDataInfoReady(0));
  EXPECT_EQ(binding.getPixelArraySizeToString(0), "4032x3024");
  EXPECT_EQ(binding.getActiveArraySizeToString(0), "4000x3000");
  EXPECT_EQ(binding.getPreCorrectionActiveArraySizeToString(0), "4032x3024");
  EXPECT_EQ(binding.getSensorPhysicalSizeToString(0), "5.6x4.2");
  // Of the two focal lengths listed, 4.25 and 6.0, the first is the one returned.
  EXPECT_FLOAT_EQ(binding.getAvailableFocalLength(0), 4.25f);
  EXPECT_FLOAT_EQ(binding.getHorizontalFOV(0), 66.5f) << "the first entry of a camera holds";
  EXPECT_FLOAT_EQ(binding.getVerticalFOV(0), 52.0f);

  // Derived from a portrait-held sensor: horizontal is along the long side (6.4 mm).
  ASSERT_TRUE(binding.getDataInfoReady(1));
  // Half the long side over the focal length is 3.2 / 5.5426 = 0.57735, the tangent of 30 degrees,
  // so the full angle is 60.
  EXPECT_NEAR(binding.getHorizontalFOV(1), 60.0f, 0.01f);
  // The short side gives 1.8 / 5.5426, about 36 degrees; 57.29578 turns radians into degrees.
  EXPECT_NEAR(binding.getVerticalFOV(1), 2.0 * std::atan(1.8 / 5.5426) * 57.29578, 0.01);
  // A size the file does not give reads as an empty string, even though the camera itself is
  // ready.
  EXPECT_EQ(binding.getPixelArraySizeToString(1), "");

  for (int index : {2, 3, -1}) {
    EXPECT_FALSE(binding.getDataInfoReady(index)) << index;
    EXPECT_EQ(binding.getHorizontalFOV(index), 0.0f) << index;
    EXPECT_EQ(binding.getVerticalFOV(index), 0.0f) << index;
    EXPECT_EQ(binding.getAvailableFocalLength(index), 0.0f) << index;
    EXPECT_EQ(binding.getSensorPhysicalSizeToString(index), "") << index;
  }
  fs::remove(path);
}

TEST(CameraInfoBinding, AnUnreadableFileReportsNoData) {
  // One file is cut off and does not parse; the other is valid JSON but has an array, not an
  // object, at the top.
  const fs::path broken = WriteSettings("kestralon-camera-info-broken", "{\"cameras\": [");
  const fs::path wrong = WriteSettings("kestralon-camera-info-wrong", "[1, 2]");
  for (const std::string& path : {broken.string(), wrong.string(), std::string("/nonexistent.json")}) {
    CameraInfoBinding binding(path);
    EXPECT_FALSE(binding.getCameraInfos()) << path;
    EXPECT_FALSE(binding.getDataInfoReady(0)) << path;
    EXPECT_EQ(binding.getHorizontalFOV(0), 0.0f) << path;
  }
  fs::remove(broken);
  fs::remove(wrong);
}

TEST(CameraInfoBinding, ProcessInstanceReadsTheShippedSettings) {
  // The path is set before the instance is fetched, so that getCameraInfos() below reads this
  // file.
  CameraInfoBinding::SetSettingsFile(std::string(KESTRALON_SOURCE_DIR) + "/assets/camera/camera_info.json");
  CameraInfoBinding* binding = CameraInfoBinding::getInstance();
  ASSERT_NE(binding, nullptr);
  EXPECT_EQ(binding, CameraInfoBinding::getInstance());
  ASSERT_TRUE(binding->getCameraInfos());
  ASSERT_TRUE(binding->getDataInfoReady(0));
  EXPECT_FLOAT_EQ(binding->getHorizontalFOV(0), 60.0f);
  EXPECT_GT(binding->getVerticalFOV(0), 0.0f);
  EXPECT_TRUE(binding->getDataInfoReady(1));
}

}  // namespace
