#pragma once
// The scene component that switches usage tracking on in a scene. When it wakes it copies the
// account from the settings object into the tracking facade (filling the settings object from
// the back-office settings first when it holds none), applies the server address and request
// time limit, creates the facade "BackOfficeTrackingManager" beside itself (under the same
// parent) and registers it in the settings object. Each scene load that brings one starts
// tracking afresh, which also uploads the finished months still waiting.

#include <filesystem>

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"

class BackOfficeTrackingManager;

class BackOfficeSystem : public platform::Component {
 public:
  // The back-office settings file: by default "backoffice.conf" in the app's data folder
  // (platform::AppFolders); a host or test may name another; "" reads the environment only.
  static void SetConfigFile(std::filesystem::path file);
  static std::filesystem::path configFile();
  // Wires the settings object to the back office: its account source reads the back-office
  // settings, its account sink writes the tracking facade's account. Done on every wake;
  // a host may call it earlier (the start-up scene loads the account through the source).
  static void InstallSettingsHooks();

  // The facade this component created; null once destroyed.
  BackOfficeTrackingManager* facade() const;

 protected:
  void Awake() override;
  void Start() override;  // releases resources that nothing uses any more

 private:
  platform::Ref<BackOfficeTrackingManager> m_facade;
};
