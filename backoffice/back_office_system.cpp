#include "backoffice/back_office_system.h"

#include <optional>

#include "backoffice/back_office_config.h"
#include "backoffice/back_office_tracking_manager.h"
#include "backoffice/tracking_manager_sender.h"
#include "platform/fs/app_folders.h"
#include "platform/runtime/runtime.h"

namespace {

BackOfficeSystem::Registrar& RegistrarSlot() {
    static BackOfficeSystem::Registrar registrar;
    return registrar;
}

std::optional<std::filesystem::path>& ConfigFileSlot() {
    static std::optional<std::filesystem::path> file;
    return file;
}

}  // namespace

void BackOfficeSystem::SetRegistrar(Registrar registrar) {
    RegistrarSlot() = std::move(registrar);
}
void BackOfficeSystem::SetConfigFile(std::filesystem::path file) {
    ConfigFileSlot() = std::move(file);
}
std::filesystem::path BackOfficeSystem::configFile() {
    if (ConfigFileSlot()) return *ConfigFileSlot();
    return platform::AppFolders::FromEnvironment({}).data / BackOfficeConfig::kFileName;
}

BackOfficeTrackingManager* BackOfficeSystem::facade() const {
    return m_facade.get();
}

void BackOfficeSystem::Awake() {
    // The account values go in first, so the facade's default set is built with them.
    const BackOfficeConfig config = BackOfficeConfig::Load(configFile());
    BackOfficeTrackingManager::USER_ID(config.accountId);
    BackOfficeTrackingManager::LICENSE(config.accountNumber);
    TrackingManagerSender::SetServerAddress(config.serverAddress);
    TrackingManagerSender::SetRequestTimeLimit(config.requestTimeLimit);
    BackOfficeTrackingManager* facade = BackOfficeTrackingManager::CreateInstance(
        runtime(), BackOfficeTrackingManager::DefaultTrackingManagerName, sceneObject().parent());
    m_facade = platform::Ref<BackOfficeTrackingManager>(facade);
    if (facade != nullptr && RegistrarSlot()) {
        RegistrarSlot()(platform::Ref<TrackingReporter>(facade));
    }
}

void BackOfficeSystem::Start() {
    runtime().ReleaseUnusedResources();
}
