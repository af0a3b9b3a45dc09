/*
 * Drives usage tracking for one app and account, counting time and menu uses into the report of
 * the current month. StartTracking loads the defaults and the register, enters the month and
 * starts the sender and a loop; each pass calls OneStep, which counts the time since
 * m_timeCurrent, saves, and deals with a new day or month. UseMenu counts into the same report
 * between passes. The sender's replies come back through HandleReply, which drops accepted months.
 * While m_bHold is set, nothing is counted.
 */
#include "backoffice/tracking_manager.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "backoffice/tracking_data_set.h"
#include "backoffice/tracking_info_stock.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/runtime/runtime.h"

namespace {

// Built on first use. A driver clears it only when it finds itself here, so an older one going
// away cannot unregister its successor.
platform::Ref<TrackingManager>& RunningDriver() {
  static platform::Ref<TrackingManager> running;
  return running;
}

bool InTrackedYears(int year) {
  return year >= 2015 && year <= 2050;
}

// (year, month) as one comparable number.
int MonthIndex(int year, int month) {
  // December 2023 gives 24287 and January 2024 gives 24288, so order and distance hold across a
  // new year.
  return year * 12 + (month - 1);
}

}  // namespace

TrackingManager::TrackingManager() = default;

TrackingManager::~TrackingManager() {
  if (RunningDriver().unchecked() == this) RunningDriver().Reset();
}

TrackingManager* TrackingManager::CreateInstance(platform::Runtime& runtime, const std::string& name,
                                                 platform::SceneObject* parent) {
  platform::SceneObject* object = runtime.CreateObject(name, parent);
  return object == nullptr ? nullptr : object->AddComponent<TrackingManager>();
}

TrackingManager* TrackingManager::Running() {
  return RunningDriver().get();
}

platform::DateTime TrackingManager::Now() const {
  return runtime().clock().LocalNow();
}

// Drops everything loaded without saving it, so a running driver has to go through EndTracking
// first. Starts that fail while loading end here too, which leaves no half-loaded sets behind.
void TrackingManager::Init() {
  StopLoop();
  m_isReady = false;
  m_isPaused = false;
  m_bHold = false;
  m_bSaveRetry = false;
  m_strAppName.clear();
  m_strID.clear();
  m_strLicenseNo.clear();
  m_strKeyCode.clear();
  m_isRunSender = false;
  m_infoStock.reset();
  m_dataSet.reset();
  m_defaultSet.reset();
  if (TrackingManagerSender* sender = m_sender.get()) runtime().Destroy(&sender->sceneObject());
  m_sender.Reset();
  if (RunningDriver().unchecked() == this) RunningDriver().Reset();
}

bool TrackingManager::StartTracking(const std::string& appName, const std::string& id, const std::string& licenseNo,
                                    const TrackingDataSet* defaultSet) {
  // One driver per process: the other one counts up to now and saves before this one loads.
  if (TrackingManager* other = Running(); other != nullptr && other != this) other->EndTracking();
  if (m_isReady) EndTracking();
  Init();
  if (appName.empty() || id.empty() || licenseNo.empty()) return false;
  m_strAppName = appName;
  m_strID = id;
  m_strLicenseNo = licenseNo;
  m_timeCurrent = Now();

  platform::PreferenceStore& prefs = runtime().preferences();
  m_infoStock = std::make_unique<TrackingInfoStock>(prefs);
  m_dataSet = std::make_unique<TrackingDataSet>(prefs);
  m_defaultSet = std::make_unique<TrackingDataSet>(prefs);

  if (defaultSet != nullptr && defaultSet->isReady()) {
    if (m_defaultSet->NewData(Key_TrackingDefaultSet, appName, id, licenseNo, m_timeCurrent.year, m_timeCurrent.month,
                              *defaultSet)) {
      m_defaultSet->SaveData();
    }
  } else if (m_defaultSet->GetData(Key_TrackingDefaultSet) <= 0) {
    platform::LogError("[Tracking Manager] Can't load Tracking Default Set!!");
    Init();
    return false;
  }
  if (!m_defaultSet->isReady()) {
    Init();
    return false;
  }
  // Going on with an empty list would let the next save write over the register that could not be
  // read.
  if (m_infoStock->GetStockList(appName) < 0) {
    platform::LogError("[Tracking Manager] Can't read the month register; tracking stays off");
    Init();
    return false;
  }
  if (!GetData()) {
    Init();
    return false;
  }
  // Set before the sender and the loop start: StartSender refuses and the loop ends at once while
  // the driver is not ready.
  m_isReady = true;
  RunningDriver() = platform::Ref<TrackingManager>(this);
  StartSender();
  StartLoop();
  return true;
}

