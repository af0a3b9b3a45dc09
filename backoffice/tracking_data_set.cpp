/*
 * Keeps one month of counters in memory and moves it to and from the preference store as XML.
 * NewData, GetData or Decode must leave the set ready before counters and rows can be edited;
 * readiness also means that both usage rows are allocated. Counter changes and added or removed
 * rows set m_bChanged, from which ChangeDate decides whether the old month must be saved before
 * moving on. SaveData stores what Encode builds, and GetData hands the stored text to Decode,
 * which rebuilds the rows.
 */
#include "backoffice/tracking_data_set.h"

#include <charconv>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>

#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/time/date_time.h"

namespace {

// pugixml gives an empty string for an absent attribute, so the length test refuses a missing one
// too. The whole text must be used up: "3a" and "31 " both fail.
bool ParseInt(const char* text, int& out) {
  const std::size_t n = std::strlen(text);
  if (n == 0) return false;
  const char* first = text;
  if (*first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, text + n, out);
  return ec == std::errc() && ptr == text + n && first != text + n;
}

bool ValidMonth(int year, int month) {
  return year >= 2015 && year <= 2050 && month >= 1 && month <= 12;
}

// A month never has more days than this; a larger day count is a broken report.
constexpr int kMaxDays = 31;

}  // namespace

TrackingDataSet::TrackingDataSet(platform::PreferenceStore& prefs) : m_prefs(&prefs) {}

// Deletes the rows, so pointers obtained earlier from GetItem, Rows, usageTime or usageCount are
// dead afterwards. m_prefs stays, so the set can be filled again.
void TrackingDataSet::Init() {
  m_bChanged = false;
  m_isReady = false;
  m_strKey.clear();
  m_strAppName.clear();
  m_strID.clear();
  m_strLicense.clear();
  m_nYear = m_nMonth = m_nDataMax = 0;
  m_tdUsageTime.reset();
  m_tdUsageCount.reset();
  m_dataItem.clear();
}

bool TrackingDataSet::NewData(const std::string& key, const std::string& app, const std::string& id,
                              const std::string& license, int year, int month) {
  // Clearing comes before the checks, so a bad argument leaves an empty set that is not ready. The
  // text arguments must not refer to this set's own fields, which are emptied here before they are
  // read.
  Init();
  if (key.empty() || app.empty() || id.empty() || license.empty() || !ValidMonth(year, month)) {
    return false;
  }
  m_strKey = key;
  m_strAppName = app;
  m_strID = id;
  m_strLicense = license;
  m_nYear = year;
  m_nMonth = month;
  // Fixed before the first row is built, because rows created from here on take their number of
  // counters from it.
  m_nDataMax = platform::DateTime::DaysInMonth(year, month);
  m_tdUsageTime = std::make_unique<TrackingData>(m_nDataMax);
  m_tdUsageCount = std::make_unique<TrackingData>(m_nDataMax);
  m_bChanged = true;
  m_isReady = true;
  return true;
}

bool TrackingDataSet::NewData(const std::string& key, const std::string& app, const std::string& id,
                              const std::string& license, int year, int month, const TrackingDataSet& itemList) {
  // The set cannot be its own template: the NewData call below would delete the rows before they
  // were copied.
  if (!itemList.isReady() || &itemList == this) return false;
  if (!NewData(key, app, id, license, year, month)) return false;
  for (const auto& row : itemList.m_dataItem) {
    switch (row->mode()) {
      case _tdItem:
        m_dataItem.push_back(std::make_unique<TrackingData>(row->keyCode(), row->name(), m_nDataMax));
        break;
      case _tdGroup:
        // The bool argument selects the group constructor, and a group without values in the
        // template stays without them.
        m_dataItem.push_back(std::make_unique<TrackingData>(row->keyCode(), row->name(), row->useValues(), m_nDataMax));
        break;
      case _tdSubItem:
        m_dataItem.push_back(std::make_unique<TrackingData>(row->parentKey(), row->keyCode(), row->name(), m_nDataMax));
        break;
      case _tdUsageTime:
        m_dataItem.push_back(std::make_unique<TrackingData>(m_nDataMax));
        break;
    }
  }
  m_bChanged = true;
  return true;
}

