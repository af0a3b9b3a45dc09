/*
 * Copies the version text from the settings into the label once, when the component awakes.
 */
#include "app/app_version.h"

#include "app/singleton_settings.h"
#include "platform/ui/text.h"

void AppVersion::Awake() {
  if (auto* text = GetComponent<platform::Text>()) text->text = SingletonSettings::getInstance().appVersion();
}
