// Developer log of the whole process: lines with a level, written to stderr and to any sinks
// that are registered (tests register a MemoryLogSink to read what was logged).
// Safe to call from any thread; sinks are called under the log's lock, in registration order.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

// Short upper-case name of a level ("DEBUG", "INFO", "WARNING", "ERROR").
const char* LogLevelName(LogLevel level);

// Receives every log line at or above its own minimum level.
class LogSink {
 public:
  virtual ~LogSink() = default;
  // Called once per line, without a trailing newline.
  virtual void Write(LogLevel level, std::string_view line) = 0;
};

// Writes one line to stderr (when at or above the stderr level) and to every sink, as
// SafeLogText makes it: a line from outside text can neither forge further lines nor drive the
// terminal, and carries no mail address.
void Log(LogLevel level, std::string_view line);
// The text as logged: control characters (below 0x20, and 0x7F) as "\n", "\r", "\t" or
// "\xNN", and every mail address (name@host.domain) as "<mail address>". Other bytes,
// UTF-8 included, stay.
std::string SafeLogText(std::string_view text);
inline void LogDebug(std::string_view line) {
  Log(LogLevel::Debug, line);
}
inline void LogInfo(std::string_view line) {
  Log(LogLevel::Info, line);
}
inline void LogWarning(std::string_view line) {
  Log(LogLevel::Warning, line);
}
inline void LogError(std::string_view line) {
  Log(LogLevel::Error, line);
}

// Lowest level printed on stderr; default Info, or the environment variable KESTRALON_LOG
// ("debug", "info", "warning", "error", "off") when it is set at the first log call.
void SetStderrLogLevel(LogLevel level);
LogLevel StderrLogLevel();

// Registers or removes a sink (not owned). Removing an unregistered sink does nothing.
void AddLogSink(LogSink* sink);
void RemoveLogSink(LogSink* sink);

// A sink that keeps the lines in memory; registers itself for its lifetime. For tests.
class MemoryLogSink : public LogSink {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };

  MemoryLogSink();
  ~MemoryLogSink() override;
  MemoryLogSink(const MemoryLogSink&) = delete;
  MemoryLogSink& operator=(const MemoryLogSink&) = delete;

  void Write(LogLevel level, std::string_view line) override;

  // A copy of the lines logged so far, oldest first.
  std::vector<Line> Lines() const;
  // Number of lines at exactly this level.
  size_t Count(LogLevel level) const;
  // True when some line at this level (any level when omitted) contains the text.
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

}  // namespace platform
