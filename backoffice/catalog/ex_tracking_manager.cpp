/*
 * Drives the tracking classes by hand from a column of buttons. Start creates the objects the
 * buttons work on, and the handlers test for them, so a handler called earlier does no tracking
 * work. The default set acts as the template: MakeDefaultSet gives it its rows, and both
 * StartTrackingManager and MakeMonth pass it on, so it should be pressed before them. MakeMonth
 * registers a month, builds its data from the template and saves both, which gives SenderStart
 * something to upload. Several handlers leave their result in one message string, shown below the
 * buttons.
 */
#include "backoffice/catalog/ex_tracking_manager.h"

#include <random>

#include "backoffice/tracking_data.h"
#include "backoffice/tracking_data_set.h"
#include "backoffice/tracking_info_stock.h"
#include "backoffice/tracking_manager.h"
#include "backoffice/tracking_manager_sender.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/runtime/runtime.h"
#include "platform/time/date_time.h"

namespace {

// One generator serves the whole process and is seeded once on first use, so the random history
// differs from run to run.
std::mt19937& Random() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

// Both bounds are included: RandomIn(0, 100) can return 0 as well as 100.
int RandomIn(int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(Random());
}

}  // namespace

// The constructor and destructor are defined here because the header only forward-declares the
// types held by unique_ptr, and destroying those members needs the complete types.
ExTrackingManager::ExTrackingManager() = default;
ExTrackingManager::~ExTrackingManager() = default;

ExTrackingManager* ExTrackingManager::CreateInstance(platform::Runtime& runtime, const std::string& name,
                                                     platform::SceneObject* parent) {
  platform::SceneObject* object = runtime.CreateObject(name, parent);
  return object == nullptr ? nullptr : object->AddComponent<ExTrackingManager>();
}

void ExTrackingManager::Start() {
  platform::PreferenceStore& prefs = runtime().preferences();
  // The default set is made anew, while the month set, the register and the uploader below are
  // made only when absent.
  m_trackingDefaultSet = std::make_unique<TrackingDataSet>(prefs);
  m_trackingManager =
      TrackingManager::CreateInstance(runtime(), TrackingManager::DefaultTrackingManagerName, &sceneObject());
  if (!m_dataSet) m_dataSet = std::make_unique<TrackingDataSet>(prefs);
  if (!m_infoStock) m_infoStock = std::make_unique<TrackingInfoStock>(prefs);
  if (!m_sender) {
    m_sender = TrackingManagerSender::CreateInstance(runtime(), TrackingManagerSender::DefaultTrackingManagerSenderName,
                                                     &sceneObject());
  }
}

void ExTrackingManager::OnGUI(platform::Gui& gui) {
  constexpr float w = 200, h = 50;
  if (gui.LayoutButton("Clear All", w, h)) ClearAll();
  if (gui.LayoutButton("Make Default Set", w, h)) MakeDefaultSet();
  if (gui.LayoutButton("Make History Data (Test Only)", w, h)) MakeHistoryData();
  if (gui.LayoutButton("Sender Start (Test Only)", w, h)) SenderStart();
  if (gui.LayoutButton("Start Tracking Manager", w, h)) StartTrackingManager();
  if (gui.LayoutButton("Pause Tracking Manager", w, h)) PauseTrackingManager();
  if (gui.LayoutButton("Resume Tracking Manager", w, h)) ResumeTrackingManager();
  if (gui.LayoutButton("Count Sub Item", w, h)) CountSubItem();
  if (gui.LayoutButton("Count Item", w, h)) CountItem();
  if (gui.LayoutButton("View Current Month Data", w, h)) ViewCurrentMonthData();
  // Drawn after the buttons, so a message set by a press in this pass is already the one shown.
  gui.LayoutLabel("Response : " + m_strViewMessage);
}

// This empties the whole preference store of the runtime, not just the tracking values. The sets
// and the register already in memory are not touched here.
void ExTrackingManager::ClearAll() {
  platform::PreferenceStore& prefs = runtime().preferences();
  prefs.DeleteAll();
  prefs.Save();
}

void ExTrackingManager::MakeDefaultSet() {
  if (!m_trackingDefaultSet) return;
  const platform::DateTime now = runtime().clock().LocalNow();
  TrackingDataSet& set = *m_trackingDefaultSet;
  set.NewData("DefaultSet", m_strAppName, m_strUserID, m_strLicense, now.year, now.month);
  // The group goes in before its two sub-items, which refer to it by GroupKey. The three items
  // belong to no group.
  set.AddGroup(GroupKey, "Test group", false);
  set.AddSubItem(GroupKey, SubKeys[0], "- Test sub A");
  set.AddSubItem(GroupKey, SubKeys[1], "- Test sub B");
  set.AddItem(ItemKeys[0], "Test item A");
  set.AddItem(ItemKeys[1], "Test item B");
  set.AddItem(ItemKeys[2], "Test item C");
  m_strViewMessage = "Make Tracking Default Set!";
}

void ExTrackingManager::MakeHistoryData() {
  // Fills January to July 2016. SenderStart passes 2016-7 as its limit, so January to June fall
  // before it and July does not.
  for (int m = 1; m <= 7; ++m) MakeRandomData(2016, m);
}

