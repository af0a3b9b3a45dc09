/*
 * Loads a tab-separated table of translated texts and looks them up by key and language. The first
 * line that is neither empty nor a comment names the languages; each later row holds a key and its
 * texts in the same column order. LoadFile checks and reads the file, then leaves the parsing to
 * LoadText, which replaces the current table only on success. Find resolves the language on each
 * call, trying the current one first and then the fallback.
 */
#include "platform/l10n/localization_table.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/l10n/utf8.h"
#include "platform/log/log.h"

namespace platform {
namespace {

// Works in one pass, so an escaped backslash followed by n gives a backslash and an n, not a line
// break. Unknown escapes and a lone backslash at the end are kept as written.
std::string Unescape(std::string_view cell) {
  std::string out;
  out.reserve(cell.size());
  for (std::size_t i = 0; i < cell.size(); ++i) {
    if (cell[i] == '\\' && i + 1 < cell.size()) {
      const char next = cell[i + 1];
      if (next == 'n') {
        out.push_back('\n');
        ++i;
        continue;
      }
      if (next == 't') {
        out.push_back('\t');
        ++i;
        continue;
      }
      if (next == '\\') {
        out.push_back('\\');
        ++i;
        continue;
      }
    }
    out.push_back(cell[i]);
  }
  return out;
}

// Empty cells are kept so that columns stay aligned: a key, two tabs and a text give three cells,
// the middle one empty. There is always at least one cell, and the views point into `line`.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> cells;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      cells.push_back(line.substr(start));
      return cells;
    }
    cells.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

std::string Upper(std::string text) {
  // The unsigned char parameter matters: std::toupper is undefined for negative values, which
  // bytes above 127 can be as plain char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

int LocalizationTable::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    LogWarning("localization table cannot be read: " + path);
    return kUnreadable;
  }
  std::error_code ec;
  // On failure file_size returns the largest possible value, so `ec` must be tested as well or an
  // unknown size would be reported as too large. LoadText checks the limit again on the bytes
  // read.
  if (std::filesystem::file_size(path, ec) > kMaxBytes && !ec) {
    LogWarning("localization table refused (too large): " + path);
    return kTooLarge;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return kUnreadable;
  const int result = LoadText(text.str());
  if (result < 0) LogWarning("localization table refused (" + std::to_string(result) + "): " + path);
  return result;
}

int LocalizationTable::LoadText(std::string_view text) {
  if (text.size() > kMaxBytes) return kTooLarge;
  // Left in place, the byte order mark would hide a '#' at the start of the first line, and that
  // comment would be taken for the header.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (!IsValidUtf8(text)) return kBadEncoding;

  std::vector<std::string> languages;
  std::unordered_map<std::string, std::vector<std::string>> rows;
  bool have_header = false;
  std::size_t start = 0;
  // A last line without a line break is still read: with "a\nb", size 3, lines start at 0 and 2,
  // then `start` becomes 4 and the loop ends.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::vector<std::string_view> cells = SplitTabs(line);
    if (!have_header) {
      for (std::size_t c = 1; c < cells.size(); ++c) languages.push_back(Upper(std::string(cells[c])));
      if (languages.empty()) return kNoLanguages;
      have_header = true;
      continue;
    }
    const std::string key(cells[0]);
    if (key.empty()) continue;
    if (rows.count(key) != 0) {
      LogWarning("localization key repeated, first row kept: " + key);
      continue;
    }
    // Only the cells the row has: memory follows the text, not rows x languages.
    std::vector<std::string> texts(std::min(cells.size() - 1, languages.size()));
    // Cells beyond the header's languages are dropped; with three languages and two texts, only
    // two are stored and Find treats the third as missing.
    for (std::size_t c = 1; c <= texts.size(); ++c) {
      texts[c - 1] = Unescape(cells[c]);
    }
    rows.emplace(key, std::move(texts));
  }
  if (!have_header) return kNoLanguages;
  // Everything was built in local variables, so a refusal above leaves the previous table in use.
  languages_ = std::move(languages);
  rows_ = std::move(rows);
  return static_cast<int>(rows_.size());
}

int LocalizationTable::ColumnOf(const std::string& code) const {
  const std::string upper = Upper(code);
  for (std::size_t i = 0; i < languages_.size(); ++i) {
    if (languages_[i] == upper) return static_cast<int>(i);
  }
  return -1;
}

// The code is stored even when no column matches, so a language chosen before loading takes effect
// once a table has it.
bool LocalizationTable::SetLanguage(const std::string& code) {
  language_ = code;
  return ColumnOf(code) >= 0;
}

std::vector<std::string> LocalizationTable::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(rows_.size());
  for (const auto& row : rows_) keys.push_back(row.first);
  std::sort(keys.begin(), keys.end());
  return keys;
}

// The pointer refers to text inside the table, so do not keep it across a later load. An empty
// cell counts as missing and goes to the fallback; null means neither language has a text.
const std::string* LocalizationTable::Find(const std::string& key) const {
  const auto row = rows_.find(key);
  if (row == rows_.end()) return nullptr;
  const int column = ColumnOf(language_);
  const std::vector<std::string>& texts = row->second;
  if (column >= 0 && static_cast<std::size_t>(column) < texts.size() &&
      !texts[static_cast<std::size_t>(column)].empty()) {
    return &texts[static_cast<std::size_t>(column)];
  }
  if (fallback_.empty()) return nullptr;
  const int fallback = ColumnOf(fallback_);
  if (fallback >= 0 && static_cast<std::size_t>(fallback) < texts.size() &&
      !texts[static_cast<std::size_t>(fallback)].empty()) {
    return &texts[static_cast<std::size_t>(fallback)];
  }
  return nullptr;
}

}  // namespace platform
