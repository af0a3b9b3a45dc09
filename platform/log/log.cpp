/*
 * Cleans each log line once, then prints it to stderr if its level reaches the threshold and hands
 * it to the registered sinks. The sink list, the threshold and the flag that settles the threshold
 * live in one process-wide state under one mutex. MemoryLogSink adds its own mutex, so its lines
 * can be read while other threads log. The log's mutex is taken before the sink's, and code
 * holding a sink's mutex must not call into the log.
 */
#include "platform/log/log.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// levelFromEnvironment means the threshold is settled, either by the environment variable or by
// SetStderrLogLevel; after that the environment is not consulted again.
struct LogState {
  std::mutex mutex;
  std::vector<LogSink*> sinks;
  LogLevel stderrLevel = LogLevel::Info;
  bool levelFromEnvironment = false;
};

// Built on first use, so logging works during static initialization. A static MemoryLogSink calls
// this from its constructor, so the state outlives it.
LogState& State() {
  static LogState state;
  return state;
}

// Names match exactly and in lower case: "debug" is accepted, while "Debug" or an unset variable
// keeps the fallback.
LogLevel ParseLevel(const char* text, LogLevel fallback) {
  if (text == nullptr) return fallback;
  if (std::strcmp(text, "debug") == 0) return LogLevel::Debug;
  if (std::strcmp(text, "info") == 0) return LogLevel::Info;
  if (std::strcmp(text, "warning") == 0) return LogLevel::Warning;
  if (std::strcmp(text, "error") == 0) return LogLevel::Error;
  if (std::strcmp(text, "off") == 0) return LogLevel::Off;
  return fallback;
}

// Caller holds the lock.
void ReadEnvironmentOnce(LogState& state) {
  if (state.levelFromEnvironment) return;
  state.levelFromEnvironment = true;
  state.stderrLevel = ParseLevel(std::getenv("KESTRALON_LOG"), state.stderrLevel);
}

// Bytes from 0x80 up count as address characters, so names in UTF-8 are recognized too. The
// unsigned parameter keeps std::isalnum within its valid range.
bool IsAddressLocalChar(unsigned char c) {
  return std::isalnum(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-' || c == '\'' || c >= 0x80;
}
bool IsAddressHostChar(unsigned char c) {
  return std::isalnum(c) || c == '.' || c == '-' || c >= 0x80;
}

}  // namespace

std::string SafeLogText(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '@' && i > 0 && IsAddressLocalChar(static_cast<unsigned char>(text[i - 1]))) {
      size_t end = i + 1;
      while (end < text.size() && IsAddressHostChar(static_cast<unsigned char>(text[end]))) ++end;
      while (end > i + 1 && text[end - 1] == '.') --end;  // a full stop after the address
      const std::string_view host = text.substr(i + 1, end - i - 1);
      const size_t dot = host.find('.');
      // The host needs a dot with text on both sides; "a@b" therefore stays as written.
      if (dot != std::string_view::npos && dot > 0 && dot + 1 < host.size()) {
        // Take back the local part already copied.
        size_t start = i;
        while (start > 0 && IsAddressLocalChar(static_cast<unsigned char>(text[start - 1]))) --start;
        out.erase(out.size() - (i - start));
        out += "<mail address>";
        i = end;
        continue;
      }
    }
    if (c < 0x20 || c == 0x7F) {
      out.push_back('\\');
      if (c == '\n') {
        out.push_back('n');
      } else if (c == '\r') {
        out.push_back('r');
      } else if (c == '\t') {
        out.push_back('t');
      } else {
        // Two hex digits, high half first: 0x1B gives 1 and 11, written as "\x1B".
        out.push_back('x');
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0x0F]);
      }
    } else {
      out.push_back(static_cast<char>(c));
    }
    ++i;
  }
  return out;
}

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "DEBUG";
    case LogLevel::Info:
      return "INFO";
    case LogLevel::Warning:
      return "WARNING";
    case LogLevel::Error:
      return "ERROR";
    case LogLevel::Off:
      return "OFF";
  }
  return "?";
}

// Off is a threshold and not a level for lines, so such a line is dropped before it reaches any
// sink. Cleaning happens before the lock is taken, which keeps the locked part short. A sink must
// not log or change the registration from Write, because the mutex is not recursive.
void Log(LogLevel level, std::string_view text) {
  if (level == LogLevel::Off) return;
  const std::string safe = SafeLogText(text);
  const std::string_view line = safe;
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  ReadEnvironmentOnce(state);
  if (level >= state.stderrLevel) {
    // The view is printed with an explicit length, as %s alone would rely on a terminator.
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(line.size()), line.data());
  }
  // Sinks get every level, whatever the stderr threshold: with the threshold at Warning, an Info
  // line is not printed but still arrives here.
  for (LogSink* sink : state.sinks) sink->Write(level, line);
}

// Marks the level as settled, so that a later first log call does not replace it with the
// environment's value.
void SetStderrLogLevel(LogLevel level) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.levelFromEnvironment = true;
  state.stderrLevel = level;
}

LogLevel StderrLogLevel() {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  ReadEnvironmentOnce(state);
  return state.stderrLevel;
}

// A sink already in the list is not added again, so it receives each line once.
void AddLogSink(LogSink* sink) {
  if (sink == nullptr) return;
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (std::find(state.sinks.begin(), state.sinks.end(), sink) == state.sinks.end()) {
    state.sinks.push_back(sink);
  }
}

// Takes the lock that Log holds while calling sinks; when this returns, no Write to the sink is
// running through the log and none will start.
void RemoveLogSink(LogSink* sink) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.sinks.erase(std::remove(state.sinks.begin(), state.sinks.end(), sink), state.sinks.end());
}

// From here on other threads may call Write; the members are already constructed when the body
// runs.
MemoryLogSink::MemoryLogSink() {
  AddLogSink(this);
}

// Unregistering in the body comes before the members are destroyed, so no line arrives at a dead
// mutex or vector.
MemoryLogSink::~MemoryLogSink() {
  RemoveLogSink(this);
}

// Copies the text, because the view points into a string local to Log.
void MemoryLogSink::Write(LogLevel level, std::string_view line) {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.push_back(Line{level, std::string(line)});
}

std::vector<MemoryLogSink::Line> MemoryLogSink::Lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

size_t MemoryLogSink::Count(LogLevel level) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<size_t>(
      std::count_if(lines_.begin(), lines_.end(), [level](const Line& l) { return l.level == level; }));
}

bool MemoryLogSink::Contains(std::string_view text) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Line& l : lines_) {
    if (l.text.find(text) != std::string::npos) return true;
  }
  return false;
}

bool MemoryLogSink::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Line& l : lines_) {
    if (l.level == level && l.text.find(text) != std::string::npos) return true;
  }
  return false;
}

void MemoryLogSink::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.clear();
}

}  // namespace platform
