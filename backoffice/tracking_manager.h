#pragma once
// The tracking driver: runs usage tracking for one app and one account. Started by the facade,
// it loads or creates the default set (the template of tracked rows), the month register and
// the current month, has the uploader send the finished months, and then steps every ten
// seconds: it counts the seconds of use and the starts per day, rolls over to a new day and a
// new month, and saves. The facade pauses and resumes it with the app's focus and passes each
// tracked action to UseMenu. It is the uploader's listener and removes a month once the server
// has accepted it. Dates and times are the device's local time; a day's index is its day of
// the month minus 1. At most one driver tracks per process: starting one ends the other.
//
// Clock changes: a span that runs backwards (clock set back, a time-zone change) counts nothing
// and re-anchors the time; a span over 100 s (a sleeping device) counts nothing. The tracked
// month never reopens a month that may already have been uploaded: moving into a month that is
// neither registered nor later than every registered month holds tracking (nothing is
// counted) until the clock reaches a month that can be tracked again.

#include <memory>
#include <string>

#include "backoffice/tracking_manager_sender.h"
#include "platform/runtime/routine.h"
#include "platform/time/date_time.h"

class TrackingDataSet;
class TrackingInfoStock;

namespace platform {
class Runtime;
class SceneObject;
}  // namespace platform

class TrackingManager : public TrackingManagerSenderListener {
 public:
  static constexpr bool DEBUG_LOG = false;
  static constexpr const char* DefaultTrackingManagerName = "TrackingManager";
  // Preference key of the stored default set.
  static constexpr const char* Key_TrackingDefaultSet = "TmTrackingDefaultSet";
  // Seconds between two steps.
  static constexpr float LoopInterval = 10.0f;
  // A step further than this from the last one counts nothing, seconds.
  static constexpr int kMaxCountedSpan = 100;

  TrackingManager();
  ~TrackingManager() override;

  // A new object `name` under `parent` (a root of the active scene when null) carrying a new
  // driver; null when the object cannot be made.
  static TrackingManager* CreateInstance(platform::Runtime& runtime,
                                         const std::string& name = DefaultTrackingManagerName,
                                         platform::SceneObject* parent = nullptr);

  // Starts tracking (ending any other driver first): true once it runs. False, stopped, when
  // a text is empty, no default set is given or stored, the stored default set, register or
  // current month cannot be read (stored texts are left as they are), the year is outside
  // 2015..2050 or the account number is not 19 characters long.
  bool StartTracking(const std::string& appName, const std::string& id, const std::string& licenseNo,
                     const TrackingDataSet* defaultSet);
  // Counts up to now, saves and pauses; false unless running.
  bool PauseTracking();
  // Resumes without counting the paused time, counting one more start; false unless paused.
  bool ResumeTracking();
  // Counts up to now, saves and stops; an upload under way is cancelled (its months stay
  // registered and stored). False when stopped.
  bool EndTracking();

  // One more use of the action on the current day, adding its row from the default set when
  // the month lacks it. False when stopped, paused, holding, the key is unknown or the count
  // failed.
  bool UseMenu(const std::string& strKey);
  bool AddMenu(const std::string& strKey, const std::string& strName);
  bool AddGroup(const std::string& strGroupKey, const std::string& strGroupName, bool useValues);
  bool AddSubMenu(const std::string& strGroupKey, const std::string& strSubKey, const std::string& strSubName);
  bool RemoveMenu(const std::string& strKey);

  // Has the uploader send the months before the current one: true when a run started.
  bool StartSender();
  bool StartSender(int year, int month);

  // One step of the ten-second loop (the loop routine calls it); bForceSave saves the month
  // when it changed even if the minute did not.
  void OneStep(bool bForceSave);

  const std::string& appName() const { return m_strAppName; }
  const std::string& userID() const { return m_strID; }
  const std::string& licenseNo() const { return m_strLicenseNo; }
  bool isReady() const { return m_isReady; }
  bool isPaused() const { return m_isPaused; }
  // True while the clock stands in a month that cannot be tracked (see above).
  bool isHolding() const { return m_bHold; }
  const TrackingInfoStock* infoStock() const { return m_infoStock.get(); }
  const TrackingDataSet* dataSet() const { return m_dataSet.get(); }
  const TrackingDataSet* defaultSet() const { return m_defaultSet.get(); }
  const std::string& keyCode() const { return m_strKeyCode; }
  bool isRunSender() const { return m_isRunSender; }
  TrackingManagerSender* sender() const { return m_sender.get(); }
  // The moment up to which use has been counted.
  const platform::DateTime& currentTime() const { return m_timeCurrent; }
  // The driver that tracks in this process, or null.
  static TrackingManager* Running();

  void OnStartUpload(std::string keyCode) override;
  void OnResponseServerMessage(std::string keyCode, std::string responseJson) override;
  void OnResponseNetworkError(std::string keyCode, std::string responseJson) override;
  void OnCompletedSendAll() override;

 protected:
  // Saves what was counted when the driver dies with its scene.
  void OnDestroy() override;

 private:
  enum class MonthEntry { Entered, Hold, Failed };

  void Init();
  bool GetData();
  platform::Routine TrackingManagerLoop();
  void StartLoop();
  void StopLoop();
  bool UpdateUsageTime(const platform::DateTime& newTime, bool dayChanged);
  bool ChangeNextDay(const platform::DateTime& newTime);
  bool ChangeNextMonth(const platform::DateTime& newTime);
  MonthEntry EnterMonth(const platform::DateTime& time);
  bool IsTrackableMonth(int year, int month) const;
  void CountPendingStart(const platform::DateTime& now);
  void SaveMonth();
  void SaveRegister();
  void HandleReply(const std::string& keyCode, const std::string& responseJson);
  platform::DateTime Now() const;

  std::string m_strAppName;
  std::string m_strID;               // account identifier
  std::string m_strLicenseNo;        // account number
  platform::DateTime m_timeCurrent;  // the moment up to which use has been counted
  bool m_isReady = false;            // tracking runs
  bool m_isPaused = false;
  bool m_bUpdateUsageCount = true;                 // a start is to be counted at the next step
  bool m_bHold = false;                            // the clock stands in a month that cannot be tracked
  bool m_bSaveRetry = false;                       // the last save of the month failed; try at the next step
  std::unique_ptr<TrackingInfoStock> m_infoStock;  // the month register
  std::unique_ptr<TrackingDataSet> m_dataSet;      // the current month
  std::unique_ptr<TrackingDataSet> m_defaultSet;   // the default set in use
  std::string m_strKeyCode;                        // month key of the current month
  bool m_isRunSender = false;                      // an upload run is under way
  platform::Ref<TrackingManagerSender> m_sender;   // on the child "TrackingManagerSender"
  platform::RoutineHandle m_loop;                  // the one loop routine, or empty
};
