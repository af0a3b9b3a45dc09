#pragma once
// The app's stored options: the names of its preference keys and their typed accessors over
// the runtime's preference store (Runtime::Current()->preferences()). Every screen reaches
// these options only through this class and SingletonSettings. Values are strings; booleans are
// stored as "TRUE" and "FALSE", and a missing, empty or other value ("true") reads false.
// Every setter stores and saves at once and returns whether the value was made durable; on a
// failed save (logged as a warning) the value stays in the store for this run. Main thread only.

#include <string>

class PrefsDefines {
 public:
  PrefsDefines() = delete;

  static constexpr const char* PREFS_VALUE_TRUE = "TRUE";
  static constexpr const char* PREFS_VALUE_FALSE = "FALSE";
  static constexpr const char* KEY_SETTINGS_APP_MODE = "SETTINGS_APP_MODE";
  static constexpr const char* VALUE_IRIS_APP_MODE = "IRIS_APP_MODE";
  static constexpr const char* VALUE_JIG_APP_MODE = "JIG_APP_MODE";
  static constexpr const char* KEY_AUTO_CAPTURE_MODE = "AUTO_CAPTURE_MODE";
  static constexpr const char* KEY_ACCEPT_TERMS = "ACCEPT_TERMS";
  static constexpr const char* KEY_WEARING_MASK = "WEARING_MASK";
  static constexpr const char* KEY_ACCEPT_LANGUAGE = "ACCEPT_LANGUAGE";
  static constexpr const char* PREFS_KEY_LANGUAGE_CODE = "LANGUAGE_CODE";

  // Stores the value and saves the store; false when there is no runtime or the save failed.
  static bool setPrefsValue(const std::string& key, const std::string& value);
  // The stored value; "" when the key is missing or there is no runtime.
  static std::string getPrefsValue(const std::string& key);
  // The stored value compared with "TRUE", a missing key reading true (a stored "" reads
  // false); unlike the typed getters below. Nothing in the app calls it.
  static bool getBoolPrefsValue(const std::string& key);

  // The app mode, "IRIS_APP_MODE" or "JIG_APP_MODE"; a missing or "" mode reads as
  // "JIG_APP_MODE", which the read also stores.
  static bool setSettingsAppMode(const std::string& appMode);
  static std::string getSettingsAppMode();

  static bool setAutoCaptureMode(bool bAuto);
  static bool getAutoCaptureMode();
  static bool setAcceptTerms(bool bAccpet);
  static bool getAcceptTerms();
  static bool SetWearingMask(bool bWearing);
  static bool getWearingMask();
  static bool setAcceptLanguage(bool bAccpet);
  static bool getAcceptLanguage();

  // The language code ("EN", "ARABIC", "BE_FR", ...); the read gives "" when none is stored.
  static bool setPrefsLanguageCode(const std::string& languageCode);
  static std::string getPrefsLanguageCode();
  // True when the stored language code is "ARABIC", the one right-to-left language.
  static bool IsArabicLanguage();

 private:
  static bool setBool(const char* key, bool value);
  static bool getBool(const char* key);
};
