#include "platform/log/log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<LogSink*> sinks;
  LogLevel stderrLevel = LogLevel::Info;
  bool levelFromEnvironment = false;
};

LogState& State() {
  static LogState state;
  return state;
}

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

}  // namespace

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

void Log(LogLevel level, std::string_view line) {
  if (level == LogLevel::Off) return;
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  ReadEnvironmentOnce(state);
  if (level >= state.stderrLevel) {
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(line.size()), line.data());
  }
  for (LogSink* sink : state.sinks) sink->Write(level, line);
}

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

void AddLogSink(LogSink* sink) {
  if (sink == nullptr) return;
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (std::find(state.sinks.begin(), state.sinks.end(), sink) == state.sinks.end()) {
    state.sinks.push_back(sink);
  }
}

void RemoveLogSink(LogSink* sink) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.sinks.erase(std::remove(state.sinks.begin(), state.sinks.end(), sink), state.sinks.end());
}

MemoryLogSink::MemoryLogSink() {
  AddLogSink(this);
}

MemoryLogSink::~MemoryLogSink() {
  RemoveLogSink(this);
}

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
