#pragma once
// Developer test screen of usage tracking: a column of buttons drives the tracking driver, the
// month register and the uploader without the measuring screens (make a default set, fill
// months with random history, upload, start, pause and resume tracking, count two rows, show
// the current month). Nothing in the app creates it; a developer places it with CreateInstance.

#include <memory>
#include <string>

#include "platform/ui/immediate_gui.h"

class TrackingDataSet;
class TrackingInfoStock;
class TrackingManager;
class TrackingManagerSender;

class ExTrackingManager : public platform::ImmediateGui {
 public:
  static constexpr const char* DefaultExTrackingManagerName = "ExTrackingManager";
  // Rows of the test default set: one group without values holding two sub-items, then
  // three items.
  static constexpr const char* GroupKey = "TEST_GROUP";
  static constexpr const char* SubKeys[2] = {"TEST_SUB_A", "TEST_SUB_B"};
  static constexpr const char* ItemKeys[3] = {"TEST_ITEM_A", "TEST_ITEM_B", "TEST_ITEM_C"};

  ExTrackingManager();
  ~ExTrackingManager() override;

  // A new object `name` under `parent` (a root of the active scene when null) carrying the
  // screen; null when the object cannot be made.
  static ExTrackingManager* CreateInstance(platform::Runtime& runtime,
                                           const std::string& name = DefaultExTrackingManagerName,
                                           platform::SceneObject* parent = nullptr);

  void OnGUI(platform::Gui& gui) override;

  // The buttons, top to bottom.
  void ClearAll();         // every value of the preference store deleted
  void MakeDefaultSet();   // the test default set for the current month
  void MakeHistoryData();  // MakeRandomData(2016, 1..7)
  void SenderStart();      // uploads the test register's months before 2016-7
  void StartTrackingManager();
  void PauseTrackingManager();
  void ResumeTrackingManager();
  void CountSubItem();          // one use of the first sub-item, then its count today
  void CountItem();             // one use of the first item, then its count today
  void ViewCurrentMonthData();  // the driver's month report in seconds

  // Registers the month of the test account when absent and stores a month built from the
  // default set with random counts 0..100 and seconds of use 60..7199 per day; false (logged)
  // when the month cannot be registered, found or made.
  bool MakeRandomData(int year, int month);
  // The same with every count 0.
  bool MakeClearData(int year, int month);

  const std::string& viewMessage() const { return m_strViewMessage; }
  TrackingManager* trackingManager() const { return m_trackingManager.get(); }
  TrackingManagerSender* sender() const { return m_sender.get(); }
  const TrackingDataSet& defaultSet() const { return *m_trackingDefaultSet; }

 protected:
  void Start() override;  // makes the driver, the sets, the register and the uploader

 private:
  bool MakeMonth(int year, int month, bool random);
  void CountRow(const std::string& key);

  std::string m_strAppName = "KestralonTest";
  std::string m_strUserID = "test-shop";
  std::string m_strLicense = "0000000000000000000";  // 19 characters
  std::unique_ptr<TrackingDataSet> m_trackingDefaultSet;
  platform::Ref<TrackingManager> m_trackingManager;
  std::string m_strViewMessage;
  std::unique_ptr<TrackingDataSet> m_dataSet;
  std::unique_ptr<TrackingInfoStock> m_infoStock;
  platform::Ref<TrackingManagerSender> m_sender;
};