bool TrackingManager::GetData() {
  if (!InTrackedYears(m_timeCurrent.year) || m_timeCurrent.month < 1 || m_timeCurrent.month > 12) {
    return false;
  }
  // Hold is a success here: the driver runs without counting, and OneStep keeps trying to enter a
  // month.
  switch (EnterMonth(m_timeCurrent)) {
    case MonthEntry::Entered:
    case MonthEntry::Hold:
      return true;
    case MonthEntry::Failed:
      break;
  }
  if constexpr (DEBUG_LOG) platform::LogDebug("[Tracking Manager] Can't read infoSet!!");
  return false;
}

bool TrackingManager::IsTrackableMonth(int year, int month) const {
  if (m_infoStock->SearchStock(m_strAppName, m_strID, m_strLicenseNo, year, month) >= 0) {
    return true;
  }
  // A month before the latest registered one was uploaded already (or never used).
  for (int i = 0; i < m_infoStock->Count(); ++i) {
    const TrackingInfoSet* info = (*m_infoStock)[i];
    if (info == nullptr || !info->isReady() || info->id() != m_strID || info->licenseNo() != m_strLicenseNo) {
      continue;
    }
    // With only 2024/5 registered, 2024/4 is refused (24292 > 24291) and 2024/6 is allowed.
    // Entries of another account were skipped above and do not block a month.
    if (MonthIndex(info->year(), info->month()) > MonthIndex(year, month)) return false;
  }
  return true;
}

// Finds or adds the month's register entry, gets its report ready, and only then takes over the
// key and lifts the hold. Failed leaves m_bHold as it was, so callers that need the hold set it
// themselves.
TrackingManager::MonthEntry TrackingManager::EnterMonth(const platform::DateTime& time) {
  const int year = time.year, month = time.month;
  if (!InTrackedYears(year)) return MonthEntry::Failed;
  if (!IsTrackableMonth(year, month)) {
    m_bHold = true;
    return MonthEntry::Hold;
  }
  int pos = m_infoStock->SearchStock(m_strAppName, m_strID, m_strLicenseNo, year, month);
  bool added = false;
  if (pos < 0) {
    if (!m_infoStock->AddStock(m_strAppName, m_strID, m_strLicenseNo, year, month)) {
      return MonthEntry::Failed;
    }
    added = true;
    pos = m_infoStock->SearchStock(m_strAppName, m_strID, m_strLicenseNo, year, month);
    if (pos < 0) {
      // Not a valid entry (an account number that is not 19 characters long).
      m_infoStock->RemoveStock(m_infoStock->Count() - 1);
      return MonthEntry::Failed;
    }
  }
  const std::string key = (*m_infoStock)[pos]->keyCode();
  auto undo = [&] {
    if (added) m_infoStock->RemoveStock(pos);
    return MonthEntry::Failed;
  };
  if (m_dataSet->isReady()) {
    if (m_dataSet->keyCode() != key && !m_dataSet->ChangeDate(key, year, month, m_defaultSet.get())) {
      return undo();
    }
  } else {
    platform::PreferenceStore& prefs = runtime().preferences();
    // Filled apart from m_dataSet, which therefore stays untouched on failure. A stored report is
    // continued, and one that cannot be read makes the month fail instead of being replaced by a
    // new one.
    TrackingDataSet next(prefs);
    if (prefs.HasKey(key)) {
      if (next.GetData(key) < 0 || !next.isReady()) {
        platform::LogError("[Tracking Manager] The stored month cannot be read; it is kept");
        return undo();
      }
    } else if (!next.NewData(key, m_strAppName, m_strID, m_strLicenseNo, year, month, *m_defaultSet)) {
      return undo();
    }
    *m_dataSet = std::move(next);
  }
  m_strKeyCode = key;
  m_bHold = false;
  SaveMonth();
  SaveRegister();
  return MonthEntry::Entered;
}

void TrackingManager::StartLoop() {
  StopLoop();
  m_loop = StartRoutine(TrackingManagerLoop());
}

void TrackingManager::StopLoop() {
  if (m_loop) StopRoutine(m_loop);
  m_loop = {};
}

platform::Routine TrackingManager::TrackingManagerLoop() {
  // Each start of the loop, also after a resume, owes one usage count; CountPendingStart adds it
  // once a month is open.
  m_bUpdateUsageCount = true;
  while (m_isReady && !m_isPaused) {
    OneStep(false);
    // OnCompletedSendAll only clears the flag; the sender object is destroyed here, on a later
    // pass, and not within its own callback. A sender that found nothing to send goes the same
    // way.
    if (!m_isRunSender) {
      if (TrackingManagerSender* sender = m_sender.get()) {
        runtime().Destroy(&sender->sceneObject());
        m_sender.Reset();
      }
    }
    co_await platform::WaitSeconds(LoopInterval);
  }
}

