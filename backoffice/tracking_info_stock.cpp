/*
 * Keeps the list of registered months in memory and moves it to and from one preference value.
 * GetStockList sets the app name and loads the list through Decode; later additions and removals
 * mark it changed, and SaveStockList writes the whole list back through Encode. Encode gives
 * nothing without an app name, so GetStockList has to come before a save. Searches return a
 * position, with -1 for none, which the getters and removers turn into null, no value or false.
 */
#include "backoffice/tracking_info_stock.h"

#include <charconv>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>

#include "backoffice/tracking_manager_common.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"

namespace {

// Accepts a text only when the number takes up all of it: "12" gives 12, while "12a", " 12" and ""
// are refused. pugixml answers "" for a missing attribute, so that is refused as well.
bool ParseInt(const char* text, int& out) {
  const std::size_t n = std::strlen(text);
  if (n == 0) return false;
  auto [ptr, ec] = std::from_chars(text, text + n, out);
  return ec == std::errc() && ptr == text + n;
}

}  // namespace

TrackingInfoStock::TrackingInfoStock(platform::PreferenceStore& prefs) : m_prefs(&prefs) {}

void TrackingInfoStock::Init() {
  m_bChanged = false;
  m_strAppName.clear();
  m_trackingList.reset();
}

int TrackingInfoStock::GetStockList(const std::string& appName) {
  Init();
  m_strAppName = appName;
  if (!m_prefs->HasKey(SaveListKey)) return 0;
  int n = Decode(m_prefs->GetString(SaveListKey));
  if (n < 0) {
    // Decode creates the list before it parses, so a failure would leave an empty one; dropping it
    // makes SaveStockList return -1 instead of writing over the stored text.
    m_trackingList.reset();
    return n;
  }
  // Loaded entries count as changed, so the next save writes them again, with the keys that Encode
  // works out anew.
  if (n > 0) m_bChanged = true;
  return n;
}

int TrackingInfoStock::Decode(const std::string& listXml) {
  if (listXml.size() < 10) return 0;
  if (!m_trackingList) m_trackingList.emplace();
  pugi::xml_document doc;
  pugi::xml_parse_result parsed;
  try {
    parsed = doc.load_buffer(listXml.data(), listXml.size());
  } catch (const std::exception& e) {
    platform::LogWarning(std::string("[TrackingInfoStock] Unreadable register: ") + e.what());
    return kUnreadable;
  }
  if (!parsed) {
    platform::LogWarning(std::string("[TrackingInfoStock] Unreadable register: ") + parsed.description());
    return kUnreadable;
  }
  pugi::xml_node root = doc.document_element();
  if (std::strcmp(root.name(), "TrackingDataStock") != 0 || !root.first_child() ||
      m_strAppName != root.attribute("app").value()) {
    return 0;
  }
  // Entries gather here first, so a broken one halfway leaves the list as it was.
  std::vector<TrackingInfoSet> read;
  for (pugi::xml_node data : root.children("Data")) {
    pugi::xml_attribute id = data.attribute("id");
    pugi::xml_attribute license = data.attribute("license");
    int year = 0, month = 0;
    if (!id || !license || !ParseInt(data.attribute("year").value(), year) ||
        !ParseInt(data.attribute("month").value(), month)) {
      platform::LogWarning("[TrackingInfoStock] Unreadable register entry");
      return kUnreadable;
    }
    // Values out of range do not fail the read: month 13 gives a not-ready entry that is appended
    // and counted but skipped by Encode.
    read.emplace_back(data.text().get(), m_strAppName, id.value(), license.value(), year, month);
    if constexpr (DEBUG_LOG) {
      platform::LogDebug("[TrackingInfoStock] AddData : " + m_strAppName + ", (" + std::to_string(year) + "/" +
                         std::to_string(month) + ")");
    }
  }
  m_trackingList->insert(m_trackingList->end(), read.begin(), read.end());
  return static_cast<int>(read.size());
}

std::string TrackingInfoStock::Encode() const {
  if (m_strAppName.empty() || !m_trackingList) return "";
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("TrackingDataStock");
  root.append_attribute("app") = m_strAppName.c_str();
  for (const TrackingInfoSet& info : *m_trackingList) {
    if (!info.isReady()) continue;
    // The key is worked out again from the values instead of taken from the entry; an entry for
    // which none can be made is left out.
    std::optional<std::string> key =
        TrackingManagerCommon::ConvertInfoToKey(m_strAppName, info.id(), info.licenseNo(), info.year(), info.month());
    if (!key) continue;
    pugi::xml_node data = root.append_child("Data");
    data.append_attribute("id") = info.id().c_str();
    data.append_attribute("license") = info.licenseNo().c_str();
    data.append_attribute("year") = info.year();
    data.append_attribute("month") = info.month();
    data.text().set(key->c_str());
  }
  std::ostringstream out;
  root.print(out, "", pugi::format_raw);
  return out.str();
}

