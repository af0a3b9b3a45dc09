/*
 * Loads per-camera sensor data from a JSON file into a list and answers queries from that list.
 * getCameraInfos() does the reading and checking; the getters look a camera up through Find() and
 * turn missing or zero values into "" or 0. Zero stands for "not given", which lets a bad size or
 * angle be dropped while the rest of its camera entry is kept. The mutex covers the settings path,
 * not the camera list.
 */
#include "platform/camera/camera_info_binding.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <mutex>

#include "platform/log/log.h"

namespace platform {
namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

std::mutex g_instance_mutex;
std::string g_instance_path = "assets/camera/camera_info.json";

// Leaves out untouched unless both numbers pass, so the caller's zeros keep meaning "not given".
// An absent member is silent; a malformed one is logged.
bool ReadPair(const nlohmann::json& camera, const char* name, double out[2]) {
  const auto it = camera.find(name);
  if (it == camera.end()) return false;
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
    LogWarning(std::string("camera settings: ") + name + " is not a pair of numbers");
    return false;
  }
  const double a = (*it)[0].get<double>();
  const double b = (*it)[1].get<double>();
  if (!(a > 0.0 && b > 0.0 && std::isfinite(a) && std::isfinite(b))) {
    LogWarning(std::string("camera settings: ") + name + " must be positive");
    return false;
  }
  out[0] = a;
  out[1] = b;
  return true;
}

void ReadIntPair(const nlohmann::json& camera, const char* name, int out[2]) {
  double pair[2];
  if (!ReadPair(camera, name, pair)) return;
  // Rounds to the nearest integer: 4031.6 becomes 4032. A value such as 0.4 passes ReadPair() but
  // rounds to 0, which SizeText() then shows as "".
  out[0] = static_cast<int>(std::lround(pair[0]));
  out[1] = static_cast<int>(std::lround(pair[1]));
}

double ReadAngle(const nlohmann::json& camera, const char* name) {
  const auto it = camera.find(name);
  if (it == camera.end()) return 0.0;
  // A member that is not a number becomes -1, so the range test below rejects it with the same
  // warning.
  const double value = it->is_number() ? it->get<double>() : -1.0;
  if (!(value > 0.0 && value < 180.0)) {
    LogWarning(std::string("camera settings: ") + name + " must lie between 0 and 180 degrees");
    return 0.0;
  }
  return value;
}

std::string SizeText(const int size[2]) {
  if (size[0] <= 0 || size[1] <= 0) return "";
  return std::to_string(size[0]) + "x" + std::to_string(size[1]);
}

std::string SizeText(const double size[2]) {
  if (!(size[0] > 0.0 && size[1] > 0.0)) return "";
  char text[64];
  // %g drops trailing zeros: 6.4 and 4.8 give "6.4x4.8", while 8.0 is written as "8".
  std::snprintf(text, sizeof text, "%gx%g", size[0], size[1]);
  return text;
}

}  // namespace

CameraInfoBinding::CameraInfoBinding(std::string settings_path) : settings_path_(std::move(settings_path)) {}

CameraInfoBinding* CameraInfoBinding::getInstance() {
  static CameraInfoBinding instance("");
  std::lock_guard<std::mutex> lock(g_instance_mutex);
  // The path is copied in on each call, while cameras already loaded stay until getCameraInfos()
  // runs again.
  instance.settings_path_ = g_instance_path;
  return &instance;
}

void CameraInfoBinding::SetSettingsFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_instance_mutex);
  g_instance_path = path;
}