void TrackingManager::CountPendingStart(const platform::DateTime& now) {
  if (!m_bUpdateUsageCount || m_bHold || !m_dataSet || !m_dataSet->isReady()) return;
  // Days are indexed from 0, so the 31st is 30. The flag is cleared only after a successful count;
  // until then later steps try again.
  if (m_dataSet->IncreaseUsageCount(now.day - 1)) m_bUpdateUsageCount = false;
}

void TrackingManager::SaveMonth() {
  if (m_dataSet && m_dataSet->isReady() && m_dataSet->isChanged()) {
    // A failed save is remembered, so OneStep tries again at its next pass instead of waiting for
    // the minute to change.
    m_bSaveRetry = !m_dataSet->SaveData();
  }
}

void TrackingManager::SaveRegister() {
  if (m_infoStock && m_infoStock->isChanged()) m_infoStock->SaveStockList();
}

// Brings the counts up to the clock. The cases are tried in order: hold, clock gone back, new
// month, new day, plain progress. m_timeCurrent marks how far time has been dealt with.
void TrackingManager::OneStep(bool bForceSave) {
  if (!m_dataSet) return;
  const platform::DateTime now = Now();
  if (m_bHold) {
    // Nothing is counted until the clock stands in a month that can be tracked.
    m_timeCurrent = now;
    if (EnterMonth(now) != MonthEntry::Entered) return;
    CountPendingStart(now);
    SaveMonth();
    return;
  }
  const bool monthChanged = now.year != m_timeCurrent.year || now.month != m_timeCurrent.month;
  const bool dayChanged = !monthChanged && now.day != m_timeCurrent.day;
  if (now < m_timeCurrent) {
    // The clock went back: count nothing, carry on from now.
    m_timeCurrent = now;
    if (monthChanged) {
      SaveMonth();
      // Failed does not set the hold itself, so it is set here for both outcomes.
      if (EnterMonth(now) != MonthEntry::Entered) {
        m_bHold = true;
        return;
      }
    }
    CountPendingStart(now);
    SaveMonth();
    SaveRegister();
    return;
  }
  const int minuteBefore = m_timeCurrent.minute;
  if (monthChanged) {
    // The order matters: the rest of the old month up to midnight is counted and saved while its
    // report is still in hand, and only then is the next month entered.
    UpdateUsageTime(now, true);
    SaveMonth();
    ChangeNextMonth(now);
    SaveRegister();
  } else if (dayChanged) {
    UpdateUsageTime(now, true);
    ChangeNextDay(now);
    SaveMonth();
  }
  CountPendingStart(now);
  // After a new day or a newly entered month the anchor stands at midnight, and the time since
  // then is left to the next step. From 23:59:50 to 00:00:05, 10 seconds go to the old day now and
  // the other 5 are part of the next span, as long as kMaxCountedSpan is not exceeded.
  if (monthChanged || dayChanged) return;
  UpdateUsageTime(now, false);
  if (m_timeCurrent.minute != minuteBefore || bForceSave || m_bSaveRetry) SaveMonth();
  SaveRegister();  // only when changed: a register save that failed is tried again here
}

// Books whole seconds on the day where the span started. With dayChanged the span ends at midnight
// and the anchor stays put, so ChangeNextDay or ChangeNextMonth must move it afterwards.
bool TrackingManager::UpdateUsageTime(const platform::DateTime& newTime, bool dayChanged) {
  const platform::DateTime end = dayChanged ? newTime.Midnight() : newTime;
  const int64_t span = platform::DateTime::MicrosecondsBetween(m_timeCurrent, end);
  if (span < 0) {
    // A span that runs backwards counts nothing and re-anchors the time.
    if (!dayChanged) m_timeCurrent = newTime;
    return true;
  }
  const int64_t seconds = span / 1000000;
  const int dayIndex = m_timeCurrent.day - 1;
  // The anchor moves by the whole seconds alone, so fractions carry over: a span of 10.7 s counts
  // 10, and the 0.7 s left joins the next span. It moves before the gap test, so a skipped gap
  // does not come back.
  if (!dayChanged) m_timeCurrent = m_timeCurrent.AddSeconds(seconds);
  if constexpr (DEBUG_LOG) {
    platform::LogDebug(std::string(dayChanged ? "\tAdd Usage Time(Day Changed) : " : "\tAdd Usage Time : ") +
                       std::to_string(seconds));
  }
  if (seconds > kMaxCountedSpan) return true;  // a gap (a sleeping device) is not use
  if (seconds == 0) return true;
  return m_dataSet->IncreaseUsageTime(dayIndex, static_cast<int>(seconds));
}

