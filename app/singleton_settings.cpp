/*
 * Keeps the settings that outlive a scene and passes changes on to whoever depends on them. Modes,
 * acceptances and the language code live in PrefsDefines and are read from there on each call;
 * labels, notice target, table and account are members of the one instance. A language change runs
 * from loadLanguage through changeLanguage to the notice target, while refreshing the labels is a
 * separate step for the caller. The account comes in through a source and goes out through a sink,
 * both installed by the host beforehand.
 */
#include "app/singleton_settings.h"

#include <algorithm>

#include "app/prefs_defines.h"
#include "app/text_language.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"

namespace {

// Built on the first call, so a source can be installed before the settings object exists.
SingletonSettings::AuthInfoSource& SourceSlot() {
  static SingletonSettings::AuthInfoSource source;
  return source;
}

SingletonSettings::AuthInfoSink& SinkSlot() {
  static SingletonSettings::AuthInfoSink sink;
  return sink;
}

// True when the entry is this very label (the same object, not a later one at its address).
bool IsEntryOf(const platform::Ref<TextLanguage>& entry, const TextLanguage* label) {
  return entry.unchecked() == label && entry.token() == label->lifeToken();
}

}  // namespace

SingletonSettings& SingletonSettings::getInstance() {
  // Made once and never destroyed, so it outlives every scene and every static user.
  static SingletonSettings* instance = new SingletonSettings();
  return *instance;
}

bool SingletonSettings::isIrisAppMode() const {
  return PrefsDefines::getSettingsAppMode() == PrefsDefines::VALUE_IRIS_APP_MODE;
}

bool SingletonSettings::isJigAppMode() const {
  return PrefsDefines::getSettingsAppMode() == PrefsDefines::VALUE_JIG_APP_MODE;
}

namespace {

// Switches the stored mode; on a failed save the previous mode is put back, so the stored
// mode keeps matching the scene that runs.
bool SwitchAppMode(const char* mode) {
  const std::string previous = PrefsDefines::getSettingsAppMode();
  if (previous == mode) return false;
  if (PrefsDefines::setSettingsAppMode(mode)) return true;
  PrefsDefines::setSettingsAppMode(previous);
  return false;
}

}  // namespace

bool SingletonSettings::setIrisAppMode() {
  return SwitchAppMode(PrefsDefines::VALUE_IRIS_APP_MODE);
}
bool SingletonSettings::setJigAppMode() {
  return SwitchAppMode(PrefsDefines::VALUE_JIG_APP_MODE);
}

bool SingletonSettings::isAcceptTerms() const {
  return PrefsDefines::getAcceptTerms();
}
bool SingletonSettings::setAcceptTerms(bool bAccept) {
  return PrefsDefines::setAcceptTerms(bAccept);
}
bool SingletonSettings::isAcceptLanguage() const {
  return PrefsDefines::getAcceptLanguage();
}
bool SingletonSettings::setAcceptLanguage(bool bAccept) {
  return PrefsDefines::setAcceptLanguage(bAccept);
}

float SingletonSettings::GetJigDistance1mm() const {
  // The factor is 1/108 in single precision: a jig 540 units long gives about 5 units per
  // millimetre, and the initial 0 gives 0.
  return _jigDistance * 0.009259259f;
}

void SingletonSettings::AddTextLanguage(TextLanguage* _text) {
  if (_text == nullptr || _text->IsDestroyed()) return;
  // Entries of labels that are gone are dropped here, so the list does not grow without end.
  std::erase_if(_listTextLanguage, [](const platform::Ref<TextLanguage>& entry) { return !entry; });
  // Duplicates are not filtered: a label added twice is refreshed twice and needs two
  // RemoveTextLanguage calls to leave the list.
  _listTextLanguage.emplace_back(_text);
}

void SingletonSettings::RemoveTextLanguage(TextLanguage* _text) {
  if (_text == nullptr) return;
  const auto it = std::find_if(_listTextLanguage.begin(), _listTextLanguage.end(),
                               [_text](const auto& entry) { return IsEntryOf(entry, _text); });
  if (it != _listTextLanguage.end()) _listTextLanguage.erase(it);
}

