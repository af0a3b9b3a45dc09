#pragma once
// The stored options the jig preview reads and writes: automatic capture, the wearing-mask
// setting and whether the app's language is Arabic. Values live in the runtime's preference
// store as "TRUE" / "FALSE" (missing reads as false) and every setter saves at once.

#include "platform/prefs/preference_store.h"

class JigPreviewOptions {
 public:
  // Reads and writes through store (not owned; must outlive this object).
  explicit JigPreviewOptions(platform::PreferenceStore& store) : m_store(&store) {}

  bool getAutoCaptureMode() const { return ReadBool("AUTO_CAPTURE_MODE"); }
  void setAutoCaptureMode(bool bAuto) { WriteBool("AUTO_CAPTURE_MODE", bAuto); }
  bool getWearingMask() const { return ReadBool("WEARING_MASK"); }
  void SetWearingMask(bool bWear) { WriteBool("WEARING_MASK", bWear); }
  // True when the stored language code is "ARABIC".
  bool IsArabicLanguage() const { return m_store->GetString("LANGUAGE_CODE") == "ARABIC"; }

 private:
  bool ReadBool(const char* key) const { return m_store->GetString(key) == "TRUE"; }
  void WriteBool(const char* key, bool value) {
    m_store->SetString(key, value ? "TRUE" : "FALSE");
    m_store->Save();
  }
  platform::PreferenceStore* m_store;
};