bool TrackingManager::ChangeNextDay(const platform::DateTime& newTime) {
  m_timeCurrent = newTime.Midnight();
  return true;
}

bool TrackingManager::ChangeNextMonth(const platform::DateTime& newTime) {
  if (EnterMonth(newTime) == MonthEntry::Entered) {
    m_timeCurrent = newTime.Midnight();
    return true;
  }
  m_bHold = true;
  m_timeCurrent = newTime;
  return false;
}

bool TrackingManager::PauseTracking() {
  if (!m_isReady || m_isPaused) return false;
  OneStep(true);
  m_isPaused = true;
  StopLoop();
  return true;
}

bool TrackingManager::ResumeTracking() {
  if (!m_isReady || !m_isPaused) return false;
  const int lastYear = m_timeCurrent.year, lastMonth = m_timeCurrent.month;
  const platform::DateTime now = Now();
  m_timeCurrent = now;  // the paused time is not counted
  if (!m_bHold && (now.year != lastYear || now.month != lastMonth)) {
    SaveMonth();
    ChangeNextMonth(now.Midnight());
    // ChangeNextMonth can leave the anchor at midnight, which would count the hours since then as
    // use.
    m_timeCurrent = now;
    SaveRegister();
  }
  m_isPaused = false;
  StartLoop();
  return true;
}

bool TrackingManager::EndTracking() {
  if (!m_isReady) return false;
  // A paused driver takes no last step, since that would count the paused time; PauseTracking has
  // already counted up to the pause.
  if (!m_isPaused) OneStep(true);
  SaveMonth();
  SaveRegister();
  m_isReady = false;
  StopLoop();
  // An upload still under way ends here: its months stay registered, and no late reply can
  // write this driver's register over that of a driver started after it.
  if (TrackingManagerSender* sender = m_sender.get()) runtime().Destroy(&sender->sceneObject());
  m_sender.Reset();
  m_isRunSender = false;
  if (RunningDriver().unchecked() == this) RunningDriver().Reset();
  return true;
}

void TrackingManager::OnDestroy() {
  EndTracking();
  if (RunningDriver().unchecked() == this) RunningDriver().Reset();
}

bool TrackingManager::UseMenu(const std::string& strKey) {
  if (!m_isReady || m_isPaused || m_bHold || !m_dataSet->isReady()) return false;
  if (!m_dataSet->ContainsKey(strKey)) {
    const TrackingData* row = m_defaultSet->GetItem(strKey);
    if (row == nullptr) return false;
    switch (row->mode()) {
      case _tdSubItem: {
        const std::string& group = row->parentKey();
        // AddSubMenu refuses a sub item whose group is missing, so the group is copied from the
        // defaults first.
        if (!m_dataSet->ContainsKey(group)) {
          const TrackingData* groupRow = m_defaultSet->GetItem(group);
          if (groupRow == nullptr || !AddGroup(group, groupRow->name(), groupRow->useValues())) {
            return false;
          }
        }
        if (!AddSubMenu(group, strKey, row->name())) return false;
        break;
      }
      case _tdGroup:
        if (!AddGroup(strKey, row->name(), row->useValues())) return false;
        break;
      case _tdItem:
        if (!AddMenu(strKey, row->name())) return false;
        break;
      case _tdUsageTime:
        break;
    }
  }
  // The result is reported: a use that could not be counted is not counted.
  return m_dataSet->IncreaseValue(strKey, m_timeCurrent.day - 1, 1);
}

bool TrackingManager::AddMenu(const std::string& strKey, const std::string& strName) {
  if (!m_isReady || m_isPaused || !m_dataSet->isReady()) return false;
  if (const TrackingData* row = m_dataSet->GetItem(strKey)) {
    // An existing key is only renamed, and only when it is a plain item; a group or sub item with
    // that key gives false.
    return row->mode() == _tdItem && m_dataSet->ChangeName(strKey, strName);
  }
  return m_dataSet->AddItem(strKey, strName);
}

bool TrackingManager::AddGroup(const std::string& strGroupKey, const std::string& strGroupName, bool useValues) {
  if (!m_isReady || m_isPaused || !m_dataSet->isReady()) return false;
  if (const TrackingData* row = m_dataSet->GetItem(strGroupKey)) {
    return row->mode() == _tdGroup && m_dataSet->ChangeName(strGroupKey, strGroupName);
  }
  return m_dataSet->AddGroup(strGroupKey, strGroupName, useValues);
}

