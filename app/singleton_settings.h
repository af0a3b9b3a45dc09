#pragma once
// The one settings object of the process: made on the first getInstance() and kept until the
// process ends, across every scene load (it is a plain object, not a scene object). It holds the
// version text, two screen measures written by the measuring screens, the registry of live
// localized labels, the localization table, the object that receives the language notice, the
// back-office facades and the back-office account. It owns none of the scene objects it refers
// to: they die with their scene, and a reference to a destroyed one reads absent.
// Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "app/product_name_source.h"
#include "app/tracking_reporter.h"
#include "platform/l10n/localization_table.h"
#include "platform/runtime/ref.h"

namespace platform {
class SceneObject;
}
class TextLanguage;

class SingletonSettings {
 public:
  // Switches the back-office client on (read by the back office and setAuthInfo4BackOffice).
  static inline bool USED_BACKOFFICE_SYSTEM = true;
  // Declared with the settings; nothing reads it.
  static constexpr float SCREEN_OFFSET_Y = 100.0f;
  // Package resource of the localization table.
  static constexpr const char* LOCALIZATION_RESOURCE = "localization/strings.tsv";

  // Where the account values come from: fills the account identifier and number, false when
  // they are not configured. The host wires it to the back office's settings reader
  // (environment or configuration file); the values are never compiled in and never logged.
  using AuthInfoSource = std::function<bool(std::string& userID, std::string& userPW)>;
  // Where setAuthInfo4BackOffice puts the account: the host wires it to the tracking facade's
  // account (the back office lies above this layer).
  using AuthInfoSink = std::function<void(const std::string& userID, const std::string& userPW)>;

  SingletonSettings(const SingletonSettings&) = delete;
  SingletonSettings& operator=(const SingletonSettings&) = delete;

  // The one object; created on the first call (scale ratio 1, no labels, empty account).
  static SingletonSettings& getInstance();

  // "v 1.0.13".
  const std::string& appVersion() const { return _appVersion; }

  // App mode from the stored option (a missing mode reads, and is stored, as jig mode).
  bool isIrisAppMode() const;
  bool isJigAppMode() const;
  // Stores the mode and saves; false, writing nothing, when it is the mode already, and false
  // with the previous mode put back when it could not be saved. Load the scene only on true.
  bool setIrisAppMode();
  bool setJigAppMode();

  bool isAcceptTerms() const;
  // Stores and saves; false when the save failed.
  bool setAcceptTerms(bool bAccept);
  bool isAcceptLanguage() const;
  bool setAcceptLanguage(bool bAccept);

  // Camera image height / 720, written by the camera preview; 1.0 at creation.
  float scaleRatio() const { return _scaleRatio; }
  void scaleRatio(float value) { _scaleRatio = value; }
  // Length of the 108 mm jig on the result picture, screen units; 0 at creation.
  float jigDistance() const { return _jigDistance; }
  void jigDistance(float value) { _jigDistance = value; }
  // Screen length of one millimetre on the jig: jigDistance / 108 (single precision).
  float GetJigDistance1mm() const;

  // Registry of live labels, in order of registration (a label added twice is listed twice).
  void AddTextLanguage(TextLanguage* _text);
  // Removes the first entry that is this label; nothing when it is not listed.
  void RemoveTextLanguage(TextLanguage* _text);
  // SetLanguage on every registered live label, in registration order.
  void RefreshTextLanguage();
  // Number of registered labels that are still alive.
  size_t textLanguageCount() const;

  // The localization table every label and toast reads (loaded by loadLocalization).
  platform::LocalizationTable& localization() { return _localization; }
  // Loads the table from the current runtime's package resources; the key count, or the
  // table's refusal (< 0, previous table kept, logged), -1 without a runtime or file.
  int loadLocalization();
  // Applies the stored language ("EN" when none is stored) through changeLanguage.
  bool loadLanguage();
  // Stores the code (saved at once), switches the table to it (loading the table first when
  // empty) and sends the language notice; it does not refresh the labels. False when the
  // code could not be saved (the language is switched all the same).
  bool changeLanguage(const std::string& langCode);
  // Sends "OnMessage_UpdateLangauge" to the notice target.
  void SendMessage_UpdateLanguage();

  // The one object that receives notices by method name; absent once destroyed.
  platform::SceneObject* GetSendMessageTarget() const;
  void SetSendMessageTarget(platform::SceneObject* _gameobject);
  void ResetSendMessageTarget();
  // Delivers the notice (no argument, receiver required) to a live target; nothing without.
  void SendMessageTarget(const std::string& strMethod);

  // Back-office facades (absent until registered, and once their scene is gone).
  platform::Ref<ProductNameSource> backofficeProductManager() const { return _backofficeProductManager; }
  void backofficeProductManager(platform::Ref<ProductNameSource> facade) { _backofficeProductManager = facade; }
  platform::Ref<TrackingReporter> backOfficeTrackingManager() const { return _backOfficeTrackingManager; }
  void backOfficeTrackingManager(platform::Ref<TrackingReporter> facade) { _backOfficeTrackingManager = facade; }

  // Account of the back office: the identifier can be read, the number only written.
  const std::string& authUserID() const { return _authUserID; }
  void authUserID(std::string value) { _authUserID = std::move(value); }
  void authUserPW(std::string value) { _authUserPW = std::move(value); }
  static void SetAuthInfoSource(AuthInfoSource source);
  static void SetAuthInfoSink(AuthInfoSink sink);
  // Copies the configured account into authUserID and authUserPW; false (both left as they
  // were) when no source is wired or the account is not configured.
  bool loadAuthInfo();
  // With USED_BACKOFFICE_SYSTEM, hands authUserID and authUserPW to the tracking facade's
  // account through the sink; otherwise, or without a sink, nothing.
  void setAuthInfo4BackOffice() const;

 private:
  SingletonSettings() = default;

  const std::string _appVersion = "v 1.0.13";
  float _scaleRatio = 1.0f;
  float _jigDistance = 0.0f;
  std::vector<platform::Ref<TextLanguage>> _listTextLanguage;
  platform::Ref<platform::SceneObject> _gameobject_sendmessage_target;
  platform::Ref<ProductNameSource> _backofficeProductManager;
  platform::Ref<TrackingReporter> _backOfficeTrackingManager;
  std::string _authUserID;
  std::string _authUserPW;
  platform::LocalizationTable _localization;
};