bool CameraInfoBinding::getCameraInfos() {
  // Cleared before the file is opened, so a failed reload does not leave the earlier cameras
  // answering.
  cameras_.clear();
  std::ifstream in(settings_path_);
  if (!in) {
    LogWarning("camera settings file cannot be read: " + settings_path_);
    return false;
  }
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    LogWarning("camera settings file is not valid JSON: " + settings_path_ + ": " + e.what());
    return false;
  }
  const auto list = document.find("cameras");
  if (!document.is_object() || list == document.end() || !list->is_array()) {
    LogWarning("camera settings file has no \"cameras\" list: " + settings_path_);
    return false;
  }
  for (const nlohmann::json& entry : *list) {
    if (!entry.is_object() || !entry.contains("index") || !entry["index"].is_number_integer()) {
      LogWarning("camera settings: an entry without an integer \"index\" is skipped");
      continue;
    }
    Camera camera;
    camera.index = entry["index"].get<int>();
    // Searches the entries accepted so far, which is why the first of two equal indexes wins.
    if (Find(camera.index) != nullptr) {
      LogWarning("camera settings: camera " + std::to_string(camera.index) + " described twice, first entry kept");
      continue;
    }
    ReadIntPair(entry, "pixel_array_size", camera.pixel_array);
    ReadIntPair(entry, "active_array_size", camera.active_array);
    ReadIntPair(entry, "pre_correction_active_array_size", camera.pre_correction_array);
    ReadPair(entry, "sensor_physical_size_mm", camera.sensor_mm);
    const auto focal = entry.find("focal_lengths_mm");
    if (focal != entry.end() && focal->is_array()) {
      for (const nlohmann::json& f : *focal) {
        // Drops unusable lengths but keeps the file's order, so front() is the first positive one
        // and cannot be a zero divisor below.
        if (f.is_number() && f.get<double>() > 0.0) camera.focal_lengths_mm.push_back(f.get<double>());
      }
    }
    camera.horizontal_fov_deg = ReadAngle(entry, "horizontal_fov_deg");
    camera.vertical_fov_deg = ReadAngle(entry, "vertical_fov_deg");
    // Sorting the sides makes the result independent of their order in the file: [4.8, 6.4] and
    // [6.4, 4.8] both give 6.4 as the long side.
    const double long_mm = std::max(camera.sensor_mm[0], camera.sensor_mm[1]);
    const double short_mm = std::min(camera.sensor_mm[0], camera.sensor_mm[1]);
    if (!camera.focal_lengths_mm.empty() && short_mm > 0.0) {
      const double f = camera.focal_lengths_mm.front();
      if (camera.horizontal_fov_deg == 0.0) {
        // Pinhole angle of view, used when the file gave no valid angle. For 6.4 mm and f = 5.54
        // mm, 2 * atan(6.4 / 11.08) is about 60 degrees; the 4.8 mm side gives about 47.
        camera.horizontal_fov_deg = 2.0 * std::atan(long_mm / (2.0 * f)) * kDegreesPerRadian;
      }
      if (camera.vertical_fov_deg == 0.0) {
        camera.vertical_fov_deg = 2.0 * std::atan(short_mm / (2.0 * f)) * kDegreesPerRadian;
      }
    }
    cameras_.push_back(std::move(camera));
  }
  // An entry with just an index counts here, though getDataInfoReady() stays false for it.
  return !cameras_.empty();
}

// The pointer goes into cameras_, so it is good only until the list next changes.
const CameraInfoBinding::Camera* CameraInfoBinding::Find(int index) const {
  for (const Camera& camera : cameras_) {
    if (camera.index == index) return &camera;
  }
  return nullptr;
}

bool CameraInfoBinding::getDataInfoReady(int index) const {
  const Camera* camera = Find(index);
  // Tests the horizontal angle alone; a camera with just a vertical one is not ready.
  return camera != nullptr && camera->horizontal_fov_deg > 0.0;
}

std::string CameraInfoBinding::getPixelArraySizeToString(int index) const {
  const Camera* camera = Find(index);
  return camera != nullptr ? SizeText(camera->pixel_array) : "";
}

std::string CameraInfoBinding::getActiveArraySizeToString(int index) const {
  const Camera* camera = Find(index);
  return camera != nullptr ? SizeText(camera->active_array) : "";
}

std::string CameraInfoBinding::getPreCorrectionActiveArraySizeToString(int index) const {
  const Camera* camera = Find(index);
  return camera != nullptr ? SizeText(camera->pre_correction_array) : "";
}

std::string CameraInfoBinding::getSensorPhysicalSizeToString(int index) const {
  const Camera* camera = Find(index);
  return camera != nullptr ? SizeText(camera->sensor_mm) : "";
}

float CameraInfoBinding::getAvailableFocalLength(int index) const {
  const Camera* camera = Find(index);
  if (camera == nullptr || camera->focal_lengths_mm.empty()) return 0.0f;
  return static_cast<float>(camera->focal_lengths_mm.front());
}

float CameraInfoBinding::getHorizontalFOV(int index) const {
  const Camera* camera = Find(index);
  return camera != nullptr ? static_cast<float>(camera->horizontal_fov_deg) : 0.0f;
}

float CameraInfoBinding::getVerticalFOV(int index) const {
  const Camera* camera = Find(index);
  return camera != nullptr ? static_cast<float>(camera->vertical_fov_deg) : 0.0f;
}

}  // namespace platform