void ExTrackingManager::SenderStart() {
  TrackingManagerSender* sender = m_sender.get();
  if (sender == nullptr || !m_infoStock) return;
  // Selects the test app's list in the register before the uploader is given that register.
  m_infoStock->GetStockList(m_strAppName);
  sender->sendReservation(*m_infoStock, 2016, 7);
}

void ExTrackingManager::StartTrackingManager() {
  if (TrackingManager* driver = m_trackingManager.get()) {
    // The driver receives a plain pointer; this screen keeps ownership of the default set.
    driver->StartTracking(m_strAppName, m_strUserID, m_strLicense, m_trackingDefaultSet.get());
  }
  m_strViewMessage = "Start Tracking Manager";
}

void ExTrackingManager::PauseTrackingManager() {
  if (TrackingManager* driver = m_trackingManager.get()) driver->PauseTracking();
  m_strViewMessage = "Pause Tracking Manager";
}

void ExTrackingManager::ResumeTrackingManager() {
  if (TrackingManager* driver = m_trackingManager.get()) driver->ResumeTracking();
  m_strViewMessage = "Resume Tracking Manager";
}

void ExTrackingManager::CountSubItem() {
  CountRow(SubKeys[0]);
}
void ExTrackingManager::CountItem() {
  CountRow(ItemKeys[0]);
}

// Counts one use through the driver and then reads the row back, in that order, so that the number
// shown can include this use. Without a current month or a matching row the message falls back to
// the key itself and a count of 0.
void ExTrackingManager::CountRow(const std::string& key) {
  TrackingManager* driver = m_trackingManager.get();
  if (driver == nullptr) return;
  driver->UseMenu(key);
  const TrackingDataSet* month = driver->dataSet();
  const TrackingData* row = month != nullptr ? month->GetItem(key) : nullptr;
  // Rows are indexed from 0 while calendar days start at 1: on the 15th the count is read from
  // index 14.
  const int today = runtime().clock().LocalNow().day - 1;
  const int count = row != nullptr ? (*row)[today] : 0;
  m_strViewMessage = (row != nullptr ? row->name() : key) + " Count : " + std::to_string(count);
}

void ExTrackingManager::ViewCurrentMonthData() {
  const TrackingManager* driver = m_trackingManager.get();
  const TrackingDataSet* month = driver != nullptr ? driver->dataSet() : nullptr;
  // The export may yield no value, in which case the message becomes empty.
  m_strViewMessage = month != nullptr ? month->ExportXml(true).value_or("") : "";
}

bool ExTrackingManager::MakeRandomData(int year, int month) {
  return MakeMonth(year, month, true);
}
bool ExTrackingManager::MakeClearData(int year, int month) {
  return MakeMonth(year, month, false);
}

// Builds one month in steps that depend on each other: find or add the register entry, fetch it
// for its key code, create the data under that key, fill it, then save. For a month already
// registered the adding step is skipped and the existing entry's key is used for the new data.
bool ExTrackingManager::MakeMonth(int year, int month, bool random) {
  if (!m_infoStock || !m_dataSet || !m_trackingDefaultSet) return false;
  TrackingInfoStock& stock = *m_infoStock;
  stock.GetStockList(m_strAppName);
  // A negative search result means the register has no entry for this account and month.
  if (stock.SearchStock(m_strAppName, m_strUserID, m_strLicense, year, month) < 0) {
    if (!stock.AddStock(m_strAppName, m_strUserID, m_strLicense, year, month)) {
      platform::LogWarning("[ExTrackingManager] Fail Make InfoSet...!!");
      return false;
    }
    platform::LogDebug("[ExTrackingManager] New Make InfoSet...");
  }
  const TrackingInfoSet* info = stock.GetStock(m_strAppName, m_strUserID, m_strLicense, year, month);
  if (info == nullptr) {
    platform::LogWarning("[ExTrackingManager] InfoSet Search Fail...!!");
    return false;
  }
  TrackingDataSet& set = *m_dataSet;
  // The default set is passed as the template for the month's rows. On failure the method returns
  // before SaveStockList, so it does not save a register entry whose data could not be made.
  if (!set.NewData(info->keyCode(), m_strAppName, m_strUserID, m_strLicense, year, month, *m_trackingDefaultSet)) {
    platform::LogWarning("[ExTrackingManager] Can't create DataSet...!!");
    stock.Init();
    return false;
  }
  if (random) {
    // The group key is left out because the group has no values of its own; its two sub-items
    // carry them.
    const char* rows[] = {SubKeys[0], SubKeys[1], ItemKeys[0], ItemKeys[1], ItemKeys[2]};
    for (int day = 0; day < set.maxData(); ++day) {
      for (const char* row : rows) set.SetValue(row, day, RandomIn(0, 100));
      // Between one minute and one second short of two hours of use per day.
      set.SetUsageTime(day, RandomIn(60, 7199));
    }
  }
  // The month's data is saved before the register that lists it.
  set.SaveData();
  stock.SaveStockList();
  return true;
}
