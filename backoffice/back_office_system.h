#pragma once
// The scene component that switches usage tracking on in a scene. When it wakes it reads the
// back-office settings (server address and account, see BackOfficeConfig) into the tracking
// facade and the uploader, creates the facade "BackOfficeTrackingManager" beside itself (under
// the same parent) and hands it to the settings object through the registrar. Each scene load
// that brings one starts tracking afresh, which also uploads the finished months still waiting.

#include <filesystem>
#include <functional>

#include "app/tracking_reporter.h"
#include "platform/runtime/component.h"

class BackOfficeTrackingManager;

class BackOfficeSystem : public platform::Component {
public:
    // Receives each new facade; the settings object installs it and keeps the Ref.
    using Registrar = std::function<void(platform::Ref<TrackingReporter>)>;
    static void SetRegistrar(Registrar registrar);
    // The back-office settings file: by default "backoffice.conf" in the app's data folder
    // (platform::AppFolders); a host or test may name another; "" reads the environment only.
    static void SetConfigFile(std::filesystem::path file);
    static std::filesystem::path configFile();

    // The facade this component created; null once destroyed.
    BackOfficeTrackingManager* facade() const;

protected:
    void Awake() override;
    void Start() override;  // releases resources that nothing uses any more

private:
    platform::Ref<BackOfficeTrackingManager> m_facade;
};
