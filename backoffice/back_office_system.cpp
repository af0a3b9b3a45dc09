/*
 * Connects the settings object, the back-office settings and the tracking facade when its scene
 * wakes. The hooks go in first because the account is loaded and passed on through them; the
 * sender is configured next, and the facade comes last, since its creation step already uses the
 * account. The settings object then receives a reference to the facade, through which the screens
 * report.
 */
#include "backoffice/back_office_system.h"

#include <optional>

#include "app/singleton_settings.h"
#include "backoffice/back_office_config.h"
#include "backoffice/back_office_tracking_manager.h"
#include "backoffice/tracking_manager_sender.h"
#include "platform/fs/app_folders.h"
#include "platform/runtime/runtime.h"

namespace {

// Unset means the default path, while a stored empty path means no file, so the two must stay
// apart.
std::optional<std::filesystem::path>& ConfigFileSlot() {
  static std::optional<std::filesystem::path> file;
  return file;
}

}  // namespace

void BackOfficeSystem::SetConfigFile(std::filesystem::path file) {
  ConfigFileSlot() = std::move(file);
}

std::filesystem::path BackOfficeSystem::configFile() {
  if (ConfigFileSlot()) return *ConfigFileSlot();
  const platform::AppFolders folders = platform::AppFolders::FromEnvironment({});
  // Without a home folder there is no settings file to trust: the environment alone is read.
  if (!folders.usable()) return {};
  return folders.data / BackOfficeConfig::kFileName;
}

void BackOfficeSystem::InstallSettingsHooks() {
  SingletonSettings::SetAuthInfoSource([](std::string& userID, std::string& userPW) {
    const BackOfficeConfig config = BackOfficeConfig::Load(configFile());
    // Both values are required before either output is written, so a refused load leaves the
    // caller's strings as they were.
    if (config.accountId.empty() || config.accountNumber.empty()) return false;
    userID = config.accountId;
    userPW = config.accountNumber;
    return true;
  });
  SingletonSettings::SetAuthInfoSink([](const std::string& userID, const std::string& userPW) {
    BackOfficeTrackingManager::USER_ID(userID);
    BackOfficeTrackingManager::LICENSE(userPW);
  });
}

BackOfficeTrackingManager* BackOfficeSystem::facade() const {
  return m_facade.get();
}

void BackOfficeSystem::Awake() {
  // With the switch off nothing is created and facade() stays null.
  if (!SingletonSettings::USED_BACKOFFICE_SYSTEM) return;
  InstallSettingsHooks();
  SingletonSettings& settings = SingletonSettings::getInstance();
  if (settings.authUserID().empty()) settings.loadAuthInfo();
  // The account values go in first, so the facade's default set is built with them.
  settings.setAuthInfo4BackOffice();
  const BackOfficeConfig config = BackOfficeConfig::Load(configFile());
  // The sender's settings are static, so they can be put in place before the facade exists and
  // tracking starts.
  TrackingManagerSender::SetServerAddress(config.serverAddress);
  TrackingManagerSender::SetRequestTimeLimit(config.requestTimeLimit);
  TrackingManagerSender::SetProxy(config.proxy);

  BackOfficeTrackingManager* facade = BackOfficeTrackingManager::CreateInstance(
      runtime(), BackOfficeTrackingManager::DefaultTrackingManagerName, sceneObject().parent());
  m_facade = platform::Ref<BackOfficeTrackingManager>(facade);
  if (facade != nullptr) {
    settings.backOfficeTrackingManager(platform::Ref<TrackingReporter>(facade));
  }
}

void BackOfficeSystem::Start() {
  runtime().ReleaseUnusedResources();
}
