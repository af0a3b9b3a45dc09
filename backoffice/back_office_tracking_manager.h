#pragma once
// The usage-tracking facade: owns the tracking driver and the default set (the tracked actions
// every month starts from), starts tracking once its scene runs, pauses and resumes it with the
// app's focus, and offers the screens one call per tracked action. Created by BackOfficeSystem
// under the name "BackOfficeTrackingManager"; the screens reach it only through the settings
// object (as a TrackingReporter) and skip their report while none is alive.

#include <memory>
#include <string>

#include "app/tracking_reporter.h"
#include "platform/runtime/ref.h"

class TrackingDataSet;
class TrackingManager;

namespace platform {
class Runtime;
class SceneObject;
}  // namespace platform

class BackOfficeTrackingManager : public TrackingReporter {
 public:
  static constexpr bool DEBUG_LOG = false;
  static constexpr const char* DefaultTrackingManagerName = "BackOfficeTrackingManager";

  // Keys and report names of the tracked groups and actions, in the order of every report.
  static constexpr const char* ID_GROUP_PHOTO_TAKING = "GROUP_PHOTO_TAKING";
  static constexpr const char* NAME_GROUP_PHOTO_TAKING = "1_Photo taking";
  static constexpr const char* ID_PHOTO_TAKING_AUTO = "PHOTO_TAKING_AUTO";
  static constexpr const char* NAME_PHOTO_TAKING_AUTO = "- Auto ";
  static constexpr const char* ID_PHOTO_TAKING_MANUAL = "PHOTO_TAKING_MANUAL";
  static constexpr const char* NAME_PHOTO_TAKING_MANUAL = "- Manual ";
  static constexpr const char* ID_GROUP_ADJUST_MARKERS = "GROUP_ADJUST_MARKERS";
  static constexpr const char* NAME_GROUP_ADJUST_MARKERS = "2_Adjust Markers";
  // The right marker action is reported as "- Left" and the left one as "- Right".
  static constexpr const char* ID_ADJUST_MARKERS_RIGHT = "ADJUST_MARKERS_RIGHT";
  static constexpr const char* NAME_ADJUST_MARKERS_RIGHT = "- Left";
  static constexpr const char* ID_ADJUST_MARKERS_LEFT = "ADJUST_MARKERS_LEFT";
  static constexpr const char* NAME_ADJUST_MARKERS_LEFT = "- Right";
  static constexpr const char* ID_GROUP_RESULT = "GROUP_RESULT";
  static constexpr const char* NAME_GROUP_RESULT = "3_Result";
  static constexpr const char* ID_RESULT_ADD_PRESCRIPTION = "RESULT_ADD_PRESCRIPTION";
  static constexpr const char* NAME_RESULT_ADD_PRESCRIPTION = "- Add Prescription";
  static constexpr const char* ID_RESULT_SEND_TO_EMAIL = "RESULT_SEND_TO_EMAIL";
  static constexpr const char* NAME_RESULT_SEND_TO_EMAIL = "- Send to email";
  static constexpr const char* ID_RESULT_SAVE_INTO_PHONE = "RESULT_SAVE_INTO_PHONE";
  static constexpr const char* NAME_RESULT_SAVE_INTO_PHONE = "- Save into the phone";
  static constexpr const char* ID_RESULT_PRINTING = "RESULT_PRINTING";
  static constexpr const char* NAME_RESULT_PRINTING = "- Printing";

  // Account of every facade, written before one is created; tracking runs only with both set
  // and a 19-character account number. Never logged.
  static inline std::string m_strUserID;
  static inline std::string m_strLicense;
  static void USER_ID(std::string id) { m_strUserID = std::move(id); }
  static void LICENSE(std::string number) { m_strLicense = std::move(number); }
  void APP_NAME(std::string name) { m_strAppName = std::move(name); }

  BackOfficeTrackingManager();
  ~BackOfficeTrackingManager() override;

  // A new object `name` under `parent` (a root of the active scene when null) carrying a new
  // facade, whose creation step runs at once; null when the object cannot be made.
  static BackOfficeTrackingManager* CreateInstance(platform::Runtime& runtime,
                                                   const std::string& name = DefaultTrackingManagerName,
                                                   platform::SceneObject* parent = nullptr);

  // Builds the default set: the three groups and eight actions, no counts. Not ready when an
  // account value is empty.
  void MakeDefaultSet();
  // Starts the driver with the app name, the account and the default set.
  void StartTrackingManager();
  // One more use of the action `key`; ignored while tracking is stopped or paused.
  void UseMenu(const std::string& key);

  void UseMenu_PhotoTaking_Auto() override;
  void UseMenu_PhotoTaking_Menual() override;
  void UseMenu_AdjustMarkers_Right() override;
  void UseMenu_AdjustMarkers_Left() override;
  void UseMenu_Result_AddPrescription() override;
  void UseMenu_Result_SendToEmail() override;
  void UseMenu_Result_SaveIntoPhone() override;
  void UseMenu_Result_Printing() override;

  const std::string& appName() const { return m_strAppName; }
  const TrackingDataSet* defaultSet() const { return m_trackingDefaultSet.get(); }
  // The driver on the child "TrackingManager"; null once destroyed.
  TrackingManager* trackingManager() const { return m_trackingManager.get(); }

 protected:
  void Awake() override;                        // creation step: driver and default set
  void Start() override;                        // start step: starts tracking
  void OnFocusChanged(bool hasFocus) override;  // lost: pause; gained: resume

 private:
  std::string m_strAppName = "Mesurio";
  std::unique_ptr<TrackingDataSet> m_trackingDefaultSet;
  platform::Ref<TrackingManager> m_trackingManager;
};
