/*
 * Turns the screens' report calls into calls on a tracking driver. Creation builds the driver on a
 * child object and the set of tracked actions; the start step then hands over the account and that
 * set, and from there a report passes its key through UseMenu to the driver. The account is static
 * and must be written before a facade is created, because the default set takes it in during
 * creation.
 */
#include "backoffice/back_office_tracking_manager.h"

#include "backoffice/tracking_data_set.h"
#include "backoffice/tracking_manager.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"

// Defined here, where TrackingDataSet is complete: the unique_ptr member cannot delete a type that
// is only forward-declared, as it is in the header.
BackOfficeTrackingManager::BackOfficeTrackingManager() = default;
BackOfficeTrackingManager::~BackOfficeTrackingManager() = default;

BackOfficeTrackingManager* BackOfficeTrackingManager::CreateInstance(platform::Runtime& runtime,
                                                                     const std::string& name,
                                                                     platform::SceneObject* parent) {
  platform::SceneObject* object = runtime.CreateObject(name, parent);
  return object == nullptr ? nullptr : object->AddComponent<BackOfficeTrackingManager>();
}

// The data set must be allocated before MakeDefaultSet, which dereferences it. The driver is made
// here too, so that it is present when the start step asks for it.
void BackOfficeTrackingManager::Awake() {
  m_trackingDefaultSet = std::make_unique<TrackingDataSet>(runtime().preferences());
  m_trackingManager = platform::Ref<TrackingManager>(
      TrackingManager::CreateInstance(runtime(), TrackingManager::DefaultTrackingManagerName, &sceneObject()));
  MakeDefaultSet();
}

// Stamps the set with the app name, the account and the current local year and month, then lists
// the actions. Sub-items name their group by its key, so a group is added ahead of its own, and
// the order of these calls is the order of the report.
void BackOfficeTrackingManager::MakeDefaultSet() {
  if constexpr (DEBUG_LOG) platform::LogDebug("[BackOfficeSystem::TrackingManager] MakeDefaultSet");
  const platform::DateTime now = runtime().clock().LocalNow();
  TrackingDataSet& set = *m_trackingDefaultSet;
  set.NewData("DefaultSet", m_strAppName, m_strUserID, m_strLicense, now.year, now.month);
  set.AddGroup(ID_GROUP_PHOTO_TAKING, NAME_GROUP_PHOTO_TAKING, false);
  set.AddSubItem(ID_GROUP_PHOTO_TAKING, ID_PHOTO_TAKING_AUTO, NAME_PHOTO_TAKING_AUTO);
  set.AddSubItem(ID_GROUP_PHOTO_TAKING, ID_PHOTO_TAKING_MANUAL, NAME_PHOTO_TAKING_MANUAL);
  set.AddGroup(ID_GROUP_ADJUST_MARKERS, NAME_GROUP_ADJUST_MARKERS, false);
  set.AddSubItem(ID_GROUP_ADJUST_MARKERS, ID_ADJUST_MARKERS_RIGHT, NAME_ADJUST_MARKERS_RIGHT);
  set.AddSubItem(ID_GROUP_ADJUST_MARKERS, ID_ADJUST_MARKERS_LEFT, NAME_ADJUST_MARKERS_LEFT);
  set.AddGroup(ID_GROUP_RESULT, NAME_GROUP_RESULT, false);
  set.AddSubItem(ID_GROUP_RESULT, ID_RESULT_ADD_PRESCRIPTION, NAME_RESULT_ADD_PRESCRIPTION);
  set.AddSubItem(ID_GROUP_RESULT, ID_RESULT_SEND_TO_EMAIL, NAME_RESULT_SEND_TO_EMAIL);
  set.AddSubItem(ID_GROUP_RESULT, ID_RESULT_SAVE_INTO_PHONE, NAME_RESULT_SAVE_INTO_PHONE);
  set.AddSubItem(ID_GROUP_RESULT, ID_RESULT_PRINTING, NAME_RESULT_PRINTING);
}

void BackOfficeTrackingManager::Start() {
  StartTrackingManager();
}

void BackOfficeTrackingManager::StartTrackingManager() {
  // The account values are settings that are never logged, not even with DEBUG_LOG on.
  if constexpr (DEBUG_LOG) {
    platform::LogDebug("[BackOfficeSystem::TrackingManager] StartTrackingManager = m_strAppName : " + m_strAppName);
  }
  if (TrackingManager* driver = m_trackingManager.get()) {
    // The driver gets a plain pointer to the default set; the facade keeps ownership.
    driver->StartTracking(m_strAppName, m_strUserID, m_strLicense, m_trackingDefaultSet.get());
  }
}

void BackOfficeTrackingManager::OnFocusChanged(bool hasFocus) {
  if constexpr (DEBUG_LOG) {
    platform::LogDebug(std::string("[BackOfficeSystem::TrackingManager] OnApplicationFocus : ") +
                       (hasFocus ? "True" : "False"));
  }
  // The Ref reads null once the driver is destroyed, and a focus change is then ignored.
  TrackingManager* driver = m_trackingManager.get();
  if (driver == nullptr) return;
  if (hasFocus)
    driver->ResumeTracking();
  else
    driver->PauseTracking();
}

// Common end of the per-action calls below. They pass the same key constants that MakeDefaultSet
// registers, so a new action needs its constant in both places.
void BackOfficeTrackingManager::UseMenu(const std::string& key) {
  if constexpr (DEBUG_LOG) platform::LogDebug("[BackOfficeSystem::TrackingManager] UseMenu = " + key);
  if (TrackingManager* driver = m_trackingManager.get()) driver->UseMenu(key);
}

void BackOfficeTrackingManager::UseMenu_PhotoTaking_Auto() {
  UseMenu(ID_PHOTO_TAKING_AUTO);
}
// The method name is spelled as in the TrackingReporter interface it overrides; the key it counts
// is the manual one.
void BackOfficeTrackingManager::UseMenu_PhotoTaking_Menual() {
  UseMenu(ID_PHOTO_TAKING_MANUAL);
}
void BackOfficeTrackingManager::UseMenu_AdjustMarkers_Right() {
  UseMenu(ID_ADJUST_MARKERS_RIGHT);
}
void BackOfficeTrackingManager::UseMenu_AdjustMarkers_Left() {
  UseMenu(ID_ADJUST_MARKERS_LEFT);
}
void BackOfficeTrackingManager::UseMenu_Result_AddPrescription() {
  UseMenu(ID_RESULT_ADD_PRESCRIPTION);
}
void BackOfficeTrackingManager::UseMenu_Result_SendToEmail() {
  UseMenu(ID_RESULT_SEND_TO_EMAIL);
}
void BackOfficeTrackingManager::UseMenu_Result_SaveIntoPhone() {
  UseMenu(ID_RESULT_SAVE_INTO_PHONE);
}
void BackOfficeTrackingManager::UseMenu_Result_Printing() {
  UseMenu(ID_RESULT_PRINTING);
}