bool TrackingManager::AddSubMenu(const std::string& strGroupKey, const std::string& strSubKey,
                                 const std::string& strSubName) {
  if (!m_isReady || m_isPaused || !m_dataSet->isReady()) return false;
  const TrackingData* group = m_dataSet->GetItem(strGroupKey);
  if (group == nullptr || group->mode() != _tdGroup) return false;
  if (const TrackingData* row = m_dataSet->GetItem(strSubKey)) {
    // A sub item is not moved between groups: a key already used under another group gives false.
    return row->mode() == _tdSubItem && row->parentKey() == strGroupKey && m_dataSet->ChangeName(strSubKey, strSubName);
  }
  return m_dataSet->AddSubItem(strGroupKey, strSubKey, strSubName);
}

bool TrackingManager::RemoveMenu(const std::string& strKey) {
  if (!m_isReady || m_isPaused || !m_dataSet->ContainsKey(strKey)) return false;
  return m_dataSet->RemoveItem(strKey);
}

bool TrackingManager::StartSender() {
  return StartSender(m_timeCurrent.year, m_timeCurrent.month);
}

bool TrackingManager::StartSender(int year, int month) {
  if (!m_isReady || m_isPaused) return false;
  if (!m_sender) {
    m_sender = platform::Ref<TrackingManagerSender>(TrackingManagerSender::CreateInstance(
        runtime(), TrackingManagerSender::DefaultTrackingManagerSenderName, &sceneObject()));
    if (!m_sender) return false;
  }
  m_sender->listener = platform::Ref<TrackingManagerSenderListener>(this);
  if (m_sender->isBusy()) return false;
  m_isRunSender = m_sender->sendReservation(*m_infoStock, year, month) > 0;
  return m_isRunSender;
}

void TrackingManager::OnStartUpload(std::string) {
  if constexpr (DEBUG_LOG) platform::LogDebug("[Tracking Manager] Start Update");
}

void TrackingManager::OnResponseServerMessage(std::string keyCode, std::string responseJson) {
  HandleReply(keyCode, responseJson);
}

void TrackingManager::OnResponseNetworkError(std::string keyCode, std::string responseJson) {
  HandleReply(keyCode, responseJson);
}

// Server answers and network errors are handled alike: the body alone decides, and anything but
// code 0 without an "error" member changes nothing.
void TrackingManager::HandleReply(const std::string& keyCode, const std::string& responseJson) {
  if (!m_isReady || !m_infoStock) return;
  nlohmann::json reply;
  try {
    reply = nlohmann::json::parse(responseJson, nullptr, false);
  } catch (const std::exception&) {
    reply = nlohmann::json::value_t::discarded;
  }
  if (reply.is_discarded() || !reply.is_object()) {
    if constexpr (DEBUG_LOG) platform::LogWarning("\tResponse Json Decoding Error");
    return;
  }
  // -1 stands for no usable code. {"code":"0"} is accepted; {"code":0} is not, because the value
  // must be a string, and "0x" is not, because the whole text must be a number.
  int code = -1;
  if (auto it = reply.find("code"); it != reply.end() && it->is_string()) {
    const std::string& text = it->get_ref<const std::string&>();
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc() && ptr == text.data() + text.size() && !text.empty()) code = value;
  }
  if (reply.contains("error") || code != 0) return;  // the month stays registered and stored

  // Accepted: forget the month and make that durable at once, so that a crash cannot send it
  // a second time (one save covers the register and the deleted report).
  const int pos = m_infoStock->SearchStock(keyCode);
  if (pos >= 0) m_infoStock->RemoveStock(pos);
  platform::PreferenceStore& prefs = runtime().preferences();
  if (prefs.HasKey(keyCode)) prefs.DeleteKey(keyCode);
  if (keyCode == m_strKeyCode && m_dataSet) {
    // The month in hand was uploaded (the clock went back into it): never count into it again.
    m_dataSet->Init();
    m_strKeyCode.clear();
    m_bHold = true;
  }
  // Called even when no entry was found, since it also makes the deleted report durable. A
  // register marked changed keeps the mark on failure, so OneStep saves it again; the Count test
  // rules out the -1 that means no list.
  if (m_infoStock->SaveStockList() < 0 && m_infoStock->Count() >= 0) {
    platform::LogWarning("[Tracking Manager] The register could not be saved; tried again later");
  }
}

void TrackingManager::OnCompletedSendAll() {
  SaveRegister();
  m_isRunSender = false;
}