void SingletonSettings::RefreshTextLanguage() {
  // A label may register or leave while the others refresh: walk a copy.
  const std::vector<platform::Ref<TextLanguage>> labels = _listTextLanguage;
  for (const platform::Ref<TextLanguage>& label : labels) {
    // The copy holds references, so a label destroyed by an earlier one's SetLanguage reads null
    // here and is skipped. One that is merely unregistered meanwhile is still refreshed, and one
    // added meanwhile waits for the next call.
    if (TextLanguage* live = label.get()) live->SetLanguage();
  }
}

size_t SingletonSettings::textLanguageCount() const {
  // Counts instead of using size(), since entries of destroyed labels stay in the list until the
  // next AddTextLanguage.
  return static_cast<size_t>(std::count_if(_listTextLanguage.begin(), _listTextLanguage.end(),
                                           [](const auto& entry) { return static_cast<bool>(entry); }));
}

int SingletonSettings::loadLocalization() {
  platform::Runtime* runtime = platform::Runtime::Current();
  std::string bytes;
  if (runtime == nullptr || !runtime->resources().ReadBytes(LOCALIZATION_RESOURCE, bytes)) {
    platform::LogWarning(std::string("[SingletonSettings] Localization table missing: ") + LOCALIZATION_RESOURCE);
    return platform::LocalizationTable::kUnreadable;
  }
  const int keys = _localization.LoadText(bytes);
  if (keys < 0) {
    platform::LogWarning("[SingletonSettings] Localization table refused (" + std::to_string(keys) + ")");
  }
  return keys;
}

bool SingletonSettings::loadLanguage() {
  std::string code = PrefsDefines::getPrefsLanguageCode();
  // changeLanguage stores what it is given, so on a first start "EN" becomes the stored code too.
  if (code.empty()) code = "EN";
  return changeLanguage(code);
}

bool SingletonSettings::changeLanguage(const std::string& langCode) {
  // The result is only kept for the return value. The notice goes last, so a receiver that reads
  // the table finds it already switched.
  const bool saved = PrefsDefines::setPrefsLanguageCode(langCode);
  // Tested on each change, so a load that failed earlier is tried again here.
  if (_localization.Languages().empty()) loadLocalization();
  _localization.SetLanguage(langCode);
  SendMessage_UpdateLanguage();
  return saved;
}

void SingletonSettings::SendMessage_UpdateLanguage() {
  SendMessageTarget("OnMessage_UpdateLangauge");
}

platform::SceneObject* SingletonSettings::GetSendMessageTarget() const {
  return _gameobject_sendmessage_target.get();
}

void SingletonSettings::SetSendMessageTarget(platform::SceneObject* _gameobject) {
  _gameobject_sendmessage_target = platform::Ref<platform::SceneObject>(_gameobject);
}

void SingletonSettings::ResetSendMessageTarget() {
  _gameobject_sendmessage_target.Reset();
}

void SingletonSettings::SendMessageTarget(const std::string& strMethod) {
  if (platform::SceneObject* target = _gameobject_sendmessage_target.get()) {
    target->SendMessage(strMethod, {}, platform::MessageMode::ReceiverRequired);
  }
}

void SingletonSettings::SetAuthInfoSource(AuthInfoSource source) {
  SourceSlot() = std::move(source);
}
void SingletonSettings::SetAuthInfoSink(AuthInfoSink sink) {
  SinkSlot() = std::move(sink);
}

bool SingletonSettings::loadAuthInfo() {
  if (!SourceSlot()) return false;
  std::string id;
  std::string number;
  // The source fills locals, so one that sets the identifier and then fails leaves both members
  // unchanged.
  if (!SourceSlot()(id, number)) return false;
  _authUserID = std::move(id);
  _authUserPW = std::move(number);
  return true;
}

void SingletonSettings::setAuthInfo4BackOffice() const {
  // Calling an empty std::function throws std::bad_function_call, hence the test before the call.
  if (!USED_BACKOFFICE_SYSTEM || !SinkSlot()) return;
  SinkSlot()(_authUserID, _authUserPW);
}