bool TrackingDataSet::ChangeDate(const std::string& newKey, int year, int month, const TrackingDataSet* defaultSet) {
  if (newKey.empty() || !m_isReady) return false;
  // The old month is stored before anything else, since the assignment at the end discards it
  // together with its rows.
  if (m_bChanged && !SaveData()) return false;
  // The next month is built aside, so that any failure leaves this month as it was.
  TrackingDataSet next(*m_prefs);
  // A stored report brings its own date and day count, so the year and month arguments go unused
  // in this branch. isReady is tested as well because GetData returns 0 both for a text that is
  // too short and for a valid report without rows.
  if (m_prefs->HasKey(newKey)) {
    // The month was counted before (a clock set back, a restart): carry on from its report.
    if (next.GetData(newKey) < 0 || !next.isReady()) {
      platform::LogError("[TrackingDataSet] Stored month cannot be read; it is kept as stored");
      return false;
    }
  } else {
    if (defaultSet == nullptr || !defaultSet->isReady()) return false;
    // The default set supplies only the rows; app, account and license carry over from the month
    // being left.
    if (!next.NewData(newKey, m_strAppName, m_strID, m_strLicense, year, month, *defaultSet)) {
      return false;
    }
  }
  *this = std::move(next);
  return true;
}

// Works on the present rows instead of a template and does not look for a report under newKey; the
// next save writes over one that is already there.
bool TrackingDataSet::ChangeDate(const std::string& newKey, int year, int month) {
  if (newKey.empty() || !m_isReady) return false;
  if (m_bChanged && !SaveData()) return false;
  m_strKey = newKey;
  m_nYear = year;
  m_nMonth = month;
  m_nDataMax = platform::DateTime::DaysInMonth(year, month);
  m_tdUsageTime = std::make_unique<TrackingData>(m_nDataMax);
  m_tdUsageCount = std::make_unique<TrackingData>(m_nDataMax);
  for (auto& row : m_dataItem) {
    // A row without values is skipped, because ChangeMaxValue would give it counters and turn its
    // flag on, and Encode would then write values for that group.
    if (row->useValues()) row->ChangeMaxValue(m_nDataMax);
  }
  m_bChanged = true;
  return true;
}

bool TrackingDataSet::SaveData() {
  if (!m_isReady) return false;
  // Seconds are stored because minutes lose detail: 61 seconds written as 2 minutes would come
  // back as 120.
  std::optional<std::string> xml = Encode(true);
  if (!xml) return false;
  m_prefs->SetString(m_strKey, *xml);
  if (!m_prefs->Save()) {
    platform::LogWarning("[TrackingDataSet] Save failed; the month stays marked changed");
    return false;
  }
  // Reached only after a successful Save, so after a failure the next ChangeDate tries to save
  // again.
  m_bChanged = false;
  if constexpr (DEBUG_LOG) platform::LogDebug("[TrackingDataSet] Saved a month report");
  return true;
}

int TrackingDataSet::GetData(const std::string& strKey) {
  Init();
  if (!m_prefs->HasKey(strKey)) return 0;
  const std::string stored = m_prefs->GetString(strKey);
  // Must stand between Init, which empties the key, and Decode, which preserves it.
  m_strKey = strKey;
  int rows = Decode(stored);
  // A broken report drops the key, while a text that is too short returns 0 with the key kept and
  // the set not ready.
  if (rows < 0) m_strKey.clear();
  return rows;
}