int TrackingInfoStock::SaveStockList() {
  if (!m_trackingList) return -1;
  const std::string text = Encode();
  // With an app name and a list, Encode writes at least the root element, so a text this short
  // means the app name is empty.
  if (text.size() < 2) {
    m_bChanged = false;
    if constexpr (DEBUG_LOG) platform::LogDebug("Save TrackingInfoStock = Data Empty..");
    return 0;
  }
  m_prefs->SetString(SaveListKey, text);
  if (!m_prefs->Save()) {
    platform::LogWarning("[TrackingInfoStock] Save failed; the register stays marked changed");
    return kSaveFailed;
  }
  m_bChanged = false;
  if constexpr (DEBUG_LOG)
    platform::LogDebug("Save TrackingInfoStock (entries: " + std::to_string(m_trackingList->size()) + ")");
  return static_cast<int>(m_trackingList->size());
}

std::string TrackingInfoStock::ExportStockListXml() const {
  return Encode();
}

void TrackingInfoStock::ClearStockList() {
  // Init drops the app name too, so nothing more can be stored until GetStockList sets one.
  Init();
  m_prefs->DeleteKey(SaveListKey);
  m_prefs->Save();
}

int TrackingInfoStock::Count() const {
  return m_trackingList ? static_cast<int>(m_trackingList->size()) : -1;
}

const TrackingInfoSet* TrackingInfoStock::operator[](int index) const {
  return GetStock(index);
}

int TrackingInfoStock::SearchStock(const std::string& appName, const std::string& id, const std::string& licenseNo,
                                   int year, int month) const {
  if (!m_trackingList) return -1;
  for (std::size_t i = 0; i < m_trackingList->size(); ++i) {
    if ((*m_trackingList)[i].Equals(appName, id, licenseNo, year, month)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int TrackingInfoStock::SearchStock(const std::string& keyCode) const {
  if (!m_trackingList) return -1;
  for (std::size_t i = 0; i < m_trackingList->size(); ++i) {
    // A not-ready entry answers "" here, so a non-empty key can match only ready entries.
    if ((*m_trackingList)[i].keyCode() == keyCode) return static_cast<int>(i);
  }
  return -1;
}

bool TrackingInfoStock::AddStock(const std::string& appName, const std::string& id, const std::string& licenseNo,
                                 int year, int month) {
  if (!m_trackingList) m_trackingList.emplace();
  if (SearchStock(appName, id, licenseNo, year, month) >= 0) return false;
  // Without a key the entry comes out not ready, yet it is appended and the answer is true; the
  // caller has to search again to learn whether the month is usable.
  std::string key = TrackingManagerCommon::ConvertInfoToKey(appName, id, licenseNo, year, month).value_or("");
  m_trackingList->emplace_back(key, appName, id, licenseNo, year, month);
  m_bChanged = true;
  if constexpr (DEBUG_LOG) {
    platform::LogDebug("[TrackingInfoStock] Add : " + std::to_string(year) + "/" + std::to_string(month));
  }
  return true;
}

const TrackingInfoSet* TrackingInfoStock::GetStock(const std::string& appName, const std::string& id,
                                                   const std::string& licenseNo, int year, int month) const {
  return GetStock(SearchStock(appName, id, licenseNo, year, month));
}

const TrackingInfoSet* TrackingInfoStock::GetStock(int nIndex) const {
  // The -1 of a failed search ends here as null, so the overloads can pass a position on
  // unchecked. The pointer leads into the vector and holds only until the list changes.
  if (!m_trackingList || nIndex < 0 || nIndex >= static_cast<int>(m_trackingList->size())) {
    return nullptr;
  }
  return &(*m_trackingList)[static_cast<std::size_t>(nIndex)];
}

std::optional<TrackingInfoSet> TrackingInfoStock::CopyStock(const std::string& appName, const std::string& id,
                                                            const std::string& licenseNo, int year, int month) const {
  return CopyStock(SearchStock(appName, id, licenseNo, year, month));
}

std::optional<TrackingInfoSet> TrackingInfoStock::CopyStock(int nIndex) const {
  const TrackingInfoSet* info = GetStock(nIndex);
  if (info == nullptr) return std::nullopt;
  return TrackingInfoSet(*info);
}

bool TrackingInfoStock::RemoveStock(const std::string& appName, const std::string& id, const std::string& licenseNo,
                                    int year, int month) {
  return RemoveStock(SearchStock(appName, id, licenseNo, year, month));
}

bool TrackingInfoStock::RemoveStock(int nIndex) {
  if (GetStock(nIndex) == nullptr) return false;
  // Later entries move down by one: after removing position 1 of 0..3, the old 2 is found at 1.
  m_trackingList->erase(m_trackingList->begin() + nIndex);
  m_bChanged = true;
  return true;
}
