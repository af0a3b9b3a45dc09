/*
 * Reads and writes the app's options as strings in the current runtime's preference store. The
 * setters all end in setPrefsValue, which stores and saves, and the typed getters read through
 * getPrefsValue. Nothing is cached here, so a read sees the value last put in the store, even if
 * saving it failed.
 */
#include "app/prefs_defines.h"

#include "platform/log/log.h"
#include "platform/runtime/runtime.h"

namespace {

// The store belongs to the runtime, so the pointer is fetched anew for each access and not kept.
platform::PreferenceStore* Store() {
  platform::Runtime* runtime = platform::Runtime::Current();
  return runtime != nullptr ? &runtime->preferences() : nullptr;
}

}  // namespace

// False has two meanings: without a runtime nothing was stored, while after a failed save a read
// already gives the new value.
bool PrefsDefines::setPrefsValue(const std::string& key, const std::string& value) {
  platform::PreferenceStore* store = Store();
  if (store == nullptr) {
    platform::LogWarning("[PrefsDefines] No preference store: " + key + " not stored");
    return false;
  }
  store->SetString(key, value);
  if (!store->Save()) {
    // The value is kept for this run; the next successful save makes it durable.
    platform::LogWarning("[PrefsDefines] Saving the preferences failed after setting " + key);
    return false;
  }
  return true;
}

std::string PrefsDefines::getPrefsValue(const std::string& key) {
  const platform::PreferenceStore* store = Store();
  return store != nullptr ? store->GetString(key, "") : std::string();
}

bool PrefsDefines::getBoolPrefsValue(const std::string& key) {
  const platform::PreferenceStore* store = Store();
  // "TRUE" is the default for a missing key, so the comparison below succeeds; without a runtime
  // the result is true as well.
  const std::string value = store != nullptr ? store->GetString(key, PREFS_VALUE_TRUE) : PREFS_VALUE_TRUE;
  return value == PREFS_VALUE_TRUE;
}

bool PrefsDefines::setSettingsAppMode(const std::string& appMode) {
  return setPrefsValue(KEY_SETTINGS_APP_MODE, appMode);
}

std::string PrefsDefines::getSettingsAppMode() {
  std::string mode = getPrefsValue(KEY_SETTINGS_APP_MODE);
  if (mode.empty()) {
    mode = VALUE_JIG_APP_MODE;
    // This getter can therefore write to the store. The result of the save is ignored, so the
    // caller gets the default mode even when it could not be stored.
    setSettingsAppMode(mode);
  }
  return mode;
}

bool PrefsDefines::setBool(const char* key, bool value) {
  return setPrefsValue(key, value ? PREFS_VALUE_TRUE : PREFS_VALUE_FALSE);
}

bool PrefsDefines::getBool(const char* key) {
  // The match is exact and case-sensitive. A missing key comes back as "", which differs from
  // "TRUE", so an option that was never set reads as off.
  return getPrefsValue(key) == PREFS_VALUE_TRUE;
}

bool PrefsDefines::setAutoCaptureMode(bool bAuto) {
  return setBool(KEY_AUTO_CAPTURE_MODE, bAuto);
}
bool PrefsDefines::getAutoCaptureMode() {
  return getBool(KEY_AUTO_CAPTURE_MODE);
}
bool PrefsDefines::setAcceptTerms(bool bAccpet) {
  return setBool(KEY_ACCEPT_TERMS, bAccpet);
}
bool PrefsDefines::getAcceptTerms() {
  return getBool(KEY_ACCEPT_TERMS);
}
bool PrefsDefines::SetWearingMask(bool bWearing) {
  return setBool(KEY_WEARING_MASK, bWearing);
}
bool PrefsDefines::getWearingMask() {
  return getBool(KEY_WEARING_MASK);
}
bool PrefsDefines::setAcceptLanguage(bool bAccpet) {
  return setBool(KEY_ACCEPT_LANGUAGE, bAccpet);
}
bool PrefsDefines::getAcceptLanguage() {
  return getBool(KEY_ACCEPT_LANGUAGE);
}

// Only stores the code; labels already on screen are not touched here.
bool PrefsDefines::setPrefsLanguageCode(const std::string& languageCode) {
  return setPrefsValue(PREFS_KEY_LANGUAGE_CODE, languageCode);
}

std::string PrefsDefines::getPrefsLanguageCode() {
  return getPrefsValue(PREFS_KEY_LANGUAGE_CODE);
}

bool PrefsDefines::IsArabicLanguage() {
  return getPrefsLanguageCode() == "ARABIC";
}