int TrackingDataSet::Decode(std::string_view dataXml) {
  if (dataXml.size() < 10) return 0;
  // The report does not contain the month key, so the key is carried across the clearing by hand.
  const std::string key = m_strKey;
  Init();
  m_strKey = key;
  // Refusals below go through this helper, which throws away fields and rows already filled in, so
  // that no half-read month remains.
  auto fail = [this](const char* why) {
    platform::LogWarning(std::string("[TrackingDataSet] Unreadable month report: ") + why);
    const std::string k = m_strKey;
    Init();
    m_strKey = k;
    return kUnreadable;
  };

  pugi::xml_document doc;
  pugi::xml_parse_result parsed;
  try {
    parsed = doc.load_buffer(dataXml.data(), dataXml.size());
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  if (!parsed) return fail(parsed.description());
  pugi::xml_node tracking = doc.child("Tracking");
  pugi::xml_node info = tracking.child("Info");
  pugi::xml_node date = info.child("Date");
  pugi::xml_node data = tracking.child("Data");
  // Looking up a child of an absent pugixml node gives another absent node, so the chain above
  // needs no checks of its own and one test covers it.
  if (!tracking || !info || !info.child("App") || !info.child("ID") || !info.child("License_No") || !date || !data) {
    return fail("a required element is missing");
  }
  int year = 0, month = 0, days = 0;
  if (!ParseInt(date.attribute("Year").value(), year) || !ParseInt(date.attribute("Month").value(), month)) {
    return fail("Date needs Year and Month");
  }
  // Checked before use, because this number sizes the counters of the rows built below.
  if (!ParseInt(data.attribute("Number").value(), days) || days <= 0 || days > kMaxDays) {
    return fail("Data needs a day count");
  }
  // Usage_Count may be absent, in which case the row of starts keeps its zeros. Usage_Time is
  // required along with its unit, which decides how its numbers are scaled.
  pugi::xml_node usageCount = data.child("Usage_Count");
  pugi::xml_node usageTime = data.child("Usage_Time");
  pugi::xml_node product = data.child("Product");
  if (!usageTime || !usageTime.attribute("unit") || !product) {
    return fail("Usage_Time or Product is missing");
  }

  m_strAppName = info.child("App").text().get();
  m_strID = info.child("ID").text().get();
  // The account number is text like the other two (entities resolved), never raw markup.
  m_strLicense = info.child("License_No").text().get();
  m_nYear = year;
  m_nMonth = month;
  m_nDataMax = days;

  m_tdUsageCount = std::make_unique<TrackingData>(days);
  if (usageCount) {
    // An element that is present but empty is refused, since SetValues does not accept an empty
    // part.
    if (m_tdUsageCount->SetValues(usageCount.text().get(), 1) < 0) {
      return fail("Usage_Count values");
    }
  } else {
    platform::LogInfo("[TrackingManager] Append Usage_Count!!!");
  }
  m_tdUsageTime = std::make_unique<TrackingData>(days);
  // Counters hold seconds, so a 2 under "Minute" becomes 120. Any other unit text is read as
  // seconds.
  const int timeScale = std::strcmp(usageTime.attribute("unit").value(), "Minute") == 0 ? 60 : 1;
  if (m_tdUsageTime->SetValues(usageTime.text().get(), timeScale) < 0) {
    return fail("Usage_Time values");
  }

  // A row joins the list only when its key is new and its values can be read. Groups, sub-items
  // and top-level items share one set of keys, so a sub-item cannot repeat a group's key. Null
  // values skip the parsing, which a group without counters would fail.
  auto addRow = [this](std::unique_ptr<TrackingData> row, const char* values) {
    if (Find(row->keyCode()) >= 0) return false;
    if (values != nullptr && row->SetValues(values, 1) < 0) return false;
    m_dataItem.push_back(std::move(row));
    return true;
  };
  for (pugi::xml_node node : product.children()) {
    // Comments, loose text and elements other than Group and Item are passed over without failing
    // the report.
    if (node.type() != pugi::node_element) continue;
    const bool isGroup = std::strcmp(node.name(), "Group") == 0;
    if (!isGroup && std::strcmp(node.name(), "Item") != 0) continue;
    pugi::xml_attribute key = node.attribute("key");
    pugi::xml_attribute name = node.attribute("name");
    if (!key || !name) return fail("a row needs key and name");
    if (isGroup) {
      pugi::xml_attribute values = node.attribute("values");
      // Encode writes this attribute only for a group with values, so an absent or empty one
      // restores a group without counters.
      const bool useValues = values && values.value()[0] != '\0';
      if (!addRow(std::make_unique<TrackingData>(std::string(key.value()), name.value(), useValues, days),
                  useValues ? values.value() : nullptr)) {
        return fail("a group row");
      }
      for (pugi::xml_node sub : node.children()) {
        // Inside a group, any element is taken as a sub-item, whatever its tag.
        if (sub.type() != pugi::node_element) continue;
        pugi::xml_attribute subKey = sub.attribute("key");
        pugi::xml_attribute subName = sub.attribute("name");
        if (!subKey || !subName) return fail("a sub-item needs key and name");
        // A sub-item is kept beside its group in m_dataItem, not inside it, and refers to it by
        // key alone.
        if (!addRow(std::make_unique<TrackingData>(std::string(key.value()), std::string(subKey.value()),
                                                   std::string(subName.value()), days),
                    sub.text().get())) {
          return fail("a sub-item row");
        }
      }
    } else {
      if (!addRow(std::make_unique<TrackingData>(std::string(key.value()), name.value(), days), node.text().get())) {
        return fail("an item row");
      }
    }
  }
  // Set last, when all rows have been read. A report without rows is ready too, although the
  // result is then 0.
  m_isReady = true;
  m_bChanged = false;
  return static_cast<int>(m_dataItem.size());
}

std::optional<std::string> TrackingDataSet::Encode(bool isTimeUnitSecond) const {
  // This also protects the two usage rows used below, which are null in a cleared set.
  if (!m_isReady) return std::nullopt;
  pugi::xml_document doc;
  pugi::xml_node tracking = doc.append_child("Tracking");
  pugi::xml_node info = tracking.append_child("Info");
  info.append_child("App").text().set(m_strAppName.c_str());
  info.append_child("ID").text().set(m_strID.c_str());
  info.append_child("License_No").text().set(m_strLicense.c_str());
  pugi::xml_node date = info.append_child("Date");
  date.append_attribute("Year") = m_nYear;
  date.append_attribute("Month") = m_nMonth;
  pugi::xml_node data = tracking.append_child("Data");
  data.append_attribute("Number") = m_nDataMax;
  pugi::xml_node usageCount = data.append_child("Usage_Count");
  usageCount.append_attribute("unit") = "Count";
  usageCount.text().set(m_tdUsageCount->GetValues(1).c_str());
  pugi::xml_node usageTime = data.append_child("Usage_Time");
  usageTime.append_attribute("unit") = isTimeUnitSecond ? "Second" : "Minute";
  // Each day is rounded up separately: two days of 30 seconds give "1,1" in minutes, not a total
  // of one.
  usageTime.text().set(m_tdUsageTime->GetValues(isTimeUnitSecond ? 1 : 60).c_str());
  pugi::xml_node product = data.append_child("Product");
  product.append_attribute("unit") = "Count";
  for (const auto& row : m_dataItem) {
    // The flat list becomes a tree here, with sub-items written under the group whose key they
    // carry. Reloading can therefore change the order: group G, item A, then sub-item S of G come
    // back as G, S, A.
    if (row->mode() == _tdGroup) {
      pugi::xml_node group = product.append_child("Group");
      group.append_attribute("key") = row->keyCode().c_str();
      group.append_attribute("name") = row->name().c_str();
      if (row->useValues()) group.append_attribute("values") = row->GetValues(1).c_str();
      for (const auto& sub : m_dataItem) {
        if (sub->mode() != _tdSubItem || sub->parentKey() != row->keyCode()) continue;
        pugi::xml_node item = group.append_child("Item");
        item.append_attribute("key") = sub->keyCode().c_str();
        item.append_attribute("name") = sub->name().c_str();
        item.text().set(sub->GetValues(1).c_str());
      }
    } else if (row->mode() == _tdItem) {
      pugi::xml_node item = product.append_child("Item");
      item.append_attribute("key") = row->keyCode().c_str();
      item.append_attribute("name") = row->name().c_str();
      item.text().set(row->GetValues(1).c_str());
    }
  }
  std::ostringstream out;
  // Printing the node instead of the document leaves out the XML declaration, and format_raw adds
  // no indentation or line breaks.
  tracking.print(out, "", pugi::format_raw);
  return out.str();
}

// Searches from the front and returns the first match. The position is good only until a row is
// removed, as later rows then move up.
int TrackingDataSet::Find(const std::string& key) const {
  for (std::size_t i = 0; i < m_dataItem.size(); ++i) {
    if (m_dataItem[i]->keyCode() == key) return static_cast<int>(i);
  }
  return -1;
}

bool TrackingDataSet::ContainsKey(const std::string& key) const {
  return m_isReady && Find(key) >= 0;
}

// Each row has its own heap object, so the pointer survives the adding of other rows even when the
// vector grows. Changes made through it do not set m_bChanged, unlike those made through
// IncreaseValue and SetValue.
TrackingData* TrackingDataSet::GetItem(const std::string& key) {
  int i = Find(key);
  return i < 0 ? nullptr : m_dataItem[static_cast<std::size_t>(i)].get();
}

const TrackingData* TrackingDataSet::GetItem(const std::string& key) const {
  int i = Find(key);
  return i < 0 ? nullptr : m_dataItem[static_cast<std::size_t>(i)].get();
}

bool TrackingDataSet::IncreaseValue(const std::string& key, int index, int increase) {
  if (!CheckDay(index)) return false;
  // The usage row lives outside m_dataItem, so its key is handled before the lookup.
  if (key == TrackingData::KeyUsageTime) return IncreaseUsageTime(index, increase);
  TrackingData* row = GetItem(key);
  // Counting a sub-item does not add to its group. A group without values refuses with -1, which
  // ends here as false.
  if (row == nullptr || row->Increase(index, increase) < 0) return false;
  m_bChanged = true;
  return true;
}

bool TrackingDataSet::IncreaseUsageTime(int index, int seconds) {
  // CheckDay has to come first: it turns away a set that is not ready, whose usage row may be
  // null.
  if (!CheckDay(index) || m_tdUsageTime->Increase(index, seconds) < 0) return false;
  m_bChanged = true;
  return true;
}

bool TrackingDataSet::IncreaseUsageCount(int index) {
  if (!CheckDay(index) || m_tdUsageCount->Increase(index, 1) < 0) return false;
  m_bChanged = true;
  return true;
}

bool TrackingDataSet::SetValue(const std::string& key, int index, int value) {
  if (!CheckDay(index)) return false;
  if (key == TrackingData::KeyUsageTime) return SetUsageTime(index, value);
  TrackingData* row = GetItem(key);
  if (row == nullptr || row->SetValue(index, value) < 0) return false;
  m_bChanged = true;
  return true;
}

bool TrackingDataSet::SetUsageTime(int index, int second) {
  if (!CheckDay(index) || m_tdUsageTime->SetValue(index, second) < 0) return false;
  m_bChanged = true;
  return true;
}

bool TrackingDataSet::AddItem(const std::string& key, const std::string& name) {
  if (!m_isReady || Find(key) >= 0) return false;
  // The row gets zeros for the whole month even when added halfway through, so one index means the
  // same day in all rows with values.
  m_dataItem.push_back(std::make_unique<TrackingData>(key, name, m_nDataMax));
  m_bChanged = true;
  return true;
}

bool TrackingDataSet::AddGroup(const std::string& groupKey, const std::string& groupName, bool bUseValues) {
  if (!m_isReady || Find(groupKey) >= 0) return false;
  m_dataItem.push_back(std::make_unique<TrackingData>(groupKey, groupName, bUseValues, m_nDataMax));
  m_bChanged = true;
  return true;
}

bool TrackingDataSet::AddSubItem(const std::string& parentKey, const std::string& subKey, const std::string& subName) {
  // The parent row has to be added before its sub-items, since its key is looked up here.
  if (!m_isReady || Find(subKey) >= 0 || Find(parentKey) < 0) return false;
  m_dataItem.push_back(std::make_unique<TrackingData>(parentKey, subKey, subName, m_nDataMax));
  m_bChanged = true;
  return true;
}

bool TrackingDataSet::RemoveItem(const std::string& key) {
  if (!m_isReady) return false;
  int i = Find(key);
  if (i < 0) return false;
  // Read before erase_if deletes the row. The caller's key must be a string held outside the row,
  // because it is still compared with later rows after this one may be gone.
  const bool isGroup = m_dataItem[static_cast<std::size_t>(i)]->mode() == _tdGroup;
  std::erase_if(m_dataItem, [&](const std::unique_ptr<TrackingData>& row) {
    return row->keyCode() == key || (isGroup && row->mode() == _tdSubItem && row->parentKey() == key);
  });
  m_bChanged = true;
  return true;
}

bool TrackingDataSet::ChangeName(const std::string& key, const std::string& newName) {
  if (!m_isReady) return false;
  TrackingData* row = GetItem(key);
  // m_bChanged is left alone, so ChangeDate does not save on account of a rename; a direct
  // SaveData does write the new name.
  return row != nullptr && row->ChangeName(newName);
}

// The result is a snapshot of borrowed pointers: rows added later are missing from it, and
// removing a row or clearing the set leaves its pointers dangling.
std::vector<const TrackingData*> TrackingDataSet::Rows() const {
  std::vector<const TrackingData*> rows;
  rows.reserve(m_dataItem.size());
  for (const auto& row : m_dataItem) rows.push_back(row.get());
  return rows;
}
